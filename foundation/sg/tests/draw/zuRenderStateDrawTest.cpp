// Render states drawn: lit and unlit, blended, culled, and the polygon, shade and material modes,
// on a grid of quads. The camera is orthographic over -1..1 on 64 x 64 pixels; each quad fills one
// cell of a 4 x 4 grid (0.5 wide) but for a margin, so cell (column c, row r from the top) is
// centred on (-0.75 + 0.5 c, 0.75 - 0.5 r).
#include "foundation/sg/zuDrawWalk.h"

#include "foundation/attrs/zuBlendFunctionAttr.h"
#include "foundation/attrs/zuColorAttr.h"
#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/attrs/zuMaterialAttr.h"
#include "foundation/attrs/zuRenderStateAttr.h"
#include "foundation/gfx/tests/fixtures/zuOffscreenTest.h"
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuSg.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Rows count down while y grows upwards, so the row is subtracted: cell (2, 1) gives (-0.75 + 1.0,
// 0.75 - 0.5) = (0.25, 0.25).
zuVec3f cellCentre(int column, int row) { return zuVec3f(-0.75f + 0.5f * column, 0.75f - 0.5f * row, 0); }

// A quad over most of a cell (half its side h), facing the camera (counter-clockwise) unless `clockwise`,
// with a normal towards the camera and, when given, a colour per corner (lower left, lower right, upper
// right, upper left).
zuSmartPointer<zuGeometry> quad(int column, int row, bool clockwise = false,
                                const std::vector<zuVec4f>& colors = {}, float h = 0.2f) {
    const zuVec3f c = cellCentre(column, row);
    // The index lists below and `colors` both rely on this corner order; changing it changes the
    // winding and where a colour lands.
    const zuVec3f corners[4] = {c + zuVec3f(-h, -h, 0), c + zuVec3f(h, -h, 0), c + zuVec3f(h, h, 0),
                                c + zuVec3f(-h, h, 0)};
    unsigned format = zuVertexFormat::kPositions | zuVertexFormat::kNormals;
    // Without colours the quad takes its colour from the states above it. A non-empty `colors`
    // needs at least four entries, as the loop reads one per corner.
    if (!colors.empty()) format |= zuVertexFormat::kColors;
    zuSmartPointer<zuVertexArray2> va = zuCreate<zuVertexArray2>(zuGetMemoryPool("Geometry"));
    zuVertexArray2Helper::configure(va, zuVertexFormat(format), 4);
    zuVertexArray2Helper h2(va);
    for (uint32_t i = 0; i < 4; ++i) {
        h2.setPosition(i, corners[i]);
        h2.setNormal(i, zuVec3f(0, 0, 1));
        if (!colors.empty()) h2.setColor(i, colors[i]);
    }
    // Both lists cut the quad along the diagonal from corner 0 to corner 2. The counter-clockwise
    // triangles end at corners 2 and 3, which the flat-shading checks rely on.
    const std::vector<uint32_t> ccw = {0, 1, 2, 0, 2, 3}, cw = {0, 2, 1, 0, 3, 2};
    const std::vector<uint32_t>& order = clockwise ? cw : ccw;
    zuSmartPointer<zuIndexArray> ia = zuCreate<zuIndexArray>(zuGetMemoryPool("Geometry"));
    ia->setIndices(order.data(), uint32_t(order.size()));
    zuSmartPointer<zuGeometryAttr2> attr = zuCreate<zuGeometryAttr2>(zuGetMemoryPool("Geometry"));
    attr->setVertexArray(va);
    attr->setIndexArray(ia);
    attr->setPrimitives(ZU_PRIMITIVE_TRIANGLES, 2);
    zuSmartPointer<zuGeometry> g = zuCreate<zuGeometry>(zuGetMemoryPool("Geometry"));
    g->appendAttr(attr);
    // Auto bound is off by default, and updateBound() would then leave the geometry without a
    // bound.
    g->setAutoBound(true);
    g->updateBound();
    return g;
}

// Callers pass temporaries for the attributes and the child, so once the calling expression ends
// the returned set is what keeps them for the draw.
zuSmartPointer<zuAttrSet> under(std::initializer_list<zuAttribute*> attrs, zuNode* child) {
    zuSmartPointer<zuAttrSet> set = zuCreate<zuAttrSet>(zuGetMemoryPool("Node"));
    for (zuAttribute* a : attrs) set->appendAttr(a);
    set->appendChild(child);
    return set;
}

template <class T> zuSmartPointer<T> attr(std::function<void(T*)> set = nullptr) {
    zuSmartPointer<T> a = zuCreate<T>(zuGetMemoryPool("Attribute"));
    if (set) set(a);
    return a;
}

zuSmartPointer<zuColorAttr> colour(float r, float g, float b, float a = 1) {
    return attr<zuColorAttr>([=](zuColorAttr* c) { c->setColor(zuVec4f(r, g, b, a)); });
}

zuSmartPointer<zuLightingStateAttr> lighting(bool on) {
    return attr<zuLightingStateAttr>([=](zuLightingStateAttr* l) { l->setEnable(on); });
}

// `s` weighs the incoming colour and `d` the one already in the frame: add gives s x new + d x
// old, reverse subtract d x old - s x new. Blending itself is switched by the blend state
// attribute.
zuSmartPointer<zuBlendFunctionAttr> blendFunction(ZU_GFX_BLENDING_FUNCTION s, ZU_GFX_BLENDING_FUNCTION d,
                                                  ZU_GFX_BLENDING_EQUATION e) {
    return attr<zuBlendFunctionAttr>([=](zuBlendFunctionAttr* f) { f->set(s, d, e); });
}

zuSmartPointer<zuCullFaceAttr> culling(int face, bool on) {
    return attr<zuCullFaceAttr>([=](zuCullFaceAttr* c) {
        c->setFace(face);
        c->setEnable(on);
    });
}

// Draws a scene into the offscreen frame and reads points back. at() turns world points into
// pixels, atCell() works from a cell's centre, and near() compares with some tolerance.
class RenderStateDraw : public zuOffscreenTest {
protected:
    // open() comes first because the GL calls after it need a current context. The depth range
    // -10..10 keeps the quads, all at z = 0, inside the view volume.
    void SetUp() override {
        open(&zuSg_arkRegister);
        zuMatrix44f projection;
        projection.makeOrthographicProjection(-1, 1, -1, 1, -10, 10);
        walk.setCamera(zuMatrix44f(), projection);
        // Lights are not the subject here: one head light (GL's light 0, white, shining down -z).
        glEnable(GL_LIGHT0);
    }
    void TearDown() override {
        glDisable(GL_LIGHT0);
        zuOffscreenTest::TearDown();
    }
    // The pixel showing world point (x, y).
    uint32_t at(float x, float y) {
        // Scales -1..1 to 0..64, with y turned round because pixel row 0 is the top: (-0.75, 0.75)
        // is pixel (8, 8). x = 1 or y = -1 would give 64, one past the last pixel.
        return pixel(int(std::floor((x + 1) * 32)), int(std::floor((1 - y) * 32)));
    }
    uint32_t atCell(int column, int row, float dx = 0, float dy = 0) {
        const zuVec3f c = cellCentre(column, row);
        return at(c.x + dx, c.y + dy);
    }
    // Compares the three low bytes and leaves the top one out. The tolerance takes up rounding, as
    // 0.5 x 255 = 127.5 may be stored as 127 or 128.
    static bool near(uint32_t a, uint32_t b, int levels = 3) {
        for (int c = 0; c < 3; ++c) {
            int d = int(a >> (8 * c) & 0xFF) - int(b >> (8 * c) & 0xFF);
            if (d > levels || d < -levels) return false;
        }
        return true;
    }
    static std::string hex(uint32_t c) {
        char text[16];
        std::snprintf(text, sizeof text, "%06x", c & 0xFFFFFF);
        return text;
    }

    zuDrawWalk walk;
};

// All cells are drawn in one frame by one walk, so a state leaking from one cell into a later one
// would show there as a wrong colour.
TEST_F(RenderStateDraw, EachStateShowsInThePixelsItMustChange) {
    using F = ZU_GFX_BLENDING_FUNCTION;
    const F srcAlpha = ZU_GFX_BLENDING_FUNCTION_SRC_ALPHA, one = ZU_GFX_BLENDING_FUNCTION_ONE;
    auto on = [] { return lighting(true); };
    auto off = [] { return lighting(false); };
    auto blend = [](bool enabled) {
        return attr<zuBlendStateAttr>([=](zuBlendStateAttr* b) { b->setEnable(enabled); });
    };

    // Row 0, lit and unlit. Lit: emission + 0.2 x ambient (the scene's ambient light) + diffuse
    // x (n . l = 1) = (0.6, 0.2, 0.1) + (0.2, 0.2, 0.2) = (0.8, 0.4, 0.3).
    auto warm = attr<zuMaterialAttr>([](zuMaterialAttr* m) {
        m->setDiffuse(zuVec4f(0.6f, 0.2f, 0.1f, 1));
        m->setAmbient(zuVec4f(1, 1, 1, 1));
        // Black specular keeps a highlight out of the sum. In bytes the result is 0.8 x 255 = 204,
        // 0.4 x 255 = 102 and 0.3 x 255 = 76.5, checked as 77.
        m->setSpecular(zuVec4f(0, 0, 0, 1));
    });
    auto glow = attr<zuMaterialAttr>([](zuMaterialAttr* m) {
        m->setDiffuse(zuVec4f(0, 0, 0, 1));
        m->setAmbient(zuVec4f(0, 0, 0, 1));
        m->setEmission(zuVec4f(0, 0.5f, 1, 1));
    });
    // Row 3: one material shared by a vertex-coloured quad whose colours stand for it and a quad
    // after it that shows the material itself.
    auto navy = attr<zuMaterialAttr>([](zuMaterialAttr* m) {
        m->setDiffuse(zuVec4f(0, 0, 0.5f, 1));
        m->setAmbient(zuVec4f(0, 0, 0, 1));
    });
    // Ambient and diffuse both come from the vertex colour: yellow gives 0.2 + 1 = 1.2 in red and
    // green, clamped to 1, and no blue, so any navy left in would show.
    auto followDiffuse = attr<zuMaterialModeAttr>(
        [](zuMaterialModeAttr* m) { m->setMode(zuMaterialModeAttr::kAmbientAndDiffuse); });
    const zuVec4f yellow(1, 1, 0, 1);
    const std::vector<zuVec4f> corners = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};

    zuSmartPointer<zuGroup> root = zuCreate<zuGroup>(zuGetMemoryPool("Node"));
    // The order is the draw order and matters twice: the red quads must be in the frame before
    // those that blend over them, and the plain navy quad must follow the vertex-coloured one to
    // show a material left altered.
    const zuSmartPointer<zuAttrSet> cells[] = {
        under({off(), colour(0, 1, 0)}, quad(0, 0)),
        under({on(), warm}, quad(1, 0)),
        under({off(), warm, colour(0, 0, 1)}, quad(2, 0)),
        under({on(), glow}, quad(3, 0)),

        // Row 1, blending over red quads drawn first.
        under({off(), colour(1, 0, 0)},
              [] {
                  zuSmartPointer<zuGroup> g = zuCreate<zuGroup>(zuGetMemoryPool("Node"));
                  // Half sides of 0.24 against 0.2 leave a red rim round the blended quads. The
                  // check at 0.22 falls in it: x = -0.75 + 0.22 = -0.53 is pixel 15, past the
                  // green edge at 14.4.
                  for (int c = 0; c < 4; ++c) g->appendChild(quad(c, 1, false, {}, 0.24f));
                  return zuSmartPointer<zuNode>(g.get());
              }()),
        under({off(), colour(0, 1, 0, 0.5f), blend(true)}, quad(0, 1)),
        under({off(), colour(0, 1, 0, 0.5f), blend(true),
               blendFunction(srcAlpha, one, ZU_GFX_BLENDING_EQUATION_ADD)},
              quad(1, 1)),
        under({off(), colour(1, 0, 0, 0.5f), blend(true),
               blendFunction(srcAlpha, one, ZU_GFX_BLENDING_EQUATION_REVERSE_SUBTRACT)},
              quad(2, 1)),
        under({off(), colour(0, 1, 0, 0.5f), blend(false),
               blendFunction(srcAlpha, one, ZU_GFX_BLENDING_EQUATION_ADD)},
              quad(3, 1)),

        under({off(), colour(1, 1, 1), culling(zuCullFaceAttr::kBack, true)}, quad(0, 2, true)),
        under({off(), colour(1, 1, 1), culling(zuCullFaceAttr::kBack, false)}, quad(1, 2, true)),
        under({off(), colour(1, 1, 1), culling(zuCullFaceAttr::kFront, true)}, quad(2, 2)),
        under({off(), colour(1, 1, 1), culling(zuCullFaceAttr::kBack, true)}, quad(3, 2)),

        under({off(), colour(1, 1, 1),
               attr<zuPolygonModeAttr>([](zuPolygonModeAttr* p) { p->setMode(zuPolygonModeAttr::kLine); })},
              quad(0, 3)),
        under({off(),
               attr<zuShadeModelAttr>([](zuShadeModelAttr* s) { s->setModel(zuShadeModelAttr::kFlat); })},
              quad(1, 3, false, corners)),
        under({on(), navy, followDiffuse}, quad(2, 3, false, {yellow, yellow, yellow, yellow})),
        under({on(), navy}, quad(3, 3)),
    };
    for (zuAttrSet* c : cells) root->appendChild(c);

    clearFrame();
    ASSERT_TRUE(walk.draw(root, _context));

    // The blended colours, at alpha 0.5 over red: normal 0.5 x green + 0.5 x red = (128, 128, 0);
    // additive 0.5 x green + 1 x red = (255, 128, 0); reverse subtract 1 x red - 0.5 x red = (128,
    // 0, 0).
    struct Expect {
        const char* what;
        int column, row;
        // In the line cell the centre is pixel (8, 56), just beside the diagonal shared by the two
        // triangles, which runs through (7, 56) and (8, 55); a sample one pixel up or left would
        // hit a drawn line.
        float dx, dy;
        uint32_t color;
    } expects[] = {
        {"unlit: the colour", 0, 0, 0, 0, rgb(0, 255, 0)},
        {"lit: the material under the light", 1, 0, 0, 0, rgb(204, 102, 77)},
        {"unlit: the material has no say", 2, 0, 0, 0, rgb(0, 0, 255)},
        {"lit: the emission alone", 3, 0, 0, 0, rgb(0, 128, 255)},
        {"the red quad around the blended one", 0, 1, 0.22f, 0, rgb(255, 0, 0)},
        {"normal blending: half green over red", 0, 1, 0, 0, rgb(128, 128, 0)},
        {"additive: half green added to red", 1, 1, 0, 0, rgb(255, 128, 0)},
        {"subtractive: half red taken from red", 2, 1, 0, 0, rgb(128, 0, 0)},
        {"a function without the blend state: opaque", 3, 1, 0, 0, rgb(0, 255, 0)},
        {"a back face, culled", 0, 2, 0, 0, rgb(0, 0, 0)},
        {"a back face, culling off", 1, 2, 0, 0, rgb(255, 255, 255)},
        {"a front face, front faces culled", 2, 2, 0, 0, rgb(0, 0, 0)},
        {"a front face, back faces culled", 3, 2, 0, 0, rgb(255, 255, 255)},
        {"lines: the inside stays empty", 0, 3, 0, 0, rgb(0, 0, 0)},
        {"lines: the edge is drawn", 0, 3, -0.2f, 0, rgb(255, 255, 255)},
        // Flat shading colours each triangle with its last corner: upper right (blue) for the lower
        // triangle, upper left (white) for the upper one.
        {"flat: the lower triangle", 1, 3, 0.1f, -0.1f, rgb(0, 0, 255)},
        {"flat: the upper triangle", 1, 3, -0.1f, 0.1f, rgb(255, 255, 255)},
        {"the vertex colour stands for the material", 2, 3, 0, 0, rgb(255, 255, 0)},
        {"the shared material afterwards is its own again", 3, 3, 0, 0, rgb(0, 0, 128)},
    };
    for (const Expect& e : expects) {
        const uint32_t got = atCell(e.column, e.row, e.dx, e.dy);
        EXPECT_TRUE(near(got, e.color)) << e.what << ": " << hex(got) << ", expected " << hex(e.color);
    }
    expectMatchesReference(ZU_SG_TEST_FIXTURES, "renderStates.png");

    // The walk leaves GL as it found it.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    // The last cell drawn is lit, so lighting is off here only if the walk put it back.
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    // GL_POLYGON_MODE writes two values, front and back, so it needs room for two.
    GLint modes[2] = {}, shade = 0;
    glGetIntegerv(GL_POLYGON_MODE, modes);
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    EXPECT_EQ(modes[0], GL_FILL);
    EXPECT_EQ(shade, GL_SMOOTH);
    // GL keeps an error until it is read, so this covers the calls since the last read, the
    // queries above included.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
