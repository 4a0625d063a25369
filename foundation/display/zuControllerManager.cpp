/*
 * Collects controller events in a queue and plays them back to an interface manager. SDL's events
 * come in through translateSdlEvent, a program's own through connectController,
 * disconnectController and injectEvent. They wait until produceEvents, which updates the
 * controller's state and then dispatches, so button, stick and pressure state changes at delivery
 * and not at arrival. A non-null handle marks a controller as an open SDL device; those without
 * one belong to the program.
 */
#include "foundation/display/zuControllerManager.h"

#include "foundation/display/zuInterfaceManager.h"
#include "foundation/display/zuSdlEvents.h"

#include <SDL.h>

#include <algorithm>

ZU_IMPLEMENT_CLASS(zuControllerManager)

void zuControllerManager::setWindow(zuWindow* window) {
    if (window == _window) return;
    _window = window;
    // Moving from one window with device input to another leaves the devices running, since
    // startDevices returns early when they are already started.
    if (window && window->hasDeviceInput())
        startDevices();
    else
        stopDevices();
}

void zuControllerManager::startDevices() {
    // _devices pairs a successful start with one stop. If SDL's controllers can't be started it
    // stays false, and binding another window with device input tries again.
    if (_devices || !zuSdlEvents::startControllers()) return;
    _devices = true;
    zuSdlEvents::addControllerManager(this);
    // SDL announces the controllers already plugged in as arrivals.
}

void zuControllerManager::stopDevices() {
    if (!_devices) return;
    _devices = false;
    zuSdlEvents::removeControllerManager(this);
    // Walking by index works because disconnectController just queues an event; the list does not
    // shrink until produceEvents delivers it.
    for (uint32_t i = 0; i < _controllers->getCount(); ++i) {
        zuController* c = _controllers->get(i);
        // The program's own controllers have no handle and stay connected.
        if (!c->getHandle()) continue;
        SDL_GameControllerClose(static_cast<SDL_GameController*>(c->getHandle()));
        c->setHandle(nullptr);
        disconnectController(c);
    }
    // Comes after the loop, so the handles are closed before this manager gives up SDL's
    // controller support.
    zuSdlEvents::stopControllers();
}

void zuControllerManager::connectController(zuController* controller) {
    // The list holds a controller once, so a second connect neither appends nor announces it
    // again.
    if (!controller || _controllers->contains(controller)) return;
    _controllers->append(controller);
    zuInputEvent e;
    e.type = zuInputEvent::CONTROLLER_CONNECTION;
    e.controller = controller;
    _queue.push(e);
}

void zuControllerManager::disconnectController(zuController* controller) {
    if (!controller || !_controllers->contains(controller)) return;
    zuInputEvent e;
    e.type = zuInputEvent::CONTROLLER_DISCONNECTION;
    e.controller = controller;
    _queue.push(e);
}

void zuControllerManager::injectEvent(const zuInputEvent& event) {
    // Connection changes go through the two methods above to keep list and events in step. Pushed
    // directly, a connection would announce a controller that is not in the list.
    if (event.type == zuInputEvent::CONTROLLER_CONNECTION)
        connectController(event.controller);
    else if (event.type == zuInputEvent::CONTROLLER_DISCONNECTION)
        disconnectController(event.controller);
    else
        _queue.push(event);
}

void zuControllerManager::produceEvents(zuInterfaceManager* manager) {
    if (!manager) return;
    // Pumping comes first so that what SDL reports now is delivered in this same round.
    if (_devices) zuSdlEvents::pump();
    _queue.deliver([this, manager](const zuInputEvent& e) {
        zuController* c = e.controller;
        // An event without a controller changes no state but is still dispatched.
        if (c) switch (e.type) {
            case zuInputEvent::CONTROLLER_BUTTON_DOWN:
            case zuInputEvent::CONTROLLER_BUTTON_UP:
                c->setButton(static_cast<zuController::BUTTONS>(e.code),
                             e.type == zuInputEvent::CONTROLLER_BUTTON_DOWN);
                break;
            case zuInputEvent::CONTROLLER_BUTTON_PRESSURE:
                c->setPressure(static_cast<zuController::BUTTONS>(e.code), e.valueX);
                break;
            case zuInputEvent::CONTROLLER_JOYSTICK_MOTION:
                c->setStick(e.number, e.valueX, e.valueY);
                break;
            default:
                break;
            }
        // The window is the one bound at delivery, even if the event was queued before setWindow
        // changed it.
        manager->dispatchInputEvent(_window, e);
        // A controller leaves the list only once everyone has heard where it was.
        if (e.type == zuInputEvent::CONTROLLER_DISCONNECTION) _controllers->removeObject(c);
    });
}

zuController* zuControllerManager::findDevice(int id) const {
    for (uint32_t i = 0; i < _controllers->getCount(); ++i) {
        zuController* c = _controllers->get(i);
        // The handle test skips the program's controllers and devices already closed, whatever id
        // they carry.
        if (c->getHandle() && c->getDeviceId() == id) return c;
    }
    return nullptr;
}

void zuControllerManager::translateSdlEvent(const SDL_Event& e) {
    // SDL's axes run from -32768 to 32767, so the lowest value divides to slightly below -1 and
    // needs the clamp.
    auto axisValue = [](Sint16 v) { return std::clamp(float(v) / 32767.0f, -1.0f, 1.0f); };
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        // For an arrival, "which" is a device index; in the other controller events it is the
        // instance id. The device must therefore be opened before its id can be asked for and
        // compared.
        SDL_GameController* handle = SDL_GameControllerOpen(e.cdevice.which);
        if (!handle) break;
        int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle));
        if (findDevice(id)) {
            // SDL counts how often a device is opened, so this gives back the extra reference and
            // the first handle stays open.
            SDL_GameControllerClose(handle);
            break;
        }
        zuSmartPointer<zuController> c = zuCreate<zuController>(getMemoryPool());
        const char* name = SDL_GameControllerName(handle);
        // SDL returns null for a controller it has no name for.
        c->setName(name ? name : "");
        c->setDeviceId(id);
        c->setHandle(handle);
        connectController(c);
        break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        zuController* c = findDevice(e.cdevice.which);
        if (!c) break;
        SDL_GameControllerClose(static_cast<SDL_GameController*>(c->getHandle()));
        // The controller stays in the list until its disconnection is delivered, but without a
        // handle findDevice no longer returns it, so later SDL events for this id are dropped.
        c->setHandle(nullptr);
        disconnectController(c);
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        zuController* c = findDevice(e.caxis.which);
        if (!c) break;
        auto* handle = static_cast<SDL_GameController*>(c->getHandle());
        switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
        case SDL_CONTROLLER_AXIS_LEFTY:
        case SDL_CONTROLLER_AXIS_RIGHTX:
        case SDL_CONTROLLER_AXIS_RIGHTY: {
            bool left =
                e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY;
            // SDL reports one axis at a time while a stick event carries both, so the current
            // value of each axis is read from the device.
            float x = axisValue(SDL_GameControllerGetAxis(handle, left ? SDL_CONTROLLER_AXIS_LEFTX
                                                                       : SDL_CONTROLLER_AXIS_RIGHTX));
            float y = axisValue(SDL_GameControllerGetAxis(handle, left ? SDL_CONTROLLER_AXIS_LEFTY
                                                                       : SDL_CONTROLLER_AXIS_RIGHTY));
            // SDL's y grows downwards; ours grows upwards.
            _queue.push(zuInputEvent::controllerStick(c, left ? 0 : 1, x, -y));
            break;
        }
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
            auto b = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? zuController::BUTTON_LEFT_TRIGGER
                                                                     : zuController::BUTTON_RIGHT_TRIGGER;
            // The half-way point falls between 16383 (0.49998, not pressed) and 16384 (0.50002,
            // pressed).
            float pressure = std::max(0.0f, axisValue(e.caxis.value));
            _queue.push(zuInputEvent::controllerPressure(c, b, pressure));
            // The reported bits are kept apart from the pressed buttons because those change only
            // at delivery, and several axis events can arrive before that. With readings of 10000,
            // 20000 and 25000 in one round, three pressure events are queued but a single button
            // down, at 20000. The pressure goes first, so getPressure is up to date when the
            // button callback runs.
            unsigned bit = 1u << unsigned(b), reported = c->getReportedTriggers();
            bool pressed = pressure >= 0.5f;
            if (pressed != bool(reported & bit)) {
                c->setReportedTriggers(pressed ? reported | bit : reported & ~bit);
                _queue.push(zuInputEvent::controllerButton(c, b, pressed));
            }
            break;
        }
        default:
            break;
        }
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        zuController* c = findDevice(e.cbutton.which);
        zuController::BUTTONS b = zuController::fromSdlButton(e.cbutton.button);
        // Buttons without a BUTTONS value are dropped here.
        if (c && b != zuController::BUTTON_NONE)
            _queue.push(zuInputEvent::controllerButton(c, b, e.type == SDL_CONTROLLERBUTTONDOWN));
        break;
    }
    default:
        break;
    }
}

void zuControllerManager::userRelease() {
    // stopDevices queues disconnections, so the queue is cleared after it; those events are not
    // delivered. It also walks the controller list, so it runs before the base class releases.
    stopDevices();
    _queue.clear();
    zuEventProducer::userRelease();
}
