/*
 * Checks how a source maps a playing time to a local time, a pair of neighbouring keys and their
 * times, for each play mode. Tables of cases give a mode, an optional end time and a time, and the
 * expected frame; the main table also runs a linear interface over the same source, tying the
 * frame to the value blended from it. The remaining tests cover start and end times, the key
 * search, sources with one key or none, and times at the limits of 64 bits.
 */
#include "toolchest/datapump/zuDataPumpFloatLinearInterface.h"
#include "toolchest/tests/fixtures/zuDataPumpFixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

using namespace Tovi::Utils;
using namespace zuDataPumpFixtures;

namespace {

class DataPumpSource : public ::testing::Test {
protected:
    // Repeated before each test, so registering the classes again within one process has to work.
    void SetUp() override { registerClasses(); }
};

// The pair is kept with its times because a time need not be that of the key: looping pairs the
// last key with key 0 at the end time. The value follows from them as v0 + (tau - time0) / (time1
// - time0) x (v1 - v0).
struct FrameCase {
    const char* what;
    ZU_UTILS_PLAY_MODE mode;
    std::optional<int64_t> end; // set with setTimeDuration after the mode
    int64_t t;
    int64_t tau;
    int index0;
    int64_t time0;
    int index1;
    int64_t time1;
    float value; // keys 0, 10, 20 carry 0, 1, 2
};

constexpr auto REPEAT = ZU_UTILS_PLAY_MODE_REPEAT;
constexpr auto CLAMP = ZU_UTILS_PLAY_MODE_CLAMP;
constexpr auto BOUNCE = ZU_UTILS_PLAY_MODE_BOUNCE;
constexpr auto LOOP = ZU_UTILS_PLAY_MODE_LOOP;
constexpr auto BOUNCEONCE = ZU_UTILS_PLAY_MODE_BOUNCEONCE;
constexpr auto MANUAL = ZU_UTILS_PLAY_MODE_MANUAL;
constexpr auto R_REPEAT = ZU_UTILS_PLAY_MODE_REVERSE_REPEAT;
constexpr auto R_CLAMP = ZU_UTILS_PLAY_MODE_REVERSE_CLAMP;
constexpr auto R_BOUNCE = ZU_UTILS_PLAY_MODE_REVERSE_BOUNCE;
constexpr auto R_LOOP = ZU_UTILS_PLAY_MODE_REVERSE_LOOP;
constexpr auto R_BOUNCEONCE = ZU_UTILS_PLAY_MODE_REVERSE_BOUNCEONCE;

// S is the first key, E the end time, L = E - S and P = L + 1. Some pairs blend outside their keys
// on purpose. Bouncing at 25 with E = 30 pairs key 2 with key 1, so the weight is (25 - 20) / (10
// - 20) = -0.5 and the value 2 + 0.5 = 2.5. Reverse repeat at 0 gives local time 21 paired with
// key 0 at time 0, a weight of -0.05 and the value 2.1.
const FrameCase kFrames[] = {
    // what, mode, end, t, tau, i0, t0, i1, t1, value
    {"repeat wraps past the end (P = 21)", REPEAT, {}, 25, 4, 0, 0, 1, 10, 0.4f},
    {"repeat before the start", REPEAT, {}, -1, 20, 2, 20, 2, 20, 2.0f},
    {"repeat one past the end", REPEAT, {}, 21, 0, 0, 0, 0, 0, 0.0f},
    {"repeat between keys", REPEAT, {}, 15, 15, 1, 10, 2, 20, 1.5f},
    {"manual plays as repeat", MANUAL, {}, 25, 4, 0, 0, 1, 10, 0.4f},
    {"clamp after the end", CLAMP, {}, 30, 20, 2, 20, 2, 20, 2.0f},
    {"clamp before the start", CLAMP, {}, -5, 0, 0, 0, 1, 10, 0.0f},
    {"clamp exact last key pairs with itself", CLAMP, {}, 20, 20, 2, 20, 2, 20, 2.0f},
    {"clamp exact inner key pairs with the next", CLAMP, {}, 10, 10, 1, 10, 2, 20, 1.0f},
    {"bounce second pass runs back", BOUNCE, {}, 25, 15, 1, 10, 2, 20, 1.5f},
    {"bounce third pass runs forward", BOUNCE, {}, 45, 5, 0, 0, 1, 10, 0.5f},
    {"bounce mirrors negative times", BOUNCE, {}, -5, 5, 0, 0, 1, 10, 0.5f},
    {"bounce odd pass past the last key ends at E", BOUNCE, 30, 35, 25, 2, 20, 2, 30, 2.0f},
    {"bounce even pass past the last key pairs back", BOUNCE, 30, 25, 25, 2, 20, 1, 10, 2.5f},
    {"bounce once after twice the length", BOUNCEONCE, {}, 41, 0, 0, 0, 0, 0, 0.0f},
    {"bounce once on the way back", BOUNCEONCE, {}, 35, 5, 0, 0, 1, 10, 0.5f},
    {"bounce once before the start", BOUNCEONCE, {}, -1, 0, 0, 0, 0, 0, 0.0f},
    {"loop blends the last key back to the first", LOOP, 30, 25, 25, 2, 20, 0, 30, 1.0f},
    {"loop wraps at the end time", LOOP, 30, 35, 5, 0, 0, 1, 10, 0.5f},
    {"loop without a later end time", LOOP, {}, 25, 5, 0, 0, 1, 10, 0.5f},
    // The reverse modes keep their exact forms: stored scenes rely on them.
    {"reverse repeat runs from S + 1 to E + 1", R_REPEAT, {}, 0, 21, 2, 20, 0, 0, 2.1f},
    {"reverse repeat between keys", R_REPEAT, {}, 5, 16, 1, 10, 2, 20, 1.6f},
    {"reverse clamp inside", R_CLAMP, {}, 5, 15, 1, 10, 2, 20, 1.5f},
    {"reverse clamp after the end gives S", R_CLAMP, {}, 30, 0, 0, 0, 1, 10, 0.0f},
    {"reverse clamp before the start gives E", R_CLAMP, {}, -5, 20, 2, 20, 2, 20, 2.0f},
    {"reverse bounce first pass runs back", R_BOUNCE, {}, 5, 15, 1, 10, 2, 20, 1.5f},
    {"reverse bounce second pass runs forward", R_BOUNCE, {}, 25, 5, 0, 0, 1, 10, 0.5f},
    {"reverse loop inside", R_LOOP, {}, 5, 15, 1, 10, 2, 20, 1.5f},
    {"reverse loop at the start gives E", R_LOOP, {}, 0, 20, 2, 20, 2, 20, 2.0f},
    {"reverse bounce once after twice the length gives L", R_BOUNCEONCE, {}, 41, 20, 2, 20, 2, 20, 2.0f},
    {"reverse bounce once inside", R_BOUNCEONCE, {}, 5, 15, 1, 10, 2, 20, 1.5f},
};

TEST_F(DataPumpSource, PlayModesGiveTheLocalTimeKeyPairAndValue) {
    for (const FrameCase& c : kFrames) {
        SCOPED_TRACE(c.what);
        zuSmartPointer<zuDataPumpFloatSource> s = makeFloatSource({0, 10, 20}, {0, 1, 2}, c.mode);
        // Has to follow the mode, because setting a mode other than LOOP puts the end back to the
        // last key.
        if (c.end) s->setTimeDuration(*c.end);
        // No row expects -99, so an output that was not written shows up.
        int64_t tau = -99, t0 = -99, t1 = -99;
        int i0 = -99, i1 = -99;
        ASSERT_TRUE(s->getTimeFrame(c.t, &tau, &i0, &t0, &i1, &t1));
        EXPECT_EQ(tau, c.tau);
        EXPECT_EQ(i0, c.index0);
        EXPECT_EQ(t0, c.time0);
        EXPECT_EQ(i1, c.index1);
        EXPECT_EQ(t1, c.time1);

        // A new interface for each row, so no value can carry over from the row before.
        zuSmartPointer<zuDataPumpFloatLinearInterface> dpi = zuCreate<zuDataPumpFloatLinearInterface>();
        dpi->setDataPumpSource(s);
        ASSERT_TRUE(dpi->update(c.t));
        EXPECT_FLOAT_EQ(dpi->getValue(), c.value);
    }
}

TEST_F(DataPumpSource, StartAndEndFollowTheKeysAndTheMode) {
    zuSmartPointer<zuDataPumpFloatSource> s = makeFloatSource({100, 110, 120}, {0, 1, 2});
    EXPECT_EQ(s->getTimeStart(), 100);
    EXPECT_EQ(s->getTimeDuration(), 120);
    int64_t tau = 0;
    // Outputs the caller does not want may be null. The cycle is 120 - 100 + 1 = 21, so 125 is 25
    // past the start, wraps to 4 and gives 104.
    ASSERT_TRUE(s->getTimeFrame(125, &tau, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(tau, 104);

    // The duration is an absolute end time on the same scale as the keys, not a length: the keys
    // above span 20 but report 120.
    s->setTimeDuration(130);
    s->setTimeMode(ZU_UTILS_PLAY_MODE_LOOP);
    EXPECT_EQ(s->getTimeDuration(), 130) << "a loop keeps an end time set before it";
    s->setTimeMode(ZU_UTILS_PLAY_MODE_CLAMP);
    EXPECT_EQ(s->getTimeDuration(), 120) << "any other mode ends at the last key";
    s->setTimeMode(ZU_UTILS_PLAY_MODE_LOOP);
    s->setTimeDuration(140);
    EXPECT_EQ(s->getTimeDuration(), 140);

    // Without keys both ends fall back to 0, even though an end time of 140 was set just before.
    s->setTimeList(nullptr);
    EXPECT_EQ(s->getTimeStart(), 0);
    EXPECT_EQ(s->getTimeDuration(), 0);
}

TEST_F(DataPumpSource, ExactFormsHoldAwayFromAZeroStart) {
    // Keys 100, 110, 120: the reverse and once modes keep their stored-scene forms, which differ
    // from the mirror-image reading once S is not 0.
    const struct {
        const char* what;
        ZU_UTILS_PLAY_MODE mode;
        int64_t t;
        int64_t tau;
    } cases[] = {
        {"repeat", REPEAT, 125, 104},
        {"reverse clamp gives E - t", R_CLAMP, 105, 15},
        {"reverse repeat gives S + P - mod(x, P)", R_REPEAT, 105, 116},
        {"bounce once compares t itself with 2L", BOUNCEONCE, 130, 100},
        {"reverse bounce once gives L", R_BOUNCEONCE, 130, 20},
        {"bounce", BOUNCE, 130, 110},
        {"reverse loop", R_LOOP, 105, 115},
    };
    // With S = 100, E = 120 and L = 20, some local times fall before the first key: reverse clamp
    // at 105 gives 120 - 105 = 15, and reverse bounce once gives L = 20 itself. Bounce once
    // compares 130, not 130 - 100, with 40 and so has already ended at S, while plain bounce
    // measures from S and is on its way back at 120 - 10 = 110.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zuSmartPointer<zuDataPumpFloatSource> s = makeFloatSource({100, 110, 120}, {0, 1, 2}, c.mode);
        zuDataPumpTimeFrame f;
        ASSERT_TRUE(s->getTimeFrame(c.t, f));
        EXPECT_EQ(f.localTime, c.tau);
    }
}

TEST_F(DataPumpSource, KeySearchFindsTheLargestKeyAtOrBelowTheLocalTime) {
    // Uneven gaps, neighbouring times and a negative first key make a search that assumes even
    // spacing or a start at 0 miss.
    const std::vector<int64_t> keys = {-7, 0, 3, 4, 12, 20, 21, 40, 41, 90};
    zuSmartPointer<zuDataPumpFloatSource> s = zuCreate<zuDataPumpFloatSource>();
    zuSmartPointer<zuLongList> list = zuCreate<zuLongList>();
    for (int64_t k : keys) list->append(k);
    s->setTimeList(list);
    s->setTimeMode(ZU_UTILS_PLAY_MODE_CLAMP);
    for (int64_t t = -7; t <= 90; ++t) {
        int expect = 0;
        // A plain scan gives the answer to compare with. The keys ascend, so the last match is the
        // largest key at or below t; for t = 11 that is index 3, the key 4.
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] <= t) expect = static_cast<int>(i);
        zuDataPumpTimeFrame f;
        ASSERT_TRUE(s->getTimeFrame(t, f));
        EXPECT_EQ(f.index0, expect) << "t = " << t;
        EXPECT_EQ(f.time0, keys[static_cast<size_t>(expect)]);
    }
}

TEST_F(DataPumpSource, ASingleKeyPlaysInTheModesThatDoNotDivideByTheCycle) {
    // With one key L is 0, so modes that divide by L or 2L are left out here and appear in the
    // next test. The repeat modes divide by L + 1 = 1 and still work.
    for (ZU_UTILS_PLAY_MODE mode : {REPEAT, MANUAL, CLAMP, R_CLAMP, R_REPEAT}) {
        SCOPED_TRACE(mode);
        zuSmartPointer<zuDataPumpFloatSource> s = makeFloatSource({5}, {3}, mode);
        zuSmartPointer<zuDataPumpFloatLinearInterface> dpi = zuCreate<zuDataPumpFloatLinearInterface>();
        dpi->setDataPumpSource(s);
        for (int64_t t : {-100, 5, 6, 1000}) {
            ASSERT_TRUE(dpi->update(t)) << t;
            EXPECT_FLOAT_EQ(dpi->getValue(), 3.0f);
        }
    }
}

struct DegenerateCase {
    const char* what;
    std::vector<int64_t> keys;
    bool nullList;
    ZU_UTILS_PLAY_MODE mode;
    std::optional<int64_t> end;
};

TEST_F(DataPumpSource, NoKeysOrAZeroCycleGiveTheFirstKeyAndNoFrame) {
    // These cases have no keys, a cycle of 0 or an unknown mode. Looping and bouncing over one key
    // have L = 0. For the repeat modes the cycle is E - S + 1, so an end of 6 with a start of 7
    // gives 0 as well.
    const DegenerateCase cases[] = {
        {"no time list", {}, true, REPEAT, {}},
        {"empty time list", {}, false, CLAMP, {}},
        {"loop over one key", {7}, false, LOOP, {}},
        {"reverse loop over one key", {7}, false, R_LOOP, {}},
        {"bounce over one key", {7}, false, BOUNCE, {}},
        {"bounce once over one key", {7}, false, BOUNCEONCE, {}},
        {"reverse bounce over one key", {7}, false, R_BOUNCE, {}},
        {"reverse bounce once over one key", {7}, false, R_BOUNCEONCE, {}},
        {"loop whose end is its start", {7, 9}, false, LOOP, 7},
        {"repeat whose end is one before its start", {7, 9}, false, REPEAT, 6},
        {"reverse repeat whose end is one before its start", {7, 9}, false, R_REPEAT, 6},
        {"not a play mode", {7, 9}, false, static_cast<ZU_UTILS_PLAY_MODE>(42), {}},
    };
    for (const DegenerateCase& c : cases) {
        SCOPED_TRACE(c.what);
        zuSmartPointer<zuDataPumpFloatSource> s = zuCreate<zuDataPumpFloatSource>();
        // Skipped for the first case, which leaves the source with no list at all, as opposed to
        // an empty one.
        if (!c.nullList) {
            zuSmartPointer<zuLongList> list = zuCreate<zuLongList>();
            for (int64_t k : c.keys) list->append(k);
            s->setTimeList(list);
        }
        s->setFloatList(makeList<zuFloatList>({4.0f, 5.0f}));
        s->setTimeMode(c.mode);
        if (c.end) s->setTimeDuration(*c.end);
        for (int64_t t : {int64_t{-3}, int64_t{0}, int64_t{8}, int64_t{100}}) {
            zuDataPumpTimeFrame f;
            // Preset to an index no key has, so the zeros checked below must have been written by
            // the failing call.
            f.index0 = f.index1 = 99;
            EXPECT_FALSE(s->getTimeFrame(t, f)) << t;
            // A failed call still fills in the frame: local time is the first key's time, 7 in the
            // cases with keys, or 0 without keys.
            EXPECT_EQ(f.localTime, s->getTimeStart());
            EXPECT_EQ(f.index0, 0);
            EXPECT_EQ(f.index1, 0);
        }
    }
}

TEST_F(DataPumpSource, ExtremeTimesStayDefinedInEveryMode) {
    // Scene files may carry any times; the arithmetic must not overflow (the sanitizers watch).
    const int64_t extremes[] = {INT64_MIN, INT64_MIN + 1, -1, 0, 1, INT64_MAX - 1, INT64_MAX};
    // Walks the mode numbers 0 to 10, as many as the mode constants named above.
    for (int m = 0; m <= 10; ++m) {
        const auto mode = static_cast<ZU_UTILS_PLAY_MODE>(m);
        // The keys span 2^64 - 11, which does not fit a signed 64-bit number, so even the length E
        // - S would overflow if formed directly.
        zuSmartPointer<zuDataPumpFloatSource> s =
            makeFloatSource({INT64_MIN + 5, 0, INT64_MAX - 5}, {0, 1, 2}, mode);
        zuSmartPointer<zuDataPumpFloatLinearInterface> dpi = zuCreate<zuDataPumpFloatLinearInterface>();
        dpi->setDataPumpSource(s);
        for (int64_t t : extremes) {
            zuDataPumpTimeFrame f;
            ASSERT_TRUE(s->getTimeFrame(t, f)) << "mode " << m << " t " << t;
            // Local times are not pinned down here; what counts is that both indices stay within
            // the three keys, so the values can be read.
            EXPECT_GE(f.index0, 0);
            EXPECT_LT(f.index0, 3);
            EXPECT_GE(f.index1, 0);
            EXPECT_LT(f.index1, 3);
            EXPECT_TRUE(dpi->update(t));
        }
    }
}

} // namespace
