#pragma once
#include "foundation/display/zuController.h"
#include "foundation/display/zuEventProducer.h"
#include "foundation/display/zuKey.h"
#include "foundation/display/zuMouse.h"

class zuWindow;
struct zuInputEvent;

// Receives the input of its event producers. handleEvents asks every producer, in the order they
// were added, to report; each report is one call of the callbacks below, with the window it
// happened in (controllers report through the window their manager is bound to). The callbacks
// do nothing here, except that a close falls back to the window's default close; a subclass
// turns them into what its program needs.
#define ZU_FIELDS_zuInterfaceManager(F) F(zuSmartPointer<zuEventProducerList>, _producers, nullptr, .owned())

class ZU_DISPLAY_API zuInterfaceManager : public zuObject {
    ZU_DECLARE_CLASS(zuInterfaceManager, zuObject)
public:
    void handleEvents();
    // A producer is added once; adding it again changes nothing.
    void addEventProducer(zuEventProducer* producer);
    bool removeEventProducer(zuEventProducer* producer);
    void removeAllEventProducers();
    zuEventProducerList* getEventProducers() const { return _producers; }

    virtual void mouseMotion(zuWindow* window, zuMouse* mouse);
    virtual void mouseButtonDown(zuWindow* window, zuMouse* mouse, zuMouse::MOUSE_BUTTON button);
    virtual void mouseButtonUp(zuWindow* window, zuMouse* mouse, zuMouse::MOUSE_BUTTON button);
    virtual void windowMove(zuWindow* window, int x, int y);
    virtual void windowResize(zuWindow* window, int width, int height);
    virtual void windowClose(zuWindow* window);
    virtual void controllerJoystickMotion(zuWindow* window, zuController* controller, unsigned short stick,
                                          float x, float y);
    virtual void controllerButtonDown(zuWindow* window, zuController* controller,
                                      zuController::BUTTONS button);
    virtual void controllerButtonUp(zuWindow* window, zuController* controller, zuController::BUTTONS button);
    virtual void controllerButtonPressure(zuWindow* window, zuController* controller,
                                          zuController::BUTTONS button, float pressure);
    virtual void controllerConnection(zuWindow* window, zuController* controller);
    virtual void controllerDisconnection(zuWindow* window, zuController* controller);
    virtual void controllerSlider(zuWindow* window, zuController* controller, unsigned short slider,
                                  float value);
    virtual void controllerPointOfView(zuWindow* window, zuController* controller, unsigned short pov,
                                       float value);
    virtual void keyDown(zuWindow* window, zuKey::KEY_VALUES key);
    virtual void keyUp(zuWindow* window, zuKey::KEY_VALUES key);

    // Calls the callback that matches the event; producers use it after updating their own state.
    void dispatchInputEvent(zuWindow* window, const zuInputEvent& event);
};
