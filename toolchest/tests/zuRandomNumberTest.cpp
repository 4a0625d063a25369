/*
 * Checks the toolchest's two random number generators through their public methods and meta
 * fields. The Mersenne Twister is compared with std::mt19937 by copying its words and index into a
 * standard engine, then drawing from both in step. Its seeding is rebuilt separately from a 69069
 * congruence, since the standard engine seeds differently. The linear congruential generator is
 * checked for its first step, its repeatability and its upper bound. Drawing a number changes the
 * generator, so the order of draws, seeds and copies within a test matters.
 */
#include "toolchest/random/zuRandomNumber.h"
#include "foundation/core/zuCore.h"
#include "foundation/core/zuMetaEnum.h"
#include "toolchest/random/zuNormalizedRandomNumber.h"
#include "toolchest/toolchestLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <vector>

using namespace Tovi::Utils;

namespace {

class RandomNumbers : public ::testing::Test {
protected:
    void SetUp() override {
        zuCore_arkRegister();
        Tovi::toolchest_arkRegister();
    }
};

std::vector<unsigned> take(zuRandomNumber* r, int n) {
    std::vector<unsigned> v;
    for (int i = 0; i < n; ++i) v.push_back(r->getNumber());
    return v;
}

// A standard engine in exactly the generator's state, loaded through its stream input.
std::mt19937 standardEngineAt(const zuMersenneTwisterRandomNumber& g) {
    // The words go first and the index last, with blanks between them, because the extraction
    // below reads whitespace-separated numbers in that order.
    std::stringstream state;
    for (uint32_t w : g.getState()) state << w << ' ';
    state << g.getStateIndex();
    std::mt19937 e;
    state >> e;
    // A failed extraction would leave an engine unrelated to g, and the comparisons in the callers
    // would mean nothing.
    EXPECT_FALSE(state.fail());
    return e;
}

TEST_F(RandomNumbers, TheAbstractGeneratorIsAMersenneTwister) {
    zuMetaObject* base = zuRandomNumber::getClassMeta();
    EXPECT_TRUE(base->isAbstract());
    zuObjectPtr o = base->createInstance();
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->isOfExactType(zuMersenneTwisterRandomNumber::getClassMeta()));

    zuMetaObject* mt = zuMersenneTwisterRandomNumber::getClassMeta();
    ASSERT_EQ(mt->getMetaFieldCount(), 2);
    EXPECT_STREQ(mt->getIndexedMetaField(0)->getName().text(), "_mti");
    zuMetaField* words = mt->getIndexedMetaField(1);
    EXPECT_STREQ(words->getName().text(), "_mt");
    EXPECT_EQ(words->getKind(), zuFieldKind::FixedArray);
    EXPECT_EQ(words->getArrayCount(), 624u);
    EXPECT_EQ(words->getElementField()->getKind(), zuFieldKind::UInt);
    zuMetaEnum* constants = mt->findMetaEnum("constants");
    ASSERT_NE(constants, nullptr);
    int n = 0, m = 0;
    EXPECT_TRUE(constants->getValue("N", n));
    EXPECT_TRUE(constants->getValue("M", m));
    EXPECT_EQ(n, 624);
    EXPECT_EQ(m, 397);
}

TEST_F(RandomNumbers, GenerationMatchesTheStandardEngineAcrossRegenerations) {
    zuSmartPointer<zuMersenneTwisterRandomNumber> g = zuCreate<zuMersenneTwisterRandomNumber>();
    for (unsigned seed : {5150u, 0u, 1u, 4357u, 0xffffffffu}) {
        SCOPED_TRACE(seed);
        g->seed(seed);
        std::mt19937 reference = standardEngineAt(*g);
        // Five full regenerations and a bit, the 624th and 625th numbers straddling the first.
        for (int i = 0; i < 5 * 624 + 17; ++i) ASSERT_EQ(g->getNumber(), reference()) << "number " << i;
        // Mid-block too: the index is part of the state.
        std::mt19937 midway = standardEngineAt(*g);
        // The copy starts 17 numbers into a block, and 1000 more cross the next regeneration at
        // 624.
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(g->getNumber(), midway()) << "number " << i;
    }
}

TEST_F(RandomNumbers, SeedingFollowsThe69069Congruence) {
    // Word i is built from the top halves of the congruence's values 2i and 2i + 1.
    zuSmartPointer<zuMersenneTwisterRandomNumber> g = zuCreate<zuMersenneTwisterRandomNumber>();
    for (unsigned seed : {5150u, 4357u, 0u, 0x80000000u}) {
        SCOPED_TRACE(seed);
        g->seed(seed);
        EXPECT_EQ(g->getStateIndex(), 624);
        std::vector<uint32_t> congruence{seed};
        for (int i = 1; i < 2 * 624; ++i) congruence.push_back(69069u * congruence.back() + 1u);
        for (size_t i = 0; i < 624; ++i) {
            // With seed 0 the congruence runs 0, 1, 69070, 475628535, so word 0 is 0 and word 1 is
            // 0x10000 | 0x1C59 = 0x11C59.
            uint32_t expected = (congruence[2 * i] & 0xffff0000u) | (congruence[2 * i + 1] >> 16);
            ASSERT_EQ(g->getState()[i], expected) << "word " << i;
        }
    }
    // Not the standard library's seeding.
    g->seed(5489u);
    // 5489 is the default seed of std::mt19937. Given the same seed, the two already differ in the
    // first number.
    std::mt19937 standardSeeded(5489u);
    EXPECT_NE(g->getNumber(), standardSeeded());
}

TEST_F(RandomNumbers, NewGeneratorsRepeatTheSameSequence) {
    zuSmartPointer<zuRandomNumber> a = zuCreate<zuMersenneTwisterRandomNumber>();
    zuSmartPointer<zuRandomNumber> b = zuCreate<zuMersenneTwisterRandomNumber>();
    std::vector<unsigned> first = take(a, 700);
    EXPECT_EQ(take(b, 700), first);
    // Reseeding with 5150 gives the sequence of a new, unseeded generator, so 5150 acts as the
    // default seed.
    b->seed(5150);
    EXPECT_EQ(take(b, 700), first);
    b->seed(5151);
    EXPECT_NE(take(b, 10), std::vector<unsigned>(first.begin(), first.begin() + 10));
    a->resetFields();
    EXPECT_EQ(take(a, 700), first);
}

TEST_F(RandomNumbers, StateTravelsWithTheFields) {
    zuSmartPointer<zuMersenneTwisterRandomNumber> a = zuCreate<zuMersenneTwisterRandomNumber>();
    a->seed(99);
    // 1000 draws end 376 numbers into the second block, so a copy that carried only the seed would
    // fall out of step.
    take(a, 1000);
    zuSmartPointer<zuObject> copy = a->createCopy();
    // b only borrows the object; copy has to stay in scope to keep it alive.
    auto* b = zuCast<zuMersenneTwisterRandomNumber>(copy.get());
    ASSERT_NE(b, nullptr);

    // As a file would carry them: the text form of each field.
    zuSmartPointer<zuMersenneTwisterRandomNumber> c = zuCreate<zuMersenneTwisterRandomNumber>();
    for (zuMetaField* f : zuMersenneTwisterRandomNumber::getClassMeta()->getMetaFields())
        ASSERT_TRUE(f->setByString(c, f->getAsString(a).c_str())) << f->getName().text();

    // Drawn only after both duplicates exist, because take moves a on.
    std::vector<unsigned> expected = take(a, 2000);
    EXPECT_EQ(take(b, 2000), expected);
    EXPECT_EQ(take(c, 2000), expected);
}

TEST_F(RandomNumbers, AStateIndexOutsideTheWordsRegenerates) {
    zuSmartPointer<zuMersenneTwisterRandomNumber> g = zuCreate<zuMersenneTwisterRandomNumber>();
    zuSmartPointer<zuMersenneTwisterRandomNumber> reference = zuCreate<zuMersenneTwisterRandomNumber>();
    std::vector<unsigned> expected = take(reference, 10);
    for (const char* index : {"-5", "100000"}) {
        // Seeding restores the words, and only the index is then overwritten. Equality with a
        // fresh generator shows that a bad index is handled like 624: regenerate first, then draw.
        g->seed(5150);
        ASSERT_TRUE(
            zuMersenneTwisterRandomNumber::getClassMeta()->getMetaField("_mti")->setByString(g, index));
        EXPECT_EQ(take(g, 10), expected) << index;
    }
}

// ---- the linear congruential generator ----

TEST_F(RandomNumbers, NormalizedGeneratorStartsFromOne) {
    zuSmartPointer<zuNormalizedRandomNumber> r = zuCreate<zuNormalizedRandomNumber>();
    EXPECT_EQ(r->getSeed(), 1u);
    EXPECT_EQ(r->getNumber(), static_cast<float>(134775814.0 / 4294967296.0));
    // getSeed returns the running state, not the value last passed to seed: 1 * 134775813 + 1 =
    // 134775814.
    EXPECT_EQ(r->getSeed(), 134775814u);
    r->seed(1);
    std::vector<float> first;
    for (int i = 0; i < 100; ++i) first.push_back(r->getNumber());
    zuSmartPointer<zuObject> copy = r->createCopy();
    auto* twin = zuCast<zuNormalizedRandomNumber>(copy.get());
    ASSERT_NE(twin, nullptr);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(twin->getNumber(), r->getNumber());
    r->seed(1);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(r->getNumber(), first[size_t(i)]);
}

TEST_F(RandomNumbers, NormalizedNumbersStayBelowOne) {
    zuSmartPointer<zuNormalizedRandomNumber> r = zuCreate<zuNormalizedRandomNumber>();
    float lowest = 1, highest = 0;
    for (int i = 0; i < 100000; ++i) {
        float x = r->getNumber();
        ASSERT_GE(x, 0.0f);
        ASSERT_LT(x, 1.0f);
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
    }
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);

    // The states that would round up to 1: seed so that the next state is 2^32 - k.
    uint32_t inverse = 134775813u; // Newton's iteration for the inverse modulo 2^32
    // An odd number is its own inverse in the low 3 bits, and each round doubles the correct bits:
    // 6, 12, 24, 48, 96, which covers all 32.
    for (int i = 0; i < 5; ++i) inverse *= 2u - 134775813u * inverse;
    ASSERT_EQ(inverse * 134775813u, 1u);
    // Floats just below 1 are 2^-24 apart, or 256 states. Rounding to nearest would turn k up to
    // 128 into 1, the tie at 128 included; 129 is the first that rounds down.
    for (uint32_t k : {1u, 64u, 128u, 129u, 4096u}) {
        // Solves s * 134775813 + 1 = -k modulo 2^32 for s, so that the one step taken by getNumber
        // lands on the wanted state.
        r->seed((0u - k - 1u) * inverse);
        float x = r->getNumber();
        EXPECT_EQ(r->getSeed(), 0u - k);
        EXPECT_LT(x, 1.0f) << k;
        EXPECT_GT(x, 0.9999f) << k;
    }
}

} // namespace
