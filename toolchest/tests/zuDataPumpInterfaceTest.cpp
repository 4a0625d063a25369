/*
 * Drives the interfaces that turn a source's keys and values into a current value. Each test
 * builds a source, attaches it to an interface, calls update with a time and reads getValue. An
 * update that returns false leaves the earlier value in place, so the return value has to be
 * checked before the value means anything. Linear interfaces blend two keys' values, the Bezier
 * one blends four control points belonging to a key, and the bit mask one hands out the key's own
 * object.
 */
#include "toolchest/datapump/zuDataPumpBitMaskInterface.h"
#include "toolchest/datapump/zuDataPumpFloatLinearInterface.h"
#include "toolchest/datapump/zuDataPumpVec3fLinearInterface.h"
#include "toolchest/datapump/zuDataPumpVec4fBezierInterface.h"
#include "toolchest/datapump/zuDataPumpVec4fLinearInterface.h"
#include "toolchest/tests/fixtures/zuDataPumpFixtures.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace Tovi::Utils;
using namespace zuDataPumpFixtures;

namespace {

class DataPumpInterface : public ::testing::Test {
protected:
    void SetUp() override { registerClasses(); }
};

constexpr auto REPEAT = ZU_UTILS_PLAY_MODE_REPEAT;
constexpr auto CLAMP = ZU_UTILS_PLAY_MODE_CLAMP;
constexpr auto LOOP = ZU_UTILS_PLAY_MODE_LOOP;

// One table serves both vector sizes: the three-component run compares just the first three
// entries of expect.
struct LinearCase {
    const char* what;
    ZU_UTILS_PLAY_MODE mode;
    int64_t t;
    float expect[4];
};

// Keys 0, 10, 20 carrying a = 0, b = (10, 20, -30, 1) and c = (0, -10, 0, 3).
const LinearCase kLinear[] = {
    {"halfway from a to b", REPEAT, 5, {5, 10, -15, 0.5f}},
    {"halfway from b to c", REPEAT, 15, {5, 5, -15, 2}},
    {"seven tenths from b to c", REPEAT, 17, {3, -1, -9, 2.4f}},
    {"on a key", REPEAT, 10, {10, 20, -30, 1}},
    {"clamped after the end", CLAMP, 40, {0, -10, 0, 3}},
    {"looped around", LOOP, 25, {5, 10, -15, 0.5f}},
};

// The source arrives as its base class and is cast to whatever type the interface's getter
// returns. The cast is unchecked, so the caller must pair an interface with its own kind of
// source.
template <class Interface, class V> void expectLinearTable(zuDataPumpSource* source) {
    zuSmartPointer<Interface> dpi = zuCreate<Interface>();
    using SourceT = std::remove_pointer_t<decltype(dpi->getDataPumpSource())>;
    dpi->setDataPumpSource(static_cast<SourceT*>(source));
    constexpr int n = static_cast<int>(sizeof(V) / sizeof(float));
    // A single interface and source go through all rows, so the mode must be set before each
    // update. For time 17 the weight is 0.7 and the first component is 10 + 0.7 x (0 - 10) = 3.
    // Looping takes 25 back to 5, as the cycle is 20 long.
    for (const LinearCase& c : kLinear) {
        SCOPED_TRACE(c.what);
        source->setTimeMode(c.mode);
        ASSERT_TRUE(dpi->update(c.t));
        for (int k = 0; k < n; ++k) EXPECT_FLOAT_EQ(dpi->getValue()[k], c.expect[k]) << "component " << k;
    }
}

TEST_F(DataPumpInterface, LinearVectorsBlendEveryComponent) {
    expectLinearTable<zuDataPumpVec3fLinearInterface, zuVec3f>(
        makeVec3fSource({0, 10, 20}, {{0, 0, 0}, {10, 20, -30}, {0, -10, 0}}));
    expectLinearTable<zuDataPumpVec4fLinearInterface, zuVec4f>(
        makeVec4fSource({0, 10, 20}, {{0, 0, 0, 0}, {10, 20, -30, 1}, {0, -10, 0, 3}}));
}

TEST_F(DataPumpInterface, RepeatedKeyTimesGiveTheFirstValueWithoutDividing) {
    zuSmartPointer<zuDataPumpFloatLinearInterface> dpi = zuCreate<zuDataPumpFloatLinearInterface>();
    // Two keys share time 10, so a blend between them would divide by 10 - 10. Time 10 gives the
    // first one's value, 1, while time 15 blends from the second one's 5 towards 7 and gives 6.
    dpi->setDataPumpSource(makeFloatSource({0, 10, 10, 20}, {0, 1, 5, 7}, CLAMP));
    ASSERT_TRUE(dpi->update(10));
    EXPECT_FLOAT_EQ(dpi->getValue(), 1.0f);
    ASSERT_TRUE(dpi->update(15));
    EXPECT_FLOAT_EQ(dpi->getValue(), 6.0f);
}

TEST_F(DataPumpInterface, AnInterfaceWithoutValuesKeepsItsValue) {
    zuSmartPointer<zuDataPumpFloatLinearInterface> dpi = zuCreate<zuDataPumpFloatLinearInterface>();
    EXPECT_FALSE(dpi->update(5)) << "no source";
    EXPECT_FLOAT_EQ(dpi->getValue(), 0.0f);

    zuSmartPointer<zuDataPumpFloatSource> noValues = makeSource<zuDataPumpFloatSource>({0, 10, 20});
    dpi->setDataPumpSource(noValues);
    EXPECT_FALSE(dpi->update(5)) << "no value list";

    // Two values for three keys: the stretch that needs the third value reads nothing.
    dpi->setDataPumpSource(makeFloatSource({0, 10, 20}, {4, 8}));
    // Halfway between 4 and 8. This 6 must survive the two failing updates that follow, both of
    // which need the missing third value.
    ASSERT_TRUE(dpi->update(5));
    EXPECT_FLOAT_EQ(dpi->getValue(), 6.0f);
    EXPECT_FALSE(dpi->update(15));
    EXPECT_FALSE(dpi->update(20));
    EXPECT_FLOAT_EQ(dpi->getValue(), 6.0f);

    zuSmartPointer<zuDataPumpVec3fLinearInterface> v3 = zuCreate<zuDataPumpVec3fLinearInterface>();
    v3->setDataPumpSource(makeVec3fSource({0, 10}, {{1, 2, 3}}));
    EXPECT_FALSE(v3->update(5));
    EXPECT_EQ(v3->getValue(), zuVec3f());
}

struct BezierCase {
    const char* what;
    ZU_UTILS_PLAY_MODE mode;
    int64_t t;
    zuVec4f expect;
};

TEST_F(DataPumpInterface, BezierBlendsTheKeysControlPoints) {
    // Two keys of four control points each; the first block puts each weight in its own component.
    zuSmartPointer<zuDataPumpVec4fSource> s = makeVec4fSource({0, 100},
                                                              {{64, 0, 0, 0},
                                                               {0, 64, 0, 0},
                                                               {0, 0, 64, 0},
                                                               {0, 0, 0, 64},
                                                               {10, 10, 10, 10},
                                                               {11, 11, 11, 11},
                                                               {12, 12, 12, 12},
                                                               {13, 20, 30, 40}},
                                                              REPEAT, 4);
    // Under REPEAT an exact key yields the last point of its own block, so time 0 gives what the
    // curve approaches just before time 100, not where it starts. The last block has four
    // different points, of which just the fourth may show up.
    const BezierCase cases[] = {
        // 64 x ((1-u)^3, 3u(1-u)^2, 3u^2(1-u), u^3) at u = 1/4
        {"a quarter of the way", REPEAT, 25, {27, 27, 9, 1}},
        // (P0 + 3 P1 + 3 P2 + P3) / 8
        {"halfway", REPEAT, 50, {8, 24, 24, 8}},
        {"an exact key sits at the end of its curve", REPEAT, 0, {0, 0, 0, 64}},
        {"the last key's block", REPEAT, 100, {13, 20, 30, 40}},
        {"clamp pairs an exact key with the next: the start of its curve", CLAMP, 0, {64, 0, 0, 0}},
        {"clamp after the end", CLAMP, 300, {13, 20, 30, 40}},
    };
    zuSmartPointer<zuDataPumpVec4fBezierInterface> dpi = zuCreate<zuDataPumpVec4fBezierInterface>();
    dpi->setDataPumpSource(s);
    for (const BezierCase& c : cases) {
        SCOPED_TRACE(c.what);
        s->setTimeMode(c.mode);
        ASSERT_TRUE(dpi->update(c.t));
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(dpi->getValue()[k], c.expect[k]) << "component " << k;
    }
}

TEST_F(DataPumpInterface, BezierNeverReadsPastTheValues) {
    const zuVec4f v(1, 1, 1, 1);
    zuSmartPointer<zuDataPumpVec4fBezierInterface> dpi = zuCreate<zuDataPumpVec4fBezierInterface>();

    // Four points per key, but the second key's block lacks its last point.
    dpi->setDataPumpSource(makeVec4fSource({0, 10}, {v, v, v, v, v, v, v}, CLAMP, 4));
    // Time 5 lies on the first key's curve and needs values 0 to 3. Time 10 needs 4 to 7, and
    // there are seven values in all.
    EXPECT_TRUE(dpi->update(5));
    EXPECT_FALSE(dpi->update(10));

    // One value per key leaves no room for a curve at the last key.
    dpi->setDataPumpSource(makeVec4fSource({0, 10}, {v, v}, CLAMP, 1));
    EXPECT_FALSE(dpi->update(0));

    // With a negative block size the first key still starts at value 0, but the second would start
    // at 1 x -4, before the list.
    dpi->setDataPumpSource(makeVec4fSource({0, 10}, {v, v, v, v, v, v, v, v}, CLAMP, -4));
    EXPECT_TRUE(dpi->update(0));
    EXPECT_FALSE(dpi->update(10));

    zuSmartPointer<zuDataPumpVec4fSource> blocks =
        makeVec4fSource({0, 10}, {v, v, v, v, v, v, v, v}, CLAMP, 4);
    // Blocks are addressed by key: block 1 starts at value 1 x 4, and block 2 would start at 8,
    // just past the end.
    EXPECT_EQ(blocks->getArrayByIndex(1), blocks->getVec4fList()->data() + 4);
    EXPECT_EQ(blocks->getArrayByIndex(2), nullptr);
    EXPECT_EQ(blocks->getArrayByIndex(-1), nullptr);
    blocks->setSourceCount(3);
    EXPECT_EQ(blocks->getArrayByIndex(1), blocks->getVec4fList()->data() + 3);
    EXPECT_EQ(blocks->getArrayByIndex(2), nullptr) << "values 6..8 are not all there";
    // This getter counts single values, not blocks, so 7 is the last valid index whatever the
    // block size; beyond it a default vector comes back.
    EXPECT_EQ(blocks->getDataByIndex(7), v);
    EXPECT_EQ(blocks->getDataByIndex(8), zuVec4f());
}

TEST_F(DataPumpInterface, BitMasksStepFromKeyToKeyByReference) {
    zuSmartPointer<zuBitMaskList> masks = zuCreate<zuBitMaskList>();
    for (uint32_t bit : {1u, 5u, 40u}) {
        zuSmartPointer<zuBitMask> m = zuCreate<zuBitMask>();
        m->set(bit);
        masks->append(m);
    }
    zuSmartPointer<zuDataPumpBitMaskSource> s = makeSource<zuDataPumpBitMaskSource>({0, 10, 20});
    s->setDataList(masks);
    zuSmartPointer<zuDataPumpBitMaskInterface> dpi = zuCreate<zuDataPumpBitMaskInterface>();
    dpi->setDataPumpSource(s);

    // Masks cannot be blended, so a key's mask holds until the next key: 9 still gives key 0.
    // REPEAT has a cycle of 21, which takes 25 to 4 and so to key 0. The last row must end on key
    // 2, because the checks after the loop look at that mask.
    const struct {
        ZU_UTILS_PLAY_MODE mode;
        int64_t t;
        uint32_t key;
    } cases[] = {{REPEAT, 0, 0},  {REPEAT, 9, 0},  {REPEAT, 10, 1},
                 {REPEAT, 19, 1}, {REPEAT, 25, 0}, {CLAMP, 90, 2}};
    for (const auto& c : cases) {
        s->setTimeMode(c.mode);
        ASSERT_TRUE(dpi->update(c.t)) << c.t;
        EXPECT_EQ(dpi->getValue(), masks->get(c.key)) << c.t;
    }
    // One reference belongs to the list and one to the interface; the creating loop's own pointer
    // is gone by now.
    EXPECT_EQ(masks->get(2)->getRefCount(), 2) << "the interface holds the current mask";

    // A plain pointer that holds no reference. Once the list drops the mask, the interface's
    // reference is what keeps it alive for the comparison below.
    zuBitMask* last = dpi->getValue();
    masks->remove(2);
    EXPECT_FALSE(dpi->update(20)) << "the key has no mask";
    EXPECT_EQ(dpi->getValue(), last) << "the last value stays";
    EXPECT_EQ(s->getDataByIndex(2), nullptr);
}

} // namespace
