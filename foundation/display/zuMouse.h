#pragma once
#include "foundation/core/zuReflect.h"
#include "foundation/display/zuDisplayApi.h"

// The mouse of a window: its position in window pixels (from the top-left corner) and which
// buttons are down. The position is also given normalised to -1..1 over the window, x to the
// right and y up: (2 x / width - 1, 1 - 2 y / height).
#define ZU_FIELDS_zuMouse(F)                                                                                 \
    F(int, _x, 0, )                                                                                          \
    F(int, _y, 0, )                                                                                          \
    F(int, _windowWidth, 0, )                                                                                \
    F(int, _windowHeight, 0, )                                                                               \
    F(unsigned, _pressedButtons, 0u, )

class ZU_DISPLAY_API zuMouse : public zuObject {
public:
    enum MOUSE_BUTTON {
        BUTTON_LEFT = 0, // the primary button
        BUTTON_MIDDLE = 1,
        BUTTON_RIGHT = 2,
        BUTTON_X1 = 3,
        BUTTON_X2 = 4,
        // A wheel step arrives as a press and a release of one of these.
        BUTTON_WHEEL_UP = 5,
        BUTTON_WHEEL_DOWN = 6,
    };
    // The button of a window-system button number (SDL's), or -1.
    static int fromSdlButton(int button);

    ZU_DECLARE_CLASS(zuMouse, zuObject)
public:
    int getX() const { return _x; }
    int getY() const { return _y; }
    // 0 while the window has no size.
    float getNormalizedX() const {
        return _windowWidth > 0 ? 2.0f * float(_x) / float(_windowWidth) - 1.0f : 0.0f;
    }
    float getNormalizedY() const {
        return _windowHeight > 0 ? 1.0f - 2.0f * float(_y) / float(_windowHeight) : 0.0f;
    }
    bool isButtonPressed(MOUSE_BUTTON b) const {
        return unsigned(b) < 32 && (_pressedButtons >> unsigned(b) & 1u);
    }

    void setPosition(int x, int y) { _x = x, _y = y; }
    void setWindowSize(int width, int height) { _windowWidth = width, _windowHeight = height; }
    void setButton(MOUSE_BUTTON b, bool pressed);
};

ZU_META_ENUM(ZU_DISPLAY_API, zuMouse::MOUSE_BUTTON)
