/*
 * Tracks which surface's context is current in one pointer shared by all surfaces, so that bind()
 * can skip needless switches, and ties each surface to a GPU context id.
 */
#include "foundation/gfx/zuRenderSurface.h"

#include "foundation/gfx/zuGpuResource.h"

ZU_IMPLEMENT_CLASS(zuRenderSurface)

namespace {
// Not counted: the surface clears it when released.
zuRenderSurface* current = nullptr;
} // namespace

bool zuRenderSurface::bind() {
    if (current == this) return true;
    if (!makeCurrent()) return false;
    // Recorded only after makeCurrent() succeeds.
    current = this;
    zuGpuContexts::madeCurrent(_gpuContext);
    return true;
}

zuRenderSurface* zuRenderSurface::getCurrent() { return current; }

void zuRenderSurface::invalidateCurrent() { current = nullptr; }

void zuRenderSurface::forgetCurrent() {
    if (current == this) current = nullptr;
}

void zuRenderSurface::openGpuContext() {
    closeGpuContext();
    _gpuContext = zuGpuContexts::open();
}

void zuRenderSurface::closeGpuContext() {
    if (_gpuContext) zuGpuContexts::close(_gpuContext);
    // Zeroing the id makes a repeated close harmless, as when userRelease() follows a subclass's
    // own call.
    _gpuContext = 0;
}

void zuRenderSurface::userRelease() {
    closeGpuContext();
    forgetCurrent();
    zuObject::userRelease();
}
