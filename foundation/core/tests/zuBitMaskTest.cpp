#include "foundation/core/zuBitMask.h"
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
    zuSmartPointer<zuBitMask> m = make(70, {0, 31, 32, 69});
    EXPECT_EQ(m->getWordCount(), 3u);
    EXPECT_EQ(bitsOf(m), (std::vector<uint32_t>{0, 31, 32, 69}));
    EXPECT_EQ(m->countSet(), 4u);
    EXPECT_EQ(m->getWord(0), 0x80000001u);
    m->clear(31);
    m->set(0, false);
    m->clear(500);
    EXPECT_EQ(bitsOf(m), (std::vector<uint32_t>{32, 69}));
    EXPECT_FALSE(m->test(70));
    EXPECT_FALSE(m->test(100000));
    m->set(100);
    EXPECT_EQ(m->getBitCount(), 101u) << "setting past the end grows the mask";
    EXPECT_TRUE(m->test(100));
    m->setAll();
    EXPECT_EQ(m->countSet(), 101u) << "bits past the size stay clear";
    m->clearAll();
    EXPECT_EQ(m->countSet(), 0u);
    EXPECT_EQ(m->getBitCount(), 101u);
}

TEST_F(BitMask, ResizeKeepsBitsBelowTheNewSize) {
    zuSmartPointer<zuBitMask> m = make(64, {3, 40, 63});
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
    a->andWith(shortMask);
    EXPECT_EQ(a->getBitCount(), 40u);
    EXPECT_EQ(bitsOf(a), (std::vector<uint32_t>{1}));

    zuSmartPointer<zuBitMask> b = make(10, {0});
    zuSmartPointer<zuBitMask> longMask = make(50, {9, 49});
    b->orWith(longMask);
    EXPECT_EQ(b->getBitCount(), 50u);
    EXPECT_EQ(bitsOf(b), (std::vector<uint32_t>{0, 9, 49}));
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

} // namespace
