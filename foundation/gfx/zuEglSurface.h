#pragma once
#include "foundation/gfx/zuRenderSurface.h"

struct zuRenderDestinationFormat;

// An offscreen surface: an EGL pixel buffer of Mesa's surfaceless platform, with its own OpenGL
// compatibility context. Needs no display and no window system.
#define ZU_FIELDS_zuEglSurface(F)

class ZU_GFX_API zuEglSurface : public zuRenderSurface {
    ZU_DECLARE_CLASS(zuEglSurface, zuRenderSurface)
public:
    // Whether offscreen surfaces can be made here (the EGL display is set up on first use and
    // kept for the process). Reports nothing.
    static bool isAvailable();
    // A surface of that size with the buffers closest to `format` (null with an error report when
    // there is no offscreen device or the size is not positive).
    static zuSmartPointer<zuEglSurface> create(int width, int height,
                                               const zuRenderDestinationFormat& format);

    void present() override;
    int getWidth() const override { return _width; }
    int getHeight() const override { return _height; }
    bool isDoubleBuffered() const override { return false; }
    // A new pixel buffer of that size under the same context (what was drawn is lost).
    bool resize(int width, int height) override;

    void userRelease() override;

protected:
    bool makeCurrent() override;

private:
    void destroy();

    void* _config = nullptr;
    void* _surface = nullptr;
    void* _context = nullptr;
    int _width = 0;
    int _height = 0;
};
