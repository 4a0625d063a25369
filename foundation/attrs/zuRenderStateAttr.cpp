#include "foundation/attrs/zuRenderStateAttr.h"

ZU_IMPLEMENT_CLASS(zuCullFaceAttr)
ZU_IMPLEMENT_CLASS(zuLightingStateAttr)
ZU_IMPLEMENT_CLASS(zuMaterialModeAttr)
