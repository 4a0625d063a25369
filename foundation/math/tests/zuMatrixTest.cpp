/*
 * Exercises the matrix and quaternion types with points whose images can be worked out by hand,
 * and by building the same transform along two routes and comparing. Points are treated as row
 * vectors, so a translation occupies elements 12 to 14 and the left factor of a product acts
 * first; the quaternion tests hold products to that same order. Small helpers build fresh
 * translation, rotation and scale matrices, which the tests multiply together. The tests share no
 * mutable state, so they can run in any order.
 */
#include "foundation/math/zuMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

// Uses EXPECT, so a mismatch prints both vectors and the test goes on. The default tolerance suits
// values near 1; callers with larger coordinates or longer calculations pass a wider one.
void expectNear(zuVec3f a, zuVec3f b, float tol = 1e-5f) {
    EXPECT_TRUE(a.almostEqual(b, tol))
        << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

zuMatrix44f translation(float x, float y, float z) {
    zuMatrix44f m;
    m.makeTranslation({x, y, z});
    return m;
}
// Takes degrees, while the matrix call takes radians: 90 becomes about 1.5708. The axis need not
// have unit length.
zuMatrix44f rotation(float degrees, zuVec3f axis) {
    zuMatrix44f m;
    m.makeRotationRadians(degrees * kPi / 180, axis);
    return m;
}
zuMatrix44f scale(float x, float y, float z) {
    zuMatrix44f m;
    m.makeScale({x, y, z});
    return m;
}

TEST(Matrix, TranslationSitsInTheLastRowAndMovesPoints) {
    zuMatrix44f t = translation(1, 2, 3);
    EXPECT_EQ(t.m[12], 1);
    EXPECT_EQ(t.m[13], 2);
    EXPECT_EQ(t.m[14], 3);
    EXPECT_EQ(t.getTranslation(), zuVec3f(1, 2, 3));
    expectNear(zuVec3f(1, 1, 1).transformPoint(t), {2, 3, 4});
    // Vectors do not translate.
    expectNear(zuVec3f(1, 1, 1).transformVector(t), {1, 1, 1});
    // Replaces the old translation instead of adding to it: the origin lands on (-1, 0, 0), where
    // adding would give (0, 2, 3).
    t.setTranslation({-1, 0, 0});
    expectNear(t.transformPoint({0, 0, 0}), {-1, 0, 0});
}

TEST(Matrix, RotationIsCounterClockwiseAboutTheAxis) {
    struct Case {
        zuVec3f axis, in, out;
    } cases[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 5}, {1, 0, 0}, {0, 1, 0}}, // the axis is normalised
    };
    for (const Case& c : cases) expectNear(rotation(90, c.axis).transformPoint(c.in), c.out);
    zuMatrix44f r = rotation(30, {0, 0, 1});
    // Row 0 is the image of the x axis, (cos, sin, 0), so the positive sine belongs in element 1
    // and the negative one in element 4. Swapped signs would turn the rotation clockwise.
    EXPECT_NEAR(r.m[1], std::sin(30 * kPi / 180), 1e-6f);
    EXPECT_NEAR(r.m[4], -std::sin(30 * kPi / 180), 1e-6f);
    // An axis of length zero gives no direction to normalise; the result has to be the identity,
    // not a matrix of NaN.
    EXPECT_TRUE(rotation(90, {0, 0, 0}).isIdentity());
}

TEST(Matrix, ProductsApplyTheLeftMatrixFirst) {
    zuMatrix44f t = translation(5, 0, 0), r = rotation(90, {0, 1, 0});
    // Translate, then rotate about y: (5, 0, 0) ends at (0, 0, -5).
    expectNear((t * r).transformPoint({0, 0, 0}), {0, 0, -5});
    // Turning first leaves the origin in place, so only the translation shows.
    expectNear((r * t).transformPoint({0, 0, 0}), {5, 0, 0});

    // The post calls append on the right and the pre calls insert on the left. To reach the same t
    // * r, the pre chain therefore names the rotation first and the translation second.
    zuMatrix44f post;
    post.postTranslation({5, 0, 0}).postRotationRadians(kPi / 2, {0, 1, 0});
    EXPECT_TRUE(post.almostEqual(t * r, 1e-6f));
    zuMatrix44f pre = r;
    pre.preMultiply(t);
    EXPECT_TRUE(pre.almostEqual(t * r, 1e-6f));
    zuMatrix44f pre2;
    pre2.preRotationRadians(kPi / 2, {0, 1, 0}).preTranslation({5, 0, 0});
    EXPECT_TRUE(pre2.almostEqual(t * r, 1e-6f));

    zuMatrix44f s;
    s.postScale({2, 3, 4}).postTranslation({1, 1, 1});
    // (1, 1, 1) is scaled to (2, 3, 4) and then moved to (3, 4, 5); the other order would give (4,
    // 6, 8).
    expectNear(s.transformPoint({1, 1, 1}), {3, 4, 5});
    zuMatrix44f alias = t;
    // The destination is also both operands, so elements must not be overwritten while they are
    // still being read. Two moves by 5 add up to 10.
    alias.multiply(alias, alias);
    expectNear(alias.getTranslation(), {10, 0, 0});
}

TEST(Matrix, InversionRoundTrips) {
    zuMatrix44f cases[] = {
        zuMatrix44f(),
        translation(1, -2, 3),
        rotation(37, {1, 2, 3}),
        scale(2, 0.5f, -4),
        scale(0.1f, 10, 1) * rotation(-120, {0, 1, 1}) * translation(10, 20, -30),
    };
    zuMatrix44f projection;
    ASSERT_TRUE(projection.makePerspectiveProjection(1.0f, 1.5f, 0.1f, 100.0f));
    for (const zuMatrix44f& m : cases) {
        zuMatrix44f inv = m;
        ASSERT_TRUE(inv.invert());
        // Both orders are multiplied out, so the inverse has to hold on either side.
        EXPECT_TRUE((m * inv).almostEqual(zuMatrix44f(), 1e-4f));
        EXPECT_TRUE((inv * m).almostEqual(zuMatrix44f(), 1e-4f));
        // Determinants of inverses are reciprocal: scale(2, 0.5, -4) has -4 and its inverse -0.25,
        // with product 1.
        EXPECT_NEAR(m.determinant() * inv.determinant(), 1.0f, 1e-3f);
    }
    zuMatrix44f pinv;
    ASSERT_TRUE(projection.getInverse(pinv));
    zuVec3f p(0.3f, -0.2f, -7);
    // transformPoint divides by w, which a perspective matrix makes 7 for z = -7. The round trip
    // only returns p if the inverse mapping divides again.
    expectNear(projection.transformPoint(p).transformPoint(pinv), p, 1e-4f);
}

TEST(Matrix, SingularMatricesDoNotInvert) {
    zuMatrix44f flat = scale(1, 0, 1);
    zuMatrix44f before = flat;
    // The y scale of 0 makes the determinant 0. A failed invert must leave the matrix as it was,
    // which the next check compares exactly.
    EXPECT_FALSE(flat.invert());
    EXPECT_EQ(flat, before);
    zuMatrix44f zero;
    for (float& v : zero.m) v = 0;
    zuMatrix44f out;
    EXPECT_FALSE(zero.getInverse(out));
    EXPECT_TRUE(out.isIdentity());
    zuMatrix44f nan;
    // A NaN determinant compares unequal to 0, so a plain test for zero would let this matrix
    // through.
    nan.m[5] = std::nanf("");
    EXPECT_FALSE(nan.invert());
}

TEST(Matrix, DeterminantTransposeAndDifference) {
    EXPECT_FLOAT_EQ(scale(2, 3, 4).determinant(), 24);
    EXPECT_FLOAT_EQ(scale(-1, 1, 1).determinant(), -1);
    EXPECT_NEAR(rotation(33, {1, 1, 0}).determinant(), 1, 1e-6f);
    zuMatrix44f m = rotation(20, {0, 0, 1}) * translation(1, 2, 3);
    zuMatrix44f t = m.transposed();
    // Element 3 is row 0, column 3, and its mirror image is element 12, here the x translation 1.
    EXPECT_EQ(t.m[3], m.m[12]);
    EXPECT_EQ(t.transposed(), m);
    // The inverse of a rotation is its transpose.
    zuMatrix44f r = rotation(20, {0, 0, 1}), rinv = r;
    ASSERT_TRUE(rinv.invert());
    EXPECT_TRUE(rinv.almostEqual(r.transposed(), 1e-6f));
    // The difference's largest element counts negative differences too.
    zuMatrix44f d = translation(0, -0.5f, 0.25f) - zuMatrix44f();
    // Subtracting the identity leaves just 0, -0.5 and 0.25. A maximum that kept the signs would
    // answer 0.25.
    EXPECT_FLOAT_EQ(d.getMaxElement(), 0.5f);
    EXPECT_EQ((zuMatrix44f() - zuMatrix44f()).getMaxElement(), 0);
}

TEST(Matrix, OrthographicProjectionMapsTheScreenToClipSpace) {
    // The layout used for pixel-space user interfaces: y down, z from -2 to 2.
    zuMatrix44f p;
    // The arguments run left, right, bottom, top, near, far. Giving 480 as bottom and 0 as top is
    // what turns y downwards.
    ASSERT_TRUE(p.makeOrthographicProjection(0, 640, 480, 0, -2, 2));
    struct Case {
        zuVec3f in, out;
    } cases[] = {
        {{0, 0, 0}, {-1, 1, 0}},
        {{640, 480, 0}, {1, -1, 0}},
        {{320, 240, 2}, {0, 0, -1}}, // larger z is nearer
        {{320, 240, -2}, {0, 0, 1}},
    };
    for (const Case& c : cases) expectNear(p.transformPoint(c.in), c.out);
    zuMatrix44f inv;
    ASSERT_TRUE(p.getInverse(inv));
    // Undoes the mapping by hand: x is (0.5 + 1) / 2 * 640 = 480 and y is (1 - 0.5) / 2 * 480 =
    // 120. The tolerance is wider because the results are in pixels.
    expectNear(inv.transformPoint({0.5f, 0.5f, 0}), {480, 120, 0}, 1e-3f);
    zuMatrix44f before = p;
    // Left equals right, so the width to divide by is 0. The call is refused and p keeps its
    // earlier projection.
    EXPECT_FALSE(p.makeOrthographicProjection(1, 1, 0, 1, 0, 1));
    EXPECT_EQ(p, before);
}

TEST(Matrix, PerspectiveProjectionPutsNearAndFarAtTheClipLimits) {
    zuMatrix44f p;
    ASSERT_TRUE(p.makePerspectiveProjection(kPi / 2, 2.0f, 1.0f, 10.0f));
    // The view looks along negative z, so the near distance 1 is the plane z = -1.
    expectNear(p.transformPoint({0, 0, -1}), {0, 0, -1});
    expectNear(p.transformPoint({0, 0, -10}), {0, 0, 1});
    // A 90 degree vertical field of view reaches y = -z; x reaches aspect times further.
    expectNear(p.transformPoint({0, 4, -4}), {0, 1, p.transformPoint({0, 0, -4}).z});
    // With aspect 2 the right edge at depth 4 is x = 2 * 4 = 8.
    expectNear(p.transformPoint({8, 0, -4}), {1, 0, p.transformPoint({0, 0, -4}).z});
    // transform keeps the homogeneous result undivided, which exposes w as the distance in front
    // of the eye, -z = 5.
    zuVec4f clip = p.transform({0, 0, -5, 1});
    EXPECT_FLOAT_EQ(clip.w, 5);
    // Refused in turn: a near distance of 0, equal near and far, and a field of view of 0.
    EXPECT_FALSE(p.makePerspectiveProjection(1, 1, 0, 10));
    EXPECT_FALSE(p.makePerspectiveProjection(1, 1, 5, 5));
    EXPECT_FALSE(p.makePerspectiveProjection(0, 1, 1, 5));
}

TEST(Matrix, EulerRotationTurnsAboutXThenYThenZ) {
    zuMatrix44f e;
    e.makeEulerRotation({kPi / 2, kPi / 2, 0});
    // (0, 1, 0) goes to (0, 0, 1) about x, then to (1, 0, 0) about y.
    expectNear(e.transformPoint({0, 1, 0}), {1, 0, 0});
    EXPECT_TRUE(e.almostEqual(rotation(90, {1, 0, 0}) * rotation(90, {0, 1, 0}), 1e-6f));
}

TEST(Matrix, DoubleFormsAgreeWithFloat) {
    zuMatrix44d d;
    d.makeRotationRadians(0.5, {1, 0, 0});
    d.postTranslation({1, 2, 3});
    zuMatrix44f f = zuMatrix44f::convertFrom(d);
    // The helper wants degrees, so 0.5 radians is converted there and back.
    zuMatrix44f g = rotation(0.5f * 180 / kPi, {1, 0, 0}) * translation(1, 2, 3);
    EXPECT_TRUE(f.almostEqual(g, 1e-6f));
    zuMatrix44d inv = d;
    ASSERT_TRUE(inv.invert());
    // This tolerance is far below float precision (about 1e-7), so it fails if the double form
    // computes in float anywhere.
    EXPECT_TRUE((d * inv).almostEqual(zuMatrix44d(), 1e-12));
}

TEST(Quaternion, AgreesWithMatrices) {
    struct Case {
        zuVec3f axis;
        float degrees;
    } cases[] = {{{0, 0, 1}, 90}, {{1, 2, 3}, 37}, {{0, 1, 0}, 180}, {{1, 0, 0}, -170}, {{1, 1, 1}, 0}};
    for (const Case& c : cases) {
        zuQuaternionf q = zuQuaternionf::fromAxisAngle(c.axis, c.degrees * kPi / 180);
        zuMatrix44f m = rotation(c.degrees, c.axis);
        EXPECT_TRUE(q.toMatrix().almostEqual(m, 1e-5f)) << c.degrees;
        // sameRotation is used because q and -q yield one matrix, so the sign cannot be recovered.
        // The 180 degree case has w near 0, where an extraction that divides by w breaks down.
        EXPECT_TRUE(zuQuaternionf::fromMatrix(m).sameRotation(q, 1e-5f)) << c.degrees;
        zuVec3f v(0.3f, -1, 2);
        expectNear(q.rotate(v), m.transformPoint(v), 1e-5f);
    }
    // Products compose like the matrices: a then b.
    zuQuaternionf a = zuQuaternionf::fromAxisAngle({0, 0, 1}, 0.7f),
                  b = zuQuaternionf::fromAxisAngle({1, 0, 0}, -1.2f);
    EXPECT_TRUE((a * b).toMatrix().almostEqual(a.toMatrix() * b.toMatrix(), 1e-5f));
    EXPECT_TRUE((a * a.inverse()).sameRotation(zuQuaternionf(), 1e-6f));
}

TEST(Quaternion, RotationOfAScaledMatrixIgnoresTheScale) {
    zuMatrix44f m = scale(2, 3, 0.5f) * rotation(40, {0, 1, 0}) * translation(7, 8, 9);
    zuQuaternionf expected = zuQuaternionf::fromAxisAngle({0, 1, 0}, 40 * kPi / 180);
    // The rows have lengths 2, 3 and 0.5, which must be divided out before a quaternion is read
    // from them.
    EXPECT_TRUE(m.getRotation().sameRotation(expected, 1e-5f));

    zuVec3f t, s;
    zuQuaternionf r;
    ASSERT_TRUE(m.decompose(t, r, s));
    expectNear(t, {7, 8, 9});
    expectNear(s, {2, 3, 0.5f});
    EXPECT_TRUE(r.sameRotation(expected, 1e-5f));
    zuMatrix44f back;
    // compose applies scale, then rotation, then translation, the order in which m was built.
    back.compose(t, r, s);
    EXPECT_TRUE(back.almostEqual(m, 1e-5f));

    // A mirror keeps its sign in the scale, and composing gives the matrix back.
    zuMatrix44f mirror = scale(-1, 1, 1) * rotation(30, {0, 0, 1});
    ASSERT_TRUE(mirror.decompose(t, r, s));
    // A quaternion cannot express a mirror, so the negative determinant has to show up as a
    // negative x scale.
    EXPECT_LT(s.x, 0);
    back.compose(t, r, s);
    EXPECT_TRUE(back.almostEqual(mirror, 1e-5f));

    zuVec3f keep(1, 1, 1);
    // With a y scale of 0 that row has no direction left. decompose answers false and must not
    // write the scale it was given.
    EXPECT_FALSE(scale(1, 0, 1).decompose(t, r, keep));
    EXPECT_EQ(keep, zuVec3f(1, 1, 1));
}

TEST(Quaternion, SlerpFollowsTheShorterArcAtConstantSpeed) {
    zuQuaternionf a, b = zuQuaternionf::fromAxisAngle({0, 0, 1}, kPi / 2);
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        zuQuaternionf q = zuQuaternionf::slerp(a, b, t);
        // Constant speed means the angle is t times 90 degrees, for example 22.5 at t = 0.25.
        EXPECT_TRUE(q.sameRotation(zuQuaternionf::fromAxisAngle({0, 0, 1}, t * kPi / 2), 1e-5f)) << t;
    }
    // -b is the same rotation; the interpolation must not go the long way round.
    zuQuaternionf nb(-b.x, -b.y, -b.z, -b.w);
    EXPECT_TRUE(zuQuaternionf::slerp(a, nb, 0.5f)
                    .sameRotation(zuQuaternionf::fromAxisAngle({0, 0, 1}, kPi / 4), 1e-5f));
    // nlerp is compared at the midpoint, where symmetry makes it agree with slerp; elsewhere the
    // two run at different speeds.
    EXPECT_TRUE(zuQuaternionf::nlerp(a, nb, 0.5f)
                    .sameRotation(zuQuaternionf::fromAxisAngle({0, 0, 1}, kPi / 4), 1e-5f));
    // Nearly equal keys do not divide by a vanishing sine.
    zuQuaternionf c = zuQuaternionf::fromAxisAngle({0, 0, 1}, 1e-4f);
    // The w of c, cos(5e-5), rounds to 1 in float, so an angle taken from the dot product of the
    // keys is 0 and so is its sine.
    zuQuaternionf mid = zuQuaternionf::slerp(a, c, 0.5f);
    EXPECT_TRUE(std::isfinite(mid.w));
    EXPECT_NEAR(mid.length(), 1, 1e-6f);

    zuVec3f axis;
    float angle;
    b.getAxisAngle(axis, angle);
    expectNear(axis, {0, 0, 1});
    EXPECT_NEAR(angle, kPi / 2, 1e-6f);
}

} // namespace
