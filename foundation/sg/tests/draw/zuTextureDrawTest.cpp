// Textures drawn by the walk, offscreen: binds per unit with their filters, wrapping and mipmaps,
// the texture, texture-matrix, mipmap and wrap states, and images uploaded once and again only
// after they change. The camera is orthographic over -1..1 on 64 x 64 pixels; the quad fills the
// view, texture coordinate (0, 0) at its top left (an image's first row is its top), so with a
// texture of w x h texels each texel covers 64 / w x 64 / h pixels.
#include "foundation/sg/zuDrawWalk.h"

#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/attrs/zuTextureStateAttr.h"
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/gfx/tests/fixtures/zuOffscreenTest.h"
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuSg.h"
#include "foundation/sg/zuTransform.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A quad from (x0, y0) to (x1, y1), white, texture coordinates (0, 0) at the top left to (1, 1).
zuSmartPointer<zuGeometry> texturedQuad(float x0 = -1, float y0 = -1, float x1 = 1, float y1 = 1) {
    zuSmartPointer<zuVertexArray2> va = zuCreate<zuVertexArray2>(zuGetMemoryPool("Geometry"));
    zuVertexFormat format(zuVertexFormat::kPositions | zuVertexFormat::kColors);
    format.setTextureCoordSetCount(1);
    zuVertexArray2Helper::configure(va, format, 4);
    zuVertexArray2Helper h(va);
    const zuVec3f corners[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    const zuVec2f uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (uint32_t i = 0; i < 4; ++i) {
        h.setPosition(i, corners[i]);
        h.setColor(i, zuVec4f(1, 1, 1, 1));
        h.setTextureCoord(0, i, uv[i]);
    }
    zuSmartPointer<zuGeometryAttr2> attr = zuCreate<zuGeometryAttr2>(zuGetMemoryPool("Geometry"));
    attr->setVertexArray(va);
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    zuSmartPointer<zuIndexArray> ia = zuCreate<zuIndexArray>(zuGetMemoryPool("Geometry"));
    ia->setIndices(indices, 6);
    attr->setIndexArray(ia);
    attr->setPrimitives(ZU_PRIMITIVE_TRIANGLES, 2);
    zuSmartPointer<zuGeometry> g = zuCreate<zuGeometry>(zuGetMemoryPool("Geometry"));
    g->appendAttr(attr);
    g->setAutoBound(true);
    g->updateBound();
    return g;
}

// Red, green / blue, white.
zuSmartPointer<zuImage> fourTexels() {
    const unsigned char texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    zuSmartPointer<zuImage> image = zuCreate<zuImage>(zuGetMemoryPool("ImageObject"));
    image->loadFromMemory(zuImage::FORMAT_RGBA8, 2, 2, texels);
    return image;
}

// Black and white texels alternating, `side` x `side`.
zuSmartPointer<zuImage> checkerboard(int side) {
    zuSmartPointer<zuImage> image = zuCreate<zuImage>(zuGetMemoryPool("ImageObject"));
    image->allocate(zuImage::FORMAT_L8, side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) image->getRow(y)[x] = (x + y) % 2 ? 255 : 0;
    return image;
}

zuSmartPointer<zuTextureAttr> texture(zuImage* image, ZU_GFX_TEXTURE_FILTER min, ZU_GFX_TEXTURE_FILTER mag,
                                      ZU_GFX_TEXTURE_WRAP wrap = ZU_GFX_TEXTURE_WRAP_CLAMP) {
    zuSmartPointer<zuTextureAttr> t = zuCreate<zuTextureAttr>(zuGetMemoryPool("Attribute"));
    t->setImage(image);
    t->setMinFilter(min);
    t->setMagFilter(mag);
    t->setWrapS(wrap);
    t->setWrapT(wrap);
    return t;
}

// An attribute set binding `t` on unit 0 with texturing on, the extra attributes first, over `child`.
zuSmartPointer<zuAttrSet> textured(zuTextureAttr* t, zuNode* child, std::vector<zuAttribute*> extra = {}) {
    zuSmartPointer<zuAttrSet> set = zuCreate<zuAttrSet>(zuGetMemoryPool("Attribute"));
    for (zuAttribute* a : extra) set->appendAttr(a);
    zuSmartPointer<zuTextureBindAttr> bind = zuCreate<zuTextureBindAttr>(zuGetMemoryPool("Attribute"));
    bind->setTexture(t);
    set->appendAttr(bind);
    zuSmartPointer<zuTextureStateAttr> on = zuCreate<zuTextureStateAttr>(zuGetMemoryPool("Attribute"));
    on->setEnable(true);
    set->appendAttr(on);
    set->appendChild(child);
    return set;
}

class TextureDraw : public zuOffscreenTest {
protected:
    void SetUp() override {
        open(&zuSg_arkRegister);
        zuMatrix44f projection;
        projection.makeOrthographicProjection(-1, 1, -1, 1, -10, 10);
        walk.setCamera(zuMatrix44f(), projection);
    }
    void drawFrame(zuNode* root) {
        clearFrame();
        ASSERT_TRUE(walk.draw(root, _context));
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    static bool near(uint32_t a, uint32_t b, int levels) {
        for (int c = 0; c < 3; ++c) {
            int d = int(a >> (8 * c) & 0xFF) - int(b >> (8 * c) & 0xFF);
            if (d > levels || d < -levels) return false;
        }
        return true;
    }
    // Every pixel of the square from (x0, y0) to (x1, y1) (exclusive) passes `test`.
    template <class Test> int countFailing(int x0, int y0, int x1, int y1, Test test) {
        zuSmartPointer<zuImage> frame = readBack();
        int failing = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) failing += test(frame->getPixelRGBA(x, y)) ? 0 : 1;
        return failing;
    }
    static std::string fixtures() { return ZU_SG_TEST_FIXTURES; }

    zuDrawWalk walk;
    zuReportCapture _capture;
    const uint32_t red = rgb(255, 0, 0), green = rgb(0, 255, 0), blue = rgb(0, 0, 255),
                   white = rgb(255, 255, 255);
};

TEST_F(TextureDraw, NearestMagnificationKeepsTexelEdgesSharp) {
    zuSmartPointer<zuImage> image = fourTexels();
    drawFrame(textured(texture(image, ZU_GFX_TEXTURE_FILTER_NEAREST, ZU_GFX_TEXTURE_FILTER_NEAREST),
                       texturedQuad()));
    // Each texel 32 x 32 pixels, the first row of the image on top.
    EXPECT_EQ(pixel(8, 8), red);
    EXPECT_EQ(pixel(31, 8), red);
    EXPECT_EQ(pixel(32, 8), green);
    EXPECT_EQ(pixel(56, 8), green);
    EXPECT_EQ(pixel(8, 56), blue);
    EXPECT_EQ(pixel(56, 56), white);
    EXPECT_EQ(pixel(31, 31), red);
    EXPECT_EQ(pixel(32, 32), white);
    expectMatchesReference(fixtures(), "textureNearest.png");
}

TEST_F(TextureDraw, LinearMagnificationBlendsNeighboursAndWrapDecidesTheEdges) {
    zuSmartPointer<zuImage> image = fourTexels();
    zuSmartPointer<zuTextureAttr> clamped =
        texture(image, ZU_GFX_TEXTURE_FILTER_LINEAR, ZU_GFX_TEXTURE_FILTER_LINEAR, ZU_GFX_TEXTURE_WRAP_CLAMP);
    drawFrame(textured(clamped, texturedQuad()));
    // Inside a texel's half nearest the edge, clamping keeps its colour; across the middle the two
    // texels blend in proportion.
    EXPECT_TRUE(near(pixel(2, 2), red, 4));
    EXPECT_TRUE(near(pixel(61, 61), white, 4));
    EXPECT_TRUE(near(pixel(31, 2), rgb(132, 123, 0), 6)) << std::hex << pixel(31, 2);
    EXPECT_TRUE(near(pixel(32, 2), rgb(123, 132, 0), 6)) << std::hex << pixel(32, 2);
    expectMatchesReference(fixtures(), "textureLinear.png");

    // Repeating, the edge texels blend with the opposite edge.
    zuSmartPointer<zuTextureAttr> repeated = texture(
        image, ZU_GFX_TEXTURE_FILTER_LINEAR, ZU_GFX_TEXTURE_FILTER_LINEAR, ZU_GFX_TEXTURE_WRAP_REPEAT);
    drawFrame(textured(repeated, texturedQuad()));
    EXPECT_FALSE(near(pixel(0, 8), red, 40)) << std::hex << pixel(0, 8);
    EXPECT_TRUE(near(pixel(16, 16), red, 12)) << std::hex << pixel(16, 16);
    // A wrap attribute above replaces the texture's own wrapping: clamped again.
    zuSmartPointer<zuTextureWrapAttr> wrap = zuCreate<zuTextureWrapAttr>(zuGetMemoryPool("Attribute"));
    wrap->setWrapS(ZU_GFX_TEXTURE_WRAP_CLAMP);
    wrap->setWrapT(ZU_GFX_TEXTURE_WRAP_CLAMP);
    drawFrame(textured(repeated, texturedQuad(), {wrap}));
    EXPECT_TRUE(near(pixel(0, 8), red, 4)) << std::hex << pixel(0, 8);
}

TEST_F(TextureDraw, MinificationAveragesThroughMipmaps) {
    // A 64 x 64 checkerboard on 16 x 16 pixels: four texels per pixel each way. Without mipmaps a
    // nearest filter picks single texels (black or white); with mipmaps the level of 16 x 16 is grey.
    zuSmartPointer<zuImage> board = checkerboard(64);
    auto quadOf16 = [] { return texturedQuad(-0.25f, -0.25f, 0.25f, 0.25f); };
    auto grey = [](uint32_t c) { return near(c, zuImage::packRGBA(128, 128, 128, 255), 12); };
    auto blackOrWhite = [](uint32_t c) { return (c & 0xFFFFFF) == 0 || (c & 0xFFFFFF) == 0xFFFFFF; };

    drawFrame(
        textured(texture(board, ZU_GFX_TEXTURE_FILTER_NEAREST, ZU_GFX_TEXTURE_FILTER_NEAREST), quadOf16()));
    EXPECT_EQ(countFailing(25, 25, 39, 39, blackOrWhite), 0);

    for (ZU_GFX_TEXTURE_FILTER f :
         {ZU_GFX_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST, ZU_GFX_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR}) {
        SCOPED_TRACE(int(f));
        drawFrame(textured(texture(board, f, ZU_GFX_TEXTURE_FILTER_NEAREST), quadOf16()));
        EXPECT_EQ(countFailing(25, 25, 39, 39, grey), 0);
        EXPECT_TRUE(board->hasTextureMipmaps());
    }
    zuSmartPointer<zuTextureAttr> automatic =
        texture(board, ZU_GFX_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST, ZU_GFX_TEXTURE_FILTER_NEAREST);
    drawFrame(textured(automatic, quadOf16()));
    expectMatchesReference(fixtures(), "textureMipmapped.png");

    // A mipmap attribute biasing the level of detail far down draws level 0 again; one capping the
    // chain at level 1 (32 x 32, still grey) keeps the average.
    zuSmartPointer<zuMipMapAttr> sharp = zuCreate<zuMipMapAttr>(zuGetMemoryPool("Attribute"));
    sharp->setBias(-8);
    drawFrame(textured(automatic, quadOf16(), {sharp}));
    EXPECT_EQ(countFailing(25, 25, 39, 39, blackOrWhite), 0);
    zuSmartPointer<zuMipMapAttr> capped = zuCreate<zuMipMapAttr>(zuGetMemoryPool("Attribute"));
    capped->setLevel(1);
    drawFrame(textured(automatic, quadOf16(), {capped}));
    EXPECT_EQ(countFailing(25, 25, 39, 39, grey), 0);
}

TEST_F(TextureDraw, TexturingFollowsItsStateAndTheTextureMatrixItsOwn) {
    zuSmartPointer<zuImage> image = fourTexels();
    zuSmartPointer<zuTextureAttr> t = texture(image, ZU_GFX_TEXTURE_FILTER_NEAREST,
                                              ZU_GFX_TEXTURE_FILTER_NEAREST, ZU_GFX_TEXTURE_WRAP_REPEAT);
    // Bound but switched off: the quad's own white.
    zuSmartPointer<zuAttrSet> set = textured(t, texturedQuad());
    zuSmartPointer<zuTextureStateAttr> off = zuCreate<zuTextureStateAttr>(zuGetMemoryPool("Attribute"));
    zuSmartPointer<zuAttrSet> outer = zuCreate<zuAttrSet>(zuGetMemoryPool("Attribute"));
    outer->appendAttr(off);
    outer->appendChild(texturedQuad());
    drawFrame(outer);
    EXPECT_EQ(pixel(8, 8), white);

    // A texture-matrix transform of unit 0 moving s by half a texture swaps left and right.
    zuMatrix44f shift;
    shift.makeTranslation(zuVec3f(0.5f, 0, 0));
    zuSmartPointer<zuTransform> tx = zuCreate<zuTransform>(zuGetMemoryPool("Attribute"));
    tx->setMatrix(shift);
    tx->setTarget(zuTransform::kTargetTexture0);
    tx->appendChild(texturedQuad());
    zuSmartPointer<zuAttrSet> shifted = textured(t, tx);
    drawFrame(shifted);
    EXPECT_EQ(pixel(8, 8), green);
    EXPECT_EQ(pixel(56, 8), red);
    // With the texture matrix of unit 0 switched off, the coordinates are drawn as they are.
    zuSmartPointer<zuTextureMatrixStateAttr> noMatrix =
        zuCreate<zuTextureMatrixStateAttr>(zuGetMemoryPool("Attribute"));
    zuSmartPointer<zuAttrSet> plain = textured(t, tx, {noMatrix});
    drawFrame(plain);
    EXPECT_EQ(pixel(8, 8), red);
    EXPECT_EQ(pixel(56, 8), green);
    // Bound on unit 1 instead, texturing on unit 0 shows nothing of it.
    zuSmartPointer<zuAttrSet> unit1 = textured(t, texturedQuad());
    static_cast<zuTextureBindAttr*>(unit1->getAttr(0))->setUnit(1);
    drawFrame(unit1);
    EXPECT_EQ(pixel(8, 8), white);
}

TEST_F(TextureDraw, ACameraSourceTakesCoordinatesFromEyeSpace) {
    // s and t become the eye-space x and y (here the world's): the vertices' own coordinates are
    // left aside, and with the 2 x 2 texture repeating every half unit each quarter of the view
    // shows one texel. Pixel (x, y) shows the world point ((x + 0.5) / 32 - 1, 1 - (y + 0.5) / 32).
    zuSmartPointer<zuImage> image = fourTexels();
    zuSmartPointer<zuTextureAttr> t = texture(image, ZU_GFX_TEXTURE_FILTER_NEAREST,
                                              ZU_GFX_TEXTURE_FILTER_NEAREST, ZU_GFX_TEXTURE_WRAP_REPEAT);
    zuSmartPointer<zuTextureCoordSourceAttr> camera =
        zuCreate<zuTextureCoordSourceAttr>(zuGetMemoryPool("Attribute"));
    camera->setUnit(-1); // not tied to a unit: unit 0
    camera->setSource(ZU_GFX_TEXTURE_COORD_SOURCE_CAMERA);
    drawFrame(textured(t, texturedQuad(), {camera}));
    EXPECT_EQ(pixel(40, 24), red);   // world (0.27, 0.23): s 0.27, t 0.23
    EXPECT_EQ(pixel(56, 24), green); // world (0.77, 0.23)
    EXPECT_EQ(pixel(40, 8), blue);   // world (0.27, 0.73)
    EXPECT_EQ(pixel(56, 8), white);
    // Back to the vertices' coordinates once the source is gone.
    drawFrame(textured(t, texturedQuad()));
    EXPECT_EQ(pixel(8, 8), red);
}

TEST_F(TextureDraw, ImagesUploadOnceAndAgainAfterAnEdit) {
    zuSmartPointer<zuImage> image = fourTexels();
    zuSmartPointer<zuAttrSet> scene = textured(
        texture(image, ZU_GFX_TEXTURE_FILTER_NEAREST, ZU_GFX_TEXTURE_FILTER_NEAREST), texturedQuad());
    drawFrame(scene);
    GLuint name = 0;
    GLint bound = 0;
    // The same GL texture frame after frame.
    for (int frame = 0; frame < 3; ++frame) {
        drawFrame(scene);
        glBindTexture(GL_TEXTURE_2D, 0);
        image->bindTexture(false);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        if (frame == 0) name = GLuint(bound);
        EXPECT_EQ(GLuint(bound), name);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    EXPECT_EQ(pixel(8, 8), red);
    // An edit of the pixels shows in the next frame.
    std::memcpy(image->getPixels(), "\x00\x00\xff\xff", 4);
    drawFrame(scene);
    EXPECT_EQ(pixel(8, 8), blue);
    EXPECT_TRUE(_capture.reports().empty());
}

TEST_F(TextureDraw, CompressedAndIndexedImagesDraw) {
    // One DXT1 block: red and blue ends, the top row red, red, blue, blue.
    const unsigned char block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x50, 0, 0, 0};
    zuSmartPointer<zuImage> dxt = zuCreate<zuImage>(zuGetMemoryPool("ImageObject"));
    ASSERT_TRUE(dxt->loadFromMemory(zuImage::FORMAT_DXT1, 4, 4, block));
    drawFrame(
        textured(texture(dxt, ZU_GFX_TEXTURE_FILTER_NEAREST, ZU_GFX_TEXTURE_FILTER_NEAREST), texturedQuad()));
    EXPECT_EQ(pixel(4, 4), red);
    EXPECT_EQ(pixel(36, 4), blue);
    EXPECT_EQ(pixel(4, 40), red);

    zuSmartPointer<zuImage> indexed = zuCreate<zuImage>(zuGetMemoryPool("ImageObject"));
    indexed->allocate(zuImage::FORMAT_INDEXED8, 2, 1);
    const uint32_t palette[] = {zuImage::packRGBA(0, 255, 0, 255), zuImage::packRGBA(0, 0, 255, 255)};
    indexed->setPalette(palette, 2);
    indexed->getPixels()[1] = 1;
    drawFrame(textured(texture(indexed, ZU_GFX_TEXTURE_FILTER_NEAREST, ZU_GFX_TEXTURE_FILTER_NEAREST),
                       texturedQuad()));
    EXPECT_EQ(pixel(8, 30), green);
    EXPECT_EQ(pixel(56, 30), blue);
}

} // namespace
