#include "foundation/attrs/zuAttrs.h"

#include "foundation/attrs/zuBlendFunctionAttr.h"
#include "foundation/attrs/zuFogAttr.h"
#include "foundation/attrs/zuLightAttr.h"
#include "foundation/attrs/zuLightStateAttr.h"
#include "foundation/attrs/zuRenderStateAttr.h"
#include "foundation/math/zuMath.h"

void zuAttrs_arkRegister() {
    zuMath_arkRegister();
    zuMetaEnumFor(static_cast<ZU_GFX_FOG_MODE*>(nullptr));
    zuAttribute::arkRegister();
    zuAttributeList::arkRegister();
    zuStateAttr::arkRegister();
    zuFogStateAttr::arkRegister();
    zuFogAttr::arkRegister();
    zuLightAttr::arkRegister();
    zuLightAttrList::arkRegister();
    zuLightStateAttr::arkRegister();
    zuLightStateAttrList::arkRegister();
    zuCullFaceAttr::arkRegister();
    zuLightingStateAttr::arkRegister();
    zuMaterialModeAttr::arkRegister();
    zuMetaEnumFor(static_cast<ZU_GFX_BLENDING_FUNCTION*>(nullptr));
    zuMetaEnumFor(static_cast<ZU_GFX_BLENDING_EQUATION*>(nullptr));
    zuBlendStateAttr::arkRegister();
    zuBlendFunctionAttr::arkRegister();
}
