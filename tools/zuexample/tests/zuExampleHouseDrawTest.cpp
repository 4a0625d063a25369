// The example's house drawn offscreen through the walk: both layers of its shaders show, the base
// texture times the light map texel for texel, on the one-pass road and the one-pass-per-layer road
// alike, and the whole house looks as its reference image (fixtures/house.png, made by this test
// with ZU_UPDATE_REFERENCES set and checked by eye: bricks and tiles, the light map's darker foot
// along the walls, the lit right roof face).
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/core/zuPluginHelper.h"
#include "foundation/gfx/tests/fixtures/zuOffscreenTest.h"
#include "foundation/sg/zuDrawWalk.h"
#include "foundation/sg/zuIterateGraph.h"
#include "foundation/sg/zuMultiTextureShader.h"
#include "scenesmith/scenesmithLibrary.h"
#include "tools/zuexample/zuExampleHouse.h"
#include "tools/zuexample/zuHouseTextures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kSide = 128;

class HouseDraw : public zuOffscreenTest {
protected:
    void SetUp() override {
        open(&scenesmith_arkRegister, kSide, kSide);
        scene = zuCreate<zuImpSceneGraphBuilder>();
        house = zuExampleHouseMesh(scene);
        scene->appendChild(house);
        textures =
            zuExampleHouseTextures(scene, zuPluginHelper::getExecutableDirectory() + "/zuexample-fixtures");
        house->validate();
        scene->validate();
        zuForEachNode(house->getNode(), [this](zuNode* n) {
            if (auto* s = zuCast<zuMultiTextureShader>(n)) layered.push_back(s);
        });
    }
    void drawHouse() {
        clearFrame();
        ASSERT_TRUE(walk.draw(house->getNode(), _context));
    }
    void setMultiPass(bool on) {
        for (zuMultiTextureShader* s : layered) s->setMultiPass(on);
    }

    zuReportCapture _capture;
    zuSmartPointer<zuImpSceneGraphBuilder> scene;
    zuSmartPointer<zuImpGeometryBuilder> house;
    std::string textures;
    std::vector<zuMultiTextureShader*> layered;
    zuDrawWalk walk;
};

TEST_F(HouseDraw, TheFrontWallShowsItsBricksTimesItsLightMap) {
    ASSERT_EQ(textures,
              "wall 64x64 from zuexample-fixtures/houseWall.png, roof 32x16 from raw pixels, light map "
              "64x32 from raw pixels (3 registered)");
    ASSERT_EQ(layered.size(), 2u) << "walls and roof, two layers each";
    EXPECT_EQ(layered[0]->getPassCount(), 2);
    EXPECT_TRUE(_capture.reports().empty()) << testing::PrintToString(_capture.reports());

    // The front wall (z = 3) face-on: x from -1 to 0.5 and y from 0 to 1.5 metres fill the view,
    // so a wall texel (a metre has 64 each way) covers 1.33 pixels: magnified.
    const float x0 = -1.0f, y0 = 0.0f, extent = 1.5f;
    zuMatrix44f view, projection;
    view.makeTranslation(zuVec3f(-(x0 + extent / 2), -(y0 + extent / 2), -10));
    projection.makeOrthographicProjection(-extent / 2, extent / 2, -extent / 2, extent / 2, 1, 20);
    walk.setCamera(view, projection);

    const std::vector<unsigned char> wall = zuHouseWallPixels();
    int lw = 0, lh = 0;
    const std::vector<unsigned char> light = zuHouseLightMapPixels(lw, lh);
    auto wallTexel = [&](int x, int y, int c) {
        return int(wall[(size_t(y) * 64 + size_t(x)) * 3 + size_t(c)]);
    };
    auto uniformWall = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                for (int c = 0; c < 3; ++c)
                    if (x + dx < 0 || x + dx > 63 || y + dy < 0 || y + dy > 63 ||
                        wallTexel(x + dx, y + dy, c) != wallTexel(x, y, c))
                        return false;
        return true;
    };
    // Where each layer is even around a texel, the pixel over it is the product of the two.
    struct Sample {
        int px, py;
        uint32_t expected;
    };
    std::vector<Sample> samples;
    int foot = 0, above = 0;
    for (int metreU = 1; metreU <= 2; ++metreU)
        for (int metreV = 0; metreV <= 1; ++metreV)
            for (int ty = 2; ty < 62; ty += 3)
                for (int tx = 2; tx < 62; tx += 3) {
                    const float u = float(metreU) + (float(tx) + 0.5f) / 64,
                                v = float(metreV) + (float(ty) + 0.5f) / 64;
                    const float x = u - 2, y = v; // stone coordinates are metres along the wall
                    if (x < x0 + 0.05f || x > x0 + extent - 0.05f || y > y0 + extent - 0.05f) continue;
                    if (!uniformWall(tx, ty)) continue;
                    // The front wall's atlas cell: u from 0.25 to 0.5 across, v from 0 to 0.5 up.
                    const float lu = (0.25f + 0.25f * (x + 2) / 4) * float(lw), lv = 0.5f * y / 3 * float(lh);
                    const int lx = int(lu), ly = int(lv);
                    const int level = light[size_t(ly) * size_t(lw) + size_t(lx)];
                    // Away from the light map's own texel edges (it is filtered linearly).
                    if (std::fabs(lv - float(ly) - 0.5f) > 0.25f) continue;
                    if (light[size_t(ly == 0 ? 1 : ly - 1) * size_t(lw) + size_t(lx)] != level ||
                        light[size_t(ly + 1) * size_t(lw) + size_t(lx)] != level)
                        continue;
                    (ly % 16 < 4 ? foot : above)++;
                    unsigned product[3];
                    for (int c = 0; c < 3; ++c)
                        product[c] = unsigned((wallTexel(tx, ty, c) * level + 127) / 255);
                    samples.push_back({int((x - x0) / extent * kSide),
                                       int((y0 + extent - y) / extent * kSide),
                                       rgb(product[0], product[1], product[2])});
                }
    ASSERT_GE(foot, 5);
    ASSERT_GE(above, 5);
    for (bool passes : {false, true}) {
        setMultiPass(passes);
        drawHouse();
        zuSmartPointer<zuImage> frame = readBack();
        int misses = 0;
        for (const Sample& s : samples) {
            const uint32_t got = frame->getPixelRGBA(s.px, s.py);
            bool close = true;
            for (int c = 0; c < 3; ++c)
                close =
                    close && std::abs(int(got >> (8 * c) & 0xFF) - int(s.expected >> (8 * c) & 0xFF)) <= 3;
            if (!close && misses++ < 5)
                ADD_FAILURE() << (passes ? "passes" : "one pass") << ": pixel (" << s.px << ", " << s.py
                              << ") is " << std::hex << got << ", the layers make " << s.expected;
        }
        EXPECT_EQ(misses, 0) << "of " << samples.size();
    }
}

TEST_F(HouseDraw, TheWholeHouseLooksAsItsReference) {
    // From the front right, a little above the eaves, looking at the middle of the house.
    zuMatrix44f pitch, yaw, place, projection;
    pitch.makeRotationRadians(-0.22f, zuVec3f(1, 0, 0));
    yaw.makeRotationRadians(0.53f, zuVec3f(0, 1, 0));
    place = pitch * yaw;
    place.setTranslation(zuVec3f(7, 5, 12));
    zuMatrix44f view = place;
    ASSERT_TRUE(view.invert());
    projection.makePerspectiveProjection(40.0f * 3.14159265f / 180, 1, 1, 100);
    walk.setCamera(view, projection);
    drawHouse();
    expectMatchesReference(ZU_EXAMPLE_TEST_FIXTURES, "house.png");
    // The same through one pass per layer.
    setMultiPass(true);
    drawHouse();
    expectMatchesReference(ZU_EXAMPLE_TEST_FIXTURES, "house.png");
}

} // namespace
