#include "foundation/gfx/zuRenderSurface.h"

ZU_IMPLEMENT_CLASS(zuRenderSurface)

namespace {
// Not counted: the surface clears it when released.
zuRenderSurface* current = nullptr;
} // namespace

bool zuRenderSurface::bind() {
    if (current == this) return true;
    if (!makeCurrent()) return false;
    current = this;
    return true;
}

zuRenderSurface* zuRenderSurface::getCurrent() { return current; }

void zuRenderSurface::invalidateCurrent() { current = nullptr; }

void zuRenderSurface::forgetCurrent() {
    if (current == this) current = nullptr;
}

void zuRenderSurface::userRelease() {
    forgetCurrent();
    zuObject::userRelease();
}
