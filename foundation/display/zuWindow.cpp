/*
 * Picks the concrete class behind zuWindow and keeps the state that real and offscreen windows
 * share: title, position, size, mouse, visual context and queued input. The class choice runs at
 * registration, before a window is created. While a window is closed, setSize and setPosition
 * store their values directly; while it is open they only queue events, and produceEvents applies
 * them. Requests from the program and events from the window system so take one path, in queue
 * order.
 */
#include "foundation/display/zuWindow.h"

#include "foundation/core/zuReport.h"
#include "foundation/display/zuInterfaceManager.h"
#include "foundation/display/zuOffscreenWindow.h"
#include "foundation/display/zuSdlWindow.h"

#include <cstdlib>
#include <cstring>

namespace {
void chooseWindowClass(zuMetaObject*) { zuWindow::updateWindowClass(); }

// A variable set to the empty string counts as unset.
bool isSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}
} // namespace

ZU_IMPLEMENT_CLASS(zuWindow, &chooseWindowClass)

zuMetaObject* zuWindow::updateWindowClass() {
    zuMetaObject* chosen = nullptr;
    const char* forced = std::getenv("ZU_DISPLAY");
    const char* why = nullptr;
    if (forced && std::strcmp(forced, "sdl") == 0) {
        // A forced kind that is unavailable leaves chosen null; there is no falling back to the
        // other kind.
        if (zuSdlWindow::isAvailable()) chosen = zuSdlWindow::getClassMeta();
        why = "ZU_DISPLAY=sdl and the window system cannot be reached";
    } else if (forced && std::strcmp(forced, "offscreen") == 0) {
        if (zuOffscreenWindow::isAvailable()) chosen = zuOffscreenWindow::getClassMeta();
        why = "ZU_DISPLAY=offscreen and there is no offscreen OpenGL device";
    } else if (forced && std::strcmp(forced, "none") == 0) {
        why = "ZU_DISPLAY=none";
    } else {
        // An empty value chooses by the environment silently; an unknown one, such as "SDL" in
        // capitals, warns first.
        if (forced && *forced)
            zuReportWarning(
                "Unknown ZU_DISPLAY value \"%s\" (sdl, offscreen or none): choosing by the environment",
                forced);
        if ((isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) && zuSdlWindow::isAvailable())
            chosen = zuSdlWindow::getClassMeta();
        else if (zuOffscreenWindow::isAvailable())
            chosen = zuOffscreenWindow::getClassMeta();
        why = "no display and no offscreen OpenGL device";
    }
    if (chosen) zuArkRegister(chosen);
    // Null is passed on too, so a choice from an earlier call does not outlive a call that finds
    // no class.
    getClassMeta()->setConcreteClass(chosen);
    if (!chosen) zuReportError("Windows cannot be created: %s", why);
    return chosen;
}

bool zuWindow::open(const char* title, int width, int height) {
    // Surfaces beyond the largest any device makes would only overflow the sizes made from them.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        zuReportError("Cannot open a window of %dx%d pixels", width, height);
        return false;
    }
    if (_open) {
        setTitle(title);
        // This only queues a resize: getWidth gives the old width until produceEvents runs.
        setSize(width, height);
        return true;
    }
    _title = zuStringRef(title ? title : "");
    _width = width;
    _height = height;
    // A context made here is kept when openNative fails, so the next open uses it again.
    if (!_visualContext) {
        zuSmartPointer<zuVisualContext> context = zuCreate<zuVisualContext>(getMemoryPool());
        context->initialize(zuVisualContextParameters());
        context->createRenderDestination(zuRenderDestinationFormat());
        _visualContext = context;
    }
    if (!openNative()) return false;
    _open = true;
    // The mouse learns the opening size here, since a resize event to that same size would be
    // dropped in produceEvents.
    _mouse->setWindowSize(_width, _height);
    return true;
}

void zuWindow::close() {
    if (!_open) return;
    // Cleared first, so a close reached again from closeNative returns at once.
    _open = false;
    closeNative();
}

void zuWindow::defaultClose() { close(); }

void zuWindow::setVisualContext(zuVisualContext* context) {
    if (context == _visualContext) return;
    // Read before the old context is detached, while it still has the surface to hand over.
    zuRenderSurface* surface = _visualContext ? _visualContext->getSurface() : nullptr;
    if (_open && _visualContext) _visualContext->attachSurface(nullptr);
    _visualContext = context;
    if (_open && context && surface) context->attachSurface(surface);
}

void zuWindow::setTitle(const char* title) {
    _title = zuStringRef(title ? title : "");
    if (_open) applyNativeTitle();
}

void zuWindow::setSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (!_open) {
        _width = width, _height = height;
        return;
    }
    injectEvent(zuInputEvent::windowResize(width, height));
}

void zuWindow::setPosition(int x, int y) {
    if (!_open) {
        _x = x, _y = y;
        return;
    }
    injectEvent(zuInputEvent::windowMove(x, y));
}

bool zuWindow::setFullScreen(bool, int, int, int) { return false; }

void zuWindow::injectEvent(const zuInputEvent& event) { _queue.push(event); }

void zuWindow::produceEvents(zuInterfaceManager* manager) {
    // Without a manager nothing is collected or delivered, and queued events wait.
    if (!manager) return;
    collectNativeEvents();
    _queue.deliver([this, manager](const zuInputEvent& e) {
        switch (e.type) {
        case zuInputEvent::MOUSE_MOTION:
            _mouse->setPosition(e.x, e.y);
            break;
        case zuInputEvent::MOUSE_BUTTON_DOWN:
        case zuInputEvent::MOUSE_BUTTON_UP:
            _mouse->setPosition(e.x, e.y);
            _mouse->setButton(static_cast<zuMouse::MOUSE_BUTTON>(e.code),
                              e.type == zuInputEvent::MOUSE_BUTTON_DOWN);
            break;
        case zuInputEvent::WINDOW_MOVE:
            // Returning here skips the dispatch below. Of two queued moves to the same place, the
            // first is applied and the second never reaches the manager.
            if (e.x == _x && e.y == _y) return;
            _x = e.x, _y = e.y;
            if (_open) applyNativePosition(e.x, e.y);
            break;
        case zuInputEvent::WINDOW_RESIZE:
            if (e.x <= 0 || e.y <= 0 || (e.x == _width && e.y == _height)) return;
            _width = e.x, _height = e.y;
            _mouse->setWindowSize(_width, _height);
            if (_open) applyNativeSize(e.x, e.y);
            break;
        default:
            break;
        }
        manager->dispatchInputEvent(this, e);
    });
}

void zuWindow::userRelease() {
    // Closing comes before the base class's release, while closeNative can still reach the derived
    // window.
    close();
    zuEventProducer::userRelease();
}
