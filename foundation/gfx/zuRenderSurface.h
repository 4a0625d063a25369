#pragma once
#include "foundation/core/zuReflect.h"
#include "foundation/gfx/zuGfxApi.h"

#include <cstdint>

// Something OpenGL draws into, together with the context that draws: a window's drawable or an
// offscreen buffer. A visual context draws through whichever surface it is attached to and never
// needs to know which kind it is.
#define ZU_FIELDS_zuRenderSurface(F)

class ZU_GFX_API zuRenderSurface : public zuObject {
    ZU_DECLARE_CLASS(zuRenderSurface, zuObject)
public:
    // Makes the surface's context current on this thread (a no-op when it already is).
    bool bind();
    // Shows what was drawn: swaps a double-buffered window, finishes an offscreen frame.
    virtual void present() = 0;
    // Drawable size in pixels.
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    virtual bool isDoubleBuffered() const = 0;
    // Gives the drawable a new size where the surface itself owns its size (offscreen); a window
    // follows its window system and answers false.
    virtual bool resize(int /*width*/, int /*height*/) { return false; }
    virtual void setSwapInterval(int /*interval*/) {}
    // Around reading pixels back (the surface is bound): a surface that draws somewhere else than
    // where pixels are read from (a multisampled offscreen one) resolves what was drawn first.
    virtual void beginRead() {}
    virtual void endRead() {}

    // The surface whose context was made current last, if it still exists.
    static zuRenderSurface* getCurrent();
    // Something else made a context current: the next bind makes its surface's context current
    // again, whatever was current before.
    static void invalidateCurrent();

    // The id of the surface's GL context for GPU resources (zuGpuResource), 0 while it has none.
    uint32_t getGpuContext() const { return _gpuContext; }

    void userRelease() override;

protected:
    virtual bool makeCurrent() = 0;
    // The context stops being current (the surface is about to go away).
    void forgetCurrent();
    // A subclass calls these when its GL context is made and when it is destroyed: GL names made in
    // the context go with it.
    void openGpuContext();
    void closeGpuContext();

private:
    uint32_t _gpuContext = 0;
};
