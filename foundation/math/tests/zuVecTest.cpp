/*
 * Checks vector arithmetic, comparison and colour packing, then interpolation and the reflected
 * list types built on the vectors, quaternions and matrices. Inputs are small numbers with results
 * known by hand, so many checks compare exactly and a tolerance appears where rounding enters. The
 * tests that look up an enum or a type by name call zuMath_arkRegister first; since more than one
 * does so, the call has to bear repetition within one process.
 */
#include "foundation/math/zuInterpolation.h"
#include "foundation/math/zuMath.h"
#include "foundation/math/zuVecList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

TEST(Vector, ArithmeticIsComponentWise) {
    zuVec3f a(1, 2, 3), b(4, 5, 6);
    EXPECT_EQ(a + b, zuVec3f(5, 7, 9));
    EXPECT_EQ(b - a, zuVec3f(3, 3, 3));
    EXPECT_EQ(a * b, zuVec3f(4, 10, 18));
    EXPECT_EQ(b / a, zuVec3f(4, 2.5f, 2));
    EXPECT_EQ(a * 2.0f, zuVec3f(2, 4, 6));
    EXPECT_EQ(-a, zuVec3f(-1, -2, -3));
    EXPECT_FLOAT_EQ(a.dot(b), 32);
    EXPECT_EQ(zuVec3f::unitX().cross(zuVec3f::unitY()), zuVec3f::unitZ());
    EXPECT_EQ(zuVec3f::minimum(a, {0, 9, 3}), zuVec3f(0, 2, 3));
    EXPECT_EQ(zuVec3f::maximum(a, {0, 9, 3}), zuVec3f(1, 9, 3));
    // The in-place forms change c step by step: (5, 7, 9), then (4, 6, 8), then half of that.
    zuVec3f c = a;
    c.add(b);
    c.subtract({1, 1, 1});
    c.scale(0.5f);
    EXPECT_EQ(c, zuVec3f(2, 3, 4));
    zuVec2f uv(3, 4);
    EXPECT_EQ(uv / zuVec2f(2, 8), zuVec2f(1.5f, 0.5f));
    EXPECT_FLOAT_EQ(uv.length(), 5);
    EXPECT_EQ(zuVec4f(1, 2, 3, 4).xyz(), a);
}

TEST(Vector, NormalizeAnswersTheLengthAndLeavesZeroAlone) {
    zuVec3f v(3, 0, 4);
    EXPECT_FLOAT_EQ(v.normalize(), 5);
    EXPECT_FLOAT_EQ(v.length(), 1);
    EXPECT_EQ(v, zuVec3f(0.6f, 0, 0.8f));
    zuVec3f zero;
    // A zero vector answers length 0 and stays zero; dividing by that length would fill it with
    // NaN.
    EXPECT_EQ(zero.normalize(), 0);
    EXPECT_EQ(zero, zuVec3f());
    EXPECT_FLOAT_EQ(zuVec3f(1, 1, 1).lengthSquared(), 3);
}

TEST(Vector, ExactAndTolerantComparisons) {
    zuVec3f a(1, 2, 3);
    EXPECT_EQ(a, zuVec3f(1, 2, 3));
    EXPECT_NE(a, zuVec3f(1, 2, 3.0001f));
    zuVec3f n(std::nanf(""), 0, 0);
    // NaN differs from itself, so != has to be true even for the same object, which rules out
    // comparing the raw bytes.
    EXPECT_NE(n, n);
    EXPECT_TRUE(a.almostEqual({1.001f, 1.999f, 3}, 0.01f));
    EXPECT_FALSE(a.almostEqual({1.1f, 2, 3}, 0.01f));
    // Even a tolerance of 1 does not accept NaN, so a broken result cannot pass a tolerant check.
    EXPECT_FALSE(n.almostEqual(n, 1));
    EXPECT_TRUE(zuVec4d(1, 2, 3, 4).almostEqual({1, 2, 3, 4 + 1e-12}, 1e-9));
}

TEST(Vector, PackColorLayouts) {
    struct Case {
        zuVec4f colour;
        unsigned char bytes[4];
    } cases[] = {
        {{1, 0, 0, 1}, {255, 0, 0, 255}},
        {{0, 0.5f, 1, 0}, {0, 128, 255, 0}},
        {{-1, 2, std::nanf(""), 0.2f}, {0, 255, 0, 51}}, // clamped; NaN counts as 0
    };
    for (const Case& c : cases) {
        // The default layout is defined by bytes in memory, red first, hence the copy into an
        // array. Channels round to nearest: 0.5 * 255 = 127.5 becomes 128, and 0.2 gives 51.
        uint32_t v = c.colour.packColor();
        unsigned char mem[4];
        std::memcpy(mem, &v, 4);
        EXPECT_EQ(std::memcmp(mem, c.bytes, 4), 0)
            << int(mem[0]) << " " << int(mem[1]) << " " << int(mem[2]) << " " << int(mem[3]);
        // This layout is defined by the integer's value instead, so shifts and masks test it:
        // opaque red is 0xff0000ff.
        uint32_t p = c.colour.packColor(ZU_COLOR_FORMAT_RGBA_PACKED);
        EXPECT_EQ(p & 0xff, c.bytes[3]); // alpha in the lowest byte
        EXPECT_EQ(p >> 24, c.bytes[0]);
        EXPECT_EQ(zuVec4f::unpackColor(p, ZU_COLOR_FORMAT_RGBA_PACKED), zuVec4f::unpackColor(v));
    }
    // Rounding to 8 bits moves a channel by at most half a step of 1/255, which is the tolerance.
    EXPECT_TRUE(zuVec4f::unpackColor(zuVec4f(0.2f, 0.4f, 0.6f, 0.8f).packColor())
                    .almostEqual({0.2f, 0.4f, 0.6f, 0.8f}, 0.5f / 255));
}

TEST(Interpolation, LerpAndBezierMeetTheirEnds) {
    zuVec3f a(0, 0, 0), b(2, 4, 6);
    EXPECT_EQ(zuLerp(a, b, 0.5f), zuVec3f(1, 2, 3));
    zuVec3f p1(0, 3, 0), p2(3, 3, 0);
    // The ends are compared exactly, so neighbouring segments that share a key meet without a gap.
    EXPECT_EQ(zuBezier(a, p1, p2, b, 0.0f), a);
    EXPECT_EQ(zuBezier(a, p1, p2, b, 1.0f), b);
    // Control points on the straight line at thirds give a straight, evenly paced segment.
    zuVec3f m = zuBezier(a, b / 3.0f, b * (2.0f / 3), b, 0.25f);
    EXPECT_TRUE(m.almostEqual(b * 0.25f, 1e-5f));

    zuMath_arkRegister();
    zuMetaEnum* e = zuMetaEnum::findMetaEnum("ZU_MATH_INTERPOLATION");
    ASSERT_NE(e, nullptr);
    // Starts at a value the enum entry does not have, so a lookup that succeeds without writing v
    // is caught.
    int v = -1;
    EXPECT_TRUE(e->getValue("ZU_MATH_INTERPOLATION_BEZIER", v));
    EXPECT_EQ(v, 2);
    EXPECT_STREQ(e->getName(1), "ZU_MATH_INTERPOLATION_LINEAR");
    EXPECT_STREQ(e->getName(3), "ZU_MATH_INTERPOLATION_SLERP");
}

TEST(VectorLists, AreReflectedArraysOfTheirElements) {
    zuMath_arkRegister();
    zuSmartPointer<zuVec3fList> l = zuCreate<zuVec3fList>();
    // Creates two zero elements. The set fills index 1 and the append becomes index 2, leaving
    // index 0 at its default.
    l->setCount(2);
    l->set(1, {1, 2, 3});
    l->append({4, 5, 6});
    ASSERT_EQ(l->getCount(), 3u);
    EXPECT_EQ(l->get(0), zuVec3f());
    // Elements are contiguous, three floats each.
    EXPECT_EQ(l->data()[2].z, 6);
    // Float 5 is the z of element 1 (floats 3 to 5), which holds only if there is no padding
    // between elements.
    EXPECT_EQ(reinterpret_cast<const float*>(l->data())[5], 3);
    const zuMetaField* e = l->getElementField();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getKind(), zuFieldKind::Vec3f);
    EXPECT_EQ(zuMetaObject::findType("zuVec3fList"), zuVec3fList::getClassMeta());

    zuSmartPointer<zuQuaternionfList> q = zuCreate<zuQuaternionfList>();
    // Quaternions are reflected as four-float vectors, not as a kind of their own.
    EXPECT_EQ(q->getElementField()->getKind(), zuFieldKind::Vec4f);
    zuSmartPointer<zuMatrix44fList> m = zuCreate<zuMatrix44fList>();
    EXPECT_EQ(m->getElementField()->getKind(), zuFieldKind::Matrix44f);
    // Copies are values.
    zuSmartPointer<zuObject> copy = l->createCopy();
    auto* lc = zuCast<zuVec3fList>(copy.get());
    ASSERT_NE(lc, nullptr);
    // Writing to the copy must leave l unchanged, which shows that the two do not share storage.
    lc->set(0, {9, 9, 9});
    EXPECT_EQ(l->get(0), zuVec3f());
    EXPECT_EQ(lc->get(2), zuVec3f(4, 5, 6));

    zuSmartPointer<zuVec3fListList> uvSets = zuCreate<zuVec3fListList>();
    uvSets->setCount(2);
    // Growing a list of lists adds null entries, not empty lists, so a reader has to check before
    // use.
    EXPECT_EQ(uvSets->get(1), nullptr);
    uvSets->set(1, l);
    // One reference is held by the variable l and one by the entry in uvSets; the copy made above
    // holds none.
    EXPECT_EQ(l->getRefCount(), 2);
}

} // namespace
