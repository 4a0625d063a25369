#include "scenesmith/rig/zuImpShadowBuilder.h"

ZU_IMPLEMENT_CLASS(zuImpShadowBuilder)
