#include "foundation/attrs/zuAttrs.h"

#include "foundation/attrs/zuBlendFunctionAttr.h"
#include "foundation/attrs/zuFogAttr.h"
#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/attrs/zuLightAttr.h"
#include "foundation/attrs/zuLightStateAttr.h"
#include "foundation/attrs/zuRenderStateAttr.h"
#include "foundation/gfx/zuGfx.h"

void zuAttrs_arkRegister() {
    zuGfx_arkRegister();
    zuMetaEnumFor(static_cast<ZU_GFX_FOG_MODE*>(nullptr));
    zuAttribute::arkRegister();
    zuAttributeList::arkRegister();
    zuStateAttr::arkRegister();
    zuFogStateAttr::arkRegister();
    zuFogAttr::arkRegister();
    zuLightAttr::arkRegister();
    zuLightStateAttr::arkRegister();
    zuLightStateAttrList::arkRegister();
    zuCullFaceAttr::arkRegister();
    zuLightingStateAttr::arkRegister();
    zuMaterialModeAttr::arkRegister();
    zuGeometryAttr2::arkRegister();
    zuMetaEnumFor(static_cast<ZU_GFX_BLENDING_FUNCTION*>(nullptr));
    zuMetaEnumFor(static_cast<ZU_GFX_BLENDING_EQUATION*>(nullptr));
    zuBlendStateAttr::arkRegister();
    zuBlendFunctionAttr::arkRegister();
}
