#pragma once
#include "foundation/display/zuWindow.h"
#include "foundation/gfx/zuRenderSurface.h"

#include <cstdint>

union SDL_Event;
struct SDL_Window;

// The drawable of an SDL window with its OpenGL context.
#define ZU_FIELDS_zuSdlGlSurface(F)

class ZU_DISPLAY_API zuSdlGlSurface : public zuRenderSurface {
    ZU_DECLARE_CLASS(zuSdlGlSurface, zuRenderSurface)
public:
    void present() override;
    int getWidth() const override;
    int getHeight() const override;
    bool isDoubleBuffered() const override { return _doubleBuffered; }
    void setSwapInterval(int interval) override;

    // Takes over a context made for the window; the window must outlive the surface's use.
    void setUp(SDL_Window* window, void* context, bool doubleBuffered);
    // Deletes the context; the surface draws nowhere after that.
    void destroyContext();
    void userRelease() override;

protected:
    bool makeCurrent() override;

private:
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _doubleBuffered = true;
};

// A window of the window system through SDL, with keyboard, mouse and (through a controller
// manager bound to it) game controllers.
#define ZU_FIELDS_zuSdlWindow(F)

class ZU_DISPLAY_API zuSdlWindow : public zuWindow {
    ZU_DECLARE_CLASS(zuSdlWindow, zuWindow)
public:
    // Whether SDL can reach a window system here.
    static bool isAvailable();
    bool hasDeviceInput() const override { return true; }
    bool setFullScreen(bool fullScreen, int width, int height, int refreshRate) override;

    uint32_t getWindowId() const { return _windowId; }
    // SDL's events for this window arrive here and join the window's queue.
    void translateSdlEvent(const SDL_Event& e);

protected:
    bool openNative() override;
    void closeNative() override;
    void collectNativeEvents() override;
    void applyNativeSize(int width, int height) override;
    void applyNativePosition(int x, int y) override;
    void applyNativeTitle() override;

private:
    bool createWindow(bool withDefaults);

    SDL_Window* _window = nullptr;
    uint32_t _windowId = 0;
    bool _videoStarted = false;
    zuSmartPointer<zuSdlGlSurface> _surface;
};
