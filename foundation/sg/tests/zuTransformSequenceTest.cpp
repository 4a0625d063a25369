/*
 * Checks how keyed transforms turn a time into a matrix. Keys hold a time in nanoseconds plus
 * either a whole matrix or separate components chosen by a mask, and evaluation maps the requested
 * time through the play mode before blending the neighbouring keys. Most checks send a point
 * through the evaluated matrix and compare where it lands, which tests the order of scale, turn
 * and move as a whole. Misuse is reported as text and playback goes on, so the fixture captures
 * reports and tests compare their exact wording.
 */
#include "foundation/sg/zuTransformSequence.h"
#include "foundation/core/zuReport.h"
#include "foundation/sg/zuIterateGraph.h"
#include "foundation/sg/zuSg.h"

#include "foundation/core/tests/fixtures/zuReportCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int64_t kSecond = 1000000000;
constexpr float kPi = 3.14159265358979f;

class Sequence : public ::testing::Test {
protected:
    void SetUp() override { zuSg_arkRegister(); }
    // Creates through the base class, which yields the newer kind, and casts to reach its extra
    // methods. The returned pointer takes its own reference before the local one is released, so
    // the object survives the return.
    static zuSmartPointer<zuTransformSequence1_5> make() {
        zuSmartPointer<zuTransformSequence> s =
            zuCreate<zuTransformSequence>(zuGetMemoryPool("AnimationData"));
        return zuCast<zuTransformSequence1_5>(s.get());
    }
    // Composes a matrix from a move, a turn about z given in degrees and one scale for all axes.
    // The quaternion takes radians, hence the factor kPi / 180.
    static zuMatrix44f trs(zuVec3f t, float degreesAboutZ, float scale) {
        zuMatrix44f m;
        m.compose(t, zuQuaternionf::fromAxisAngle({0, 0, 1}, degreesAboutZ * kPi / 180),
                  {scale, scale, scale});
        return m;
    }
    // Gives the place of a point at time t. With the default point, the origin, the result is just
    // the matrix's translation.
    static zuVec3f at(const zuTransformSequence* s, int64_t t, zuVec3f p = {0, 0, 0}) {
        zuMatrix44f m;
        EXPECT_TRUE(s->evaluate(t, m));
        return m.transformPoint(p);
    }
    zuReportCapture _capture;
    // Refers to the capture's own list, so new reports appear in it without another call. It has
    // to stay declared after _capture, because members are initialised in order of declaration.
    const std::vector<std::string>& _reports = _capture.texts();
};

TEST_F(Sequence, NewSequencesAreOfTheNewerKind) {
    zuSmartPointer<zuTransformSequence> s = zuCreate<zuTransformSequence>(zuGetMemoryPool("AnimationData"));
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isOfExactType(zuTransformSequence1_5::getClassMeta()));
    EXPECT_EQ(s->getMemoryPool(), zuGetMemoryPool("AnimationData"));
    // Creating by the registered base name, as a loader would, has to give the newer kind too.
    EXPECT_EQ(zuMetaObject::findType("zuTransformSequence")->createInstanceRef()->getMeta(),
              zuTransformSequence1_5::getClassMeta());
    zuMatrix44f m;
    EXPECT_FALSE(s->evaluate(0, m)); // no keys, nothing to give
}

TEST_F(Sequence, ATransformDrivenByMatrixKeysMovesOverTime) {
    zuSmartPointer<zuTransformSequence1_5> s = make();
    s->setKeyCount(3);
    zuMatrix44f keys[] = {trs({0, 0, 0}, 0, 1), trs({10, 0, 0}, 90, 2), trs({10, 10, 0}, 90, 2)};
    for (int i = 0; i < 3; ++i) {
        s->setKeyTime(i, i * kSecond);
        s->setKeyMatrix(i, keys[i]);
    }
    s->setPlayMode(ZU_SG_PLAY_MODE_CLAMP);
    // No duration was set, so it is taken from the span of the keys, here 0 s to 2 s.
    EXPECT_TRUE(s->finish());
    EXPECT_EQ(s->getDuration(), 2 * kSecond);

    zuSmartPointer<zuTransform> t = zuCreate<zuTransform>(zuGetMemoryPool("Attribute"));
    t->setTransformSource(s);
    struct Case {
        double seconds;
        zuVec3f origin, xAxis;
    } cases[] = {
        {0, {0, 0, 0}, {1, 0, 0}},
        {0.5, {5, 0, 0}, {1.5f * 0.70710678f, 1.5f * 0.70710678f, 0}}, // halfway in place, turn and size
        {1, {10, 0, 0}, {0, 2, 0}},
        {1.5, {10, 5, 0}, {0, 2, 0}},
        {7, {10, 10, 0}, {0, 2, 0}}, // clamped to the last key
    };
    for (const Case& c : cases) {
        zuAnimateGraph(t, static_cast<int64_t>(c.seconds * kSecond));
        const zuMatrix44f& m = t->getMatrix();
        EXPECT_TRUE(m.transformPoint({0, 0, 0}).almostEqual(c.origin, 1e-4f)) << c.seconds;
        EXPECT_TRUE(m.transformVector({1, 0, 0}).almostEqual(c.xAxis, 1e-4f)) << c.seconds;
    }
    // Without a source the matrix stays where it was put.
    t->clearTransformSource();
    t->setMatrix(zuMatrix44f());
    t->animate(kSecond);
    EXPECT_TRUE(t->getMatrix().isIdentity());
}

TEST_F(Sequence, PlayModesMapTimeOntoTheKeys) {
    zuSmartPointer<zuTransformSequence1_5> s = make();
    s->setKeyCount(2);
    // Key 0 is left at its initial time of 0, so the keys span one second and x rises from 0 to 10
    // during it.
    s->setKeyTime(1, kSecond);
    s->setKeyMatrix(0, trs({0, 0, 0}, 0, 1));
    s->setKeyMatrix(1, trs({10, 0, 0}, 0, 1));
    s->setDuration(2 * kSecond); // a second more than the keys span
    // With a duration of 2 s, repeat maps 2.5 s to 0.5 s and -0.5 s to 1.5 s, where the last key
    // holds 10. Loop uses the spare second to return to the first key, so 1.75 s gives 2.5. Bounce
    // runs backwards from 2 s to 4 s: 2.5 s reads as 1.5 s and 3.5 s as 0.5 s, and 4.5 s runs
    // forwards again as 0.5 s.
    struct Case {
        ZU_SG_PLAY_MODE mode;
        double seconds;
        float x;
    } cases[] = {
        {ZU_SG_PLAY_MODE_REPEAT, 0.5, 5},   {ZU_SG_PLAY_MODE_REPEAT, 1.5, 10},
        {ZU_SG_PLAY_MODE_REPEAT, 2.5, 5},   {ZU_SG_PLAY_MODE_REPEAT, -0.5, 10},
        {ZU_SG_PLAY_MODE_LOOP, 1.5, 5},     {ZU_SG_PLAY_MODE_LOOP, 1.75, 2.5f},
        {ZU_SG_PLAY_MODE_LOOP, 4.25, 2.5f}, {ZU_SG_PLAY_MODE_CLAMP, -1, 0},
        {ZU_SG_PLAY_MODE_CLAMP, 0.5, 5},    {ZU_SG_PLAY_MODE_CLAMP, 30, 10},
        {ZU_SG_PLAY_MODE_BOUNCE, 0.5, 5},   {ZU_SG_PLAY_MODE_BOUNCE, 2.5, 10},
        {ZU_SG_PLAY_MODE_BOUNCE, 3.5, 5},   {ZU_SG_PLAY_MODE_BOUNCE, 4.5, 5},
    };
    for (const Case& c : cases) {
        s->setPlayMode(c.mode);
        EXPECT_NEAR(at(s, static_cast<int64_t>(c.seconds * kSecond)).x, c.x, 1e-4f)
            << "mode " << c.mode << " at " << c.seconds;
    }
    // An unknown mode falls back to repeat instead of being stored.
    s->setPlayMode(17);
    EXPECT_EQ(s->getPlayMode(), ZU_SG_PLAY_MODE_REPEAT);
}

TEST_F(Sequence, ComponentKeysTurnAboutTheCentreOfRotation) {
    zuSmartPointer<zuTransformSequence1_5> s = make();
    s->setKeyCount(2);
    s->setKeyTime(1, kSecond);
    // Selects separate components in place of whole matrices; each has its own list of keys.
    s->setComponentMask(zuTransformSequence::kTranslation | zuTransformSequence::kRotation |
                        zuTransformSequence::kScale);
    s->setCenterOfRotation({1, 0, 0});
    s->setKeyTranslation(1, {0, 0, 5});
    s->setKeyRotation(1, zuQuaternionf::fromAxisAngle({0, 0, 1}, kPi / 2));
    s->setKeyScale(0, {1, 1, 1});
    s->setKeyScale(1, {1, 1, 1});
    s->setPlayMode(ZU_SG_PLAY_MODE_CLAMP);
    // (2, 0, 0) turns about (1, 0, 0) to (1, 1, 0) and then moves up by the translation.
    EXPECT_TRUE(at(s, kSecond, {2, 0, 0}).almostEqual({1, 1, 5}, 1e-5f));
    float h = 0.70710678f;
    // At half time the offset (1, 0, 0) from the centre turns by 45 degrees to (h, h, 0). Adding
    // the centre gives (1 + h, h, 0), and half the translation lifts it to z = 2.5.
    EXPECT_TRUE(at(s, kSecond / 2, {2, 0, 0}).almostEqual({1 + h, h, 2.5f}, 1e-5f));
    // The centre itself only translates.
    EXPECT_TRUE(at(s, kSecond / 2, {1, 0, 0}).almostEqual({1, 0, 2.5f}, 1e-5f));

    // Euler keys give the same turn as the quaternion keys.
    zuSmartPointer<zuTransformSequence1_5> e = make();
    e->setKeyCount(2);
    e->setKeyTime(1, kSecond);
    e->setComponentMask(zuTransformSequence::kEulerRotation);
    e->setKeyEulerRotation(1, {0, 0, kPi / 2});
    // Both methods have to agree here: the turn is about one axis, so half of 90 degrees is 45
    // either way.
    for (ZU_MATH_INTERPOLATION m : {ZU_MATH_INTERPOLATION_SLERP, ZU_MATH_INTERPOLATION_LINEAR}) {
        e->setInterpolationMethod(zuTransformSequence::kEulerRotation, m);
        EXPECT_TRUE(at(e, kSecond / 2, {1, 0, 0}).almostEqual({h, h, 0}, 1e-5f)) << m;
    }
}

TEST_F(Sequence, InterpolationMethodsShapeTheCurve) {
    zuSmartPointer<zuTransformSequence1_5> s = make();
    s->setKeyCount(2);
    s->setKeyTime(1, kSecond);
    s->setComponentMask(zuTransformSequence::kTranslation);
    s->setKeyTranslation(1, {3, 0, 0});
    // Each key has a point for the curve arriving at it and one for the curve leaving it. Between
    // keys 0 and 1 the curve uses (1, 1, 0) and (2, 1, 0), so the outer points with y = -1 must
    // have no effect.
    s->setControlPoints(0, {-1, -1, 0}, {1, 1, 0}, zuTransformSequence::kTranslation);
    s->setControlPoints(1, {2, 1, 0}, {4, -1, 0}, zuTransformSequence::kTranslation);
    struct Case {
        ZU_MATH_INTERPOLATION method;
        zuVec3f half;
    } cases[] = {
        {ZU_MATH_INTERPOLATION_LINEAR, {1.5f, 0, 0}},
        {ZU_MATH_INTERPOLATION_STEP, {0, 0, 0}},
        // Through key 0's second point and key 1's first point.
        {ZU_MATH_INTERPOLATION_BEZIER, {1.5f, 0.75f, 0}},
    };
    for (const Case& c : cases) {
        s->setInterpolationMethod(zuTransformSequence::kTranslation, c.method);
        EXPECT_EQ(s->getInterpolationMethod(zuTransformSequence::kTranslation), c.method);
        EXPECT_TRUE(at(s, kSecond / 2).almostEqual(c.half, 1e-5f)) << c.method;
        // Whatever the method, the curve passes through the first key at its time.
        EXPECT_TRUE(at(s, 0).almostEqual({0, 0, 0}, 1e-6f)) << c.method;
    }
    zuVec3f cp1, cp2;
    ASSERT_TRUE(s->getControlPoints(1, cp1, cp2, zuTransformSequence::kTranslation));
    EXPECT_EQ(cp1, zuVec3f(2, 1, 0));
    // Control points were given for translation alone, so asking for those of scale fails.
    EXPECT_FALSE(s->getControlPoints(1, cp1, cp2, zuTransformSequence::kScale));
}

TEST_F(Sequence, DurationAndTimeRange) {
    // Keys from 0.5 s to 3 s.
    zuSmartPointer<zuTransformSequence1_5> s = make();
    s->setKeyCount(2);
    s->setKeyTime(0, kSecond / 2);
    s->setKeyTime(1, 3 * kSecond);
    EXPECT_EQ(s->getKeyframeTimeOffset(), kSecond / 2);
    EXPECT_TRUE(s->finish());
    // 3 s - 0.5 s = 2.5 s, written as 5 / 2 to stay in whole nanoseconds.
    EXPECT_EQ(s->getDuration(), 5 * kSecond / 2);
    int64_t begin = 0, end = 0;
    ASSERT_TRUE(s->getTimeRange(begin, end));
    EXPECT_EQ(begin, kSecond / 2);
    EXPECT_EQ(end, 3 * kSecond);
    // A set duration counts from the first key's time, so the range ends at 0.5 s + 5 s = 5.5 s,
    // past the last key.
    s->setDuration(5 * kSecond);
    ASSERT_TRUE(s->getTimeRange(begin, end));
    EXPECT_EQ(end, 11 * kSecond / 2);

    // Key 0 is at 0.5 s, so moving key 1 to 0 breaks the rising order that finish checks.
    s->setKeyTime(1, 0);
    EXPECT_FALSE(s->finish());
    EXPECT_EQ(_reports, (std::vector<std::string>{"Transform sequence key 1 comes before key 0 in time."}));
}

TEST_F(Sequence, KeysOutOfRangeAreReportedAndComponentsRemovable) {
    zuSmartPointer<zuTransformSequence1_5> s = make();
    s->setKeyCount(2);
    // Writes outside the key range leave the keys alone and are reported, one text per call, in
    // the order of the calls.
    s->setKeyTime(5, kSecond);
    s->setKeyTranslation(-1, {1, 1, 1});
    s->setControlPoints(0, {}, {}, zuTransformSequence::kRotation);
    EXPECT_EQ(_reports,
              (std::vector<std::string>{"The transform sequence has no key 5 (it has 2).",
                                        "The transform sequence has no key -1 (it has 2).",
                                        "Transform sequence keys have no control points for component 2."}));
    // Reads outside the range give rest values: time 0 and a scale of one.
    EXPECT_EQ(s->getKeyTime(5), 0);
    EXPECT_EQ(s->getKeyScale(9), zuVec3f(1, 1, 1));

    s->setComponentMask(zuTransformSequence::kTranslation | zuTransformSequence::kScale);
    s->setKeyTranslation(1, {4, 0, 0});
    s->setKeyScale(1, {2, 2, 2});
    EXPECT_EQ(s->getTranslationKeyCount(), 2);
    EXPECT_EQ(s->getTranslationKey(1), zuVec3f(4, 0, 0));
    EXPECT_EQ(s->getScaleKeyCount(), 2);
    s->removeTranslationKeys();
    EXPECT_EQ(s->getTranslationKeyCount(), 0);
    // Removing a component's keys also clears its bit in the mask, leaving scale as the one active
    // component.
    EXPECT_EQ(s->getComponentMask(), unsigned(zuTransformSequence::kScale));
    s->removeScaleKeys();
    EXPECT_EQ(s->getScaleKeyCount(), 0);

    // Growing the key count gives new keys rest values in every component.
    s->setComponentMask(zuTransformSequence::kScale);
    s->setKeyScale(0, {3, 3, 3});
    // Grows from 2 keys to 4. Key 0 keeps its scale of 3, and the new key 3 gets a scale of one
    // and an identity matrix, although matrices are not in use here.
    s->setKeyCount(4);
    EXPECT_EQ(s->getKeyScale(3), zuVec3f(1, 1, 1));
    EXPECT_EQ(s->getKeyScale(0), zuVec3f(3, 3, 3));
    EXPECT_TRUE(s->getKeyMatrix(3).isIdentity());
}

TEST_F(Sequence, CopiesHaveTheirOwnKeys) {
    zuSmartPointer<zuTransformSequence1_5> s = make();
    s->setKeyCount(2);
    s->setKeyTime(1, kSecond);
    s->setKeyMatrix(1, trs({1, 2, 3}, 0, 1));
    s->setDuration(4 * kSecond);
    zuSmartPointer<zuObject> c = s->createCopy();
    auto* copy = zuCast<zuTransformSequence1_5>(c.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDuration(), 4 * kSecond);
    EXPECT_EQ(copy->getKeyMatrix(1), s->getKeyMatrix(1));
    // Changes the copy's time and matrix and then reads the source, so key lists shared between
    // the two would show up.
    copy->setKeyTime(1, 2 * kSecond);
    copy->setKeyMatrix(1, zuMatrix44f());
    EXPECT_EQ(s->getKeyTime(1), kSecond);
    EXPECT_EQ(s->getKeyMatrix(1), trs({1, 2, 3}, 0, 1));
}

TEST_F(Sequence, DamagedKeysPlayWithoutFaults) {
    // A file may hold short component lists, unsorted or extreme times and a huge duration.
    zuSmartPointer<zuTransformSequence1_5> s = make();
    s->setKeyCount(3);
    // The distance from INT64_MIN + 1 to INT64_MAX is about twice what an int64_t can hold, so a
    // plain subtraction of these key times would overflow.
    s->setKeyTime(0, INT64_MIN + 1);
    s->setKeyTime(1, INT64_MAX);
    s->setKeyTime(2, 0);
    s->setComponentMask(15);
    // One entry for three keys, put into both the translation and the scale field. Setting the
    // fields directly goes past the setters, as loading a file would.
    zuSmartPointer<zuVec3fList> shortList = zuCreate<zuVec3fList>();
    shortList->append({1, 0, 0});
    zuVec3fList* raw = shortList;
    zuTransformSequence::k_translations->setFromMemory(s, &raw);
    zuTransformSequence::k_scales->setFromMemory(s, &raw);
    // Runs 2 durations, 4 modes and 4 times, 32 evaluations in all. A duration of zero matters
    // because wrapping the time must not divide by it.
    for (int64_t duration : {int64_t(0), INT64_MAX})
        for (int mode = 0; mode < 4; ++mode)
            for (int64_t t : {INT64_MIN, int64_t(-1), int64_t(0), INT64_MAX}) {
                s->setDuration(duration);
                s->setPlayMode(mode);
                zuMatrix44f m;
                ASSERT_TRUE(s->evaluate(t, m));
                // A division by zero or an overflow while blending would leave an infinity or a
                // NaN in one of the elements.
                for (float v : m.m) EXPECT_TRUE(std::isfinite(v)) << mode << " " << t;
            }
    int64_t begin, end;
    EXPECT_TRUE(s->getTimeRange(begin, end));
    // The end is the middle key's time, although the key after it lies at 0, so an unsorted list
    // must not cut the range short.
    EXPECT_EQ(end, INT64_MAX);
}

} // namespace
