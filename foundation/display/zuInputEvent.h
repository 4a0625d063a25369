#pragma once
#include "foundation/display/zuController.h"
#include "foundation/display/zuKey.h"
#include "foundation/display/zuMouse.h"

#include <vector>

// One raw input event, as a window or a controller manager queues it before handing it to an
// interface manager. Events of the window system and events a program injects take the same
// queue and the same way from there on.
struct zuInputEvent {
    enum TYPE {
        MOUSE_MOTION,
        MOUSE_BUTTON_DOWN,
        MOUSE_BUTTON_UP,
        WINDOW_MOVE,
        WINDOW_RESIZE,
        WINDOW_CLOSE,
        CONTROLLER_JOYSTICK_MOTION,
        CONTROLLER_BUTTON_DOWN,
        CONTROLLER_BUTTON_UP,
        CONTROLLER_BUTTON_PRESSURE,
        CONTROLLER_CONNECTION,
        CONTROLLER_DISCONNECTION,
        CONTROLLER_SLIDER,
        CONTROLLER_POINT_OF_VIEW,
        KEY_DOWN,
        KEY_UP,
    };

    TYPE type = WINDOW_CLOSE;
    int x = 0, y = 0;             // mouse position in pixels, window position or window size
    int code = 0;                 // key, mouse button or controller button
    unsigned short number = 0;    // stick, slider or point-of-view number
    float valueX = 0, valueY = 0; // stick position; pressure, slider or point-of-view value in valueX
    zuSmartPointer<zuController> controller;

    static zuInputEvent key(zuKey::KEY_VALUES k, bool pressed) {
        zuInputEvent e;
        e.type = pressed ? KEY_DOWN : KEY_UP;
        e.code = k;
        return e;
    }
    static zuInputEvent mouseMotion(int x, int y) {
        zuInputEvent e;
        e.type = MOUSE_MOTION;
        e.x = x, e.y = y;
        return e;
    }
    static zuInputEvent mouseButton(zuMouse::MOUSE_BUTTON b, bool pressed, int x, int y) {
        zuInputEvent e;
        e.type = pressed ? MOUSE_BUTTON_DOWN : MOUSE_BUTTON_UP;
        e.code = b;
        e.x = x, e.y = y;
        return e;
    }
    static zuInputEvent windowMove(int x, int y) {
        zuInputEvent e;
        e.type = WINDOW_MOVE;
        e.x = x, e.y = y;
        return e;
    }
    static zuInputEvent windowResize(int width, int height) {
        zuInputEvent e;
        e.type = WINDOW_RESIZE;
        e.x = width, e.y = height;
        return e;
    }
    static zuInputEvent windowClose() { return zuInputEvent(); }
    static zuInputEvent controllerStick(zuController* c, unsigned short stick, float x, float y) {
        zuInputEvent e = forController(CONTROLLER_JOYSTICK_MOTION, c);
        e.number = stick;
        e.valueX = x, e.valueY = y;
        return e;
    }
    static zuInputEvent controllerButton(zuController* c, zuController::BUTTONS b, bool pressed) {
        zuInputEvent e = forController(pressed ? CONTROLLER_BUTTON_DOWN : CONTROLLER_BUTTON_UP, c);
        e.code = b;
        return e;
    }
    static zuInputEvent controllerPressure(zuController* c, zuController::BUTTONS b, float pressure) {
        zuInputEvent e = forController(CONTROLLER_BUTTON_PRESSURE, c);
        e.code = b;
        e.valueX = pressure;
        return e;
    }
    static zuInputEvent controllerSlider(zuController* c, unsigned short slider, float value) {
        zuInputEvent e = forController(CONTROLLER_SLIDER, c);
        e.number = slider;
        e.valueX = value;
        return e;
    }
    static zuInputEvent controllerPointOfView(zuController* c, unsigned short pov, float value) {
        zuInputEvent e = forController(CONTROLLER_POINT_OF_VIEW, c);
        e.number = pov;
        e.valueX = value;
        return e;
    }

    bool isControllerEvent() const {
        return type >= CONTROLLER_JOYSTICK_MOTION && type <= CONTROLLER_POINT_OF_VIEW;
    }

private:
    static zuInputEvent forController(TYPE t, zuController* c) {
        zuInputEvent e;
        e.type = t;
        e.controller = c;
        return e;
    }
};

// Events waiting for delivery. Delivering takes the events queued so far; events queued while
// they are delivered wait for the next round. The storage is kept, so a steady flow of events
// allocates nothing.
class zuInputEventQueue {
public:
    void push(const zuInputEvent& e) { _pending.push_back(e); }
    bool isEmpty() const { return _pending.empty(); }
    size_t size() const { return _pending.size(); }
    template <class Fn> void deliver(Fn&& fn) {
        if (_delivering || _pending.empty()) return;
        _delivering = true;
        _current.swap(_pending);
        for (const zuInputEvent& e : _current) fn(e);
        _current.clear();
        _delivering = false;
    }
    void clear() {
        _pending.clear();
        _current.clear();
    }

private:
    std::vector<zuInputEvent> _pending;
    std::vector<zuInputEvent> _current;
    bool _delivering = false;
};
