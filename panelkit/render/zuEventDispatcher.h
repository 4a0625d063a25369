#pragma once
#include "foundation/display/zuControllerManager.h"
#include "foundation/display/zuInterfaceManager.h"
#include "foundation/display/zuWindow.h"
#include "panelkit/render/zuEventReceiver.h"

namespace Tovi {
namespace Gui {

// Turns the input a window and its controller manager report into calls on event receivers. Each
// event is offered to the receivers in dependency order until one consumes it. The host pumps
// events with handleEvents; nothing arrives before setWindow.
//
// Receivers are held while they are asked and the count is checked at every step, so a receiver
// may add or remove receivers from inside its handler: the walk never runs off the list or calls
// a released receiver (a receiver appended during an event may or may not be asked for it).
#define ZU_FIELDS_zuEventDispatcher(F)                                                                       \
    F(zuSmartPointer<zuEventReceiverOrderedList>, _receivers, nullptr, .owned())                             \
    F(zuSmartPointer<zuControllerManager>, _controllerManager, nullptr, .owned())

class ZU_PANELKIT_API zuEventDispatcher : public zuInterfaceManager {
    ZU_DECLARE_CLASS(zuEventDispatcher, zuInterfaceManager)
public:
    // Binds the controller manager to the window, adds the controller manager and then the window
    // as event producers, and tells the receivers the window's current size at once. Producers
    // added before stay.
    void setWindow(zuWindow* window);
    zuControllerManager* getControllerManager() const { return _controllerManager; }
    zuEventReceiverOrderedList* getReceivers() const { return _receivers; }

    // Plain append: a receiver appended twice is asked twice.
    void appendReceiver(zuEventReceiver* receiver);
    void removeReceiver(zuEventReceiver* receiver);
    // `first` (a receiver, or a check point's pooled text) is asked before `second`.
    void appendReceiverDependency(const void* first, const void* second);
    void removeReceiverDependency(const void* first, const void* second);

    void mouseMotion(zuWindow* window, zuMouse* mouse) override;
    void mouseButtonDown(zuWindow* window, zuMouse* mouse, zuMouse::MOUSE_BUTTON button) override;
    void mouseButtonUp(zuWindow* window, zuMouse* mouse, zuMouse::MOUSE_BUTTON button) override;
    void windowMove(zuWindow* window, int x, int y) override;
    void windowResize(zuWindow* window, int width, int height) override;
    // Unless a receiver consumes the close, the window's default close runs.
    void windowClose(zuWindow* window) override;
    void controllerJoystickMotion(zuWindow* window, zuController* controller, unsigned short stick, float x,
                                  float y) override;
    void controllerButtonDown(zuWindow* window, zuController* controller,
                              zuController::BUTTONS button) override;
    void controllerButtonUp(zuWindow* window, zuController* controller,
                            zuController::BUTTONS button) override;
    void controllerButtonPressure(zuWindow* window, zuController* controller, zuController::BUTTONS button,
                                  float pressure) override;
    void controllerConnection(zuWindow* window, zuController* controller) override;
    void controllerDisconnection(zuWindow* window, zuController* controller) override;
    void controllerSlider(zuWindow* window, zuController* controller, unsigned short slider,
                          float value) override;
    void controllerPointOfView(zuWindow* window, zuController* controller, unsigned short pov,
                               float value) override;
    void keyDown(zuWindow* window, zuKey::KEY_VALUES key) override;
    void keyUp(zuWindow* window, zuKey::KEY_VALUES key) override;

private:
    // Offers the event to the receivers in order; true when one consumed it.
    template <class Call> bool dispatch(Call call);
    int controllerIndex(const zuController* controller) const;
};

} // namespace Gui
} // namespace Tovi
