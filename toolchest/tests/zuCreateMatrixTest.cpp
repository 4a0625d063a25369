#include "toolchest/convert/zuCreateMatrix.h"

#include "foundation/math/zuAABox.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Tovi::Utils;

namespace {

constexpr float kDeg = static_cast<float>(90 * 0.01745329238474369);

zuMatrix44f expected(std::initializer_list<std::function<void(zuMatrix44f&)>> steps) {
    zuMatrix44f m;
    for (const auto& s : steps) s(m);
    return m;
}

TEST(CreateMatrix, AppendsTokensInOrder) {
    zuMatrix44f m;
    EXPECT_EQ(zuCreateMatrix(m, nullptr, "Tx5 Ry90"), 2);
    zuMatrix44f e;
    e.postTranslation(zuVec3f(5, 0, 0));
    e.postRotationRadians(kDeg, zuVec3f(0, 1, 0));
    EXPECT_TRUE(m.almostEqual(e, 1e-6f));
    // The translation applies first, then the rotation turns (5, 0, 0) about y.
    EXPECT_TRUE(m.transformPoint(zuVec3f(0, 0, 0)).almostEqual(zuVec3f(0, 0, -5), 1e-5f));
}

TEST(CreateMatrix, TokensWithoutABox) {
    struct Case {
        const char* text;
        int applied;
        zuMatrix44f matrix;
    };
    zuMatrix44f identity;
    const Case cases[] = {
        {"Qx5", 0, identity},
        {"", 0, identity},
        {"origin normalize", 0, identity}, // both need a box
        {"Rw45", 0, identity},             // no such axis
        {"R<0,0,0>45", 0, identity},       // a zero axis cannot be normalised
        {"Su0", 0, identity},              // scaling by zero would be singular
        {"T<1,2", 0, identity},            // unclosed vector
        {"tu2", 1, expected({[](zuMatrix44f& m) { m.postTranslation(zuVec3f(2, 2, 2)); }})},
        {"T<1,2,3>2", 1, expected({[](zuMatrix44f& m) { m.postTranslation(zuVec3f(2, 4, 6)); }})},
        {"TzW3", 1,
         expected({[](zuMatrix44f& m) { m.postTranslation(zuVec3f(0, 0, 3)); }})}, // no box: unit 1
        {"Su2", 1, expected({[](zuMatrix44f& m) { m.postScale(zuVec3f(0.5f, 0.5f, 0.5f)); }})},
        {"sx4", 1, expected({[](zuMatrix44f& m) { m.postScale(zuVec3f(0.25f, 1, 1)); }})},
        {"R<0,0,2>90", 1, expected({[](zuMatrix44f& m) { m.postRotationRadians(kDeg, zuVec3f(0, 0, 1)); }})},
        {"rz90  junk Tx1", 2,
         expected({[](zuMatrix44f& m) { m.postRotationRadians(kDeg, zuVec3f(0, 0, 1)); },
                   [](zuMatrix44f& m) { m.postTranslation(zuVec3f(1, 0, 0)); }})},
    };
    for (const Case& c : cases) {
        zuMatrix44f m;
        m.m[3] = 42; // the matrix starts from identity whatever it held
        EXPECT_EQ(zuCreateMatrix(m, nullptr, c.text), c.applied) << c.text;
        EXPECT_TRUE(m.almostEqual(c.matrix, 1e-6f)) << c.text;
    }
}

TEST(CreateMatrix, BoxTokensMeasureTheTransformedBox) {
    zuSmartPointer<zuAABox> box = zuCreateRef<zuAABox>();
    box->set(zuVec3f(0, 0, 0), zuVec3f(4, 2, 2));
    struct Case {
        const char* text;
        int applied;
        zuMatrix44f matrix;
    };
    const Case cases[] = {
        {"origin", 1, expected({[](zuMatrix44f& m) { m.postTranslation(zuVec3f(-2, -1, -1)); }})},
        {"origin normalize", 2,
         expected({[](zuMatrix44f& m) { m.postTranslation(zuVec3f(-2, -1, -1)); },
                   [](zuMatrix44f& m) { m.postScale(zuVec3f(1, 0.5f, 0.5f)); }})},
        {"SuW1", 1, expected({[](zuMatrix44f& m) { m.postScale(zuVec3f(0.25f, 0.25f, 0.25f)); }})},
        {"TyH1", 1, expected({[](zuMatrix44f& m) { m.postTranslation(zuVec3f(0, 2, 0)); }})},
        // After the scale the box is one unit wide, so the translation by one width is 1.
        {"SuW1 TxW1", 2,
         expected({[](zuMatrix44f& m) { m.postScale(zuVec3f(0.25f, 0.25f, 0.25f)); },
                   [](zuMatrix44f& m) { m.postTranslation(zuVec3f(1, 0, 0)); }})},
        // A rotation about z swaps width and height for the tokens after it.
        {"Rz90 TxW1", 2,
         expected({[](zuMatrix44f& m) { m.postRotationRadians(kDeg, zuVec3f(0, 0, 1)); },
                   [](zuMatrix44f& m) { m.postTranslation(zuVec3f(2, 0, 0)); }})},
    };
    for (const Case& c : cases) {
        zuMatrix44f m;
        EXPECT_EQ(zuCreateMatrix(m, box, c.text), c.applied) << c.text;
        EXPECT_TRUE(m.almostEqual(c.matrix, 1e-5f)) << c.text;
    }
    // The box itself is left as it was.
    EXPECT_EQ(box->getMax(), zuVec3f(4, 2, 2));

    zuSmartPointer<zuAABox> flat = zuCreateRef<zuAABox>();
    flat->set(zuVec3f(1, 1, 1), zuVec3f(1, 1, 1));
    zuMatrix44f m;
    EXPECT_EQ(zuCreateMatrix(m, flat, "normalize SuW1"), 0) << "a box of no size cannot be normalised";
}

} // namespace
