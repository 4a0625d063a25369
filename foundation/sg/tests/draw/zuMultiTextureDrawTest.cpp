// Multi-texture shaders drawn offscreen: each stage's texture on its unit, read through the
// coordinate set its source names, combined with the stages below by its function, on the one-pass
// road and the one-pass-per-stage road alike; empty stages, the fragment colour under stage 0, and
// stages beyond the context's texture units. The camera is orthographic over -1..1 on 64 x 64
// pixels and the quad fills the view: coordinate set 0 runs (0, 0) at the top left to (1, 1) at
// the bottom right, set 1 the same mirrored left to right.
#include "foundation/sg/zuMultiTextureShader.h"

#include "foundation/attrs/zuASPTextureFunctionAttr.h"
#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/gfx/tests/fixtures/zuOffscreenTest.h"
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuDrawWalk.h"
#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuSg.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Fn = zuMultiTextureExt::TEXTURE_FUNCTION;

zuSmartPointer<zuGeometry> quad(const zuVec4f& color) {
    zuSmartPointer<zuVertexArray2> va = zuCreate<zuVertexArray2>(zuGetMemoryPool("Geometry"));
    zuVertexFormat format(zuVertexFormat::kPositions | zuVertexFormat::kColors);
    format.setTextureCoordSetCount(2);
    zuVertexArray2Helper::configure(va, format, 4);
    zuVertexArray2Helper h(va);
    const zuVec3f corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const zuVec2f uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (uint32_t i = 0; i < 4; ++i) {
        h.setPosition(i, corners[i]);
        h.setColor(i, color);
        h.setTextureCoord(0, i, uv[i]);
        h.setTextureCoord(1, i, zuVec2f(1 - uv[i].x, uv[i].y));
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

// An RGBA texture of w x h texels (rows top first), sampled nearest.
zuSmartPointer<zuTextureAttr> texture(int w, int h, std::initializer_list<uint32_t> texels) {
    std::vector<unsigned char> bytes;
    for (uint32_t t : texels)
        for (int c = 0; c < 4; ++c) bytes.push_back(static_cast<unsigned char>(t >> (8 * c)));
    zuSmartPointer<zuImage> image = zuCreate<zuImage>(zuGetMemoryPool("ImageObject"));
    image->loadFromMemory(zuImage::FORMAT_RGBA8, w, h, bytes.data());
    zuSmartPointer<zuTextureAttr> t = zuCreate<zuTextureAttr>(zuGetMemoryPool("Attribute"));
    t->setImage(image);
    t->setMinFilter(ZU_GFX_TEXTURE_FILTER_NEAREST);
    t->setMagFilter(ZU_GFX_TEXTURE_FILTER_NEAREST);
    return t;
}

uint32_t rgba(unsigned r, unsigned g, unsigned b) { return zuImage::packRGBA(r, g, b, 255); }
unsigned channel(uint32_t c, int k) { return c >> (8 * k) & 0xFF; }

// What the texture environment makes of `below` and texel `t`, per colour channel.
uint32_t combine(Fn f, uint32_t below, uint32_t t) {
    unsigned out[3];
    for (int k = 0; k < 3; ++k) {
        const unsigned a = channel(below, k), b = channel(t, k);
        out[k] = f == zuMultiTextureExt::REPLACE ? b
                 : f == zuMultiTextureExt::ADD   ? std::min(a + b, 255u)
                                                 : (a * b + 127) / 255;
    }
    return rgba(out[0], out[1], out[2]);
}

class MultiTextureDraw : public zuOffscreenTest {
protected:
    void SetUp() override {
        open(&zuSg_arkRegister);
        zuMatrix44f projection;
        projection.makeOrthographicProjection(-1, 1, -1, 1, -10, 10);
        walk.setCamera(zuMatrix44f(), projection);
        shader = zuCreate<zuMultiTextureShader>(zuGetMemoryPool("Shader"));
        shader->setName("layers");
        shader->appendChild(quad(zuVec4f(1, 1, 1, 1)));
    }
    void drawFrame() {
        clearFrame();
        ASSERT_TRUE(walk.draw(shader, _context));
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    static bool near(uint32_t a, uint32_t b, int levels = 3) {
        for (int k = 0; k < 3; ++k) {
            const int d = int(channel(a, k)) - int(channel(b, k));
            if (d > levels || d < -levels) return false;
        }
        return true;
    }
    // The four quadrants' centres, top left first, row by row.
    static constexpr int kAt[4][2] = {{16, 16}, {48, 16}, {16, 48}, {48, 48}};

    zuDrawWalk walk;
    zuReportCapture _capture;
    zuSmartPointer<zuMultiTextureShader> shader;
    // Red, green / blue, grey; and a stripe pair, dark left, light right.
    const uint32_t baseTexels[4] = {rgba(255, 0, 0), rgba(0, 255, 0), rgba(0, 0, 255), rgba(128, 128, 128)};
    zuSmartPointer<zuTextureAttr> base =
        texture(2, 2, {baseTexels[0], baseTexels[1], baseTexels[2], baseTexels[3]});
    const uint32_t stripeTexels[2] = {rgba(64, 128, 192), rgba(200, 100, 40)};
    zuSmartPointer<zuTextureAttr> stripes = texture(2, 1, {stripeTexels[0], stripeTexels[1]});
};

TEST_F(MultiTextureDraw, EachStageCombinesWithTheStagesBelowOnBothRoads) {
    // Stage 1 reads set 1, mirrored: over the left half of the view it reads the stripes' right
    // texel.
    shader->setPassCount(2);
    shader->setTexture(0, base, nullptr);
    shader->setTexture(1, stripes, nullptr);
    shader->setTextureCoordSource(1, 1);
    for (bool passes : {false, true})
        for (Fn f : {zuMultiTextureExt::MODULATE, zuMultiTextureExt::ADD, zuMultiTextureExt::REPLACE}) {
            shader->setMultiPass(passes);
            shader->setTextureFunction(1, f);
            drawFrame();
            for (int q = 0; q < 4; ++q) {
                const uint32_t expected = combine(f, baseTexels[q], stripeTexels[q % 2 == 0 ? 1 : 0]);
                const uint32_t got = pixel(kAt[q][0], kAt[q][1]);
                EXPECT_TRUE(near(got, expected))
                    << (passes ? "passes" : "one pass") << ", function " << f << ", quadrant " << q << ": "
                    << std::hex << got << " for " << expected;
            }
        }
    EXPECT_TRUE(_capture.reports().empty());
}

TEST_F(MultiTextureDraw, AStageReadsTheCoordinateSetItsSourceNames) {
    shader->setPassCount(2);
    shader->setTexture(0, base, nullptr);
    shader->setTexture(1, stripes, nullptr);
    shader->setTextureFunction(1, zuMultiTextureExt::REPLACE);
    for (int set : {0, 1}) {
        shader->setTextureCoordSource(1, set);
        drawFrame();
        // Set 0 puts the dark stripe on the left, mirrored set 1 the light one.
        EXPECT_TRUE(near(pixel(16, 16), stripeTexels[set == 0 ? 0 : 1])) << set;
        EXPECT_TRUE(near(pixel(48, 16), stripeTexels[set == 0 ? 1 : 0])) << set;
    }
    // Stage 0 follows its own source as well.
    shader->setTextureCoordSource(0, 1);
    shader->setTextureFunction(1, zuMultiTextureExt::MODULATE);
    shader->setTexture(1, nullptr, nullptr);
    drawFrame();
    EXPECT_TRUE(near(pixel(16, 16), baseTexels[1]));
    EXPECT_TRUE(near(pixel(48, 48), baseTexels[2]));
}

TEST_F(MultiTextureDraw, StageZeroCombinesWithTheFragmentAndEmptyStagesStayOff) {
    shader->removeAllChildren();
    const zuVec4f halfGrey(0.5f, 0.5f, 0.5f, 1);
    shader->appendChild(quad(halfGrey));
    const uint32_t grey = rgba(128, 128, 128);
    shader->setPassCount(2);
    shader->setTexture(0, base, nullptr);
    for (bool passes : {false, true}) {
        shader->setMultiPass(passes);
        shader->setTextureFunction(0, zuMultiTextureExt::MODULATE);
        drawFrame();
        EXPECT_TRUE(near(pixel(16, 16), combine(zuMultiTextureExt::MODULATE, grey, baseTexels[0]))) << passes;
        shader->setTextureFunction(0, zuMultiTextureExt::REPLACE);
        drawFrame();
        EXPECT_TRUE(near(pixel(16, 16), baseTexels[0])) << passes;
    }
    // With stage 0 empty, stage 1 is the first to meet the fragment; with no stage used the
    // subgraph draws untextured.
    shader->setTexture(0, nullptr, nullptr);
    shader->setTexture(1, stripes, nullptr);
    shader->setTextureFunction(1, zuMultiTextureExt::MODULATE);
    for (bool passes : {false, true}) {
        shader->setMultiPass(passes);
        drawFrame();
        EXPECT_TRUE(near(pixel(16, 16), combine(zuMultiTextureExt::MODULATE, grey, stripeTexels[0])))
            << passes;
    }
    shader->setTextureCoordSource(1, -1);
    drawFrame();
    EXPECT_TRUE(near(pixel(16, 16), grey));
}

TEST_F(MultiTextureDraw, StagesBeyondTheContextsUnitsAreReportedOnceAndLeftOut) {
    const int units = _context->getTextureUnitCount();
    shader->setPassCount(units + 1);
    shader->setTexture(0, base, nullptr);
    shader->setTexture(units, stripes, nullptr);
    shader->setTextureFunction(units, zuMultiTextureExt::REPLACE);
    drawFrame();
    drawFrame();
    EXPECT_TRUE(near(pixel(16, 16), baseTexels[0]));
    ASSERT_EQ(_capture.reports().size(), 1u);
    EXPECT_EQ(_capture.reports()[0], "warning: The multi-texture shader \"layers\" does not draw its stage " +
                                         std::to_string(units) + ": the context has " +
                                         std::to_string(units) + " texture units.");
}

TEST_F(MultiTextureDraw, TheTwoAspStagesFollowTheirSourcesAndFunctions) {
    // Stage 0 the base on set 0, stage 1 the stripes on set 1 (mirrored), as the ASP road builds
    // them: two binds, two enables, one source and one function attribute for both stages.
    zuSmartPointer<zuAttrSet> set = zuCreate<zuAttrSet>(zuGetMemoryPool("Shader"));
    zuSmartPointer<zuASPTextureCoordSourceAttr> sources = zuCreate<zuASPTextureCoordSourceAttr>();
    zuSmartPointer<zuASPTextureFunctionAttr> functions = zuCreate<zuASPTextureFunctionAttr>();
    set->appendAttr(sources);
    set->appendAttr(functions);
    zuTextureAttr* textures[2] = {base, stripes};
    for (int unit = 0; unit < 2; ++unit) {
        zuSmartPointer<zuTextureBindAttr> bind = zuCreate<zuTextureBindAttr>();
        bind->setTexture(textures[unit]);
        bind->setUnit(unit);
        zuSmartPointer<zuTextureStateAttr> on = zuCreate<zuTextureStateAttr>();
        on->setUnit(unit);
        on->setEnable(true);
        set->appendAttr(bind);
        set->appendAttr(on);
    }
    set->appendChild(quad(zuVec4f(1, 1, 1, 1)));
    sources->setStageSource(0, ZU_GFX_TEXTURE_COORD_SOURCE_VERTEX, 0);
    sources->setStageSource(1, ZU_GFX_TEXTURE_COORD_SOURCE_VERTEX, 1);
    // Over opaque textures the replacing and decal functions show the stage's texture colour.
    struct Case {
        ZU_GFX_ASP_TEXTURE_FUNCTION stage1;
        Fn like;
    } cases[] = {{ZU_GFX_ASP_TEXTURE_FUNCTION_MODULATE, zuMultiTextureExt::MODULATE},
                 {ZU_GFX_ASP_TEXTURE_FUNCTION_ADD, zuMultiTextureExt::ADD},
                 {ZU_GFX_ASP_TEXTURE_FUNCTION_REPLACE, zuMultiTextureExt::REPLACE},
                 {ZU_GFX_ASP_TEXTURE_FUNCTION_REPLACE_COLOR, zuMultiTextureExt::REPLACE},
                 {ZU_GFX_ASP_TEXTURE_FUNCTION_DECAL, zuMultiTextureExt::REPLACE}};
    for (const Case& c : cases) {
        functions->setStageFunction(1, c.stage1);
        clearFrame();
        ASSERT_TRUE(walk.draw(set, _context));
        for (int q = 0; q < 4; ++q) {
            const uint32_t expected = combine(c.like, baseTexels[q], stripeTexels[q % 2 == 0 ? 1 : 0]);
            EXPECT_TRUE(near(pixel(kAt[q][0], kAt[q][1]), expected))
                << "function " << c.stage1 << ", quadrant " << q;
        }
    }
    // Stage 1 on set 0 instead: no longer mirrored.
    sources->setStageSource(1, ZU_GFX_TEXTURE_COORD_SOURCE_VERTEX, 0);
    functions->setStageFunction(1, ZU_GFX_ASP_TEXTURE_FUNCTION_REPLACE);
    clearFrame();
    ASSERT_TRUE(walk.draw(set, _context));
    EXPECT_TRUE(near(pixel(16, 16), stripeTexels[0]));
    // A stage outside the two changes nothing.
    sources->setStageSource(2, ZU_GFX_TEXTURE_COORD_SOURCE_SPHERE, 5);
    functions->setStageFunction(2, ZU_GFX_ASP_TEXTURE_FUNCTION_ADD);
    EXPECT_EQ(sources->getStageSource(2), ZU_GFX_TEXTURE_COORD_SOURCE_VERTEX);
    EXPECT_EQ(functions->getStageFunction(2), ZU_GFX_ASP_TEXTURE_FUNCTION_MODULATE);
    EXPECT_EQ(functions->getStageFunction(1), ZU_GFX_ASP_TEXTURE_FUNCTION_REPLACE);
}

} // namespace
