/*
 * Tests the bit mask, whose bits lie in 32-bit words: setting and counting, resizing, combining,
 * copying, and its limits. make builds a mask from a size and bit indices, and bitsOf reads it
 * back as a list of indices. Later tests put a size or words in directly through the reflected
 * fields, so that the two disagree, then run the read hooks or use the mask as it stands.
 */
#include "foundation/core/zuBitMask.h"
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/core/zuCore.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class BitMask : public ::testing::Test {
protected:
    void SetUp() override { zuCore_arkRegister(); }
    static zuSmartPointer<zuBitMask> make(uint32_t bits, std::vector<uint32_t> set) {
        zuSmartPointer<zuBitMask> m = zuCreate<zuBitMask>();
        m->resize(bits);
        for (uint32_t b : set) m->set(b);
        return m;
    }
    static std::vector<uint32_t> bitsOf(const zuBitMask* m) {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < m->getBitCount(); ++i)
            if (m->test(i)) out.push_back(i);
        return out;
    }
};

TEST_F(BitMask, SetClearTestAndCountAcrossWords) {
    // 70 bits need three words, 32 + 32 + 6; the bits chosen sit on both sides of the first word
    // boundary and at the very end.
    zuSmartPointer<zuBitMask> m = make(70, {0, 31, 32, 69});
    EXPECT_EQ(m->getWordCount(), 3u);
    EXPECT_EQ(bitsOf(m), (std::vector<uint32_t>{0, 31, 32, 69}));
    EXPECT_EQ(m->countSet(), 4u);
    EXPECT_EQ(m->getWord(0), 0x80000001u);
    m->clear(31);
    m->set(0, false);
    // Clearing past the end must not grow the mask: after set(100) below, the size is 101, not
    // 501.
    m->clear(500);
    EXPECT_EQ(bitsOf(m), (std::vector<uint32_t>{32, 69}));
    EXPECT_FALSE(m->test(70));
    EXPECT_FALSE(m->test(100000));
    m->set(100);
    EXPECT_EQ(m->getBitCount(), 101u) << "setting past the end grows the mask";
    EXPECT_TRUE(m->test(100));
    // 101 bits take four words with room for 128; the 27 spare bits must not be counted.
    m->setAll();
    EXPECT_EQ(m->countSet(), 101u) << "bits past the size stay clear";
    m->clearAll();
    EXPECT_EQ(m->countSet(), 0u);
    EXPECT_EQ(m->getBitCount(), 101u);
}

TEST_F(BitMask, ResizeKeepsBitsBelowTheNewSize) {
    zuSmartPointer<zuBitMask> m = make(64, {3, 40, 63});
    // Bits 0 to 40 remain. 41 and 64 bits both take two words, so bit 63 lies in a word that is
    // kept and has to be cleared when shrinking, or the next resize would show it again.
    m->resize(41);
    EXPECT_EQ(bitsOf(m), (std::vector<uint32_t>{3, 40}));
    m->resize(64);
    EXPECT_EQ(bitsOf(m), (std::vector<uint32_t>{3, 40})) << "dropped bits do not come back";
    m->resize(0);
    EXPECT_EQ(m->getWordCount(), 0u);
    EXPECT_EQ(m->countSet(), 0u);
}

TEST_F(BitMask, AndAndOrOfMasksOfDifferentSizes) {
    zuSmartPointer<zuBitMask> a = make(40, {1, 5, 33, 39});
    zuSmartPointer<zuBitMask> shortMask = make(8, {1, 2});
    // Bits past the shorter mask's end count as clear, so 33 and 39 go, while the size of a stays
    // 40.
    a->andWith(shortMask);
    EXPECT_EQ(a->getBitCount(), 40u);
    EXPECT_EQ(bitsOf(a), (std::vector<uint32_t>{1}));

    zuSmartPointer<zuBitMask> b = make(10, {0});
    zuSmartPointer<zuBitMask> longMask = make(50, {9, 49});
    b->orWith(longMask);
    EXPECT_EQ(b->getBitCount(), 50u);
    EXPECT_EQ(bitsOf(b), (std::vector<uint32_t>{0, 9, 49}));
    // A null mask acts like an empty one: nothing is added by or, and nothing is left by and.
    b->orWith(nullptr);
    EXPECT_EQ(b->countSet(), 3u);
    b->andWith(nullptr);
    EXPECT_EQ(b->countSet(), 0u);
}

TEST_F(BitMask, CopiesAndComparesThroughReflection) {
    zuSmartPointer<zuBitMask> a = make(45, {2, 44});
    zuSmartPointer<zuObject> copy = a->createCopy();
    zuBitMask* c = zuCast<zuBitMask>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(bitsOf(c), (std::vector<uint32_t>{2, 44}));
    EXPECT_TRUE(c->isAlikeShallow(a));
    c->set(3);
    EXPECT_FALSE(c->isAlikeShallow(a));
    EXPECT_FALSE(a->test(3)) << "the copy has storage of its own";

    // Words set from outside are brought back in line with the size once read.
    zuMetaField* data = zuBitMask::getClassMeta()->getMetaField("_data");
    ASSERT_NE(data, nullptr);
    zuSmartPointer<zuBitMask> r = zuCreate<zuBitMask>();
    // A size of 4 needs one word, so the 7 is dropped, and 255 is cut to its low four bits, 15,
    // which leaves four set.
    ASSERT_TRUE(zuBitMask::getk_bitCount()->setByString(r, "4"));
    ASSERT_TRUE(data->setByString(r, "255; 7"));
    r->postRead();
    EXPECT_EQ(r->getWordCount(), 1u);
    EXPECT_EQ(r->countSet(), 4u);

    zuSmartPointer<zuBitMaskList> list = zuCreate<zuBitMaskList>();
    list->append(a);
    EXPECT_EQ(list->get(0), a.get());
    EXPECT_EQ(a->getRefCount(), 2);
}

// Sizes near the top of the range: nothing wraps, and a size past the largest mask is refused.
TEST_F(BitMask, SizesPastTheLargestMaskAreRefused) {
    zuReportCapture capture;
    zuSmartPointer<zuBitMask> m = make(70, {3, 69});
    // bits - 1 is the lowest index that needs a mask of that size, so set has to refuse it too.
    // Three sizes, refused twice each, give the six reports counted below.
    for (uint32_t bits : {zuBitMask::kMaxBits + 1, 0xFFFFFFF0u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(bits);
        EXPECT_FALSE(m->resize(bits));
        EXPECT_FALSE(m->set(bits - 1));
        EXPECT_EQ(m->getBitCount(), 70u);
        EXPECT_EQ(m->getWordCount(), 3u);
        EXPECT_EQ(bitsOf(m), (std::vector<uint32_t>{3, 69}));
    }
    EXPECT_EQ(capture.reports().size(), 6u);
    EXPECT_EQ(capture.reports()[0],
              "error: a bit mask of 2147483649 bits is refused: a mask holds at most 2147483648 bits");
    EXPECT_EQ(capture.reports()[1],
              "error: bit 2147483648 of a bit mask is refused: a mask holds at most 2147483648 bits");

    // A size set from outside that the words do not back: setting a bit does not write past them.
    zuSmartPointer<zuBitMask> odd = zuCreate<zuBitMask>();
    // postRead is not called, so the size stays far beyond the empty word storage.
    ASSERT_TRUE(zuBitMask::getk_bitCount()->setByString(odd, "4294967280"));
    EXPECT_FALSE(odd->set(100));
    EXPECT_FALSE(odd->test(100));
    zuSmartPointer<zuBitMask> big = make(40, {39});
    odd->orWith(big);
    EXPECT_EQ(odd->getWordCount(), 0u);
}

// The words of a mask read from a file are what the file holds: a size they cannot back is cut
// down to them, never grown into storage the file did not give.
TEST_F(BitMask, AReadMaskKeepsTheBitsItsWordsHold) {
    zuMetaField* data = zuBitMask::getClassMeta()->getMetaField("_data");
    ASSERT_NE(data, nullptr);
    struct Case {
        const char* bitCount;
        const char* words;
        uint32_t bits, wordCount;
        bool warns;
    };
    // 100 bits with two words are cut to 2 * 32 = 64 with a warning, whereas surplus words go
    // silently.
    const Case cases[] = {
        {"40", "1; 255", 40, 2, false}, {"4", "255; 7", 4, 1, false}, // words past the size go
        {"100", "1; 2", 64, 2, true},   {"4026531840", "", 0, 0, true}, {"4294967295", "3", 32, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bitCount) + " bits in words \"" + c.words + "\"");
        zuReportCapture capture;
        zuSmartPointer<zuBitMask> m = zuCreate<zuBitMask>();
        ASSERT_TRUE(zuBitMask::getk_bitCount()->setByString(m, c.bitCount));
        ASSERT_TRUE(data->setByString(m, c.words));
        m->postRead();
        m->postFileRead();
        EXPECT_EQ(m->getBitCount(), c.bits);
        EXPECT_EQ(m->getWordCount(), c.wordCount);
        EXPECT_EQ(capture.reports().size(), c.warns ? 1u : 0u);
        if (c.warns && !capture.reports().empty()) {
            // Searching backwards from position 0 matches only at the start, so the text after the
            // prefix is left open.
            EXPECT_EQ(capture.reports()[0].rfind(
                          "warning: a bit mask of " + std::string(c.bitCount) + " bits holds only", 0),
                      0u)
                << capture.reports()[0];
        }
        // The cut mask has to be usable still: for 64 bits this sets bit 69, which needs a third
        // word.
        m->set(c.bits + 5);
        EXPECT_TRUE(m->test(c.bits + 5));
    }
}

} // namespace
