#pragma once
#include "foundation/core/zuReflect.h"
#include "foundation/gfx/zuGfxApi.h"
#include "foundation/gfx/zuRenderSurface.h"
#include "foundation/math/zuMatrix.h"
#include "foundation/math/zuVec.h"

#include <vector>

class zuImage;
class zuIndexArray;
class zuVertexArray2;

// How a visual context is to be set up, in the order a host fills it.
struct zuVisualContextParameters {
    bool fullScreen = false;
    bool debugContext = false;
    // Lowest OpenGL version the host draws with (the context is always a compatibility one).
    int glMajorVersion = 2;
    int glMinorVersion = 1;
    float refreshRate = -1.0f; // a window system's choice when negative
    int swapInterval = 1;      // frames per buffer swap; 0 does not wait for the display
    int videoType = 0;
    int multiSampleType = 0;
};

// The buffers of a render destination, in bits per pixel; -1 leaves a value to the device default
// (8 bits per colour channel and alpha, 24 depth, 8 stencil).
struct zuRenderDestinationFormat {
    bool doubleBuffer = true;
    int width = -1;
    int height = -1;
    int colorBits = -1; // red + green + blue
    int alphaBits = -1;
    int depthBits = -1;
    int stencilBits = -1;
    // Kept as given; the drawing does not use them.
    float pixelScale = 1.0f;
    int sampleBuffers = -1;
    int samples = -1;
    int accumulationBits = -1;
    int auxBuffers = 0;
    int stereo = 0;
};

// The drawing context of OpenGL (compatibility profile). A host initialises it, declares the render
// destination it wants, and attaches it to a surface (a window opening does that, or openOffscreen
// for drawing without a window); from then on the destination's bit counts are those the device
// actually gave. Each frame is beginScene, drawing, endScene; endScene presents the frame.
#define ZU_FIELDS_zuVisualContext(F) F(zuVec4f, _clearColor, (zuVec4f(0, 0, 0, 1)), )

class ZU_GFX_API zuVisualContext : public zuObject {
    ZU_DECLARE_CLASS(zuVisualContext, zuObject)
public:
    enum BUFFERS { COLOR_BUFFER = 1, DEPTH_BUFFER = 2, STENCIL_BUFFER = 4 };

    // The context made current last (by attaching, beginScene or prepare), or null.
    static zuVisualContext* getInstance();

    // Stores the parameters; 0 is success.
    int initialize(const zuVisualContextParameters& parameters);
    const zuVisualContextParameters& getParameters() const { return _parameters; }

    // Declares a destination and makes it the current one; answers its handle. A bit count no
    // device has (above 96 color bits or 32 of another kind, or below -1) is reported and left to
    // the device.
    int createRenderDestination(const zuRenderDestinationFormat& format);
    int getCurrentRenderDestination() const { return _current; }
    // The format of a destination as requested (a default one for an unknown handle).
    zuRenderDestinationFormat getRenderDestinationFormat(int handle) const;
    // What a surface for the current destination is made with: its format, with the multisampling
    // the parameters ask for (multiSampleType samples per pixel when above 0) unless the format
    // names its own samples.
    zuRenderDestinationFormat getSurfaceRequest() const;
    // Bit counts of a destination: what the device gave while the destination is current and
    // the context attached, the requested values otherwise; -1 for an unknown handle.
    int getColorBits(int handle) const;
    int getAlphaBits(int handle) const;
    int getDepthBits(int handle) const;
    int getStencilBits(int handle) const;

    // Attaching makes the surface current, reads the real bit counts and sets the viewport to
    // the surface size. Null detaches. False (detached) when the surface cannot be made current.
    bool attachSurface(zuRenderSurface* surface);
    zuRenderSurface* getSurface() const { return _surface; }
    bool isAttached() const { return _surface != nullptr; }
    // Attaches a new offscreen surface of that size with the current destination's buffers.
    // False, with a report, when no offscreen device is available.
    bool openOffscreen(int width, int height);
    // Drawable size, 0 when detached.
    int getWidth() const;
    int getHeight() const;

    // Makes the context current; with stage 1 (the end of a window's creation) it also puts the
    // drawing state back to its defaults. False when detached.
    bool prepare(int stage);

    // Non-zero when a frame should not be drawn now (no surface, or an empty one).
    int getSkipFrame() const;
    // Starts a frame: makes the context current and follows a changed surface size with the
    // viewport. False when the frame cannot be drawn.
    bool beginScene();
    // Ends the frame and presents it.
    void endScene();
    bool isInScene() const { return _inScene; }

    // Clears the buffers named by the bit set (COLOR_BUFFER, DEPTH_BUFFER, STENCIL_BUFFER) with
    // the stored clear colour, depth 1 and stencil 0.
    void clear(unsigned buffers);
    void flush();
    void setClearColor(const zuVec4f& color) { _clearColor = color; }
    const zuVec4f& getClearColor() const { return _clearColor; }

    // Loads a matrix (storage order as zuMatrix44f keeps it) as projection matrix n (only 0 is
    // known) or as the model-view matrix.
    void loadProjectionMatrix(int n, const zuMatrix44f& m);
    void loadModelViewMatrix(const zuMatrix44f& m);

    // Draws `count` primitives of a ZU_PRIMITIVE_TYPE from the vertex array, starting at vertex
    // `start`, or with an index array at index `start` of it. Each array is uploaded to its GL
    // buffer first when that buffer does not hold its current data (see zuGpuResource). Positions,
    // normals, colours and texture coordinates are drawn, each of the eight texture units reading
    // the coordinate set routed to it (see setTextureCoordSet). Answers the primitives drawn: 0 when
    // the context is detached, the type is unknown or the arrays do not hold what the primitives
    // use (an index past the vertex count included), which is reported once per context and never
    // reaches the GL.
    int drawPrimitives(const zuVertexArray2* vertices, const zuIndexArray* indices, int type, int start,
                       int count);
    // Which vertex coordinate set texture unit `unit` (0 to kTextureCoordUnits - 1) reads: set k
    // feeds unit k until routed elsewhere. A unit routed to a set the vertex array lacks reads no
    // coordinates. Out-of-range units and negative sets are ignored.
    static constexpr int kTextureCoordUnits = 8;
    void setTextureCoordSet(int unit, int set);
    int getTextureCoordSet(int unit) const;
    // The texture units the fixed-function pipeline of the current context offers (at most
    // kTextureCoordUnits; 1 when detached).
    int getTextureUnitCount();
    // Turns the vertex arrays off and unbinds the buffers drawPrimitives left bound, so that code
    // after a draw walk starts from the GL defaults.
    void resetVertexInput();
    // Buffer uploads made in this context, and their bytes (for statistics and tests: a frame that
    // changes nothing uploads nothing).
    uint64_t getUploadCount() const { return _uploads; }
    uint64_t getUploadedBytes() const { return _uploadedBytes; }
    void noteUpload(size_t bytes) {
        ++_uploads;
        _uploadedBytes += bytes;
    }

    // Reads the drawn pixels back into an RGBA image, top row first.
    bool readPixels(zuImage* image);
    bool readPixels(int x, int y, int width, int height, zuImage* image);

    void userRelease() override;

private:
    void queryBits();
    void updateViewport();

    zuVisualContextParameters _parameters;
    std::vector<zuRenderDestinationFormat> _destinations;
    int _current = -1;
    zuSmartPointer<zuRenderSurface> _surface;
    zuRenderDestinationFormat _actual; // bit counts read from the device
    int _viewportWidth = 0;
    int _viewportHeight = 0;
    bool _inScene = false;
    // Client arrays drawPrimitives left enabled: bit 0 positions, 1 normals, 2 colours, 3 + k
    // texture coordinates of unit k.
    unsigned _enabledArrays = 0;
    int _unitCoordSet[kTextureCoordUnits] = {0, 1, 2, 3, 4, 5, 6, 7};
    int _textureUnits = 0; // 0 until asked
    bool _reportedBadDraw = false;
    uint64_t _uploads = 0;
    uint64_t _uploadedBytes = 0;
};
