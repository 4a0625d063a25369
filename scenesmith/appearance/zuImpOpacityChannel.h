#pragma once
#include "scenesmith/appearance/zuImpShaderChannel.h"

class zuImpSceneGraphBuilder;

// Where a surface is opaque: a one-component map that can be merged into a diffuse map's alpha.
#define ZU_FIELDS_zuImpOpacityChannel(F)

class ZU_SCENESMITH_API zuImpOpacityChannel : public zuImpShaderChannel {
    ZU_DECLARE_CLASS(zuImpOpacityChannel, zuImpShaderChannel)
};
