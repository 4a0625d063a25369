/*
 * Translates SDL's mouse button numbers and keeps the pressed buttons as one bit each, which
 * isButtonPressed reads back.
 */
#include "foundation/display/zuMouse.h"

#include <SDL.h>

ZU_IMPLEMENT_CLASS(zuMouse)

ZU_DEFINE_META_ENUM(zuMouse::MOUSE_BUTTON, "zuMouse::MOUSE_BUTTON", {"BUTTON_LEFT", zuMouse::BUTTON_LEFT},
                    {"BUTTON_MIDDLE", zuMouse::BUTTON_MIDDLE}, {"BUTTON_RIGHT", zuMouse::BUTTON_RIGHT},
                    {"BUTTON_X1", zuMouse::BUTTON_X1}, {"BUTTON_X2", zuMouse::BUTTON_X2},
                    {"BUTTON_WHEEL_UP", zuMouse::BUTTON_WHEEL_UP},
                    {"BUTTON_WHEEL_DOWN", zuMouse::BUTTON_WHEEL_DOWN})

int zuMouse::fromSdlButton(int button) {
    // SDL counts buttons from 1 and we count from 0: its right button is 3, ours is 2.
    switch (button) {
    case SDL_BUTTON_LEFT:
        return BUTTON_LEFT;
    case SDL_BUTTON_MIDDLE:
        return BUTTON_MIDDLE;
    case SDL_BUTTON_RIGHT:
        return BUTTON_RIGHT;
    case SDL_BUTTON_X1:
        return BUTTON_X1;
    case SDL_BUTTON_X2:
        return BUTTON_X2;
    default:
        return -1;
    }
}

void zuMouse::setButton(MOUSE_BUTTON b, bool pressed) {
    // The cast turns a negative button into a huge number, so this one test keeps the shifts below
    // within 32 bits.
    if (unsigned(b) >= 32) return;
    _pressedButtons =
        pressed ? (_pressedButtons | 1u << unsigned(b)) : (_pressedButtons & ~(1u << unsigned(b)));
}
