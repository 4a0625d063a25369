/*
 * Checks that lists of three- and four-component vectors pack into 16-bit steps and unpack again
 * within one step. Packing a list yields a minimum and a range shared by all components, and
 * unpacking needs that same pair, so most tests carry the two values from one call to the next.
 * The other tests fix what happens at the edges: equal components, values outside a given range,
 * infinities, NaN, and target lists shorter than the packed data.
 */
#include "toolchest/compression/zuCompression.h"
#include "foundation/core/zuCore.h"
#include "toolchest/toolchestLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace Tovi::Utils;

namespace {

class Compression : public ::testing::Test {
protected:
    // Runs before each test, so both registrations are repeated within one process. The core
    // classes go first because toolchest classes have them as parents, as zuCompression has
    // zuObject.
    void SetUp() override {
        zuCore_arkRegister();
        Tovi::toolchest_arkRegister();
    }
};

zuSmartPointer<zuVec3fList> vec3List(std::initializer_list<zuVec3f> vs) {
    zuSmartPointer<zuVec3fList> l = zuCreate<zuVec3fList>();
    for (const zuVec3f& v : vs) l->append(v);
    return l;
}

TEST_F(Compression, IsAReflectedClassWithoutFields) {
    zuMetaObject* m = zuCompression::getClassMeta();
    EXPECT_EQ(m->getParent(), zuObject::getClassMeta());
    EXPECT_EQ(m->getMetaFieldCount(), 0);
    EXPECT_EQ(zuMetaObject::findType("zuCompression"), m);
}

TEST_F(Compression, PacksOverTheRangeSharedByAllComponents) {
    zuSmartPointer<zuVec3fList> l = vec3List({{0, 0, 0}, {1, 2, 4}});
    unsigned short packed[6];
    // Neither start value is an expected result, so a call that left the outputs alone would fail.
    float min = -1, range = -1;
    zuCompression::zuCompressVec3fList(*l, packed, &min, &range);
    EXPECT_EQ(min, 0.0f);
    EXPECT_EQ(range, 4.0f);
    // The factor is 65535 / 4 = 16383.75 and products are truncated, not rounded: 1 gives 16383, 2
    // gives 32767 (from 32767.5) and 4 gives 65535. Truncation is why 1 and 2 come back slightly
    // too small below, while both ends of the range are exact.
    const unsigned short expected[6] = {0, 0, 0, 16383, 32767, 65535};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(packed[i], expected[i]) << i;

    zuVec3f out[2];
    zuCompression::zuUncompressVec3fArray(packed, min, range, out, 2);
    EXPECT_EQ(out[0], zuVec3f(0, 0, 0));
    EXPECT_EQ(out[1], zuVec3f(0.9999542236328125f, 1.999969482421875f, 4.0f));
}

TEST_F(Compression, AListOfEqualComponentsPacksToZero) {
    zuSmartPointer<zuVec4fList> l = zuCreate<zuVec4fList>();
    for (int i = 0; i < 5; ++i) l->append(zuVec4f(-2.5f, -2.5f, -2.5f, -2.5f));
    // Filled with 7 so that the zeros must come from the call. A range of 0 has no finite factor
    // 65535 / range, yet unpacking must still return the minimum.
    std::vector<unsigned short> packed(20, 7);
    float min, range;
    zuCompression::zuCompressVec4fList(*l, packed.data(), &min, &range);
    EXPECT_EQ(min, -2.5f);
    EXPECT_EQ(range, 0.0f);
    for (unsigned short q : packed) EXPECT_EQ(q, 0);
    std::vector<zuVec4f> out(5);
    zuCompression::zuUncompressVec4fArray(packed.data(), min, range, out.data(), 5);
    for (const zuVec4f& v : out) EXPECT_EQ(v, zuVec4f(-2.5f, -2.5f, -2.5f, -2.5f));
}

// Random lists over several ranges: the smallest component packs to 0, the largest to 65535 or
// one step below it (the factor is rounded to float), and every value comes back within one step.
template <class List, class Vec, int K> void roundTrip(float lo, float hi, int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(lo, hi);
    zuSmartPointer<List> l = zuCreate<List>();
    for (int i = 0; i < count; ++i) {
        Vec v;
        for (int k = 0; k < K; ++k) v[k] = dist(rng);
        l->append(v);
    }
    std::vector<unsigned short> packed(size_t(count) * K);
    float min, range;
    // The branch not taken is discarded at compile time, so each list type meets just the calls
    // made for it.
    if constexpr (K == 3)
        zuCompression::zuCompressVec3fList(*l, packed.data(), &min, &range);
    else
        zuCompression::zuCompressVec4fList(*l, packed.data(), &min, &range);
    // Views the vectors as one run of floats, which relies on their components lying back to back.
    // Index i then names the same component here and in packed.
    const float* values = l->data()->data();
    size_t smallest = 0, largest = 0;
    for (size_t i = 0; i < packed.size(); ++i) {
        if (values[i] < values[smallest]) smallest = i;
        if (values[i] > values[largest]) largest = i;
    }
    EXPECT_EQ(min, values[smallest]);
    EXPECT_EQ(range, values[largest] - values[smallest]);
    EXPECT_EQ(packed[smallest], 0);
    EXPECT_GE(packed[largest], 65534);

    std::vector<Vec> out(static_cast<size_t>(count));
    if constexpr (K == 3)
        zuCompression::zuUncompressVec3fArray(packed.data(), min, range, out.data(), count);
    else
        zuCompression::zuUncompressVec4fArray(packed.data(), min, range, out.data(), count);
    float step = range / 65535.0f;
    float worst = 0;
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < K; ++k) {
            float error = std::fabs(out[size_t(i)][k] - (*l)[uint32_t(i)][k]);
            worst = std::max(worst, error);
        }
    // Truncation can lose almost a whole step. The extra 0.1 percent and the millionth of the
    // upper bound leave room for float rounding, which matters when the values are large beside
    // the range, as in -50000 to -40000.
    EXPECT_LE(worst, step * 1.001f + std::fabs(hi) * 1e-6f);
    // Random values practically never all fall on steps, so an error of exactly 0 would mean that
    // nothing was quantized.
    EXPECT_GT(worst, 0.0f);

    // The list form writes the same values into existing entries.
    zuSmartPointer<List> back = zuCreate<List>();
    // The entries must exist beforehand, since unpacking fills a list without growing it.
    back->setCount(uint32_t(count));
    if constexpr (K == 3)
        zuCompression::zuUncompressVec3fList(packed.data(), min, range, back, count);
    else
        zuCompression::zuUncompressVec4fList(packed.data(), min, range, back, count);
    EXPECT_EQ(back->getCount(), uint32_t(count));
    for (int i = 0; i < count; ++i) ASSERT_EQ((*back)[uint32_t(i)], out[size_t(i)]) << i;
}

TEST_F(Compression, RoundTripsWithinOneStep) {
    struct Case {
        float lo, hi;
        int count; // not always a multiple of the four-vector blocks
    };
    const Case cases[] = {{0, 1, 1000}, {-1000, 1000, 1003}, {1e-3f, 2e-3f, 7}, {-5e4f, -4e4f, 3}, {0, 3, 1}};
    unsigned seed = 1;
    for (const Case& c : cases) {
        // Both calls below fail at the same lines of the template, so the trace is what tells the
        // cases apart.
        SCOPED_TRACE(testing::Message() << c.lo << " .. " << c.hi << " x " << c.count);
        roundTrip<zuVec3fList, zuVec3f, 3>(c.lo, c.hi, c.count, seed++);
        roundTrip<zuVec4fList, zuVec4f, 4>(c.lo, c.hi, c.count, seed++);
    }
}

TEST_F(Compression, ValuesOutsideTheGivenRangeClampToTheNearerEnd) {
    // min 1, range 4: factor 16383.75, products (value - 1) x factor.
    struct Case {
        float value;
        unsigned short packed;
    };
    const Case cases[] = {
        {1.0f, 0},
        {5.0f, 65535},
        {3.0f, 32767},
        {1.0f - 0.5f / 16383.75f, 0}, // product -0.5 truncates to 0
        {1.0f - 1.5f / 16383.75f, 0}, // -1.5: the low 16 bits of -1 would be 65535
        {0.0f, 0},
        {-1e30f, 0},
        {5.5f, 65535},
        {9.0f, 65535}, // two ranges up: the low 16 bits of 131070 would be 65534
        {1e30f, 65535},
        {INFINITY, 65535},
        {-INFINITY, 0},
        {std::nanf(""), 0},
    };
    // Each value fills a whole vector, so the list path must clamp alike in all three components.
    // The single-value path is then held to the same table, with the factor 65535 / 4 passed in
    // directly.
    zuSmartPointer<zuVec3fList> l = zuCreate<zuVec3fList>();
    for (const Case& c : cases) l->append(zuVec3f(c.value, c.value, c.value));
    std::vector<unsigned short> packed(l->getCount() * 3);
    zuCompression::zuCompressVec3fListRange(*l, 1.0f, 4.0f, packed.data());
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(testing::Message() << "value " << cases[i].value);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(packed[i * 3 + size_t(k)], cases[i].packed);
        unsigned short single = 1234;
        zuCompression::zuQuantizeFloat(cases[i].value, 1.0f, 16383.75f, &single);
        EXPECT_EQ(single, cases[i].packed);
    }
    // A NaN inside a list is passed over by the range search and packs to 0.
    zuSmartPointer<zuVec3fList> withNan = vec3List({{0, std::nanf(""), 2}});
    unsigned short q[3];
    float min, range;
    zuCompression::zuCompressVec3fList(*withNan, q, &min, &range);
    EXPECT_EQ(min, 0.0f);
    EXPECT_EQ(range, 2.0f);
    EXPECT_EQ(q[0], 0);
    EXPECT_EQ(q[1], 0);
    EXPECT_EQ(q[2], 65535);
}

TEST_F(Compression, SingleValuesUseTheGivenFactorAndStep) {
    unsigned short q = 0;
    zuCompression::zuQuantizeFloat(2.0f, 1.0f, 100.0f, &q);
    EXPECT_EQ(q, 100);
    // The product is about 99.9 and truncates to 99.
    zuCompression::zuQuantizeFloat(1.999f, 1.0f, 100.0f, &q);
    EXPECT_EQ(q, 99);
    float v = 0;
    zuCompression::zuUnpackShort(100, 1.0f, 0.01f, &v);
    // The expected value is formed in double and rounded to float once; the exact comparison holds
    // the library to that precision.
    EXPECT_EQ(v, static_cast<float>(100 * double(0.01f) + 1.0));
    zuCompression::zuUnpackShort(65535, -1.0f, 2.0f / 65535.0f, &v);
    EXPECT_NEAR(v, 1.0f, 1e-6f);
}

TEST_F(Compression, UnpackingIntoAListNeverWritesPastItsEntries) {
    zuSmartPointer<zuVec3fList> l = vec3List({{9, 9, 9}, {9, 9, 9}});
    // Holds five full vectors, as many as the call asks for, so the list's two entries are what
    // limits the work. The first six numbers land in them and replace every 9; the ones after that
    // must go nowhere.
    const unsigned short packed[15] = {0, 65535, 0, 65535, 0, 65535, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    zuCompression::zuUncompressVec3fList(packed, 0.0f, 1.0f, l, 5);
    EXPECT_EQ(l->getCount(), 2u);
    EXPECT_EQ((*l)[0], zuVec3f(0, 1, 0));
    EXPECT_EQ((*l)[1], zuVec3f(1, 0, 1));
    zuSmartPointer<zuVec4fList> empty = zuCreate<zuVec4fList>();
    zuCompression::zuUncompressVec4fList(packed, 0.0f, 1.0f, empty, 3);
    EXPECT_EQ(empty->getCount(), 0u);
}

} // namespace
