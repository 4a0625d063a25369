/*
 * Runs a window and its OpenGL context through SDL. Opening starts SDL's video side, creates
 * window and context together, registers for events and attaches the surface to the visual
 * context; closing undoes this in an order that keeps the window alive until its context is gone.
 * Input travels from the shared pump to translateSdlEvent, which turns each SDL event into the
 * library's own and injects it into the window.
 */
#include "foundation/display/zuSdlWindow.h"

#include "foundation/core/zuReport.h"
#include "foundation/display/zuSdlEvents.h"

#include <GL/gl.h>
#include <SDL.h>

ZU_IMPLEMENT_CLASS(zuSdlGlSurface)
ZU_IMPLEMENT_CLASS(zuSdlWindow)

// ---------------------------------------------------------------------------------------------

void zuSdlGlSurface::setUp(SDL_Window* window, void* context, bool doubleBuffered) {
    _window = window;
    _context = context;
    _doubleBuffered = doubleBuffered;
    if (context) openGpuContext();
}

// False once the context has been destroyed, without a call to SDL.
bool zuSdlGlSurface::makeCurrent() { return _context && SDL_GL_MakeCurrent(_window, _context) == 0; }

void zuSdlGlSurface::present() {
    // The swap and glFinish act on the current context, so ours has to be bound first.
    if (!bind()) return;
    if (_doubleBuffered)
        SDL_GL_SwapWindow(_window);
    else
        glFinish();
}

// Asked from SDL on each call, so a resize needs no update here; the size is 0 once the context is
// gone.
int zuSdlGlSurface::getWidth() const {
    int w = 0, h = 0;
    if (_context) SDL_GL_GetDrawableSize(_window, &w, &h);
    return w;
}

int zuSdlGlSurface::getHeight() const {
    int w = 0, h = 0;
    if (_context) SDL_GL_GetDrawableSize(_window, &w, &h);
    return h;
}

void zuSdlGlSurface::setSwapInterval(int interval) {
    if (bind()) SDL_GL_SetSwapInterval(interval);
}

// Both closeNative and userRelease come here, so a second call returns at once. The context is
// released before it is deleted, and that takes a window that still exists.
void zuSdlGlSurface::destroyContext() {
    if (!_context) return;
    forgetCurrent();
    if (SDL_GL_GetCurrentContext() == _context) SDL_GL_MakeCurrent(_window, nullptr);
    SDL_GL_DeleteContext(_context);
    closeGpuContext();
    _context = nullptr;
    _window = nullptr;
}

void zuSdlGlSurface::userRelease() {
    destroyContext();
    zuRenderSurface::userRelease();
}

// ---------------------------------------------------------------------------------------------

bool zuSdlWindow::isAvailable() {
    // With a window already open this only moves the count up and down; otherwise SDL's video side
    // really starts and stops again.
    if (!zuSdlEvents::startVideo()) return false;
    zuSdlEvents::stopVideo();
    return true;
}

// Makes the window, its context and the surface around them, or leaves none of them, so that
// openNative can call it again with lower demands.
bool zuSdlWindow::createWindow(bool withDefaults) {
    zuRenderDestinationFormat f = _visualContext->getSurfaceRequest();
    const zuVisualContextParameters& p = _visualContext->getParameters();
    // Values left to the device get our defaults first, SDL's own minimums on the second try.
    auto pick = [withDefaults](int requested, int fallback) {
        // A request of 0 or more is kept as it is. A depth of -1 becomes 24 on the first try and 0
        // on the second.
        return requested >= 0 ? requested : withDefaults ? fallback : 0;
    };
    // Colour bits are shared by three channels, rounded up: 24 gives 8 each, 16 gives 6. A
    // negative count stays -1 for pick to fill in.
    int channel = f.colorBits >= 0 ? (f.colorBits + 2) / 3 : -1;
    // SDL keeps these attributes for the whole process and reads them when window and context are
    // made. Without the reset, multisampling from the first try or from another window would carry
    // over.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, p.glMajorVersion);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, p.glMinorVersion);
    if (p.debugContext) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, pick(channel, 8));
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, pick(channel, 8));
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, pick(channel, 8));
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, pick(f.alphaBits, 8));
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, pick(f.depthBits, 24));
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, pick(f.stencilBits, 8));
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, f.doubleBuffer ? 1 : 0);
    // The second try gives up multisampling even if it was asked for.
    if (f.samples > 0 && withDefaults) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, f.samples);
    }

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
    // This mode keeps the desktop's resolution, so the window may not get the size passed below;
    // openNative reads the real one back.
    if (p.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    _window = SDL_CreateWindow(_title.text(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, _width,
                               _height, flags);
    if (!_window) return false;
    SDL_GLContext context = SDL_GL_CreateContext(_window);
    // Making a context makes it current, behind every other surface's back.
    zuRenderSurface::invalidateCurrent();
    if (!context) {
        SDL_DestroyWindow(_window);
        _window = nullptr;
        return false;
    }
    // The driver may not give what was asked for, and present chooses between swap and glFinish by
    // what we really got.
    int doubleBuffered = 1;
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffered);
    _surface = zuCreate<zuSdlGlSurface>();
    _surface->setUp(_window, context, doubleBuffered != 0);
    return true;
}

bool zuSdlWindow::openNative() {
    if (!zuSdlEvents::startVideo()) {
        zuReportError("Cannot open a window: %s", SDL_GetError());
        return false;
    }
    // Set before anything else can fail, so that closeNative gives this start back.
    _videoStarted = true;
    if (!createWindow(true) && !createWindow(false)) {
        // The message is read before closeNative, whose own SDL calls could replace it.
        zuReportError("Cannot open a window: %s", SDL_GetError());
        closeNative();
        return false;
    }
    // The window system has the last word on position and size, so our fields take over the values
    // it chose.
    _windowId = SDL_GetWindowID(_window);
    SDL_GetWindowPosition(_window, &_x, &_y);
    SDL_GetWindowSize(_window, &_width, &_height);
    zuSdlEvents::addWindow(this);
    if (!_visualContext->attachSurface(_surface)) {
        zuReportError("Cannot open a window: its OpenGL context cannot be made current (%s)", SDL_GetError());
        closeNative();
        return false;
    }
    return true;
}

// Each step checks what exists, so this also clears up after an open that stopped halfway, and a
// second call does nothing.
void zuSdlWindow::closeNative() {
    if (_surface) {
        // The context may be attached to another surface by now, which must stay.
        if (_visualContext && _visualContext->getSurface() == _surface.get())
            _visualContext->attachSurface(nullptr);
        // Has to come before SDL_DestroyWindow, since releasing the context still uses the window.
        _surface->destroyContext();
        _surface = nullptr;
    }
    if (_window) {
        zuSdlEvents::removeWindow(this);
        SDL_DestroyWindow(_window);
        _window = nullptr;
        _windowId = 0;
    }
    if (_videoStarted) {
        _videoStarted = false;
        zuSdlEvents::stopVideo();
    }
}

// Polls for all SDL windows and controller managers, not just this one.
void zuSdlWindow::collectNativeEvents() { zuSdlEvents::pump(); }

void zuSdlWindow::translateSdlEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_WINDOWEVENT:
        // SDL sends this event for size changes by the user and by the program alike, unlike
        // SDL_WINDOWEVENT_RESIZED.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            injectEvent(zuInputEvent::windowResize(e.window.data1, e.window.data2));
        else if (e.window.event == SDL_WINDOWEVENT_MOVED)
            injectEvent(zuInputEvent::windowMove(e.window.data1, e.window.data2));
        else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            injectEvent(zuInputEvent::windowClose());
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Held keys repeat as further presses in SDL; a press here is one press and one release.
        if (e.key.repeat) break;
        zuKey::KEY_VALUES k = zuKey::fromSdlKeycode(e.key.keysym.sym);
        // Keys without a number of ours are dropped here.
        if (k != zuKey::KEY_NONE) injectEvent(zuInputEvent::key(k, e.type == SDL_KEYDOWN));
        break;
    }
    case SDL_MOUSEMOTION:
        injectEvent(zuInputEvent::mouseMotion(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // A button that SDL knows and we do not comes back as -1 and is ignored.
        int b = zuMouse::fromSdlButton(e.button.button);
        if (b >= 0)
            injectEvent(zuInputEvent::mouseButton(static_cast<zuMouse::MOUSE_BUTTON>(b),
                                                  e.type == SDL_MOUSEBUTTONDOWN, e.button.x, e.button.y));
        break;
    }
    case SDL_MOUSEWHEEL: {
        // A purely sideways scroll has y 0 and no button to stand for it.
        if (e.wheel.y == 0) break;
        auto b = e.wheel.y > 0 ? zuMouse::BUTTON_WHEEL_UP : zuMouse::BUTTON_WHEEL_DOWN;
        // The wheel counts as a button that is pressed and released at once, at the last known
        // mouse position, so it never stays down.
        injectEvent(zuInputEvent::mouseButton(b, true, _mouse->getX(), _mouse->getY()));
        injectEvent(zuInputEvent::mouseButton(b, false, _mouse->getX(), _mouse->getY()));
        break;
    }
    default:
        break;
    }
}

void zuSdlWindow::applyNativeSize(int width, int height) {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    // SDL is asked only for a real change: at 800x600, a call with 800 and 600 does nothing.
    if (w != width || h != height) SDL_SetWindowSize(_window, width, height);
}

void zuSdlWindow::applyNativePosition(int x, int y) {
    int px = 0, py = 0;
    SDL_GetWindowPosition(_window, &px, &py);
    if (px != x || py != y) SDL_SetWindowPosition(_window, x, y);
}

void zuSdlWindow::applyNativeTitle() { SDL_SetWindowTitle(_window, _title.text()); }

// Size and refresh rate are ignored because full screen here uses the desktop's own mode; the flag
// 0 goes back to a normal window. Returns false while no window is open.
bool zuSdlWindow::setFullScreen(bool fullScreen, int, int, int) {
    return _window && SDL_SetWindowFullscreen(_window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}
