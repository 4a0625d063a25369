/*
 * Passes window, mouse, keyboard and controller events to an ordered list of receivers. Each
 * handler reduces its arguments to plain values, wraps the matching receiver call in a lambda and
 * gives it to dispatch, which walks the list until a receiver answers true. Down and up, or
 * connect and disconnect, share one receiver call and differ in its flag. Only the close handler
 * uses the answer of the walk; the others drop it.
 */
#include "panelkit/render/zuEventDispatcher.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuEventDispatcher)

void zuEventDispatcher::setWindow(zuWindow* window) {
    // A null window still reaches the controller manager, but adds no producers and sends no size.
    _controllerManager->setWindow(window);
    if (!window) return;
    addEventProducer(_controllerManager);
    addEventProducer(window);
    int width = 0, height = 0;
    window->getSize(width, height);
    // Goes through the ordinary resize handler, so a receiver can consume this first size as well.
    // Receivers have to be appended before setWindow to get it.
    windowResize(window, width, height);
}

void zuEventDispatcher::appendReceiver(zuEventReceiver* receiver) { _receivers->append(receiver); }
void zuEventDispatcher::removeReceiver(zuEventReceiver* receiver) { _receivers->remove(receiver); }
void zuEventDispatcher::appendReceiverDependency(const void* first, const void* second) {
    _receivers->appendDependency(first, second);
}
void zuEventDispatcher::removeReceiverDependency(const void* first, const void* second) {
    _receivers->removeDependency(first, second);
}

// Can be defined here instead of in the header because it is private and its uses are in this
// source file.
template <class Call> bool zuEventDispatcher::dispatch(Call call) {
    // Held: a receiver may reset or release what the dispatcher holds.
    zuSmartPointer<zuEventReceiverOrderedList> receivers = _receivers.get();
    // The count at the start caps the walk, so handlers that keep appending receivers cannot make
    // it endless. The second test in the loop covers a shrinking list: if 5 receivers become 2
    // during the first call, the walk ends at index 2.
    const uint32_t count = receivers->getCount();
    for (uint32_t i = 0; i < count && i < receivers->getCount(); ++i) {
        // Holds the receiver through its own call, even if the handler removes it from the list.
        zuSmartPointer<zuEventReceiver> r = receivers->get(i);
        if (call(r.get())) return true;
    }
    // Also the answer for an empty list.
    return false;
}

int zuEventDispatcher::controllerIndex(const zuController* controller) const {
    return _controllerManager->getControllerIndex(controller);
}

void zuEventDispatcher::mouseMotion(zuWindow*, zuMouse* mouse) {
    if (!mouse) return;
    // Read once before the walk, so that each receiver asked gets the same position.
    const float x = mouse->getNormalizedX(), y = mouse->getNormalizedY();
    dispatch([x, y](zuEventReceiver* r) { return r->mouseMotionEvent(x, y); });
}

void zuEventDispatcher::mouseButtonDown(zuWindow*, zuMouse*, zuMouse::MOUSE_BUTTON button) {
    dispatch([button](zuEventReceiver* r) { return r->mouseButtonEvent(button, true); });
}

void zuEventDispatcher::mouseButtonUp(zuWindow*, zuMouse*, zuMouse::MOUSE_BUTTON button) {
    dispatch([button](zuEventReceiver* r) { return r->mouseButtonEvent(button, false); });
}

void zuEventDispatcher::windowMove(zuWindow*, int x, int y) {
    dispatch([x, y](zuEventReceiver* r) { return r->windowMoveEvent(x, y); });
}

void zuEventDispatcher::windowResize(zuWindow*, int width, int height) {
    dispatch([width, height](zuEventReceiver* r) { return r->windowResizeEvent(width, height); });
}

void zuEventDispatcher::windowClose(zuWindow* window) {
    // The receivers are asked even when the window is null. With no receivers, or none that
    // consumes the event, a given window closes by default.
    if (!dispatch([](zuEventReceiver* r) { return r->windowCloseEvent(); }) && window) window->defaultClose();
}

void zuEventDispatcher::controllerJoystickMotion(zuWindow*, zuController* c, unsigned short stick, float x,
                                                 float y) {
    // Looked up before the walk, as in the other controller handlers, so a receiver that changes
    // the controller list does not alter the index the next one sees.
    const int index = controllerIndex(c);
    dispatch([=](zuEventReceiver* r) { return r->controllerMotionEvent(index, stick, x, y); });
}

void zuEventDispatcher::controllerButtonDown(zuWindow*, zuController* c, zuController::BUTTONS button) {
    const int index = controllerIndex(c);
    dispatch([=](zuEventReceiver* r) { return r->controllerButtonEvent(index, button, true); });
}

void zuEventDispatcher::controllerButtonUp(zuWindow*, zuController* c, zuController::BUTTONS button) {
    const int index = controllerIndex(c);
    dispatch([=](zuEventReceiver* r) { return r->controllerButtonEvent(index, button, false); });
}

void zuEventDispatcher::controllerButtonPressure(zuWindow*, zuController* c, zuController::BUTTONS button,
                                                 float pressure) {
    const int index = controllerIndex(c);
    dispatch([=](zuEventReceiver* r) { return r->controllerButtonPressureEvent(index, button, pressure); });
}

void zuEventDispatcher::controllerConnection(zuWindow*, zuController* c) {
    const int index = controllerIndex(c);
    dispatch([=](zuEventReceiver* r) { return r->controllerConnectionEvent(index, true); });
}

void zuEventDispatcher::controllerDisconnection(zuWindow*, zuController* c) {
    // The index is the one the manager's list gives at this moment, so it is -1 if the controller
    // has already been taken out.
    const int index = controllerIndex(c);
    dispatch([=](zuEventReceiver* r) { return r->controllerConnectionEvent(index, false); });
}

void zuEventDispatcher::controllerSlider(zuWindow*, zuController* c, unsigned short slider, float value) {
    const int index = controllerIndex(c);
    dispatch([=](zuEventReceiver* r) { return r->controllerSlider(index, slider, value); });
}

void zuEventDispatcher::controllerPointOfView(zuWindow*, zuController* c, unsigned short pov, float value) {
    const int index = controllerIndex(c);
    dispatch([=](zuEventReceiver* r) { return r->controllerPointOfView(index, pov, value); });
}

void zuEventDispatcher::keyDown(zuWindow*, zuKey::KEY_VALUES key) {
    dispatch([key](zuEventReceiver* r) { return r->keyEvent(key, true); });
}

void zuEventDispatcher::keyUp(zuWindow*, zuKey::KEY_VALUES key) {
    dispatch([key](zuEventReceiver* r) { return r->keyEvent(key, false); });
}

} // namespace Gui
} // namespace Tovi
