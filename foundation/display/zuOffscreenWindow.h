#pragma once
#include "foundation/display/zuWindow.h"
#include "foundation/gfx/zuEglSurface.h"

// A window without a window system: an offscreen buffer of the window's size. It gets no input of
// its own; events reach it only through injectEvent, and a resize gives it a buffer of the new
// size.
#define ZU_FIELDS_zuOffscreenWindow(F)

class ZU_DISPLAY_API zuOffscreenWindow : public zuWindow {
    ZU_DECLARE_CLASS(zuOffscreenWindow, zuWindow)
public:
    static bool isAvailable() { return zuEglSurface::isAvailable(); }
    bool hasDeviceInput() const override { return false; }

protected:
    bool openNative() override;
    void closeNative() override;
    void applyNativeSize(int width, int height) override;

private:
    zuSmartPointer<zuEglSurface> _surface;
};
