#pragma once
#include "foundation/display/zuController.h"
#include "foundation/display/zuEventProducer.h"
#include "foundation/display/zuInputEvent.h"
#include "foundation/display/zuWindow.h"

union SDL_Event;

// The game controllers of a window. Bound to a window with device input, it reads SDL's game
// controllers, including ones plugged in or pulled out while the program runs; bound to any other
// window it only knows the controllers a program connects itself. Either way controllers and their
// events take one path: a connected controller is appended to the list at once and announced, a
// disconnected one is announced and then removed, and every event goes through the queue.
#define ZU_FIELDS_zuControllerManager(F)                                                                     \
    F(zuSmartPointer<zuControllerList>, _controllers, nullptr, .owned())                                     \
    F(zuSmartPointer<zuWindow>, _window, nullptr, .noWrite())

class ZU_DISPLAY_API zuControllerManager : public zuEventProducer {
    ZU_DECLARE_CLASS(zuControllerManager, zuEventProducer)
public:
    // Controllers report through this window (the window given to the interface manager's
    // controller callbacks).
    void setWindow(zuWindow* window);
    zuWindow* getWindow() const { return _window; }
    zuControllerList* getControllerList() const { return _controllers; }
    // The position of c in the controller list, or -1.
    int getControllerIndex(const zuController* c) const { return c ? _controllers->find(c) : -1; }

    // Hot-plugging, for devices and for a program's own controllers alike.
    void connectController(zuController* controller);
    void disconnectController(zuController* controller);
    // Queues an event exactly as device events are queued.
    void injectEvent(const zuInputEvent& event);
    size_t getPendingEventCount() const { return _queue.size(); }

    // Delivers the queued events; the controllers' state follows each event before the manager
    // hears of it.
    void produceEvents(zuInterfaceManager* manager) override;

    // SDL's controller events arrive here and join the queue.
    void translateSdlEvent(const SDL_Event& e);

    void userRelease() override;

private:
    void startDevices();
    void stopDevices();
    zuController* findDevice(int id) const;

    zuInputEventQueue _queue;
    bool _devices = false;
};
