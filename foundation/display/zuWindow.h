#pragma once
#include "foundation/display/zuEventProducer.h"
#include "foundation/display/zuInputEvent.h"
#include "foundation/display/zuMouse.h"
#include "foundation/gfx/zuVisualContext.h"

// A window with its OpenGL drawing: a real window of the window system when a display is there,
// otherwise an offscreen one of the same size that draws just the same but receives no input
// beyond its initial size. Which one a new zuWindow is follows the environment: a display
// (DISPLAY or WAYLAND_DISPLAY set) gives real windows, none gives offscreen ones; the variable
// ZU_DISPLAY=sdl or ZU_DISPLAY=offscreen forces the choice (ZU_DISPLAY=none allows no window).
// When neither kind can be made, creating a zuWindow gives null.
//
// Input is queued and handed to an interface manager when it handles events; injectEvent puts
// events into the same queue, so a program (or a test) can drive everything real input drives.
#define ZU_FIELDS_zuWindow(F)                                                                                \
    F(zuStringRef, _title, "", )                                                                             \
    F(int, _x, 0, )                                                                                          \
    F(int, _y, 0, )                                                                                          \
    F(int, _width, 640, )                                                                                    \
    F(int, _height, 448, )                                                                                   \
    F(zuSmartPointer<zuVisualContext>, _visualContext, nullptr, .noWrite())                                  \
    F(zuSmartPointer<zuMouse>, _mouse, nullptr, .owned())

class ZU_DISPLAY_API zuWindow : public zuEventProducer {
    ZU_DECLARE_CLASS(zuWindow, zuEventProducer)
public:
    // Chooses the class that creating a zuWindow makes, from the environment as described above;
    // answers it, or null (with an error report) when no window can be made here. Runs when the
    // class is registered; call it again after changing the environment.
    static zuMetaObject* updateWindowClass();

    // Opens the window (a shown window of the window system, or the offscreen buffer) with the
    // visual context's current render destination; a window without a visual context gets a new
    // one. False, with a report, when it cannot be opened. Opening an open window only applies
    // the title and size. Each side is 1 to kMaxSide pixels.
    static constexpr int kMaxSide = 16384;
    bool open(const char* title, int width, int height);
    // Closes the window and its drawable; the visual context is detached and kept.
    void close();
    bool isOpen() const { return _open; }
    // What a close request does when nobody takes it: closes the window.
    virtual void defaultClose();

    // The context draws into the window while it is open; attaching one to an open window takes
    // the window's drawable over from the previous one.
    void setVisualContext(zuVisualContext* context);
    zuVisualContext* getVisualContext() const { return _visualContext; }

    const char* getTitle() const { return _title.text(); }
    void setTitle(const char* title);
    void getSize(int& width, int& height) const { width = _width, height = _height; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    // Asks for a new size; it arrives as a resize event like any other.
    void setSize(int width, int height);
    void getPosition(int& x, int& y) const { x = _x, y = _y; }
    void setPosition(int x, int y);
    // Full screen where the window system has it; false otherwise.
    virtual bool setFullScreen(bool fullScreen, int width, int height, int refreshRate);
    // Whether the window gets input from devices (keyboard, mouse, controllers).
    virtual bool hasDeviceInput() const = 0;

    zuMouse* getMouse() const { return _mouse; }
    // Queues an event exactly as the window system's events are queued. Mouse, key and window
    // events belong here; controller events go to a controller manager.
    void injectEvent(const zuInputEvent& event);
    size_t getPendingEventCount() const { return _queue.size(); }

    // Delivers what happened since the last call: the window's own state (size, position, mouse)
    // follows each event before the manager hears of it. A resize or a move to the current size
    // or position is no event.
    void produceEvents(zuInterfaceManager* manager) override;

    void userRelease() override;

protected:
    // The window-system side, run by the operations above.
    virtual bool openNative() = 0;
    virtual void closeNative() = 0;
    virtual void collectNativeEvents() {}
    virtual void applyNativeSize(int /*width*/, int /*height*/) {}
    virtual void applyNativePosition(int /*x*/, int /*y*/) {}
    virtual void applyNativeTitle() {}

    zuInputEventQueue _queue;
    bool _open = false;
};
