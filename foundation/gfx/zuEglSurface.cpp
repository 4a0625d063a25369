/*
 * Makes and drives offscreen OpenGL surfaces through one EGL display shared by the whole process.
 * Creation picks a buffer configuration, makes a context and lets resize make the pixel buffer.
 * Making the surface current also binds a multisampled framebuffer when samples were asked for.
 * Drawing then goes there, and presenting or reading first resolves it into the pixel buffer.
 * Framebuffer calls need the context current, and a change of size is noticed the next time the
 * surface is made current.
 */
#include "foundation/gfx/zuEglSurface.h"

#include "foundation/core/zuReport.h"
#include "foundation/gfx/zuVisualContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <climits>
#include <cstdlib>
#include <vector>

ZU_IMPLEMENT_CLASS(zuEglSurface)

namespace {

// The process's EGL display on the surfaceless platform, set up once and kept: terminating it at
// exit would unload the driver, and the driver's own caches would then look like leaks.
struct EglDisplay {
    // Stays EGL_NO_DISPLAY unless the whole setup succeeded; otherwise failure holds the reason as
    // a literal that needs no freeing.
    EGLDisplay display = EGL_NO_DISPLAY;
    bool tried = false;
    const char* failure = nullptr;
};

EglDisplay& eglDisplay() {
    static EglDisplay d;
    // A failed setup is remembered as well: later calls get the same answer and the same reason
    // without trying again.
    if (d.tried) return d;
    d.tried = true;
    // Asked without a display, this gives the client extensions, and null where EGL does not
    // support that query.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!extensions || !getPlatformDisplay) {
        d.failure = "EGL has no platform displays";
        return d;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        d.failure = "the surfaceless EGL platform is not available";
        return d;
    }
    // EGL starts out with OpenGL ES as its API; without this call eglCreateContext would not make
    // a desktop context.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        eglTerminate(display);
        d.failure = "EGL cannot drive desktop OpenGL";
        return d;
    }
    d.display = display;
    return d;
}

EGLint attribute(EGLDisplay display, EGLConfig config, EGLint name) {
    // A failed query leaves the 0, so the attribute counts as absent.
    EGLint v = 0;
    eglGetConfigAttrib(display, config, name, &v);
    return v;
}

// The configuration closest to the request: every requested size is a minimum, and a size above
// it (or away from the device default, for values left to it) costs in proportion.
EGLConfig chooseConfig(EGLDisplay display, const zuRenderDestinationFormat& f) {
    // Only the kind of buffer is filtered by EGL. The sizes are left out, since they are weighed
    // below.
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                             EGL_NONE};
    EGLint count = 0;
    // The first call only counts the configurations, the second fills the array.
    if (!eglChooseConfig(display, wanted, nullptr, 0, &count) || count <= 0) return nullptr;
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    eglChooseConfig(display, wanted, configs.data(), count, &count);
    // Colour bits are split over three channels and rounded up: 16 gives 6 and 24 gives 8. A
    // negative count stays -1, meaning no request.
    const int channel = f.colorBits >= 0 ? (f.colorBits + 2) / 3 : -1;
    // The weight is the cost of each bit away from the target, so 8 unwanted stencil bits cost 32
    // and 8 unwanted depth bits 16, while 8 in one colour channel cost only 8.
    struct Want {
        EGLint name;
        int requested;
        int fallback;
        int weight;
    } wants[] = {
        {EGL_RED_SIZE, channel, 8, 1},        {EGL_GREEN_SIZE, channel, 8, 1},
        {EGL_BLUE_SIZE, channel, 8, 1},       {EGL_ALPHA_SIZE, f.alphaBits, 8, 1},
        {EGL_DEPTH_SIZE, f.depthBits, 24, 2}, {EGL_STENCIL_SIZE, f.stencilBits, 8, 4},
    };
    EGLConfig best = nullptr;
    long bestCost = LONG_MAX;
    for (EGLConfig c : configs) {
        if (attribute(display, c, EGL_COLOR_BUFFER_TYPE) != EGL_RGB_BUFFER) continue;
        long cost = 0;
        bool fits = true;
        for (const Want& w : wants) {
            int have = attribute(display, c, w.name);
            int target = w.requested >= 0 ? w.requested : w.fallback;
            // Only a stated request can rule a configuration out. Falling short of a fallback just
            // costs: no stencil against the default of 8 adds 32.
            if (w.requested >= 0 && have < w.requested) fits = false;
            cost += long(w.weight) * std::abs(have - target);
        }
        // Samples per pixel: as near the request as the device has, more rather than fewer.
        int samples = attribute(display, c, EGL_SAMPLES);
        // With 4 samples asked for, a configuration of 2 costs 128 and one of 8 costs 64. With
        // none asked for, each sample costs 16, which steers the choice to plain buffers.
        if (f.samples > 0)
            cost += samples < f.samples ? (f.samples - samples) * 64L : (samples - f.samples) * 16L;
        else
            cost += samples * 16L;
        // The strict comparison keeps the first of equal costs, so EGL's own order settles ties.
        if (fits && cost < bestCost) {
            best = c;
            bestCost = cost;
        }
    }
    return best;
}

} // namespace

bool zuEglSurface::isAvailable() { return eglDisplay().display != EGL_NO_DISPLAY; }

zuSmartPointer<zuEglSurface> zuEglSurface::create(int width, int height,
                                                  const zuRenderDestinationFormat& format) {
    EglDisplay& d = eglDisplay();
    if (d.display == EGL_NO_DISPLAY) {
        zuReportError("Cannot create an offscreen surface: %s", d.failure);
        return nullptr;
    }
    if (width <= 0 || height <= 0) {
        zuReportError("Cannot create an offscreen surface of %dx%d pixels", width, height);
        return nullptr;
    }
    // Samples come from a framebuffer object of our own: the buffer itself is chosen without.
    zuRenderDestinationFormat single = format;
    single.samples = single.sampleBuffers = 0;
    EGLConfig config = chooseConfig(d.display, single);
    if (!config) {
        zuReportError("Cannot create an offscreen surface: no buffer configuration fits the request");
        return nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    // No context is passed to share with, so textures and buffers made in one surface's context
    // are not visible in another's.
    EGLContext context = eglCreateContext(d.display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        zuReportError("Cannot create an offscreen surface: no OpenGL context (EGL error 0x%x)",
                      eglGetError());
        return nullptr;
    }
    zuSmartPointer<zuEglSurface> s = zuCreate<zuEglSurface>();
    s->_config = config;
    s->_context = context;
    // From here on 0 means no multisampling, and a negative request is treated the same way.
    s->_samples = format.samples > 0 ? format.samples : 0;
    s->openGpuContext();
    // The size is stored and the first pixel buffer made by the same code that later replaces it.
    if (!s->resize(width, height)) {
        zuReportError("Cannot create an offscreen surface of %dx%d pixels (EGL error 0x%x)", width, height,
                      eglGetError());
        return nullptr;
    }
    return s;
}

bool zuEglSurface::resize(int width, int height) {
    EGLDisplay display = eglDisplay().display;
    if (display == EGL_NO_DISPLAY || !_context || width <= 0 || height <= 0) return false;
    const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    // The new buffer is made before the old one is touched, so a failure leaves the surface usable
    // at its old size.
    EGLSurface surface = eglCreatePbufferSurface(display, _config, attributes);
    if (surface == EGL_NO_SURFACE) return false;
    bool wasCurrent = getCurrent() == this;
    if (_surface) {
        // EGL puts off destroying a surface that is still current, so it is released from the
        // thread first.
        if (wasCurrent) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroySurface(display, _surface);
    }
    _surface = surface;
    _width = width;
    _height = height;
    if (wasCurrent) {
        // The context was let go above, so the record of this surface being current is dropped
        // before bind attaches the new buffer.
        forgetCurrent();
        bind();
    }
    return true;
}

bool zuEglSurface::makeCurrent() {
    EGLDisplay display = eglDisplay().display;
    if (display == EGL_NO_DISPLAY || !_surface || !eglMakeCurrent(display, _surface, _surface, _context))
        return false;
    // The result is ignored on purpose: if the framebuffer cannot be made, the pixel buffer is
    // still current and is drawn into directly.
    if (_samples > 0) bindFramebuffer();
    return true;
}

bool zuEglSurface::bindFramebuffer() {
    // An unchanged size only needs binding again; this is the usual path after the first call.
    if (_framebuffer && _framebufferWidth == _width && _framebufferHeight == _height) {
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        return true;
    }
    if (_framebuffer) {
        glDeleteFramebuffers(1, &_framebuffer);
        glDeleteRenderbuffers(1, &_colorBuffer);
        glDeleteRenderbuffers(1, &_depthBuffer);
        _framebuffer = _colorBuffer = _depthBuffer = 0;
    }
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // The request is capped at the device's limit: 16 asked for where 8 is the most gives 8.
    int samples = _samples < most ? _samples : most;
    if (samples > 0) {
        glGenFramebuffers(1, &_framebuffer);
        glGenRenderbuffers(1, &_colorBuffer);
        glGenRenderbuffers(1, &_depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, _colorBuffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, _width, _height);
        glBindRenderbuffer(GL_RENDERBUFFER, _depthBuffer);
        // Colour and depth use the same sample count and size; with differing counts the
        // framebuffer would not be complete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, _width, _height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colorBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthBuffer);
    }
    // The status is asked for only when a framebuffer was made and bound above; with no samples
    // the first test already decides.
    if (samples <= 0 || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        zuReportWarning("The offscreen surface cannot draw %d samples per pixel here: it draws without.",
                        _samples);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (_framebuffer) {
            glDeleteFramebuffers(1, &_framebuffer);
            glDeleteRenderbuffers(1, &_colorBuffer);
            glDeleteRenderbuffers(1, &_depthBuffer);
        }
        _framebuffer = _colorBuffer = _depthBuffer = 0;
        // Zero keeps makeCurrent from trying again, so the warning is not repeated on each bind.
        _samples = 0;
        return false;
    }
    // The capped count is kept, so getSamples reports what is really drawn.
    _samples = samples;
    _framebufferWidth = _width;
    _framebufferHeight = _height;
    return true;
}

// Copies the colour samples into the pixel buffer, averaged by the device. Both rectangles must
// have the same size for a multisampled source. Depth and stencil are not copied. It leaves
// reading and drawing bound to different framebuffers, so callers must set the bindings they need
// afterwards.
void zuEglSurface::resolve() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void zuEglSurface::present() {
    if (!bind()) return;
    if (_framebuffer) {
        resolve();
        // Drawing after a present must go to the multisampled framebuffer again, not to the pixel
        // buffer resolve left bound.
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    }
    // There is a single buffer and nothing to swap, so presenting means waiting until the drawing
    // is done.
    glFinish();
}

// Expects the context to be current. Until endRead, both reading and drawing are bound to the
// pixel buffer, so a scene must not be drawn in between.
void zuEglSurface::beginRead() {
    if (!_framebuffer) return;
    resolve();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

void zuEglSurface::endRead() {
    if (_framebuffer) glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
}

void zuEglSurface::destroy() {
    EGLDisplay display = eglDisplay().display;
    if (display != EGL_NO_DISPLAY) {
        // A context that is still current would outlive its destruction, so it is released first.
        if (eglGetCurrentContext() == _context)
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (_surface) eglDestroySurface(display, _surface);
        if (_context) eglDestroyContext(display, _context);
    }
    _surface = _context = nullptr;
    _framebuffer = _colorBuffer = _depthBuffer = 0; // went with the context
    closeGpuContext();
}

// The current record is dropped while the handles still exist, and the base class is released
// last.
void zuEglSurface::userRelease() {
    forgetCurrent();
    destroy();
    zuRenderSurface::userRelease();
}
