#include "foundation/gfx/zuGfx.h"

#include "foundation/gfx/zuEglSurface.h"
#include "foundation/gfx/zuImage.h"
#include "foundation/gfx/zuRenderSurface.h"
#include "foundation/gfx/zuVisualContext.h"

void zuGfx_arkRegister() {
    zuImageData::arkRegister();
    zuImage::arkRegister();
    zuRenderSurface::arkRegister();
    zuEglSurface::arkRegister();
    zuVisualContext::arkRegister();
}
