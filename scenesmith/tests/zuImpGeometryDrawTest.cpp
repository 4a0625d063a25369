// Meshes built by the geometry builder, drawn offscreen by the draw walk: a triangle of one colour
// and a quad with a colour per corner land where they must. The camera is orthographic over
// -1..1 on 64 x 64 pixels: pixel (x, y) from the top left shows ((x + 0.5) / 32 - 1, 1 - (y + 0.5) / 32).
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/gfx/tests/fixtures/zuOffscreenTest.h"
#include "foundation/sg/zuDrawWalk.h"
#include "scenesmith/geometry/zuImpGeometryBuilder.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "scenesmith/scenesmithLibrary.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class GeometryDraw : public zuOffscreenTest {
protected:
    void SetUp() override {
        open(&scenesmith_arkRegister);
        sgb = zuCreate<zuImpSceneGraphBuilder>();
    }
    zuSmartPointer<zuImpGeometryBuilder> mesh(const char* name, std::initializer_list<zuVec3f> positions,
                                              std::initializer_list<zuVec4f> colors) {
        zuSmartPointer<zuImpGeometryBuilder> g = zuCreate<zuImpGeometryBuilder>(zuGetMemoryPool("Node"));
        g->setName(name);
        g->setRoot(sgb);
        g->setVerticesCount(int(positions.size()));
        int i = 0;
        for (const zuVec3f& p : positions) g->setVertex(i++, p);
        g->setVertexColorCount(int(colors.size()));
        i = 0;
        for (const zuVec4f& c : colors) g->setVertexColor(i++, c);
        sgb->appendChild(g);
        return g;
    }
    static void triangle(zuImpGeometryBuilder* g, int a, int b, int c) {
        zuSmartPointer<zuImpTriangle> t = zuCreate<zuImpTriangle>(zuGetMemoryPool("Geometry"));
        t->setPointIndices(a, b, c);
        t->setColorIndices(a, b, c);
        g->addTriangle(t);
    }
    void drawScene() {
        sgb->validate();
        zuDrawWalk walk;
        zuMatrix44f projection;
        projection.makeOrthographicProjection(-1, 1, -1, 1, -10, 10);
        walk.setCamera(zuMatrix44f(), projection);
        clearFrame();
        ASSERT_TRUE(walk.draw(sgb->getSceneInfo()->getSceneGraph(), _context));
        drawCalls = walk.getState().getDrawCalls();
    }
    uint32_t at(float x, float y) {
        return pixel(int(std::floor((x + 1) * 32)), int(std::floor((1 - y) * 32)));
    }
    static bool near(uint32_t a, uint32_t b, int levels) {
        for (int c = 0; c < 4; ++c) {
            int d = int(a >> (8 * c) & 0xFF) - int(b >> (8 * c) & 0xFF);
            if (d > levels || d < -levels) return false;
        }
        return true;
    }

    zuSmartPointer<zuImpSceneGraphBuilder> sgb;
    int drawCalls = 0;
};

TEST_F(GeometryDraw, ABuiltTriangleAndAVertexColouredQuadLandWhereTheyMust) {
    const zuVec4f red(1, 0, 0, 1);
    auto tri = mesh("triangle", {{-0.9f, 0.1f, 0}, {-0.1f, 0.1f, 0}, {-0.5f, 0.9f, 0}}, {red, red, red});
    triangle(tri, 0, 1, 2);
    tri->validate();
    auto quad = mesh("quad", {{0.1f, -0.9f, 0}, {0.9f, -0.9f, 0}, {0.9f, -0.1f, 0}, {0.1f, -0.1f, 0}},
                     {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}});
    quad->setForceIndexGeometry(true);
    triangle(quad, 0, 1, 2);
    triangle(quad, 0, 2, 3);
    quad->validate();
    zuReportCapture reports;
    drawScene();
    EXPECT_TRUE(reports.reports().empty());
    EXPECT_EQ(drawCalls, 2);

    const uint32_t black = rgb(0, 0, 0), redPixel = rgb(255, 0, 0);
    // The triangle: inside red, beside it and below its base the clear colour.
    EXPECT_EQ(at(-0.5f, 0.3f), redPixel);
    EXPECT_EQ(at(-0.8f, 0.15f), redPixel);
    EXPECT_EQ(at(-0.8f, 0.8f), black);
    EXPECT_EQ(at(-0.5f, 0.0f), black);
    // The quad: each corner's colour near it, the mix along the shared diagonal.
    EXPECT_TRUE(near(at(0.12f, -0.88f), redPixel, 16));
    EXPECT_TRUE(near(at(0.88f, -0.88f), rgb(0, 255, 0), 16));
    EXPECT_TRUE(near(at(0.88f, -0.12f), rgb(0, 0, 255), 16));
    EXPECT_TRUE(near(at(0.12f, -0.12f), rgb(255, 255, 255), 16));
    EXPECT_TRUE(near(at(0.5f, -0.5f), rgb(128, 0, 128), 12)) << std::hex << at(0.5f, -0.5f);
    EXPECT_EQ(at(0.95f, -0.5f), black);
    EXPECT_EQ(at(0.5f, 0.5f), black);
}

} // namespace
