/*
 * Checks the conversion of six cube faces into one sphere map, the picture of a mirrored ball seen
 * from the front. Each face has a single value, so a pixel's value tells which face it was taken
 * from. The tests look up chosen places on the ball, then check that bad arguments are refused
 * without a write to the output.
 */
#include "foundation/sg/zuEnvironmentMapShader2.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Six faces of one colour each (one byte per channel, `bpp` channels of the same value).
struct SolidCube {
    // The face pointers lead into this object's own vectors, so a copied cube would still point at
    // the arrays of the one it was copied from.
    SolidCube(int side, int bpp) : side(side), bpp(bpp) {
        for (int f = 0; f < 6; ++f) {
            data[f].assign(size_t(side) * side * bpp, static_cast<uint8_t>(kValue[f]));
            faces[f] = data[f].data();
        }
    }
    static constexpr int kValue[6] = {10, 20, 30, 40, 50, 60}; // left right down up back front
    int side, bpp;
    std::vector<uint8_t> data[6];
    const uint8_t* faces[6];
};

// At (0.7, 0) the ball's normal is about (0.7, 0, 0.71), which reflects the view almost exactly to
// the right. At the centre it reflects straight back, and close to the rim it barely bends the
// view, hence the face ahead.
TEST(SphereMap, EachPartOfTheBallShowsTheFaceItReflects) {
    for (int bpp : {1, 3, 4}) {
        SCOPED_TRACE(bpp);
        const int n = 64;
        SolidCube cube(n, bpp);
        // 0xEE is 238, which no face holds, so a pixel left unwritten cannot pass for a face.
        std::vector<uint8_t> out(size_t(n) * n * bpp, 0xEE);
        ASSERT_TRUE(zuEnvironmentMapShader2::GenerateSphereMapData(n, n, bpp, cube.faces, out.data()));
        auto at = [&](float x, float y) { // x right, y up, both in -1..1
            // Row 0 is the top, so y is flipped. For (0.7, 0) and n = 64 this gives column 54, row
            // 32. Both coordinates must stay inside the open range, since x = 1 would already give
            // column 64. The last channel is read, to notice a writer that fills only the first.
            int i = static_cast<int>((x + 1) * 0.5f * n), j = static_cast<int>((1 - y) * 0.5f * n);
            return static_cast<int>(out[(size_t(j) * n + size_t(i)) * bpp + size_t(bpp - 1)]);
        };
        struct Where {
            const char* what;
            float x, y;
            int value;
        } where[] = {
            {"centre: behind the viewer", 0, 0, 50},
            {"right", 0.7f, 0, 20},
            {"left", -0.7f, 0, 10},
            {"top", 0, 0.7f, 40},
            {"bottom", 0, -0.7f, 30},
            {"near the rim: ahead", 0.98f, 0.05f, 60},
            {"outside the ball: ahead", 0.98f, 0.98f, 60},
            {"the corner pixel", -0.999f, 0.999f, 60},
        };
        for (const Where& w : where) EXPECT_EQ(at(w.x, w.y), w.value) << w.what;
    }
}

TEST(SphereMap, BadArgumentsTouchNothing) {
    SolidCube cube(4, 1);
    std::vector<uint8_t> out(16, 0xEE);
    const uint8_t* missing[6] = {cube.faces[0], cube.faces[1], nullptr,
                                 cube.faces[3], cube.faces[4], cube.faces[5]};
    EXPECT_FALSE(zuEnvironmentMapShader2::GenerateSphereMapData(4, 4, 1, missing, out.data()));
    EXPECT_FALSE(zuEnvironmentMapShader2::GenerateSphereMapData(0, 4, 1, cube.faces, out.data()));
    EXPECT_FALSE(zuEnvironmentMapShader2::GenerateSphereMapData(4, 4, 0, cube.faces, out.data()));
    EXPECT_FALSE(zuEnvironmentMapShader2::GenerateSphereMapData(4, 4, 1, nullptr, out.data()));
    EXPECT_FALSE(zuEnvironmentMapShader2::GenerateSphereMapData(4, 4, 1, cube.faces, nullptr));
    // One comparison after all five calls covers them together, since they share the buffer.
    EXPECT_EQ(out, std::vector<uint8_t>(16, 0xEE));
    // The smallest map: one pixel, the centre.
    uint8_t one = 0;
    SolidCube tiny(1, 1);
    EXPECT_TRUE(zuEnvironmentMapShader2::GenerateSphereMapData(1, 1, 1, tiny.faces, &one));
    EXPECT_EQ(one, 50);
}

} // namespace
