/*
 * Checks how a transform builder turns timed keys into a scene graph transform, covering a lone
 * key that may be dropped as well as a keyframe sequence with its component tracks, play mode and
 * nanosecond times. Keys and settings go into the builder first; getTransform then hands back a
 * transform, and the tests read that node or the sequence installed as its source. Reports are
 * caught in a vector, so a warning can be compared word for word or shown not to have come. Two
 * tests at the end use no fixture and check the order and the duplicate rule of two related keyed
 * pools.
 */
#include "scenesmith/scene/zuImpTransformBuilder.h"

#include "foundation/core/zuCore.h"
#include "foundation/core/zuReport.h"
#include "foundation/sg/zuSg.h"
#include "foundation/sg/zuTransformSequence.h"
#include "scenesmith/scene/zuImpBezierKeyCurve.h"
#include "scenesmith/scene/zuImpDataPumpPool.h"
#include "toolchest/datapump/zuDataPumpFloatLinearInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Builder keys and durations are float seconds, while the sequence answers integer nanoseconds, so
// expected sequence times are written as multiples of this.
constexpr int64_t kSecond = 1000000000;
constexpr float kPi = 3.14159265358979f;

// Opens the protected distance to the tests; never instantiated.
struct DistanceProbe : zuImpTransformBuilder {
    using zuImpTransformBuilder::distance;
};

zuMatrix44f translation(zuVec3f t) {
    zuMatrix44f m;
    m.makeTranslation(t);
    return m;
}

zuMatrix44f scaling(zuVec3f s) {
    zuMatrix44f m;
    m.makeScale(s);
    return m;
}

// The translation is set after the rotation has been made, so t is where the origin ends up:
// turnAboutZ(90, {4, 0, 0}) takes the origin to (4, 0, 0). Degrees become radians on the way, 90
// giving pi / 2.
zuMatrix44f turnAboutZ(float degrees, zuVec3f t = {0, 0, 0}) {
    zuMatrix44f m;
    m.makeRotationRadians(degrees * kPi / 180, {0, 0, 1});
    m.setTranslation(t);
    return m;
}

// Googletest creates a new fixture object for each test, so keys, the transform and collected
// reports do not carry over from one test to the next. Tests that loop over a table make their own
// builder per case for the same reason.
class TransformBuilder : public ::testing::Test {
protected:
    void SetUp() override {
        zuCore_arkRegister();
        zuSg_arkRegister();
        // The lambda captures this fixture, so the sink must not outlive it. The sink that was
        // installed before is kept so that TearDown can put it back.
        _previous =
            zuSetReportSink([this](zuReportLevel, const std::string& text) { _reports.push_back(text); });
        zuSetReportEcho(false);
    }
    // Undoes both report settings of SetUp. Without the second call a later report would write
    // into the vector of a destroyed fixture.
    void TearDown() override {
        zuSetReportEcho(true);
        zuSetReportSink(_previous);
    }

    // Builds the transform into a fresh node and answers its sequence (null when static).
    zuTransformSequence1_5* build() {
        // The transform goes in and out: a node already held in _transform is filled, not
        // replaced. EXPECT_TRUE records a failure but lets the function run on, which is why the
        // null check follows and why callers assert on the result before using it.
        EXPECT_TRUE(_builder->getTransform(_transform));
        if (!_transform) return nullptr;
        return zuCast<zuTransformSequence1_5>(_transform->getTransformSource());
    }
    // The product is computed in double and then cut to whole nanoseconds: 1.5 becomes 1500000000.
    static zuMatrix44f at(const zuTransformSequence* s, double seconds) {
        zuMatrix44f m;
        EXPECT_TRUE(s->evaluate(static_cast<int64_t>(seconds * kSecond), m));
        return m;
    }

    zuSmartPointer<zuImpTransformBuilder> _builder = zuCreate<zuImpTransformBuilder>();
    zuSmartPointer<zuTransform> _transform;
    std::vector<std::string> _reports;
    zuReportSink _previous;
};

// The names are compared as one ordered list, so adding, renaming or moving a field fails here and
// the list has to be changed along with the class.
TEST_F(TransformBuilder, FieldsInOrderWithDefaults) {
    std::vector<std::string> names;
    for (zuMetaField* f : zuImpTransformBuilder::getClassMeta()->getMetaFields())
        names.push_back(f->getName().text());
    EXPECT_EQ(names, (std::vector<std::string>{
                         "_name", "_animationDuration", "_animationType", "_animationTarget", "_keyPool",
                         "_keyTranslationPool", "_keyTranslationCp1Pool", "_keyTranslationCp2Pool",
                         "_keyRotationPool", "_keyRotationCp1Pool", "_keyRotationCp2Pool", "_keyScalePool",
                         "_keyScaleCp1Pool", "_keyScaleCp2Pool", "_centerOfRotation", "_isEulerRotation",
                         "_translationInterpolationMethod", "_rotationInterpolationMethod",
                         "_scaleInterpolationMethod"}));
    EXPECT_EQ(_builder->getAnimationType(), zuImpTransformBuilder::kRepeat);
    EXPECT_EQ(_builder->getAnimationDuration(), 0.0f);
    EXPECT_TRUE(_builder->getIsEulerRotation());
    EXPECT_EQ(_builder->getTranslationInterpolationMethod(), ZU_MATH_INTERPOLATION_LINEAR);
    EXPECT_EQ(_builder->getRotationInterpolationMethod(), ZU_MATH_INTERPOLATION_SLERP);
    EXPECT_EQ(_builder->getScaleInterpolationMethod(), ZU_MATH_INTERPOLATION_LINEAR);
    ASSERT_NE(_builder->getKeyPool(), nullptr);
    // Comparing the two pointers shows that keys and control points have separate pools; one
    // shared pool would mix their values.
    EXPECT_NE(_builder->getKeyTranslationPool(), _builder->getKeyTranslationCp1Pool());
    EXPECT_NE(_builder->getKeyScaleCp2Pool(), nullptr);

    zuMetaEnum* e = zuImpTransformBuilder::getClassMeta()->findMetaEnum("AnimationType");
    ASSERT_NE(e, nullptr);
    // Starts at a value that is not expected, so a lookup that leaves it untouched cannot pass for
    // 3.
    int value = -1;
    EXPECT_TRUE(e->getValue("kClamp", value));
    EXPECT_EQ(value, 3);
    EXPECT_STREQ(e->getName(0), "kLoop");
    EXPECT_EQ(zuImpTransformBuilder::k_animationType->getAsString(_builder), "kRepeat");
}

// Without keys the call answers false and leaves its argument as it was: a null pointer stays
// null, and a given node keeps both its identity and its matrix.
TEST_F(TransformBuilder, NoKeysMakeNoNodeAndLeaveAGivenOneAlone) {
    EXPECT_FALSE(_builder->getTransform(_transform));
    EXPECT_FALSE(_transform);
    zuSmartPointer<zuTransform> given = zuCreate<zuTransform>();
    given->setMatrix(translation({1, 2, 3}));
    // A second pointer to the same node, so the test can tell a replaced node (the pointers
    // differ) from a changed one (the matrix differs).
    zuSmartPointer<zuTransform> held = given;
    EXPECT_FALSE(_builder->getTransform(held));
    EXPECT_EQ(held.get(), given.get());
    EXPECT_EQ(held->getMatrix(), translation({1, 2, 3}));
}

struct SingleKeyCase {
    const char* what;
    zuMatrix44f key;
    // Covers three expectations at once: the return value, whether a transform was created, and
    // the key count afterwards, which is 1 when true and 0 when the key was dropped.
    bool makesNode;
};

// The cases place the tolerance between 0.005 and 0.02, so a tiny shift counts as the identity
// although its matrix is not exactly that. The builder changes too, since the useless key is
// removed from it. This holds only when no node is passed in.
TEST_F(TransformBuilder, ASingleKeyNearTheIdentityMakesNoNodeAndIsDropped) {
    const SingleKeyCase cases[] = {
        {"identity", zuMatrix44f(), false},
        {"0.005 along z", translation({0, 0, 0.005f}), false},
        {"0.02 along z", translation({0, 0, 0.02f}), true},
        {"quarter turn", turnAboutZ(90), true},
    };
    for (const SingleKeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        zuSmartPointer<zuImpTransformBuilder> b = zuCreate<zuImpTransformBuilder>();
        b->setName("node");
        b->setAnimationTarget(9);
        // The time of a lone key does not make it an animation: the key's matrix goes straight
        // into the transform, which gets no source.
        b->addKeyFrame(0.5f, c.key);
        zuSmartPointer<zuTransform> t;
        EXPECT_EQ(b->getTransform(t), c.makesNode);
        EXPECT_EQ(static_cast<bool>(t), c.makesNode);
        EXPECT_EQ(b->getKeyCount(), c.makesNode ? 1 : 0);
        if (!t) continue;
        EXPECT_EQ(t->getMatrix(), c.key);
        EXPECT_STREQ(t->getName(), "node");
        EXPECT_EQ(t->getTarget(), 9);
        EXPECT_EQ(t->getTransformSource(), nullptr);
        // The node comes from the "Attribute" pool, unlike the sequence of an animated transform,
        // which is expected in "AnimationData".
        EXPECT_EQ(t->getMemoryPool(), zuGetMemoryPool("Attribute"));
    }
}

// A node that is passed in must be written even for an identity key; if the key were dropped as in
// the case above, the old shift of (5, 0, 0) would stay. The key therefore remains in the builder
// as well.
TEST_F(TransformBuilder, AGivenNodeTakesEvenAnIdentityKey) {
    _builder->addKeyFrame(0, zuMatrix44f());
    _transform = zuCreate<zuTransform>();
    _transform->setMatrix(translation({5, 0, 0}));
    EXPECT_TRUE(_builder->getTransform(_transform));
    EXPECT_TRUE(_transform->getMatrix().isIdentity());
    EXPECT_EQ(_builder->getKeyCount(), 1);
}

// The times arrive as 2, 0, 2 and not-a-number, and the pool ends up holding 0 and 2. The second
// key at 2 is dropped silently, so index 1 still has (2, 0, 0); the last one has no place in a
// sorted order and is refused with a report.
TEST_F(TransformBuilder, KeysSortByTimeAndAnEqualTimeKeepsTheFirst) {
    _builder->addKeyFrame(2, translation({2, 0, 0}));
    _builder->addKeyFrame(0, translation({0, 0, 0}));
    _builder->addKeyFrame(2, translation({9, 9, 9}));
    _builder->addKeyFrame(std::nanf(""), translation({7, 0, 0}));
    ASSERT_EQ(_builder->getKeyCount(), 2);
    EXPECT_EQ(_builder->getKeyMatrix(1), translation({2, 0, 0}));
    ASSERT_EQ(_reports.size(), 1u);
    EXPECT_EQ(_reports[0], "The transform builder \"\" ignores a key whose time is not a number.");

    // The component tracks follow the same duplicate rule as the matrix keys: the second value at
    // time 1 is ignored.
    _builder->addTranslationKeyFrame(1, {1, 0, 0});
    _builder->addTranslationKeyFrame(1, {5, 0, 0});
    ASSERT_EQ(_builder->getKeyTranslationPool()->getCount(), 1);
    EXPECT_EQ(_builder->getKeyTranslationPool()->get(0)->getVector(), zuVec3f(1, 0, 0));

    _builder->setKeyMatrix(0, translation({0, 3, 0}));
    // An index outside the pool is harmless in both directions: the write changes nothing, and a
    // read answers the identity, also for -1.
    _builder->setKeyMatrix(5, translation({0, 4, 0}));
    EXPECT_EQ(_builder->getKeyMatrix(0), translation({0, 3, 0}));
    EXPECT_TRUE(_builder->getKeyMatrix(5).isIdentity());
    EXPECT_TRUE(_builder->getKeyMatrix(-1).isIdentity());
}

TEST_F(TransformBuilder, TwoMatrixKeysMakeASequenceThatInterpolatesThem) {
    _builder->setName("spinner");
    _builder->addKeyFrame(0, turnAboutZ(0));
    _builder->addKeyFrame(2, turnAboutZ(90, {4, 0, 0}));
    zuTransformSequence1_5* s = build();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getMemoryPool(), zuGetMemoryPool("AnimationData"));
    // The duration was left at its default of 0, so the build derives it from the keys, 2 seconds
    // here, and stores it back in the builder.
    EXPECT_FLOAT_EQ(_builder->getAnimationDuration(), 2.0f);
    EXPECT_EQ(s->getDuration(), 2 * kSecond);
    ASSERT_EQ(s->getKeyCount(), 2);
    EXPECT_EQ(s->getKeyTime(0), 0);
    EXPECT_EQ(s->getKeyTime(1), 2 * kSecond);
    // A mask of 0 means that no component track is in use and the whole matrices are interpolated.
    EXPECT_EQ(s->getComponentMask(), 0u);
    EXPECT_EQ(s->getPlayMode(), ZU_SG_PLAY_MODE_REPEAT);
    // The node itself carries the matrix of key 0, next to the sequence that animates it.
    EXPECT_EQ(_transform->getMatrix(), turnAboutZ(0));
    EXPECT_STREQ(_transform->getName(), "spinner");
    // Halfway: half the turn and half the way.
    EXPECT_TRUE(at(s, 1.0).almostEqual(turnAboutZ(45, {2, 0, 0}), 1e-5f));
}

// The last key is at 1.5 and the keys span 1 second, so a duration of 2.5 can only come from the
// setting. Key times are passed on as given, with no shift to make the first one 0.
TEST_F(TransformBuilder, AGivenDurationIsKeptAndConvertedToNanoseconds) {
    _builder->setAnimationDuration(2.5f);
    _builder->addKeyFrame(0.5f, translation({0, 0, 0}));
    _builder->addKeyFrame(1.5f, translation({1, 0, 0}));
    zuTransformSequence1_5* s = build();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(_builder->getAnimationDuration(), 2.5f);
    EXPECT_EQ(s->getDuration(), 2500000000);
    EXPECT_EQ(s->getKeyTime(0), kSecond / 2);
}

TEST_F(TransformBuilder, AnimationTypesGiveThePlayModes) {
    const struct {
        int type;
        ZU_SG_PLAY_MODE mode;
    } cases[] = {
        {zuImpTransformBuilder::kLoop, ZU_SG_PLAY_MODE_LOOP},
        {zuImpTransformBuilder::kRepeat, ZU_SG_PLAY_MODE_REPEAT},
        {zuImpTransformBuilder::kBounce, ZU_SG_PLAY_MODE_BOUNCE},
        {zuImpTransformBuilder::kClamp, ZU_SG_PLAY_MODE_CLAMP},
        {7, ZU_SG_PLAY_MODE_REPEAT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        zuSmartPointer<zuImpTransformBuilder> b = zuCreate<zuImpTransformBuilder>();
        // The cast lets the table carry 7, which matches none of the named types; the builder then
        // falls back to repeat instead of failing.
        b->setAnimationType(static_cast<zuImpTransformBuilder::AnimationType>(c.type));
        // Two keys are needed to get a sequence at all; with one the transform would have no
        // source and so no play mode to read.
        b->addKeyFrame(0, translation({0, 0, 0}));
        b->addKeyFrame(1, translation({1, 0, 0}));
        zuSmartPointer<zuTransform> t;
        ASSERT_TRUE(b->getTransform(t));
        auto* s = zuCast<zuTransformSequence>(t->getTransformSource());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getPlayMode(), c.mode);
    }
}

struct MaskCase {
    const char* what;
    // The euler flag chooses where a rotation comes from, the rotation track or the matrix keys,
    // so it matters for the mask only when rotation is set.
    bool translation, rotation, scale, euler;
    // A sum of bits: translation 1, rotation from the matrix keys 2, Euler rotation 4 and scale 8.
    // With all tracks and Euler rotation that is 1 + 4 + 8 = 13.
    unsigned mask;
};

TEST_F(TransformBuilder, ComponentTracksChooseTheMask) {
    const MaskCase cases[] = {
        {"translation", true, false, false, true, 1u},
        {"translation and Euler rotation", true, true, false, true, 5u},
        {"translation and matrix rotation", true, true, false, false, 3u},
        {"translation and scale", true, false, true, true, 9u},
        {"rotation alone", false, true, false, true, 4u},
        {"everything", true, true, true, true, 13u},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.what);
        zuSmartPointer<zuImpTransformBuilder> b = zuCreate<zuImpTransformBuilder>();
        b->setIsEulerRotation(c.euler);
        // The three methods set here differ from the defaults (linear, slerp, linear), so finding
        // them in the sequence shows that the settings were passed on.
        b->setTranslationInterpolationMethod(ZU_MATH_INTERPOLATION_STEP);
        b->setRotationInterpolationMethod(ZU_MATH_INTERPOLATION_LINEAR);
        b->setScaleInterpolationMethod(ZU_MATH_INTERPOLATION_STEP);
        for (int i = 0; i < 2; ++i) {
            float time = static_cast<float>(i);
            // The matrix keys turn by 90 degrees, about 1.57 radians, while the rotation track
            // below ends at 0.5 radians. The rotation checks can therefore tell which of the two
            // sources was used.
            b->addKeyFrame(time, turnAboutZ(90.0f * i, {1, 0, 0}));
            if (c.translation) b->addTranslationKeyFrame(time, {float(i), 0, 0});
            if (c.rotation) b->addRotationKeyFrame(time, {0, 0, 0.5f * i});
            if (c.scale) b->addScaleKeyFrame(time, {1.0f + i, 1, 1});
        }
        zuSmartPointer<zuTransform> t;
        ASSERT_TRUE(b->getTransform(t));
        auto* s = zuCast<zuTransformSequence>(t->getTransformSource());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getComponentMask(), c.mask);
        EXPECT_EQ(s->getKeyTime(1), kSecond);
        using C = zuTransformSequence::Component;
        if (c.translation) {
            EXPECT_EQ(s->getInterpolationMethod(C::kTranslation), ZU_MATH_INTERPOLATION_STEP);
            EXPECT_EQ(s->getKeyTranslation(1), zuVec3f(1, 0, 0));
        }
        if (c.rotation && c.euler) {
            EXPECT_EQ(s->getInterpolationMethod(C::kEulerRotation), ZU_MATH_INTERPOLATION_LINEAR);
            EXPECT_EQ(s->getKeyEulerRotation(1), zuVec3f(0, 0, 0.5f));
        }
        if (c.rotation && !c.euler) {
            // The rotation comes from the matrix key, not from the rotation track.
            EXPECT_EQ(s->getInterpolationMethod(C::kRotation), ZU_MATH_INTERPOLATION_LINEAR);
            EXPECT_TRUE(s->getKeyRotation(1).sameRotation(turnAboutZ(90).getRotation(), 1e-5f));
        }
        if (c.scale) {
            EXPECT_EQ(s->getInterpolationMethod(C::kScale), ZU_MATH_INTERPOLATION_STEP);
            EXPECT_EQ(s->getKeyScale(1), zuVec3f(2, 1, 1));
        }
    }
}

TEST_F(TransformBuilder, ComponentKeysPlayInsteadOfTheMatrixKeys) {
    // The matrix keys say "stay at the origin"; the tracks say otherwise, and win.
    _builder->setCenterOfRotation({1, 0, 0});
    _builder->addKeyFrame(0, zuMatrix44f());
    _builder->addKeyFrame(2, zuMatrix44f());
    _builder->addTranslationKeyFrame(0, {0, 0, 0});
    _builder->addTranslationKeyFrame(2, {0, 0, 4});
    _builder->addRotationKeyFrame(0, {0, 0, 0});
    _builder->addRotationKeyFrame(2, {0, 0, kPi / 2});
    zuTransformSequence1_5* s = build();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getCenterOfRotation(), zuVec3f(1, 0, 0));
    // At 1 s: an eighth turn about (1, 0, 0) and halfway up.
    zuMatrix44f m = at(s, 1.0);
    // Seen from the centre (1, 0, 0) the origin lies at (-1, 0, 0). Turning that by 45 degrees
    // gives (-h, -h, 0); adding the centre and the rise of 2 gives (1 - h, -h, 2), about (0.293,
    // -0.707, 2).
    zuVec3f origin = m.transformPoint({0, 0, 0});
    float h = std::sqrt(0.5f);
    EXPECT_TRUE(origin.almostEqual({1 - h, -h, 2}, 1e-5f)) << origin.x << " " << origin.y << " " << origin.z;
    // The centre of rotation is not moved by the turn, so only the rise shows.
    EXPECT_TRUE(m.transformPoint({1, 0, 0}).almostEqual({1, 0, 2}, 1e-5f));
}

TEST_F(TransformBuilder, KeyTimesComeWithTheTranslationTrackElseTheMatrixKeys) {
    _builder->addKeyFrame(0, zuMatrix44f());
    _builder->addKeyFrame(1, zuMatrix44f());
    _builder->addScaleKeyFrame(0, {1, 1, 1});
    _builder->addScaleKeyFrame(5, {2, 2, 2});
    zuTransformSequence1_5* s = build();
    ASSERT_NE(s, nullptr);
    // The second scale key lies at 5 but plays at 1 second: a scale track supplies values by
    // index, and the times come from the matrix keys.
    EXPECT_EQ(s->getKeyTime(1), kSecond);

    _builder->addTranslationKeyFrame(0, {0, 0, 0});
    _builder->addTranslationKeyFrame(3, {3, 0, 0});
    // Clearing the pointer makes the next build create a node instead of filling the old one. The
    // sequence pointer from the first build belongs to that old node, so it is fetched again
    // before use.
    _transform = nullptr;
    s = build();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getKeyTime(1), 3 * kSecond);
}

TEST_F(TransformBuilder, BezierMethodHandsOverTheControlPoints) {
    _builder->setTranslationInterpolationMethod(ZU_MATH_INTERPOLATION_BEZIER);
    for (int i = 0; i < 2; ++i) {
        float time = 2.0f * i;
        _builder->addKeyFrame(time, zuMatrix44f());
        _builder->addTranslationKeyFrame(time, {0, 0, 0});
        // Key 0 leaves towards +4 x, key 1 arrives from +4 x: the curve bulges though both keys are at 0.
        _builder->addTranslationCp1KeyFrame(time, {4.0f * i, 0, 0});
        // A segment uses cp2 of the key it leaves and cp1 of the key it reaches. Between the two
        // keys the curve thus runs through 0, 4, 4, 0; cp1 of key 0 and cp2 of key 1 are 0 and
        // take no part.
        _builder->addTranslationCp2KeyFrame(time, {4.0f * (1 - i), 0, 0});
    }
    zuTransformSequence1_5* s = build();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getInterpolationMethod(zuTransformSequence::kTranslation), ZU_MATH_INTERPOLATION_BEZIER);
    zuVec3f cp1, cp2;
    ASSERT_TRUE(s->getControlPoints(1, cp1, cp2, zuTransformSequence::kTranslation));
    EXPECT_EQ(cp1, zuVec3f(4, 0, 0));
    EXPECT_EQ(cp2, zuVec3f(0, 0, 0));
    // (0 + 3 * 4 + 3 * 4 + 0) / 8 at the middle; a straight line would stay at 0.
    EXPECT_TRUE(at(s, 1.0).getTranslation().almostEqual({3, 0, 0}, 1e-5f));
    // Each control point track has a key for each matrix key, so there is no fallback and nothing
    // to report.
    EXPECT_TRUE(_reports.empty());
}

// One track with fewer keys than the matrix keys makes the builder give up all component tracks,
// not just the short one. The transform is still built, with a mask of 0 and exactly one report.
TEST_F(TransformBuilder, ShortTracksFallBackToTheMatrixKeys) {
    const struct {
        const char* what;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer.
        void (*fill)(zuImpTransformBuilder*);
        const char* report;
    } cases[] = {
        {"one translation key for three",
         [](zuImpTransformBuilder* b) {
             b->addTranslationKeyFrame(0, {5, 0, 0});
         },
         "The transform builder \"walker\" has 1 translation keys for 3 matrix keys; it is animated from its "
         "matrix keys."},
        {"scale short by one",
         [](zuImpTransformBuilder* b) {
             b->addScaleKeyFrame(0, {2, 2, 2});
             b->addScaleKeyFrame(1, {2, 2, 2});
         },
         "The transform builder \"walker\" has 2 scale keys for 3 matrix keys; it is animated from its "
         "matrix "
         "keys."},
        {"Bezier rotation without control points",
         [](zuImpTransformBuilder* b) {
             b->setRotationInterpolationMethod(ZU_MATH_INTERPOLATION_BEZIER);
             for (int i = 0; i < 3; ++i) b->addRotationKeyFrame(float(i), {0, 0, 1});
             // The rotation track itself is complete with three keys. Its cp1 track has one key
             // and its cp2 track none, yet a single report is expected: checking ends at the first
             // shortage.
             b->addRotationCp1KeyFrame(0, {0, 0, 1});
         },
         "The transform builder \"walker\" has 1 rotation control point 1 keys for 3 matrix keys; it is "
         "animated from its matrix keys."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The vector belongs to the fixture and would otherwise still hold the report of the
        // previous case.
        _reports.clear();
        zuSmartPointer<zuImpTransformBuilder> b = zuCreate<zuImpTransformBuilder>();
        b->setName("walker");
        for (int i = 0; i < 3; ++i) b->addKeyFrame(float(i), translation({float(i), 0, 0}));
        c.fill(b);
        zuSmartPointer<zuTransform> t;
        ASSERT_TRUE(b->getTransform(t));
        auto* s = zuCast<zuTransformSequence>(t->getTransformSource());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(_reports, std::vector<std::string>{c.report});
        EXPECT_EQ(s->getComponentMask(), 0u);
        EXPECT_EQ(s->getKeyTime(2), 2 * kSecond);
        // Halfway between the matrix keys 1 and 2. The values put into the short tracks, such as
        // the (5, 0, 0), must not show.
        EXPECT_TRUE(at(s, 1.5).getTranslation().almostEqual({1.5f, 0, 0}, 1e-5f));
    }
}

TEST_F(TransformBuilder, MatrixRotationNeedsNoRotationKeysPerMatrixKey) {
    // Without Euler rotation the rotation track is only a switch; one key is enough.
    _builder->setIsEulerRotation(false);
    _builder->addKeyFrame(0, turnAboutZ(0));
    _builder->addKeyFrame(1, turnAboutZ(90));
    _builder->addRotationKeyFrame(0, {0, 0, 0});
    zuTransformSequence1_5* s = build();
    ASSERT_NE(s, nullptr);
    // Only the bit for rotation from the matrix keys is set. The single rotation key holds no
    // turn, so the 45 degrees at half time can come only from the matrices.
    EXPECT_EQ(s->getComponentMask(), 2u);
    EXPECT_TRUE(_reports.empty());
    EXPECT_TRUE(at(s, 0.5).almostEqual(turnAboutZ(45), 1e-5f));
}

// The answers agree with the sign of key zero's determinant: scaling by (-1, 1, 1) gives -1 and
// mirrors, (-1, -1, 1) gives 1, and a flattened axis gives 0, which does not count as negative.
TEST_F(TransformBuilder, NegativeScalingMeansKeyZeroMirrors) {
    const struct {
        const char* what;
        // Pairs of time and matrix in the order of insertion. In the case with a later mirror the
        // key at 1 goes in first, so key zero must mean the earliest time, not the first one
        // added.
        std::vector<std::pair<float, zuMatrix44f>> keys;
        bool negative;
    } cases[] = {
        {"no keys", {}, false},
        {"identity", {{0.0f, zuMatrix44f()}}, false},
        {"mirrored in x", {{0.0f, scaling({-1, 1, 1})}}, true},
        {"two axes flipped is a half turn", {{0.0f, scaling({-1, -1, 1})}}, false},
        {"flattened", {{0.0f, scaling({0, 1, 1})}}, false},
        {"only a later key mirrors", {{1.0f, scaling({-2, 1, 1})}, {0.0f, scaling({2, 1, 1})}}, false},
        {"key zero mirrors", {{0.0f, scaling({1, 1, -3})}, {1.0f, zuMatrix44f()}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zuSmartPointer<zuImpTransformBuilder> b = zuCreate<zuImpTransformBuilder>();
        for (const auto& [time, m] : c.keys) b->addKeyFrame(time, m);
        EXPECT_EQ(b->hasNegativeScaling(), c.negative);
    }
}

// The expected values agree with sqrt(|b - a|² / (|a|² + 1)) for the worst point. The shift (3, 4,
// 0) moves the origin, whose size is 0, by 5 and gives 25 / 1, while a point of size 1 would give
// only 25 / 2.
TEST_F(TransformBuilder, DistanceMeasuresTheWorstMovedPointRelativeToItsSize) {
    const struct {
        const char* what;
        // The order matters, because the size is taken from a: doubling and halving swap the same
        // two matrices but give different distances.
        zuMatrix44f a, b;
        float expected;
    } cases[] = {
        {"same", turnAboutZ(30, {1, 2, 3}), turnAboutZ(30, {1, 2, 3}), 0.0f},
        {"small shift", zuMatrix44f(), translation({0, 0, 0.005f}), 0.005f},
        {"shift of 5", zuMatrix44f(), translation({3, 4, 0}), 5.0f},
        // The unit point moves by 1 from a point of size 1: 1 / (1 + 1).
        {"doubled", zuMatrix44f(), scaling({2, 2, 2}), std::sqrt(0.5f)},
        // Measured against A's points: from a point of size 2 back to 1, 1 / (4 + 1).
        {"halved", scaling({2, 2, 2}), zuMatrix44f(), std::sqrt(0.2f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(DistanceProbe::distance(c.a, c.b), c.expected, 1e-6f);
    }
}

TEST_F(TransformBuilder, KeyTimesCoverTheSequenceAndItsDuration) {
    _builder->setAnimationDuration(3.0f);
    _builder->addKeyFrame(0.5f, translation({0, 0, 0}));
    _builder->addKeyFrame(3.0f, translation({1, 0, 0}));
    ASSERT_NE(build(), nullptr);
    std::vector<double> seen;
    // The callback receives seconds again, converted back from the sequence's nanoseconds. With
    // key 0 at 0.5 and a duration of 3 the end lies at 3.5, past the last key, so a range made
    // from the keys alone would be too short.
    EXPECT_TRUE(zuImpTransformBuilder::forEachKeyTime(_transform, [&](double s) { seen.push_back(s); }));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_DOUBLE_EQ(seen[0], 0.5);
    EXPECT_DOUBLE_EQ(seen[1], 3.0);
    EXPECT_DOUBLE_EQ(seen[2], 3.5); // key 0 plus the duration
    // A scene range of [1, 2] widened by them.
    double begin = 1, end = 2;
    for (double s : seen) begin = std::min(begin, s), end = std::max(end, s);
    EXPECT_DOUBLE_EQ(begin, 0.5);
    EXPECT_DOUBLE_EQ(end, 3.5);

    zuSmartPointer<zuTransform> still = zuCreate<zuTransform>();
    // A transform without a source, like a null one, answers false, and the callback must not run
    // even once.
    EXPECT_FALSE(zuImpTransformBuilder::forEachKeyTime(still, [&](double) { ADD_FAILURE(); }));
    EXPECT_FALSE(zuImpTransformBuilder::forEachKeyTime(nullptr, [&](double) { ADD_FAILURE(); }));
}

// 64-bit nanoseconds reach about 9.2e9 seconds either way, so 1e30 does not fit. Converting such a
// float directly to an integer is undefined in C++, hence the clamping to the limits, which
// applies to the derived duration too.
TEST_F(TransformBuilder, TimesOutsideTheNanosecondRangeSaturate) {
    _builder->addKeyFrame(-1e30f, translation({0, 0, 0}));
    _builder->addKeyFrame(1e30f, translation({1, 0, 0}));
    zuTransformSequence1_5* s = build();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getKeyTime(0), INT64_MIN);
    EXPECT_EQ(s->getKeyTime(1), INT64_MAX);
    EXPECT_EQ(s->getDuration(), INT64_MAX);
}

TEST(BezierKeyCurve, KeysSortByTimeAndKeepTheFirst) {
    zuSmartPointer<zuImpBezierKeyCurve> curve = zuCreate<zuImpBezierKeyCurve>();
    for (float t : {2.0f, 0.0f, 2.0f}) {
        zuSmartPointer<zuImpFloatId> id = zuCreate<zuImpFloatId>();
        id->setValue(t);
        zuSmartPointer<zuImpBezierKey> key = zuCreate<zuImpBezierKey>();
        // The count is read before the insertion, so cp2 numbers the attempts: 0 for the first key
        // at 2, 10 for the key at 0 and 20 for the second key at 2. Value and cp1 are equal for
        // both keys at 2, and only cp2 tells which one was kept.
        key->set(t, t + 0.25f, curve->getCount() * 10.0f);
        curve->insert(key, id);
    }
    ASSERT_EQ(curve->getCount(), 2);
    zuImpBezierKey* later = curve->get(1);
    EXPECT_EQ(later->getValue(), 2.0f);
    EXPECT_EQ(later->getCp1(), 2.25f);
    EXPECT_EQ(later->getCp2(), 0.0f); // the first key at 2 s
    EXPECT_EQ(zuImpBezierKey::getClassMeta()->getMetaFieldCount(), 3);
}

TEST(DataPumpPool, InterfacesAreFiledByFieldName) {
    using Pump = Tovi::Utils::zuDataPumpFloatLinearInterface;
    zuSmartPointer<zuImpDataPumpPool> pool = zuCreate<zuImpDataPumpPool>();
    zuSmartPointer<Pump> first = zuCreate<Pump>(), second = zuCreate<Pump>();
    const struct {
        const char* field;
        Pump* pump;
    } entries[] = {{"_shininess", first}, {"_alpha", first}, {"_shininess", second}};
    // The same pump is filed under two names and both entries stay; only a repeated name is
    // refused, so the second "_shininess" leaves the first pump in place.
    for (const auto& e : entries) {
        zuSmartPointer<zuImpStringId> id = zuCreate<zuImpStringId>();
        id->setString(e.field);
        pool->insert(e.pump, id);
    }
    ASSERT_EQ(pool->getCount(), 2);
    zuSmartPointer<zuImpStringId> key = zuCreate<zuImpStringId>();
    key->setString("_shininess");
    // The lookup uses a new identifier object with the same text, so identifiers must be compared
    // by content and not by address.
    Tovi::Utils::zuDataPumpInterface* found = pool->get(key.get());
    EXPECT_EQ(found, first.get());
    // Entries are ordered by name: "_alpha" comes first although it was inserted second.
    EXPECT_STREQ(static_cast<zuImpStringId*>(pool->getIdentifier(0))->getString(), "_alpha");
}

} // namespace
