/*
 * Turns SDL key codes into the library's own key numbers and gives each number its name. One list
 * of keys in the header makes both the enumerators and the table of names here, so a key added
 * there needs no second entry. The table also decides which character codes count as keys, while
 * the other keys go through a switch and need a case there before SDL input can produce them.
 */
#include "foundation/display/zuKey.h"

#include <SDL.h>

// The name becomes the string and also picks the enumerator, so X(KEY_TAB, 9) gives {"KEY_TAB",
// zuKey::KEY_TAB}; the 9 is not needed again.
#define ZU_KEY_ENTRY_(name, value) {#name, zuKey::name},
ZU_DEFINE_META_ENUM(zuKey::KEY_VALUES, "zuKey::KEY_VALUES", ZU_KEY_VALUES(ZU_KEY_ENTRY_))
#undef ZU_KEY_ENTRY_

zuMetaEnum* zuKey::getMetaEnum() { return zuMetaEnumFor(static_cast<KEY_VALUES*>(nullptr)); }

const char* zuKey::getName(KEY_VALUES key) { return getMetaEnum()->getName(key); }

zuKey::KEY_VALUES zuKey::fromSdlKeycode(int keycode) {
    // Keys that type a character share their code with SDL.
    if (keycode > 0 && keycode < 128)
        return getName(static_cast<KEY_VALUES>(keycode)) ? static_cast<KEY_VALUES>(keycode) : KEY_NONE;
    // SDL sets a high bit in the codes of keys that type no character, which puts them far above
    // our 128 to 178, so each is matched by name. Delete is 127 in both numberings and was handled
    // above.
    switch (keycode) {
    case SDLK_LEFT:
        return KEY_LEFT;
    case SDLK_UP:
        return KEY_UP;
    case SDLK_RIGHT:
        return KEY_RIGHT;
    case SDLK_DOWN:
        return KEY_DOWN;
    case SDLK_INSERT:
        return KEY_INSERT;
    case SDLK_HOME:
        return KEY_HOME;
    case SDLK_END:
        return KEY_END;
    case SDLK_PAGEUP:
        return KEY_PAGE_UP;
    case SDLK_PAGEDOWN:
        return KEY_PAGE_DOWN;
    case SDLK_F1:
        return KEY_F1;
    case SDLK_F2:
        return KEY_F2;
    case SDLK_F3:
        return KEY_F3;
    case SDLK_F4:
        return KEY_F4;
    case SDLK_F5:
        return KEY_F5;
    case SDLK_F6:
        return KEY_F6;
    case SDLK_F7:
        return KEY_F7;
    case SDLK_F8:
        return KEY_F8;
    case SDLK_F9:
        return KEY_F9;
    case SDLK_F10:
        return KEY_F10;
    case SDLK_F11:
        return KEY_F11;
    case SDLK_F12:
        return KEY_F12;
    case SDLK_LSHIFT:
        return KEY_LEFT_SHIFT;
    case SDLK_RSHIFT:
        return KEY_RIGHT_SHIFT;
    case SDLK_LCTRL:
        return KEY_LEFT_CONTROL;
    case SDLK_RCTRL:
        return KEY_RIGHT_CONTROL;
    case SDLK_LALT:
        return KEY_LEFT_ALT;
    case SDLK_RALT:
        return KEY_RIGHT_ALT;
    case SDLK_LGUI:
        return KEY_LEFT_META;
    case SDLK_RGUI:
        return KEY_RIGHT_META;
    case SDLK_CAPSLOCK:
        return KEY_CAPS_LOCK;
    case SDLK_PRINTSCREEN:
        return KEY_PRINT_SCREEN;
    case SDLK_SCROLLLOCK:
        return KEY_SCROLL_LOCK;
    case SDLK_PAUSE:
        return KEY_PAUSE;
    case SDLK_NUMLOCKCLEAR:
        return KEY_NUM_LOCK;
    // Keypad keys have numbers of their own: keypad 1 gives 163, the 1 of the main row 49.
    case SDLK_KP_0:
        return KEY_KP_0;
    case SDLK_KP_1:
        return KEY_KP_1;
    case SDLK_KP_2:
        return KEY_KP_2;
    case SDLK_KP_3:
        return KEY_KP_3;
    case SDLK_KP_4:
        return KEY_KP_4;
    case SDLK_KP_5:
        return KEY_KP_5;
    case SDLK_KP_6:
        return KEY_KP_6;
    case SDLK_KP_7:
        return KEY_KP_7;
    case SDLK_KP_8:
        return KEY_KP_8;
    case SDLK_KP_9:
        return KEY_KP_9;
    case SDLK_KP_PERIOD:
        return KEY_KP_PERIOD;
    case SDLK_KP_DIVIDE:
        return KEY_KP_DIVIDE;
    case SDLK_KP_MULTIPLY:
        return KEY_KP_MULTIPLY;
    case SDLK_KP_MINUS:
        return KEY_KP_MINUS;
    case SDLK_KP_PLUS:
        return KEY_KP_PLUS;
    case SDLK_KP_ENTER:
        return KEY_KP_ENTER;
    case SDLK_APPLICATION:
        return KEY_MENU;
    // Characters beyond ASCII end here too, such as code 233, and so does 0.
    default:
        return KEY_NONE;
    }
}
