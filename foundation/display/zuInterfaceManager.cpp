/*
 * Asks a list of producers for input and turns their raw events into callbacks. handleEvents runs
 * the producers in list order; a producer such as zuControllerManager passes its queued events
 * back to dispatchInputEvent, which picks the callback by event type. All of this happens inside
 * the handleEvents call. The callbacks have empty bodies here, except windowClose, which hands
 * over to the window's own defaultClose.
 */
#include "foundation/display/zuInterfaceManager.h"

#include "foundation/display/zuInputEvent.h"
#include "foundation/display/zuWindow.h"

ZU_IMPLEMENT_CLASS(zuEventProducer)
ZU_IMPLEMENT_OBJECT_LIST(zuEventProducerList, zuEventProducer)
ZU_IMPLEMENT_CLASS(zuInterfaceManager)

void zuInterfaceManager::handleEvents() {
    // A producer may add or remove producers while it reports: each is held while it runs, and
    // the count is read again at every step.
    for (uint32_t i = 0; i < _producers->getCount(); ++i) {
        zuSmartPointer<zuEventProducer> producer = _producers->get(i);
        if (producer) producer->produceEvents(this);
    }
}

void zuInterfaceManager::addEventProducer(zuEventProducer* producer) {
    // A producer added twice is kept once, so it is not asked twice in a pass. Null is ignored.
    if (producer) _producers->appendUnique(producer);
}

bool zuInterfaceManager::removeEventProducer(zuEventProducer* producer) {
    return _producers->removeObject(producer);
}

// Called from within a callback, this ends the running handleEvents after the current producer,
// because the count it reads next is 0.
void zuInterfaceManager::removeAllEventProducers() { _producers->removeAll(); }

void zuInterfaceManager::mouseMotion(zuWindow*, zuMouse*) {}
void zuInterfaceManager::mouseButtonDown(zuWindow*, zuMouse*, zuMouse::MOUSE_BUTTON) {}
void zuInterfaceManager::mouseButtonUp(zuWindow*, zuMouse*, zuMouse::MOUSE_BUTTON) {}
void zuInterfaceManager::windowMove(zuWindow*, int, int) {}
void zuInterfaceManager::windowResize(zuWindow*, int, int) {}
void zuInterfaceManager::windowClose(zuWindow* window) {
    // An event can be dispatched without a window, and then there is nothing to close.
    if (window) window->defaultClose();
}
// When zuControllerManager delivers an event, it has already stored the stick, button or pressure
// value, so for sticks 0 and 1 getStick agrees with the arguments.
void zuInterfaceManager::controllerJoystickMotion(zuWindow*, zuController*, unsigned short, float, float) {}
void zuInterfaceManager::controllerButtonDown(zuWindow*, zuController*, zuController::BUTTONS) {}
void zuInterfaceManager::controllerButtonUp(zuWindow*, zuController*, zuController::BUTTONS) {}
void zuInterfaceManager::controllerButtonPressure(zuWindow*, zuController*, zuController::BUTTONS, float) {}
void zuInterfaceManager::controllerConnection(zuWindow*, zuController*) {}
void zuInterfaceManager::controllerDisconnection(zuWindow*, zuController*) {}
// zuController has no field for sliders or points of view, so their value reaches the program
// through the argument alone and can't be asked for later.
void zuInterfaceManager::controllerSlider(zuWindow*, zuController*, unsigned short, float) {}
void zuInterfaceManager::controllerPointOfView(zuWindow*, zuController*, unsigned short, float) {}
void zuInterfaceManager::keyDown(zuWindow*, zuKey::KEY_VALUES) {}
void zuInterfaceManager::keyUp(zuWindow*, zuKey::KEY_VALUES) {}

void zuInterfaceManager::dispatchInputEvent(zuWindow* window, const zuInputEvent& e) {
    // Without a window there is no mouse either, and the mouse callbacks then receive null for
    // both.
    zuMouse* mouse = window ? window->getMouse() : nullptr;
    // Null if the event carries no controller; the callback is still called. Otherwise the event's
    // smart pointer holds the controller while the callback runs.
    zuController* c = e.controller;
    // The code means a controller button for the controller button events only; for others it may
    // be a key or a mouse button, and this value goes unused.
    auto button = static_cast<zuController::BUTTONS>(e.code);
    switch (e.type) {
    case zuInputEvent::MOUSE_MOTION:
        mouseMotion(window, mouse);
        break;
    case zuInputEvent::MOUSE_BUTTON_DOWN:
        mouseButtonDown(window, mouse, static_cast<zuMouse::MOUSE_BUTTON>(e.code));
        break;
    case zuInputEvent::MOUSE_BUTTON_UP:
        mouseButtonUp(window, mouse, static_cast<zuMouse::MOUSE_BUTTON>(e.code));
        break;
    case zuInputEvent::WINDOW_MOVE:
        windowMove(window, e.x, e.y);
        break;
    case zuInputEvent::WINDOW_RESIZE:
        // The same two fields hold a position for a move and a size here: a resize to 800 by 600
        // arrives as x 800, y 600.
        windowResize(window, e.x, e.y);
        break;
    case zuInputEvent::WINDOW_CLOSE:
        windowClose(window);
        break;
    case zuInputEvent::CONTROLLER_JOYSTICK_MOTION:
        // y already points up; translateSdlEvent negated SDL's value before queuing it.
        controllerJoystickMotion(window, c, e.number, e.valueX, e.valueY);
        break;
    case zuInputEvent::CONTROLLER_BUTTON_DOWN:
        controllerButtonDown(window, c, button);
        break;
    case zuInputEvent::CONTROLLER_BUTTON_UP:
        controllerButtonUp(window, c, button);
        break;
    case zuInputEvent::CONTROLLER_BUTTON_PRESSURE:
        controllerButtonPressure(window, c, button, e.valueX);
        break;
    case zuInputEvent::CONTROLLER_CONNECTION:
        controllerConnection(window, c);
        break;
    case zuInputEvent::CONTROLLER_DISCONNECTION:
        controllerDisconnection(window, c);
        break;
    case zuInputEvent::CONTROLLER_SLIDER:
        // The number tells which slider moved, and the value travels in valueX; valueY is not
        // used.
        controllerSlider(window, c, e.number, e.valueX);
        break;
    case zuInputEvent::CONTROLLER_POINT_OF_VIEW:
        controllerPointOfView(window, c, e.number, e.valueX);
        break;
    case zuInputEvent::KEY_DOWN:
        // The code is the key value that zuInputEvent::key stored as an int, cast back to its
        // enum.
        keyDown(window, static_cast<zuKey::KEY_VALUES>(e.code));
        break;
    case zuInputEvent::KEY_UP:
        keyUp(window, static_cast<zuKey::KEY_VALUES>(e.code));
        break;
    }
}
