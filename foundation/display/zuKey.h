#pragma once
#include "foundation/core/zuMetaEnum.h"
#include "foundation/display/zuDisplayApi.h"

// Keys, in our own numbering. Keys that type a character have that character's code (letters in
// lower case); the others follow from 127 up. 0 is no key.
// clang-format off
#define ZU_KEY_VALUES(X) \
    X(KEY_NONE, 0) \
    X(KEY_BACKSPACE, 8) \
    X(KEY_TAB, 9) \
    X(KEY_ENTER, 13) \
    X(KEY_ESCAPE, 27) \
    X(KEY_SPACE, 32) \
    X(KEY_QUOTE, 39) \
    X(KEY_COMMA, 44) \
    X(KEY_MINUS, 45) \
    X(KEY_PERIOD, 46) \
    X(KEY_SLASH, 47) \
    X(KEY_0, 48) \
    X(KEY_1, 49) \
    X(KEY_2, 50) \
    X(KEY_3, 51) \
    X(KEY_4, 52) \
    X(KEY_5, 53) \
    X(KEY_6, 54) \
    X(KEY_7, 55) \
    X(KEY_8, 56) \
    X(KEY_9, 57) \
    X(KEY_SEMICOLON, 59) \
    X(KEY_EQUALS, 61) \
    X(KEY_LEFT_BRACKET, 91) \
    X(KEY_BACKSLASH, 92) \
    X(KEY_RIGHT_BRACKET, 93) \
    X(KEY_BACKQUOTE, 96) \
    X(KEY_A, 97) \
    X(KEY_B, 98) \
    X(KEY_C, 99) \
    X(KEY_D, 100) \
    X(KEY_E, 101) \
    X(KEY_F, 102) \
    X(KEY_G, 103) \
    X(KEY_H, 104) \
    X(KEY_I, 105) \
    X(KEY_J, 106) \
    X(KEY_K, 107) \
    X(KEY_L, 108) \
    X(KEY_M, 109) \
    X(KEY_N, 110) \
    X(KEY_O, 111) \
    X(KEY_P, 112) \
    X(KEY_Q, 113) \
    X(KEY_R, 114) \
    X(KEY_S, 115) \
    X(KEY_T, 116) \
    X(KEY_U, 117) \
    X(KEY_V, 118) \
    X(KEY_W, 119) \
    X(KEY_X, 120) \
    X(KEY_Y, 121) \
    X(KEY_Z, 122) \
    X(KEY_DELETE, 127) \
    X(KEY_LEFT, 128) \
    X(KEY_UP, 129) \
    X(KEY_RIGHT, 130) \
    X(KEY_DOWN, 131) \
    X(KEY_INSERT, 132) \
    X(KEY_HOME, 133) \
    X(KEY_END, 134) \
    X(KEY_PAGE_UP, 135) \
    X(KEY_PAGE_DOWN, 136) \
    X(KEY_F1, 137) \
    X(KEY_F2, 138) \
    X(KEY_F3, 139) \
    X(KEY_F4, 140) \
    X(KEY_F5, 141) \
    X(KEY_F6, 142) \
    X(KEY_F7, 143) \
    X(KEY_F8, 144) \
    X(KEY_F9, 145) \
    X(KEY_F10, 146) \
    X(KEY_F11, 147) \
    X(KEY_F12, 148) \
    X(KEY_LEFT_SHIFT, 149) \
    X(KEY_RIGHT_SHIFT, 150) \
    X(KEY_LEFT_CONTROL, 151) \
    X(KEY_RIGHT_CONTROL, 152) \
    X(KEY_LEFT_ALT, 153) \
    X(KEY_RIGHT_ALT, 154) \
    X(KEY_LEFT_META, 155) \
    X(KEY_RIGHT_META, 156) \
    X(KEY_CAPS_LOCK, 157) \
    X(KEY_PRINT_SCREEN, 158) \
    X(KEY_SCROLL_LOCK, 159) \
    X(KEY_PAUSE, 160) \
    X(KEY_NUM_LOCK, 161) \
    X(KEY_KP_0, 162) \
    X(KEY_KP_1, 163) \
    X(KEY_KP_2, 164) \
    X(KEY_KP_3, 165) \
    X(KEY_KP_4, 166) \
    X(KEY_KP_5, 167) \
    X(KEY_KP_6, 168) \
    X(KEY_KP_7, 169) \
    X(KEY_KP_8, 170) \
    X(KEY_KP_9, 171) \
    X(KEY_KP_PERIOD, 172) \
    X(KEY_KP_DIVIDE, 173) \
    X(KEY_KP_MULTIPLY, 174) \
    X(KEY_KP_MINUS, 175) \
    X(KEY_KP_PLUS, 176) \
    X(KEY_KP_ENTER, 177) \
    X(KEY_MENU, 178)
// clang-format on

class ZU_DISPLAY_API zuKey {
public:
#define ZU_KEY_ENUMERATOR_(name, value) name = value,
    enum KEY_VALUES { ZU_KEY_VALUES(ZU_KEY_ENUMERATOR_) };
#undef ZU_KEY_ENUMERATOR_

    // The key of a window-system key code (SDL's), KEY_NONE for keys we do not name.
    static KEY_VALUES fromSdlKeycode(int keycode);
    // The enumerator's name ("KEY_TAB"), or null for a value that names no key.
    static const char* getName(KEY_VALUES key);
    static zuMetaEnum* getMetaEnum();

    zuKey() = delete;
};

ZU_META_ENUM(ZU_DISPLAY_API, zuKey::KEY_VALUES)
