// Planar shadows: where a caster's points land on the receiver's plane.
#include "foundation/sg/zuPlanarShadowShader.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Extends the point with w = 1 so that the matrix's translation and perspective terms act on it,
// then divides by the resulting w. For a lamp, w varies from point to point, so x, y and z are no
// position until that division.
zuVec3f flatten(const zuMatrix44f& m, zuVec3f p) {
    zuVec4f h = m.transform(zuVec4f(p, 1));
    EXPECT_GT(h.w, 0) << "a caster between light and plane keeps a positive w";
    return {h.x / h.w, h.y / h.w, h.z / h.w};
}

TEST(PlanarShadows, CasterPointsLandOnThePlaneAlongTheLight) {
    struct Case {
        // A plane (a, b, c, d) holds the points with ax + by + cz + d = 0, so {0, 1, 0, -1} is y =
        // 1. A light with w = 0 is a direction towards the sun; with w = 1 it is a lamp's
        // position.
        const char* what;
        zuVec4f plane, light;
        zuVec3f caster, shadow;
    };
    // For the raised floor, the ray from the lamp (0, 11, 0) to the caster (1, 6, 0) drops 5 while
    // moving 1 in x; another drop of 5 reaches y = 1 at x = 2.
    const Case cases[] = {
        {"sun straight above the ground", {0, 1, 0, 0}, {0, 1, 0, 0}, {3, 2, -1}, {3, 0, -1}},
        {"sun at 45 degrees", {0, 1, 0, 0}, {1, 1, 0, 0}, {0, 2, 0}, {-2, 0, 0}},
        {"lamp above a raised floor", {0, 1, 0, -1}, {0, 11, 0, 1}, {1, 6, 0}, {2, 1, 0}},
        {"a plane whose normal is not of unit length", {0, 4, 0, -4}, {0, 11, 0, 1}, {1, 6, 0}, {2, 1, 0}},
        {"lamp under a ceiling facing down", {0, -1, 0, 5}, {0, 0, 0, 1}, {1, 2.5f, 0}, {2, 5, 0}},
        {"lamp under a ceiling facing up", {0, 1, 0, -5}, {0, 0, 0, 1}, {1, 2.5f, 0}, {2, 5, 0}},
        {"a wall lit sideways", {1, 0, 0, 2}, {1, 0, 0, 0}, {4, 1, 1}, {-2, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zuMatrix44f m;
        ASSERT_TRUE(zuPlanarShadowShader::makeShadowMatrix(c.plane, c.light, m));
        EXPECT_TRUE(flatten(m, c.caster).almostEqual(c.shadow, 1e-5f));
        // A point already on the plane stays where it is.
        EXPECT_TRUE(flatten(m, c.shadow).almostEqual(c.shadow, 1e-5f));
    }
}

TEST(PlanarShadows, NoShadowWithoutAPlaneOrAcrossIt) {
    struct Case {
        const char* what;
        zuVec4f plane, light;
    };
    // For the lamp at (3, 0, 2), plane and light multiply out to 0·3 + 1·0 + 0·2 + 0·1 = 0, as
    // they do for the parallel sun. In the last case 1e30 · 1e30 is 1e60, past a float's range of
    // about 3.4e38.
    const Case cases[] = {
        {"a plane without a normal", {0, 0, 0, 1}, {0, 1, 0, 0}},
        {"a sun parallel to the plane", {0, 1, 0, 0}, {1, 0, 0, 0}},
        {"a lamp on the plane", {0, 1, 0, 0}, {3, 0, 2, 1}},
        {"a plane that is not a number", {kNaN, 1, 0, 0}, {0, 1, 0, 0}},
        {"a light that is not a number", {0, 1, 0, 0}, {0, kNaN, 0, 1}},
        {"no light at all", {0, 1, 0, 0}, {0, 0, 0, 0}},
        {"values beyond floats once multiplied", {0, 1e30f, 0, 0}, {0, 1e30f, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zuMatrix44f m;
        // A recognisable translation goes in first, so a failing call that wrote to the matrix
        // would show.
        m.setTranslation({7, 7, 7});
        EXPECT_FALSE(zuPlanarShadowShader::makeShadowMatrix(c.plane, c.light, m));
        EXPECT_EQ(m.getTranslation(), zuVec3f(7, 7, 7)) << "left untouched";
    }
}

} // namespace
