/*
 * Registers the module's enums, lists and classes, with the maths module it builds on registered
 * first.
 */
#include "foundation/gfx/zuGfx.h"

#include "foundation/gfx/zuEglSurface.h"
#include "foundation/gfx/zuExternalImageEntry.h"
#include "foundation/gfx/zuImage.h"
#include "foundation/gfx/zuIndexArray.h"
#include "foundation/gfx/zuPrimitive.h"
#include "foundation/gfx/zuRenderSurface.h"
#include "foundation/gfx/zuVertexArray2.h"
#include "foundation/gfx/zuVisualContext.h"
#include "foundation/math/zuMath.h"

void zuGfx_arkRegister() {
    zuMath_arkRegister();
    // The null pointers carry only a type, which selects the enum to register.
    zuMetaEnumFor(static_cast<ZU_PRIMITIVE_TYPE*>(nullptr));
    zuMetaEnumFor(static_cast<ZU_VERTEX_DATA_TYPE*>(nullptr));
    zuByteList::arkRegister();
    zuUnsignedShortList::arkRegister();
    zuVertexData::arkRegister();
    zuVertexDataList::arkRegister();
    zuVertexArray2::arkRegister();
    zuIndexArray::arkRegister();
    zuImageData::arkRegister();
    zuImage::arkRegister();
    zuImageList::arkRegister();
    zuExternalImageEntry::arkRegister();
    zuImageInfo::arkRegister();
    // The base surface is registered before the offscreen one derived from it; keep that order
    // when adding classes.
    zuRenderSurface::arkRegister();
    zuEglSurface::arkRegister();
    zuVisualContext::arkRegister();
}
