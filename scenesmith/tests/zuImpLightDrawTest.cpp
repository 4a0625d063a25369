// Lights built by the light builders, drawn: the scene builder's light states light the meshes
// that the light lists say, offscreen. The camera is orthographic over -1..1 looking down -z on
// 64 x 64 pixels; the host forces lighting on, as the meshes carry no lighting state of their own.
#include "fixtures/zuSceneBuilderFixture.h"

#include "foundation/attrs/zuRenderStateAttr.h"
#include "foundation/gfx/tests/fixtures/zuOffscreenTest.h"
#include "foundation/sg/zuDrawWalk.h"
#include "scenesmith/geometry/zuImpGeometryBuilder.h"
#include "scenesmith/rig/zuImpLightBuilder.h"

#include <cmath>

namespace {

class LightDrawing : public zuOffscreenTest {
protected:
    void SetUp() override {
        open(&scenesmith_arkRegister);
        sgb = zuCreate<zuImpSceneGraphBuilder>();
        zuMatrix44f projection;
        projection.makeOrthographicProjection(-1, 1, -1, 1, -10, 10);
        walk.setCamera(zuMatrix44f(), projection);
        lighting = zuCreate<zuLightingStateAttr>(zuGetMemoryPool("Attribute"));
        lighting->setEnable(true);
        walk.getState().setOverride(lighting->getDrawSlot(), lighting);
    }
    template <class T> zuSmartPointer<T> make(const char* name) {
        zuSmartPointer<T> b = zuCreate<T>(zuGetMemoryPool("Node"));
        b->setName(name);
        b->setRoot(sgb);
        return b;
    }
    // A mesh over x0..x1, y -0.9..0.9 at z = 0 facing the camera, finely gridded (lights are
    // reckoned at the vertices), answering light lists to `name`.
    zuSmartPointer<zuImpGeometryBuilder> mesh(const char* name, float x0, float x1) {
        auto g = make<zuImpGeometryBuilder>(name);
        const int cells = 12, side = cells + 1;
        g->setVerticesCount(side * side);
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i)
                g->setVertex(j * side + i,
                             zuVec3f(x0 + (x1 - x0) * float(i) / cells, -0.9f + 1.8f * float(j) / cells, 0));
        g->setNormalCount(1);
        g->setNormal(0, zuVec3f(0, 0, 1));
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) {
                const int a = j * side + i, b = a + 1, c = a + side + 1, d = a + side;
                const int corners[2][3] = {{a, b, c}, {a, c, d}};
                for (const auto& t : corners) {
                    zuSmartPointer<zuImpTriangle> tri = zuCreate<zuImpTriangle>(zuGetMemoryPool("Geometry"));
                    tri->setPointIndices(t[0], t[1], t[2]);
                    tri->setNormalIndices(0, 0, 0);
                    g->addTriangle(tri);
                }
            }
        zuSmartPointer<zuImpStringId> id = zuCreate<zuImpStringId>();
        id->setString(name);
        g->setLightIdentifier(id);
        return g;
    }
    uint32_t at(float x, float y) {
        return pixel(int(std::floor((x + 1) * 32)), int(std::floor((1 - y) * 32)));
    }

    zuReportCapture _capture;
    zuSmartPointer<zuImpSceneGraphBuilder> sgb;
    zuSmartPointer<zuLightingStateAttr> lighting;
    zuDrawWalk walk;
};

TEST_F(LightDrawing, AnExcludedSpotLeavesItsMeshToTheSun) {
    auto left = mesh("left", -0.9f, -0.1f);
    auto right = mesh("right", 0.1f, 0.9f);
    auto sun = make<zuImpLightBuilder>("sun");
    sun->setType(zuImpLightBuilder::kDirectional);
    sun->setDirection({0, 0, -1});
    sun->listAll();
    sun->setDiffuse({0, 1, 0, 1});
    auto spot = make<zuImpLightBuilder>("spot");
    spot->setType(zuImpLightBuilder::kSpot);
    spot->setPosition({0, 0, 2});
    spot->setDirection({0, 0, -1});
    spot->setCutOff(60);
    spot->setDiffuse({1, 0, 0, 1});
    spot->listExclude();
    spot->addNode(right->getLightIdentifier());
    for (zuImpTreeBuilder* b : std::initializer_list<zuImpTreeBuilder*>{sun, spot, left, right})
        sgb->appendChild(b);
    for (zuImpTreeBuilder* b : std::initializer_list<zuImpTreeBuilder*>{sun, spot, left, right})
        b->validate();
    sgb->validate();
    ASSERT_TRUE(_capture.reports().empty()) << testing::PrintToString(_capture.reports());

    clearFrame();
    ASSERT_TRUE(walk.draw(sgb->getNode(), _context));
    // A green sun and a red spot on GL's default material: the sun gives green 0.04 + 0.8 to both
    // meshes, the spot red 0.04 + 0.8 cos(angle) to the left one only.
    auto channel = [](uint32_t p, int c) { return int(p >> (8 * c) & 0xFF); };
    for (float y : {-0.5f, 0.0f, 0.5f}) {
        const uint32_t l = at(-0.5f, y), r = at(0.5f, y);
        EXPECT_GT(channel(l, 0), 195) << y;
        EXPECT_NEAR(channel(r, 0), 10, 4) << y << ": the spot is excluded here";
        for (uint32_t p : {l, r}) {
            EXPECT_NEAR(channel(p, 1), 214, 4) << y;
            EXPECT_NEAR(channel(p, 2), 10, 4) << y;
        }
    }
    EXPECT_EQ(at(0, 0), rgb(0, 0, 0)) << "between the meshes";
}

} // namespace
