/*
 * Draws vertex and index arrays with fixed-function OpenGL on one attached surface. attachSurface
 * binds the surface, makes this context the instance, reads the real bit depths and sets the base
 * state through prepare; a frame then runs from beginScene through clears and draws to endScene,
 * which presents it. The public drawing, clearing and reading calls bind the surface first and
 * give up when that fails. Enabled client arrays and the viewport size are remembered in members,
 * so GL code outside this class that changes them puts those members out of step.
 */
#include "foundation/gfx/zuVisualContext.h"

#include "foundation/core/zuReport.h"
#include "foundation/gfx/zuEglSurface.h"
#include "foundation/gfx/zuImage.h"
#include "foundation/gfx/zuIndexArray.h"
#include "foundation/gfx/zuPrimitive.h"
#include "foundation/gfx/zuVertexArray2.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <bit>

ZU_IMPLEMENT_CLASS(zuVisualContext)

namespace {
// Not counted: the context clears it when released.
zuVisualContext* instance = nullptr;
} // namespace

zuVisualContext* zuVisualContext::getInstance() { return instance; }

// The parameters are only stored here. The swap interval is used by attachSurface and the sample
// count by getSurfaceRequest, so call this before a surface is made or attached.
int zuVisualContext::initialize(const zuVisualContextParameters& parameters) {
    _parameters = parameters;
    return 0;
}

namespace {
// Bit counts the devices take: a buffer of more bits does not exist, and the arithmetic made from
// a count (per-channel sizes) must stay within int. Anything else is left to the device.
void boundBits(int& bits, int most, const char* what) {
    // The value -1 passes through as the request for the device's own choice. A colour depth of
    // 128 against the limit of 96 is reported and becomes -1, and so does -5.
    if (bits >= -1 && bits <= most) return;
    zuReportWarning("A render destination of %d %s bits cannot be made; the device's own choice is used.",
                    bits, what);
    bits = -1;
}
} // namespace

int zuVisualContext::createRenderDestination(const zuRenderDestinationFormat& requested) {
    zuRenderDestinationFormat format = requested;
    boundBits(format.colorBits, 96, "color");
    boundBits(format.alphaBits, 32, "alpha");
    boundBits(format.depthBits, 32, "depth");
    boundBits(format.stencilBits, 32, "stencil");
    // The handle is the index in _destinations. Appending leaves earlier handles valid, and the
    // newest destination becomes the current one.
    _destinations.push_back(format);
    _current = static_cast<int>(_destinations.size()) - 1;
    return _current;
}

zuRenderDestinationFormat zuVisualContext::getRenderDestinationFormat(int handle) const {
    if (handle < 0 || handle >= static_cast<int>(_destinations.size())) return zuRenderDestinationFormat();
    return _destinations[size_t(handle)];
}

// For the current destination with a surface attached, the answer is what queryBits read from GL;
// otherwise it is the depth that was requested. If 32 depth bits were requested and GL gave 24,
// the attached destination answers 24. An unknown handle answers -1.
#define ZU_BITS_QUERY(NAME, MEMBER)                                                                          \
    int zuVisualContext::NAME(int handle) const {                                                            \
        if (handle < 0 || handle >= static_cast<int>(_destinations.size())) return -1;                       \
        return handle == _current && _surface ? _actual.MEMBER : _destinations[size_t(handle)].MEMBER;       \
    }
ZU_BITS_QUERY(getColorBits, colorBits)
ZU_BITS_QUERY(getAlphaBits, alphaBits)
ZU_BITS_QUERY(getDepthBits, depthBits)
ZU_BITS_QUERY(getStencilBits, stencilBits)
#undef ZU_BITS_QUERY

bool zuVisualContext::attachSurface(zuRenderSurface* surface) {
    // Attaching the same surface again keeps all state. Passing null when nothing is attached
    // answers false, while detaching an attached surface answers true.
    if (surface == _surface) return surface != nullptr;
    _surface = surface;
    _inScene = false;
    // A remembered size of 0 by 0 makes updateViewport set the viewport for the new surface.
    _viewportWidth = _viewportHeight = 0;
    _enabledArrays = 0; // another context, whose client arrays are at their defaults
    if (!surface) {
        if (instance == this) instance = nullptr;
        return true;
    }
    if (!surface->bind()) {
        _surface = nullptr;
        return false;
    }
    instance = this;
    // Without a destination of the caller's, a default one is made so that _current is a valid
    // handle. queryBits follows the bind above because glGetIntegerv needs a current GL context.
    if (_current < 0) createRenderDestination(zuRenderDestinationFormat());
    queryBits();
    surface->setSwapInterval(_parameters.swapInterval);
    prepare(1);
    return true;
}

zuRenderDestinationFormat zuVisualContext::getSurfaceRequest() const {
    zuRenderDestinationFormat format = getRenderDestinationFormat(_current);
    // The general multisample setting applies only when the destination asks for no samples
    // itself. With a setting of 4, a destination of 0 samples gets 4 and one of 8 keeps 8.
    if (format.samples <= 0 && _parameters.multiSampleType > 0) {
        format.sampleBuffers = 1;
        format.samples = _parameters.multiSampleType;
    }
    return format;
}

bool zuVisualContext::openOffscreen(int width, int height) {
    zuRenderDestinationFormat format = getSurfaceRequest();
    // Only this copy of the format takes the given size; the stored destination is unchanged.
    format.width = width;
    format.height = height;
    zuSmartPointer<zuEglSurface> surface = zuEglSurface::create(width, height, format);
    return surface && attachSurface(surface);
}

int zuVisualContext::getWidth() const { return _surface ? _surface->getWidth() : 0; }
int zuVisualContext::getHeight() const { return _surface ? _surface->getHeight() : 0; }

void zuVisualContext::queryBits() {
    GLint red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    // Starting from the request keeps the fields that are not queried here, such as the sample
    // count, at their requested values.
    _actual = getRenderDestinationFormat(_current);
    _actual.colorBits = red + green + blue;
    _actual.alphaBits = alpha;
    _actual.depthBits = depth;
    _actual.stencilBits = stencil;
    _actual.doubleBuffer = _surface->isDoubleBuffered();
    _actual.width = _surface->getWidth();
    _actual.height = _surface->getHeight();
}

void zuVisualContext::updateViewport() {
    int w = _surface->getWidth(), h = _surface->getHeight();
    // Needs an attached, bound surface. The size is compared on every call, so a resized surface
    // gets its new viewport at the next beginScene or prepare.
    if (w == _viewportWidth && h == _viewportHeight) return;
    glViewport(0, 0, w, h);
    _viewportWidth = w;
    _viewportHeight = h;
}

bool zuVisualContext::prepare(int stage) {
    if (!_surface || !_surface->bind()) return false;
    instance = this;
    // Stage 1 sets the base state; any other stage only binds the surface and refreshes the
    // viewport. The write masks are opened because glClear obeys them, and an alignment of 1 means
    // pixel rows carry no padding.
    if (stage == 1) {
        glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilMask(~0u);
        glDisable(GL_BLEND);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Forgetting the size forces the glViewport call in updateViewport, even if the surface
        // has not changed.
        _viewportWidth = _viewportHeight = 0;
    }
    updateViewport();
    return true;
}

int zuVisualContext::getSkipFrame() const {
    // The null test comes first and the whole condition belongs to the ?: operator. beginScene
    // relies on a 0 here to mean that _surface can be used.
    return !_surface || _surface->getWidth() <= 0 || _surface->getHeight() <= 0 ? 1 : 0;
}

bool zuVisualContext::beginScene() {
    if (getSkipFrame() || !_surface->bind()) return false;
    instance = this;
    updateViewport();
    _inScene = true;
    return true;
}

void zuVisualContext::endScene() {
    _inScene = false;
    if (_surface) _surface->present();
}

void zuVisualContext::clear(unsigned buffers) {
    if (!_surface || !_surface->bind()) return;
    GLbitfield mask = 0;
    if (buffers & COLOR_BUFFER) {
        glClearColor(_clearColor.x, _clearColor.y, _clearColor.z, _clearColor.w);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (buffers & DEPTH_BUFFER) {
        glClearDepth(1.0);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (buffers & STENCIL_BUFFER) {
        glClearStencil(0);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // The chosen buffers are cleared in one call; a request that names none of them does nothing.
    if (mask) glClear(mask);
}

void zuVisualContext::flush() {
    if (_surface && _surface->bind()) glFlush();
}

void zuVisualContext::loadProjectionMatrix(int n, const zuMatrix44f& m) {
    // Only projection 0 is loaded; other numbers are ignored.
    if (n != 0 || !_surface || !_surface->bind()) return;
    // Row vectors with the translation in m[12..14] are what OpenGL's column-major storage holds.
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(m.data());
    // The mode goes back to GL_MODELVIEW, so that a later matrix call does not alter the
    // projection.
    glMatrixMode(GL_MODELVIEW);
}

void zuVisualContext::loadModelViewMatrix(const zuMatrix44f& m) {
    if (!_surface || !_surface->bind()) return;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m.data());
}

namespace {

GLenum glMode(int type) {
    switch (type) {
    case ZU_PRIMITIVE_POINTS:
        return GL_POINTS;
    case ZU_PRIMITIVE_LINES:
        return GL_LINES;
    case ZU_PRIMITIVE_LINE_STRIP:
        return GL_LINE_STRIP;
    case ZU_PRIMITIVE_TRIANGLE_STRIP:
        return GL_TRIANGLE_STRIP;
    case ZU_PRIMITIVE_TRIANGLE_FAN:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLES;
    }
}

// The bits of the array mask: 0 to 2 for positions, normals and colours, then one per texture unit
// from bit 3 up. Unit 2 is bit 5, so its mask is 32. enableArray decodes the same numbering.
constexpr unsigned kPositionArray = 1u << 0, kNormalArray = 1u << 1, kColorArray = 1u << 2;
constexpr unsigned textureArray(int unit) { return 1u << (3 + unit); }

void enableArray(int bit, bool on) {
    GLenum array = bit == 0   ? GL_VERTEX_ARRAY
                   : bit == 1 ? GL_NORMAL_ARRAY
                   : bit == 2 ? GL_COLOR_ARRAY
                              : GL_TEXTURE_COORD_ARRAY;
    // GL keeps the texture-coordinate array switch per client texture unit, so the unit is
    // selected first and unit 0 is selected again afterwards.
    if (bit >= 3) glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(bit - 3));
    if (on)
        glEnableClientState(array);
    else
        glDisableClientState(array);
    if (bit >= 3) glClientActiveTexture(GL_TEXTURE0);
}

void switchArrays(unsigned& enabled, unsigned wanted) {
    // The exclusive or leaves just the arrays whose state differs, and changed &= changed - 1
    // drops the lowest one after each step. From 0b1011 to 0b1101 the difference is 0b0110:
    // normals go off, colours go on, and positions and unit 0 are not touched.
    for (unsigned changed = enabled ^ wanted; changed; changed &= changed - 1) {
        int bit = std::countr_zero(changed);
        enableArray(bit, wanted >> bit & 1u);
    }
    enabled = wanted;
}

} // namespace

int zuVisualContext::drawPrimitives(const zuVertexArray2* vertices, const zuIndexArray* indices, int type,
                                    int start, int count) {
    // The range is checked before any GL drawing call, so a draw that would read past its arrays
    // is refused whole. The start value counts indices, or vertices without an index array, while
    // count is in primitives.
    if (!vertices || count <= 0 || !_surface || !_surface->bind()) return 0;
    int64_t used = zuPrimitiveVertexCount(type, count);
    bool fits = used > 0 && start >= 0;
    if (fits && indices) {
        uint32_t max = 0;
        // The sum is made in 64 bits so it cannot wrap, and it is tested before getMaxIndex looks
        // at the range. The highest index used must also be below the vertex count.
        fits = uint64_t(start) + uint64_t(used) <= indices->getCount() &&
               indices->getMaxIndex(max, uint32_t(start), uint32_t(used)) && max < vertices->getVertexCount();
    } else if (fits) {
        fits = uint64_t(start) + uint64_t(used) <= vertices->getVertexCount();
    }
    if (!fits) {
        // Only the first bad draw of this context is reported, which keeps one repeated every
        // frame from flooding the log.
        if (!_reportedBadDraw)
            zuReportError(
                "%d primitives of type %d from %d do not fit their vertex and index arrays: they are "
                "not drawn",
                count, type, start);
        _reportedBadDraw = true;
        return 0;
    }
    // This has to precede the pointer calls: GL ties each pointer to the buffer bound at that
    // moment and reads the pointer value as a byte offset into it.
    if (!vertices->bindBuffer(this)) return 0;
    unsigned wanted = 0;
    // The buffer offsets of the coordinate sets present.
    constexpr int kMaxSets = 16;
    const void* setOffset[kMaxSets] = {};
    bool hasSet[kMaxSets] = {};
    for (int i = 0; i < vertices->getBindingCount(); ++i) {
        const zuVertexArray2::Binding& b = vertices->getBinding(i);
        const void* offset = reinterpret_cast<const void*>(b.offset);
        switch (b.type) {
        case ZU_VERTEX_DATA_POSITION:
            glVertexPointer(3, GL_FLOAT, 0, offset);
            wanted |= kPositionArray;
            break;
        case ZU_VERTEX_DATA_NORMAL:
            glNormalPointer(GL_FLOAT, 0, offset);
            wanted |= kNormalArray;
            break;
        case ZU_VERTEX_DATA_COLOR:
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, offset);
            wanted |= kColorArray;
            break;
        case ZU_VERTEX_DATA_TEXTURE_COORD:
            // Offsets are collected by set first, because units choose their set freely; two units
            // mapped to set 0 both read from its offset.
            if (b.index >= 0 && b.index < kMaxSets) setOffset[b.index] = offset, hasSet[b.index] = true;
            break;
        default:
            break;
        }
    }
    for (int unit = 0; unit < kTextureCoordUnits; ++unit) {
        const int set = _unitCoordSet[unit];
        // A unit whose set has no binding stays out of wanted, and switchArrays turns its array
        // off if an earlier draw had left it on.
        if (set >= kMaxSets || !hasSet[set]) continue;
        glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glTexCoordPointer(2, GL_FLOAT, 0, setOffset[set]);
        wanted |= textureArray(unit);
    }
    glClientActiveTexture(GL_TEXTURE0);
    switchArrays(_enabledArrays, wanted);
    if (indices) {
        if (!indices->bindBuffer(this)) return 0;
        size_t size = size_t(indices->getIndexSize());
        // The last argument is a byte offset into the bound index buffer: start 6 with 2-byte
        // indices gives 12.
        glDrawElements(glMode(type), static_cast<GLsizei>(used),
                       size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(size_t(start) * size));
    } else {
        glDrawArrays(glMode(type), start, static_cast<GLsizei>(used));
    }
    // The result is in primitives, like the count argument, and 0 stands for nothing drawn.
    return count;
}

void zuVisualContext::setTextureCoordSet(int unit, int set) {
    // An invalid unit or a negative set is ignored and the old mapping stays. A change takes
    // effect at the next draw, which reads the mapping again.
    if (unit >= 0 && unit < kTextureCoordUnits && set >= 0) _unitCoordSet[unit] = set;
}

int zuVisualContext::getTextureCoordSet(int unit) const {
    return unit >= 0 && unit < kTextureCoordUnits ? _unitCoordSet[unit] : -1;
}

int zuVisualContext::getTextureUnitCount() {
    if (_textureUnits > 0) return _textureUnits;
    // The fallback of 1 is not stored, so a later call with a surface still asks GL.
    if (!_surface || !_surface->bind()) return 1;
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    _textureUnits = std::clamp(int(units), 1, int(kTextureCoordUnits));
    return _textureUnits;
}

void zuVisualContext::resetVertexInput() {
    if (!_surface || !_surface->bind()) return;
    // Going through switchArrays keeps _enabledArrays true to GL, so the next draw enables what it
    // needs again. With buffer 0 bound, later gl*Pointer calls take plain memory addresses instead
    // of buffer offsets.
    switchArrays(_enabledArrays, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

bool zuVisualContext::readPixels(zuImage* image) { return readPixels(0, 0, getWidth(), getHeight(), image); }

// Here y counts from the top. On a surface 100 rows high, y 10 and height 20 read GL rows 70 to
// 89, and the flip then puts row 89 first in the image.
bool zuVisualContext::readPixels(int x, int y, int width, int height, zuImage* image) {
    if (!image || !_surface || !_surface->bind()) return false;
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > getWidth() || y + height > getHeight())
        return false;
    if (!image->allocate(zuImage::FORMAT_RGBA8, width, height)) return false;
    // Older errors are drained so that the final glGetError speaks for this read alone. The limit
    // of 16 ends the loop even if GL keeps reporting errors.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    _surface->beginRead();
    // OpenGL counts rows from the bottom; the image keeps its top row first.
    glReadPixels(x, getHeight() - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image->getPixels());
    _surface->endRead();
    image->flipVertically();
    return glGetError() == GL_NO_ERROR;
}

void zuVisualContext::userRelease() {
    // Another context may have become the instance since, so the pointer is cleared only when it
    // still refers to this one.
    if (instance == this) instance = nullptr;
    _surface = nullptr;
    zuObject::userRelease();
}
