/*
 * Backs a window with an EGL buffer that is made and attached to the visual context on opening,
 * resized with the window and let go on closing.
 */
#include "foundation/display/zuOffscreenWindow.h"

#include "foundation/core/zuReport.h"

ZU_IMPLEMENT_CLASS(zuOffscreenWindow)

bool zuOffscreenWindow::openNative() {
    zuRenderDestinationFormat format = _visualContext->getSurfaceRequest();
    _surface = zuEglSurface::create(_width, _height, format);
    if (!_surface) return false;
    if (!_visualContext->attachSurface(_surface)) {
        zuReportError("Cannot open a window: its OpenGL context cannot be made current");
        // Without this a failed open would leave a buffer behind that applyNativeSize would still
        // resize.
        _surface = nullptr;
        return false;
    }
    return true;
}

void zuOffscreenWindow::closeNative() {
    // Detached only if the context still draws to our buffer, and before our reference to it goes.
    if (_visualContext && _visualContext->getSurface() == _surface.get())
        _visualContext->attachSurface(nullptr);
    _surface = nullptr;
}

void zuOffscreenWindow::applyNativeSize(int width, int height) {
    if (_surface && !_surface->resize(width, height))
        zuReportWarning("The offscreen window keeps its size: no buffer of %dx%d pixels", width, height);
}
