#include "foundation/sg/zuLod.h"
#include "foundation/sg/zuSg.h"

#include <gtest/gtest.h>

namespace {

class Lod : public ::testing::Test {
protected:
    void SetUp() override {
        zuSg_arkRegister();
        lod = zuCreate<zuLod>(zuGetMemoryPool("Node"));
        for (int i = 0; i < 3; ++i) lod->appendChild(zuCreate<zuNode>());
        // Children up to 10, 20 and 40 away, given squared.
        zuSmartPointer<zuFloatList> ranges = zuCreate<zuFloatList>(zuGetMemoryPool("Node"));
        for (float d : {10.0f, 20.0f, 40.0f}) ranges->append(d * d);
        lod->setRangeList(ranges);
    }
    void setHysteresis(std::initializer_list<float> values) {
        zuSmartPointer<zuFloatList> h = zuCreate<zuFloatList>(zuGetMemoryPool("Node"));
        for (float v : values) h->append(v);
        lod->setHysteresisList(h);
    }
    zuSmartPointer<zuLod> lod;
};

TEST_F(Lod, RangesAreSquaredUpperDistances) {
    struct Case {
        float distance;
        int level;
    } cases[] = {{0, 0}, {9.99f, 0}, {10, 1}, {19, 1}, {20, 2}, {39.9f, 2}, {40, -1}, {1000, -1}};
    for (const Case& c : cases) EXPECT_EQ(lod->getLevel(c.distance * c.distance), c.level) << c.distance;
    // Only levels with both a child and a range count.
    lod->removeChild(2);
    EXPECT_EQ(lod->getLevelCount(), 2);
    EXPECT_EQ(lod->getLevel(30 * 30), -1);
    lod->setRangeList(nullptr);
    EXPECT_EQ(lod->getLevel(0), -1);
}

TEST_F(Lod, HysteresisHoldsALevelAcrossItsBand) {
    setHysteresis({1, 2}); // none for the last boundary
    // The eye walks out and back in; each step answers the level drawn.
    struct Step {
        float distance;
        int level;
    } walk[] = {
        {5, 0},      {10.5f, 0}, {11.2f, 1}, // out past 10 + 1
        {9.5f, 1},   {8.9f, 0},              // back in below 10 - 1
        {21.9f, 1},  {22.1f, 2},             // band of 2 at 20
        {40.1f, -1},                         // no band at 40
        {39.9f, 2},  {3, 0},                 // a jump in crosses every boundary
        {50, -1},
    };
    for (const Step& s : walk) {
        EXPECT_EQ(lod->selectLevel(s.distance * s.distance), s.level) << s.distance;
        EXPECT_EQ(lod->getCurrentLevel(), s.level) << s.distance;
    }
    // The first choice has nothing to hold on to.
    zuSmartPointer<zuLod> fresh = zuCreate<zuLod>();
    fresh->setRangeList(lod->getRangeList());
    fresh->setHysteresisList(lod->getHysteresisList());
    for (int i = 0; i < 3; ++i) fresh->appendChild(zuCreate<zuNode>());
    EXPECT_EQ(fresh->getCurrentLevel(), -1);
    EXPECT_EQ(fresh->selectLevel(10.5f * 10.5f), 1);
}

} // namespace
