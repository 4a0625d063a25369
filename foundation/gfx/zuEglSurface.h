#pragma once
#include "foundation/gfx/zuRenderSurface.h"

struct zuRenderDestinationFormat;

// An offscreen surface: an EGL pixel buffer of Mesa's surfaceless platform, with its own OpenGL
// compatibility context. Needs no display and no window system. A format asking for samples per
// pixel draws into a multisampled framebuffer object of the buffer's size instead (the platform's
// multisampled buffers draw without samples), resolved into the pixel buffer when the frame is
// presented or read back.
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
    void beginRead() override;
    void endRead() override;
    // The samples per pixel drawn (0 without multisampling).
    int getSamples() const { return _framebuffer ? _samples : 0; }

    void userRelease() override;

protected:
    bool makeCurrent() override;

private:
    void destroy();
    // With the context current: the multisampled framebuffer of the buffer's size, made or made
    // again after a resize, and bound; false (drawing without samples from then on) when the
    // device cannot make one.
    bool bindFramebuffer();
    void resolve();

    void* _config = nullptr;
    void* _surface = nullptr;
    void* _context = nullptr;
    int _width = 0;
    int _height = 0;
    int _samples = 0;
    unsigned _framebuffer = 0, _colorBuffer = 0, _depthBuffer = 0;
    int _framebufferWidth = 0, _framebufferHeight = 0;
};
