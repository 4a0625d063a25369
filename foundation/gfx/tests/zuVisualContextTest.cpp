/*
 * Runs a drawing context against a real offscreen OpenGL surface and checks what it leaves in the
 * buffers. The fixture registers the classes, makes the context and skips the test where there is
 * no device. A test then opens a surface, begins a scene, clears, and compares the pixels read
 * back with packed colours. Some tests also call OpenGL directly, which acts on the surface the
 * context has made current, so those calls must come after the open.
 */
#include "foundation/gfx/zuVisualContext.h"
#include "foundation/core/zuCore.h"
#include "foundation/core/zuReport.h"
#include "foundation/gfx/zuEglSurface.h"
#include "foundation/gfx/zuGfx.h"
#include "foundation/gfx/zuImage.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class VisualContext : public ::testing::Test {
protected:
    void SetUp() override {
        zuCore_arkRegister();
        zuGfx_arkRegister();
        // Skipping returns from SetUp at once and the test body is not run, so no body has to
        // check for a missing context.
        if (!zuEglSurface::isAvailable()) GTEST_SKIP() << "no offscreen OpenGL device here";
        _context = zuCreate<zuVisualContext>();
        ASSERT_EQ(_context->initialize(zuVisualContextParameters()), 0);
    }
    // An offscreen destination with `stencil` bits (-1: the default).
    void open(int width, int height, int stencil) {
        zuRenderDestinationFormat format;
        format.stencilBits = stencil;
        _handle = _context->createRenderDestination(format);
        // A fatal assertion leaves only this function: the calling test still goes on after a
        // failed open.
        ASSERT_TRUE(_context->openOffscreen(width, height));
    }
    // Every pixel of the read-back image.
    std::vector<uint32_t> pixels() {
        zuSmartPointer<zuImage> image = zuCreate<zuImage>();
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(_context->readPixels(image));
        std::vector<uint32_t> p;
        // Row by row from the top, so pixel (x, y) lands at y * width + x and element 0 is the top
        // left one.
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x) p.push_back(image->getPixelRGBA(x, y));
        return p;
    }

    zuSmartPointer<zuVisualContext> _context;
    int _handle = -1;
};

// One request and its answer: stencilRequested goes into the format, stencilBits is what the
// context must report once the surface is open.
struct ClearCase {
    int stencilRequested;
    int stencilBits;
};

class VisualContextClear : public VisualContext, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(VisualContextClear, FillsTheWholeSurfaceWithTheClearColour) {
    open(64, 48, GetParam().stencilRequested);
    EXPECT_EQ(_context->getStencilBits(_context->getCurrentRenderDestination()), GetParam().stencilBits);
    EXPECT_EQ(_context->getColorBits(_handle), 24);
    EXPECT_GE(_context->getDepthBits(_handle), 16);
    ASSERT_TRUE(_context->beginScene());
    // Channels given as whole 255ths come back as the same bytes, so the comparison below can be
    // exact: 51 / 255 is 0.2, which is stored as 51.
    _context->setClearColor(zuVec4f(51 / 255.0f, 102 / 255.0f, 153 / 255.0f, 1.0f));
    _context->clear(zuVisualContext::COLOR_BUFFER | zuVisualContext::DEPTH_BUFFER);
    std::vector<uint32_t> p = pixels();
    ASSERT_EQ(p.size(), 64u * 48u);
    EXPECT_EQ(p, std::vector<uint32_t>(p.size(), zuImage::packRGBA(51, 102, 153, 255)));
    _context->endScene();
}

// 0 asks for no stencil at all, while -1 leaves the choice open and ends at the default of 8 bits.
INSTANTIATE_TEST_SUITE_P(Stencil, VisualContextClear,
                         ::testing::Values(ClearCase{0, 0}, ClearCase{8, 8}, ClearCase{-1, 8}));

TEST_F(VisualContext, ClearsDepthAndStencilOnlyWhenAsked) {
    open(8, 8, 8);
    ASSERT_TRUE(_context->beginScene());
    // 0.25 and 5 differ from the 1.0 and 0 that the context's own clear writes, so an unwanted
    // clear of either buffer would show.
    glClearDepth(0.25);
    glClearStencil(5);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The by-value argument is both the type and the buffer of the read. Callers start it at a
    // value other than the expected one (9 where 0 must come back), so a read that writes nothing
    // fails the check.
    auto read = [](GLenum what, GLenum type, auto value) {
        glReadPixels(3, 3, 1, 1, what, type, &value);
        return value;
    };
    _context->clear(zuVisualContext::COLOR_BUFFER);
    EXPECT_NEAR(read(GL_DEPTH_COMPONENT, GL_FLOAT, 0.0f), 0.25f, 1e-3);
    EXPECT_EQ(read(GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, uint8_t(0)), 5);
    // OpenGL's clear values are still the 0.25 and 5 set above unless the context sets its own,
    // which the next two checks prove.
    _context->clear(zuVisualContext::DEPTH_BUFFER | zuVisualContext::STENCIL_BUFFER);
    EXPECT_NEAR(read(GL_DEPTH_COMPONENT, GL_FLOAT, 0.0f), 1.0f, 1e-3);
    EXPECT_EQ(read(GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, uint8_t(9)), 0);
}

TEST_F(VisualContext, ReadsRowsTopFirst) {
    open(16, 8, 0);
    ASSERT_TRUE(_context->beginScene());
    _context->setClearColor(zuVec4f(0, 0, 0, 1));
    _context->clear(zuVisualContext::COLOR_BUFFER);
    // OpenGL's window coordinates start at the bottom: rows 6 and 7 there are the image's top.
    glEnable(GL_SCISSOR_TEST);
    // In a height of 8, window row y is image row 7 - y: rows 6 and 7 become image rows 1 and 0.
    glScissor(0, 6, 16, 2);
    _context->setClearColor(zuVec4f(1, 0, 0, 1));
    _context->clear(zuVisualContext::COLOR_BUFFER);
    glDisable(GL_SCISSOR_TEST);
    zuSmartPointer<zuImage> image = zuCreate<zuImage>();
    ASSERT_TRUE(_context->readPixels(image));
    EXPECT_EQ(image->getPixelRGBA(5, 0), zuImage::packRGBA(255, 0, 0, 255));
    EXPECT_EQ(image->getPixelRGBA(5, 1), zuImage::packRGBA(255, 0, 0, 255));
    EXPECT_EQ(image->getPixelRGBA(5, 2), zuImage::packRGBA(0, 0, 0, 255));
    // A region counts from the top as well.
    ASSERT_TRUE(_context->readPixels(2, 1, 3, 2, image));
    // The region starts at image row 1, the last red one, so its own row 0 is red and its row 1 is
    // black.
    EXPECT_EQ(image->getPixelRGBA(0, 0), zuImage::packRGBA(255, 0, 0, 255));
    EXPECT_EQ(image->getPixelRGBA(0, 1), zuImage::packRGBA(0, 0, 0, 255));
    // Columns 10 to 17 pass the right edge of a surface 16 wide, and the read is refused.
    EXPECT_FALSE(_context->readPixels(10, 0, 8, 1, image));
}

TEST_F(VisualContext, BitCountsAreRequestedUntilAttachedThenReal) {
    zuRenderDestinationFormat format;
    format.colorBits = 16;
    format.stencilBits = 1;
    int handle = _context->createRenderDestination(format);
    EXPECT_EQ(_context->getColorBits(handle), 16);
    EXPECT_EQ(_context->getStencilBits(handle), 1);
    // A count left unset in the format reads as -1, and so does one asked of a handle that was not
    // given out.
    EXPECT_EQ(_context->getAlphaBits(handle), -1);
    EXPECT_EQ(_context->getStencilBits(handle + 1), -1);
    // 16 colour bits are shared out as (16 + 2) / 3 = 6 per channel, so a fitting buffer has at
    // least 18.
    ASSERT_TRUE(_context->openOffscreen(4, 4));
    // The device gives at least what was asked for.
    EXPECT_GE(_context->getColorBits(handle), 16);
    EXPECT_GE(_context->getStencilBits(handle), 1);
    EXPECT_GE(_context->getAlphaBits(handle), 0);
}

// Bit counts no device has are left to the device, with a warning: a colour depth of 2^31-1 bits
// overflowed the per-channel sizes made from it.
TEST_F(VisualContext, BitCountsNoDeviceHasAreLeftToTheDevice) {
    std::vector<std::string> warnings;
    // The sink writes to a local vector by reference, so the previous one must be back in place
    // before the test returns.
    zuReportSink previous =
        zuSetReportSink([&](zuReportLevel, const std::string& text) { warnings.push_back(text); });
    zuSetReportEcho(false);
    zuRenderDestinationFormat format;
    format.colorBits = 2147483647;
    // The lowest int is written as a subtraction because 2147483648 does not fit an int before the
    // minus applies.
    format.alphaBits = -2147483647 - 1;
    format.depthBits = 33;
    // An ordinary count beside three impossible ones: it must be kept and must raise no warning.
    format.stencilBits = 8;
    int handle = _context->createRenderDestination(format);
    zuSetReportEcho(true);
    zuSetReportSink(std::move(previous));
    EXPECT_EQ(_context->getColorBits(handle), -1);
    EXPECT_EQ(_context->getAlphaBits(handle), -1);
    EXPECT_EQ(_context->getDepthBits(handle), -1);
    EXPECT_EQ(_context->getStencilBits(handle), 8);
    EXPECT_EQ(
        warnings,
        (std::vector<std::string>{
            "A render destination of 2147483647 color bits cannot be made; the device's own choice is used.",
            "A render destination of -2147483648 alpha bits cannot be made; the device's own choice is used.",
            "A render destination of 33 depth bits cannot be made; the device's own choice is used."}));
    ASSERT_TRUE(_context->openOffscreen(4, 4));
    EXPECT_GE(_context->getColorBits(handle), 0) << "what the device chose";
}

TEST_F(VisualContext, FramesNeedASurfaceAndTheViewportFollowsItsSize) {
    EXPECT_NE(_context->getSkipFrame(), 0);
    EXPECT_FALSE(_context->beginScene());
    EXPECT_FALSE(_context->prepare(0));
    _context->clear(7); // detached: nothing to do, nothing to crash
    open(20, 10, -1);
    EXPECT_EQ(_context->getSkipFrame(), 0);
    EXPECT_EQ(zuVisualContext::getInstance(), _context.get());
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 20, 10}));
    ASSERT_TRUE(_context->getSurface()->resize(32, 16));
    // The resize alone is not expected to move the viewport; the check comes after the next scene
    // has begun.
    ASSERT_TRUE(_context->beginScene());
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 32, 16}));
    _context->clear(zuVisualContext::COLOR_BUFFER);
    EXPECT_EQ(pixels().size(), 32u * 16u);
    _context->endScene();
    _context->flush();
    // Attaching null detaches the surface, which brings back the skipped frames and clears the
    // current instance.
    EXPECT_TRUE(_context->attachSurface(nullptr));
    EXPECT_NE(_context->getSkipFrame(), 0);
    EXPECT_EQ(zuVisualContext::getInstance(), nullptr);
}

TEST_F(VisualContext, TwoContextsDrawIntoTheirOwnSurfaces) {
    zuSmartPointer<zuVisualContext> other = zuCreate<zuVisualContext>();
    open(4, 4, 0);
    ASSERT_TRUE(other->openOffscreen(4, 4));
    _context->setClearColor(zuVec4f(1, 0, 0, 1));
    other->setClearColor(zuVec4f(0, 0, 1, 1));
    ASSERT_TRUE(_context->beginScene());
    _context->clear(1);
    _context->endScene();
    ASSERT_TRUE(other->beginScene());
    other->clear(1);
    other->endScene();
    // The other context drew last, so this read works only if it turns back to its own surface
    // first.
    EXPECT_EQ(pixels()[0], zuImage::packRGBA(255, 0, 0, 255));
    zuSmartPointer<zuImage> image = zuCreate<zuImage>();
    ASSERT_TRUE(other->readPixels(image));
    EXPECT_EQ(image->getPixelRGBA(0, 0), zuImage::packRGBA(0, 0, 255, 255));
}

TEST(OffscreenSurface, RefusesAnEmptySize) {
    zuCore_arkRegister();
    std::vector<std::string> errors;
    zuReportSink previous =
        zuSetReportSink([&](zuReportLevel, const std::string& t) { errors.push_back(t); });
    zuSetReportEcho(false);
    EXPECT_EQ(zuEglSurface::create(0, 10, zuRenderDestinationFormat()), nullptr);
    zuSetReportEcho(true);
    zuSetReportSink(previous);
    ASSERT_EQ(errors.size(), 1u);
    // The device is checked before the size, so without one the single error has a different text
    // and only the count is compared.
    if (zuEglSurface::isAvailable()) {
        EXPECT_EQ(errors[0], "Cannot create an offscreen surface of 0x10 pixels");
    }
}

} // namespace
