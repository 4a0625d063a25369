#pragma once
#include "foundation/core/zuExport.h"

// The scene plug-in's classes are visible to the viewer's tests, which build them in.
#if defined(ZU_SCENE_BUILD)
#define ZU_SCENE_API ZU_DECL_EXPORT
#else
#define ZU_SCENE_API ZU_DECL_IMPORT
#endif
