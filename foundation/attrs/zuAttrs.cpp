/*
 * Registers the render attribute classes, their lists and the enums their fields use with the
 * reflection system, in one fixed sequence. The graphics layer goes first, then the attribute
 * bases, then the concrete attributes.
 */
#include "foundation/attrs/zuAttrs.h"

#include "foundation/attrs/zuASPTextureFunctionAttr.h"
#include "foundation/attrs/zuAlphaTestAttr.h"
#include "foundation/attrs/zuBlendFunctionAttr.h"
#include "foundation/attrs/zuColorAttr.h"
#include "foundation/attrs/zuFogAttr.h"
#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/attrs/zuLightAttr.h"
#include "foundation/attrs/zuLightStateAttr.h"
#include "foundation/attrs/zuMaterialAttr.h"
#include "foundation/attrs/zuPatchAttr.h"
#include "foundation/attrs/zuRenderStateAttr.h"
#include "foundation/attrs/zuTextureCubeAttr.h"
#include "foundation/attrs/zuTextureStateAttr.h"
#include "foundation/gfx/zuGfx.h"

// An attribute class added to this library needs its own line here, after its base class and after
// any enum its fields use.
void zuAttrs_arkRegister() {
    zuGfx_arkRegister();
    // The typed null pointer only selects which enum is meant; it points at nothing.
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
    // Both blending enums come before zuBlendFunctionAttr, whose factor and equation fields have
    // these types.
    zuMetaEnumFor(static_cast<ZU_GFX_BLENDING_FUNCTION*>(nullptr));
    zuMetaEnumFor(static_cast<ZU_GFX_BLENDING_EQUATION*>(nullptr));
    zuBlendStateAttr::arkRegister();
    zuBlendFunctionAttr::arkRegister();
    zuGeometryAttr2::arkRegister();
    zuPatchAttr::arkRegister();
    zuMetaEnumFor(static_cast<ZU_GFX_TEXTURE_FILTER*>(nullptr));
    zuMetaEnumFor(static_cast<ZU_GFX_TEXTURE_WRAP*>(nullptr));
    // This enum is also the type of the source fields in zuASPTextureCoordSourceAttr, registered
    // further down.
    zuMetaEnumFor(static_cast<ZU_GFX_TEXTURE_COORD_SOURCE*>(nullptr));
    zuTextureAttr::arkRegister();
    zuTextureAttrList::arkRegister();
    zuTextureBindAttr::arkRegister();
    zuTextureCubeAttr::arkRegister();
    zuTextureInfo::arkRegister();
    zuTextureStateAttr::arkRegister();
    zuTextureMatrixStateAttr::arkRegister();
    zuMipMapAttr::arkRegister();
    zuTextureCoordSourceAttr::arkRegister();
    zuTextureWrapAttr::arkRegister();
    zuMetaEnumFor(static_cast<zuMultiTextureExt::TEXTURE_FUNCTION*>(nullptr));
    zuTextureFunctionAttr::arkRegister();
    zuASPTextureCoordSourceAttr::arkRegister();
    // Placed ahead of zuASPTextureFunctionAttr, which has two fields of this type.
    zuMetaEnumFor(static_cast<ZU_GFX_ASP_TEXTURE_FUNCTION*>(nullptr));
    zuASPTextureFunctionAttr::arkRegister();
    zuPolygonModeAttr::arkRegister();
    zuShadeModelAttr::arkRegister();
    zuVertexBlendStateAttr::arkRegister();
    zuMetaEnumFor(static_cast<ZU_GFX_MATERIAL_COMPONENT_ASP*>(nullptr));
    zuMaterialAttr::arkRegister();
    zuASPMaterialAttr::arkRegister();
    zuColorAttr::arkRegister();
    zuMetaEnumFor(static_cast<ZU_GFX_ALPHA_FUNCTION*>(nullptr));
    zuAlphaTestAttr::arkRegister();
}
