// Points, lines and triangles built by the module geometry builder, drawn offscreen by the draw
// walk: each lands where it must, in its vertex colours (or a shader's texture), and the frame
// matches the reference image made with this code (tolerance: 8 levels per channel, 3 % of the pixels along
// edges). The camera is orthographic over -1..1 on 64 x 64 pixels: pixel (x, y) from the top left shows the
// centre
// ((x + 0.5) / 32 - 1, 1 - (y + 0.5) / 32).
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/gfx/tests/fixtures/zuOffscreenTest.h"
#include "foundation/sg/zuDrawWalk.h"
#include "scenesmith/appearance/zuImpMultiTextureShaderBuilder.h"
#include "scenesmith/geometry/zuImpGeometryBuilder2.h"
#include "scenesmith/geometry/zuImpGeometryPositions.h"
#include "scenesmith/geometry/zuImpGeometryShaderModule.h"
#include "scenesmith/geometry/zuImpGeometryTextureCoordinates.h"
#include "scenesmith/geometry/zuImpGeometryVertexColors.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "scenesmith/scenesmithLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The centre of pixel (x, y) in the camera's frame.
zuVec3f centre(int x, int y) { return zuVec3f((float(x) + 0.5f) / 32 - 1, 1 - (float(y) + 0.5f) / 32, 0); }

class GeometryBuilder2Draw : public zuOffscreenTest {
protected:
    void SetUp() override {
        open(&scenesmith_arkRegister);
        sgb = zuCreate<zuImpSceneGraphBuilder>();
    }
    // A mesh of `size`-corner entities over the points, every corner using its own point and colour.
    void mesh(const char* name, int size, const std::vector<zuVec3f>& points,
              const std::vector<zuVec4f>& colors, bool indexed) {
        zuSmartPointer<zuImpGeometryBuilder2> b = zuCreate<zuImpGeometryBuilder2>(zuGetMemoryPool("Node"));
        b->setName(name);
        b->setRoot(sgb);
        b->setEntitySize(size);
        b->setEntityCount(int(points.size()) / size);
        b->setForceIndex(indexed);
        std::vector<int> corners;
        for (size_t i = 0; i < points.size(); ++i) corners.push_back(int(i));
        zuSmartPointer<zuImpGeometryPositions> p =
            zuCreate<zuImpGeometryPositions>(zuGetMemoryPool("Geometry"));
        b->appendModule(p);
        p->setCount(int(points.size()));
        p->setPositions(0, points.data(), int(points.size()));
        p->setIndices(0, corners.data(), int(corners.size()));
        zuSmartPointer<zuImpGeometryVertexColors> c =
            zuCreate<zuImpGeometryVertexColors>(zuGetMemoryPool("Geometry"));
        b->appendModule(c);
        c->setCount(int(colors.size()));
        c->setVertexColors(0, colors.data(), int(colors.size()));
        c->shareIndices(p);
        sgb->appendChild(b);
        b->validate();
    }
    static std::string fixtures() { return ZU_SCENESMITH_TEST_FIXTURES; }

    zuSmartPointer<zuImpSceneGraphBuilder> sgb;
};

TEST_F(GeometryBuilder2Draw, PointsLinesAndTrianglesLandWhereTheyMust) {
    const zuVec4f red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1), white(1, 1, 1, 1), yellow(1, 1, 0, 1),
        cyan(0, 1, 1, 1);
    // Four points on row 8, one pixel each.
    mesh("points", 1, {centre(8, 8), centre(12, 8), centre(16, 8), centre(20, 8)}, {red, green, blue, white},
         false);
    // A yellow line along row 20 and a cyan one down column 40.
    mesh("lines", 2, {centre(4, 20), centre(28, 20), centre(40, 4), centre(40, 28)},
         {yellow, yellow, cyan, cyan}, false);
    // A quad of two triangles with a colour per corner over the lower half, indexed.
    mesh("quad", 3,
         {centre(8, 60), centre(56, 60), centre(56, 36), centre(8, 60), centre(56, 36), centre(8, 36)},
         {red, green, blue, red, blue, white}, true);
    zuReportCapture reports;
    sgb->validate();
    zuDrawWalk walk;
    zuMatrix44f projection;
    projection.makeOrthographicProjection(-1, 1, -1, 1, -10, 10);
    walk.setCamera(zuMatrix44f(), projection);
    clearFrame();
    ASSERT_TRUE(walk.draw(sgb->getSceneInfo()->getSceneGraph(), _context));
    EXPECT_TRUE(reports.reports().empty());
    EXPECT_EQ(walk.getState().getDrawCalls(), 3);
    EXPECT_EQ(walk.getState().getPoints(), 4);
    EXPECT_EQ(walk.getState().getLines(), 2);
    EXPECT_EQ(walk.getState().getTriangles(), 2);

    const uint32_t black = rgb(0, 0, 0);
    // Each point is its own pixel, in its colour; its neighbours stay clear.
    EXPECT_EQ(pixel(8, 8), rgb(255, 0, 0));
    EXPECT_EQ(pixel(12, 8), rgb(0, 255, 0));
    EXPECT_EQ(pixel(16, 8), rgb(0, 0, 255));
    EXPECT_EQ(pixel(20, 8), rgb(255, 255, 255));
    for (int x : {7, 9, 10, 14, 18, 22}) EXPECT_EQ(pixel(x, 8), black) << x;
    EXPECT_EQ(pixel(8, 7), black);
    EXPECT_EQ(pixel(8, 9), black);
    // The lines: along their middle in their colour, one pixel thick.
    for (int x : {6, 12, 20, 26}) EXPECT_EQ(pixel(x, 20), rgb(255, 255, 0)) << x;
    EXPECT_EQ(pixel(16, 19), black);
    EXPECT_EQ(pixel(16, 21), black);
    for (int y : {6, 12, 20, 26}) EXPECT_EQ(pixel(40, y), rgb(0, 255, 255)) << y;
    EXPECT_EQ(pixel(39, 16), black);
    EXPECT_EQ(pixel(41, 16), black);
    EXPECT_EQ(pixel(34, 20), black); // between the lines
    // The quad: the corner colours near the corners (two pixels in, a few hundredths of the other
    // corners mixed in), beside it the clear colour.
    auto near = [](uint32_t a, uint32_t b, int levels) {
        for (int c = 0; c < 4; ++c) {
            int d = int(a >> (8 * c) & 0xFF) - int(b >> (8 * c) & 0xFF);
            if (d > levels || d < -levels) return false;
        }
        return true;
    };
    EXPECT_TRUE(near(pixel(10, 58), rgb(255, 0, 0), 48));
    EXPECT_TRUE(near(pixel(54, 58), rgb(0, 255, 0), 48));
    EXPECT_TRUE(near(pixel(54, 38), rgb(0, 0, 255), 48));
    EXPECT_TRUE(near(pixel(10, 38), rgb(255, 255, 255), 48));
    EXPECT_EQ(pixel(4, 48), black);
    EXPECT_EQ(pixel(60, 48), black);
    EXPECT_EQ(pixel(32, 32), black);

    expectMatchesReference(fixtures(), "builder2PointsLinesTriangles.png");
}

TEST_F(GeometryBuilder2Draw, AShaderGroupDrawsItsTexture) {
    // A quad over the frame's middle through a one-layer shader binding a 2 x 2 checker (red,
    // green / blue, white) by UV set 1 of the mesh; set 0 is there but no layer reads it.
    const unsigned char texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    zuImpTexture checker;
    checker.width = checker.height = 2, checker.pixels = texels;
    checker.setName("checker");
    ASSERT_TRUE(sgb->getTextureMapPool()->addTextureMap(checker, "checker"));
    zuSmartPointer<zuImpStringId> name = zuCreate<zuImpStringId>();
    name->setString("checker");
    zuSmartPointer<zuImpDiffuseShaderChannel> layer = zuCreate<zuImpDiffuseShaderChannel>();
    layer->setTextureIdentifier(name);
    layer->setUVSetIndex(1);
    zuSmartPointer<zuImpMultiTextureShaderBuilder> shader = zuCreate<zuImpMultiTextureShaderBuilder>();
    shader->setName("checkered");
    shader->getMaterial()->setDiffuse(zuVec4f(1, 1, 1, 1));
    shader->appendChannel(layer);

    zuSmartPointer<zuImpGeometryBuilder2> b = zuCreate<zuImpGeometryBuilder2>(zuGetMemoryPool("Node"));
    b->setName("board");
    b->setRoot(sgb);
    b->setEntityCount(2);
    const std::vector<zuVec3f> corners = {
        {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    const std::vector<int> quad = {0, 1, 2, 0, 2, 3};
    zuSmartPointer<zuImpGeometryPositions> p = zuCreate<zuImpGeometryPositions>();
    b->appendModule(p);
    p->setCount(4);
    p->setPositions(0, corners.data(), 4);
    p->setIndices(0, quad.data(), 6);
    const zuVec2f unused[4] = {{0.9f, 0.9f}, {0.9f, 0.9f}, {0.9f, 0.9f}, {0.9f, 0.9f}};
    const zuVec2f uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int set = 0; set < 2; ++set) {
        zuSmartPointer<zuImpGeometryTextureCoordinates> t = zuCreate<zuImpGeometryTextureCoordinates>();
        t->setUVSetIndex(set);
        t->shareIndices(p);
        b->appendModule(t);
        t->setCount(4);
        t->setTextureCoordinates(0, set ? uv : unused, 4);
    }
    zuSmartPointer<zuImpGeometryShaderModule> shaders = zuCreate<zuImpGeometryShaderModule>();
    shaders->setWidth(3);
    b->appendModule(shaders);
    shaders->setShaderCount(1);
    shaders->setShader(0, shader);
    sgb->appendChild(b);
    b->validate();

    zuReportCapture reports;
    sgb->validate();
    zuDrawWalk walk;
    zuMatrix44f projection;
    projection.makeOrthographicProjection(-1, 1, -1, 1, -10, 10);
    walk.setCamera(zuMatrix44f(), projection);
    clearFrame();
    ASSERT_TRUE(walk.draw(sgb->getSceneInfo()->getSceneGraph(), _context));
    EXPECT_TRUE(reports.reports().empty());
    EXPECT_EQ(walk.getState().getTriangles(), 2);
    // Texel (0, 0) of the image is where u and v are 0: the quad's lower left, and so on. The
    // quad covers pixels 16 to 47, each texel a quarter of it; near a texel's centre the linear
    // filter mixes in a few levels of its neighbours.
    auto near = [](uint32_t a, uint32_t b) {
        for (int c = 0; c < 4; ++c) {
            int d = int(a >> (8 * c) & 0xFF) - int(b >> (8 * c) & 0xFF);
            if (d > 24 || d < -24) return false;
        }
        return true;
    };
    EXPECT_TRUE(near(pixel(24, 40), rgb(255, 0, 0)));
    EXPECT_TRUE(near(pixel(40, 40), rgb(0, 255, 0)));
    EXPECT_TRUE(near(pixel(24, 24), rgb(0, 0, 255)));
    EXPECT_TRUE(near(pixel(40, 24), rgb(255, 255, 255)));
    EXPECT_EQ(pixel(8, 32), rgb(0, 0, 0));
    EXPECT_EQ(pixel(32, 8), rgb(0, 0, 0));
    expectMatchesReference(fixtures(), "builder2TexturedQuad.png");
}

} // namespace
