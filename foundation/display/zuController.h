#pragma once
#include "foundation/core/zuNamedObject.h"
#include "foundation/core/zuObjectList.h"
#include "foundation/display/zuDisplayApi.h"
#include "foundation/math/zuVec.h"

// Controller buttons. The triggers are buttons too: they report their pressure and count as
// pressed from half way. 32 is no button.
#define ZU_CONTROLLER_BUTTONS(X)                                                                             \
    X(BUTTON_BACK, 0)                                                                                        \
    X(BUTTON_LEFT_STICK, 1)                                                                                  \
    X(BUTTON_RIGHT_STICK, 2)                                                                                 \
    X(BUTTON_START, 3)                                                                                       \
    X(BUTTON_DPAD_UP, 4)                                                                                     \
    X(BUTTON_DPAD_RIGHT, 5)                                                                                  \
    X(BUTTON_DPAD_DOWN, 6)                                                                                   \
    X(BUTTON_DPAD_LEFT, 7)                                                                                   \
    X(BUTTON_LEFT_TRIGGER, 8)                                                                                \
    X(BUTTON_RIGHT_TRIGGER, 9)                                                                               \
    X(BUTTON_LEFT_SHOULDER, 10)                                                                              \
    X(BUTTON_RIGHT_SHOULDER, 11)                                                                             \
    X(BUTTON_NORTH, 12)                                                                                      \
    X(BUTTON_SOUTH, 13)                                                                                      \
    X(BUTTON_EAST, 14)                                                                                       \
    X(BUTTON_WEST, 15)                                                                                       \
    X(BUTTON_GUIDE, 16)                                                                                      \
    X(BUTTON_MISC, 17)                                                                                       \
    X(BUTTON_PADDLE1, 18)                                                                                    \
    X(BUTTON_PADDLE2, 19)                                                                                    \
    X(BUTTON_PADDLE3, 20)                                                                                    \
    X(BUTTON_PADDLE4, 21)                                                                                    \
    X(BUTTON_TOUCHPAD, 22)                                                                                   \
    X(BUTTON_NONE, 32)

// One game controller: its name and current state. Stick 0 is the left stick, 1 the right one;
// stick values run from -1 to 1 with y up.
#define ZU_FIELDS_zuController(F)                                                                            \
    F(int, _deviceId, -1, .noWrite())                                                                        \
    F(unsigned, _pressedButtons, 0u, )                                                                       \
    F(zuVec2f, _leftStick, (zuVec2f(0, 0)), )                                                                \
    F(zuVec2f, _rightStick, (zuVec2f(0, 0)), )                                                               \
    F(float, _leftTrigger, 0.0f, )                                                                           \
    F(float, _rightTrigger, 0.0f, )

class ZU_DISPLAY_API zuController : public zuNamedObject {
public:
#define ZU_CONTROLLER_ENUMERATOR_(name, value) name = value,
    enum BUTTONS { ZU_CONTROLLER_BUTTONS(ZU_CONTROLLER_ENUMERATOR_) };
#undef ZU_CONTROLLER_ENUMERATOR_
    // The button of one of SDL's game-controller buttons, BUTTON_NONE for others.
    static BUTTONS fromSdlButton(int button);

    ZU_DECLARE_CLASS(zuController, zuNamedObject)
public:
    // The window system's id of the device, -1 for a controller made by the program.
    int getDeviceId() const { return _deviceId; }
    void setDeviceId(int id) { _deviceId = id; }
    bool isButtonPressed(BUTTONS b) const {
        return unsigned(b) < 32 && (_pressedButtons >> unsigned(b) & 1u);
    }
    void setButton(BUTTONS b, bool pressed);
    zuVec2f getStick(unsigned short stick) const;
    void setStick(unsigned short stick, float x, float y);
    // Trigger pressure, 0..1; 0 for other buttons.
    float getPressure(BUTTONS b) const;
    void setPressure(BUTTONS b, float pressure);

    // The device handle of the window system, if the controller has one.
    void* getHandle() const { return _handle; }
    void setHandle(void* handle) { _handle = handle; }
    // Triggers reported as pressed so far, as a bit set of buttons (kept by the device reader).
    unsigned getReportedTriggers() const { return _reportedTriggers; }
    void setReportedTriggers(unsigned buttons) { _reportedTriggers = buttons; }

private:
    void* _handle = nullptr;
    unsigned _reportedTriggers = 0;
};

ZU_META_ENUM(ZU_DISPLAY_API, zuController::BUTTONS)

ZU_DECLARE_OBJECT_LIST(ZU_DISPLAY_API, zuControllerList, zuController)
