#pragma once
// The statistics the scene renderer publishes through the foundation's statistics context, for
// hosts that read them by number (the viewer's per-frame statistics file) without linking the
// plug-in. Each counter holds what the last frame drew.
#include "foundation/core/zuMetaEnum.h"
#include "tools/zuview/plugins/scene/zuSceneApi.h"

// The group after the viewer core's own (4).
inline constexpr int kSceneStatisticGroup = 5;

enum ZU_SCENE_STATISTIC : int {
    ZU_SCENE_STATISTIC_TRIANGLES = 0,
    ZU_SCENE_STATISTIC_DRAW_CALLS = 1,
    ZU_SCENE_STATISTIC_NODES_DRAWN = 2,
    ZU_SCENE_STATISTIC_NODES_CULLED = 3,
};
inline constexpr int kSceneStatisticCount = 4;
ZU_META_ENUM(ZU_SCENE_API, ZU_SCENE_STATISTIC)
