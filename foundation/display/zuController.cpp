/*
 * Keeps the state of one game controller: a 32-bit set of pressed buttons, two stick positions and
 * two trigger pressures. SDL button numbers are first mapped to BUTTONS values, which double as
 * bit positions in the set. The setters store stick and pressure values as given, with no clamping
 * and no event, so range and direction are up to the caller.
 */
#include "foundation/display/zuController.h"

#include <SDL.h>

ZU_IMPLEMENT_CLASS(zuController)
ZU_IMPLEMENT_OBJECT_LIST(zuControllerList, zuController)

#define ZU_CONTROLLER_ENTRY_(name, value) {#name, zuController::name},
ZU_DEFINE_META_ENUM(zuController::BUTTONS, "zuController::BUTTONS",
                    ZU_CONTROLLER_BUTTONS(ZU_CONTROLLER_ENTRY_))
#undef ZU_CONTROLLER_ENTRY_

zuController::BUTTONS zuController::fromSdlButton(int button) {
    // SDL numbers its buttons differently, so a cast would not do: SDL's A is 0, while 0 here is
    // BUTTON_BACK. The triggers have no case because SDL reports them as axes.
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return BUTTON_SOUTH;
    case SDL_CONTROLLER_BUTTON_B:
        return BUTTON_EAST;
    case SDL_CONTROLLER_BUTTON_X:
        return BUTTON_WEST;
    case SDL_CONTROLLER_BUTTON_Y:
        return BUTTON_NORTH;
    case SDL_CONTROLLER_BUTTON_BACK:
        return BUTTON_BACK;
    case SDL_CONTROLLER_BUTTON_GUIDE:
        return BUTTON_GUIDE;
    case SDL_CONTROLLER_BUTTON_START:
        return BUTTON_START;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return BUTTON_LEFT_STICK;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return BUTTON_RIGHT_STICK;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return BUTTON_LEFT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return BUTTON_RIGHT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return BUTTON_DPAD_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return BUTTON_DPAD_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return BUTTON_DPAD_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return BUTTON_DPAD_RIGHT;
    case SDL_CONTROLLER_BUTTON_MISC1:
        return BUTTON_MISC;
    case SDL_CONTROLLER_BUTTON_PADDLE1:
        return BUTTON_PADDLE1;
    case SDL_CONTROLLER_BUTTON_PADDLE2:
        return BUTTON_PADDLE2;
    case SDL_CONTROLLER_BUTTON_PADDLE3:
        return BUTTON_PADDLE3;
    case SDL_CONTROLLER_BUTTON_PADDLE4:
        return BUTTON_PADDLE4;
    case SDL_CONTROLLER_BUTTON_TOUCHPAD:
        return BUTTON_TOUCHPAD;
    default:
        return BUTTON_NONE;
    }
}

void zuController::setButton(BUTTONS b, bool pressed) {
    // The cast turns a negative value into a huge one, so a single test rejects negatives as well
    // as BUTTON_NONE (32). Shifting a 32-bit value by 32 or more would be undefined.
    if (unsigned(b) >= 32) return;
    // BUTTON_SOUTH is 13, so a press sets bit 0x2000 and a release clears just that bit. Repeating
    // either changes nothing.
    _pressedButtons =
        pressed ? (_pressedButtons | 1u << unsigned(b)) : (_pressedButtons & ~(1u << unsigned(b)));
}

zuVec2f zuController::getStick(unsigned short stick) const {
    // A stick number other than 0 or 1 reads as centred.
    return stick == 0 ? _leftStick : stick == 1 ? _rightStick : zuVec2f(0, 0);
}

void zuController::setStick(unsigned short stick, float x, float y) {
    if (stick == 0) _leftStick = zuVec2f(x, y);
    if (stick == 1) _rightStick = zuVec2f(x, y);
}

float zuController::getPressure(BUTTONS b) const {
    return b == BUTTON_LEFT_TRIGGER ? _leftTrigger : b == BUTTON_RIGHT_TRIGGER ? _rightTrigger : 0.0f;
}

void zuController::setPressure(BUTTONS b, float pressure) {
    // The pressed bit is left alone here; it follows from a separate button event through
    // setButton.
    if (b == BUTTON_LEFT_TRIGGER) _leftTrigger = pressure;
    if (b == BUTTON_RIGHT_TRIGGER) _rightTrigger = pressure;
}
