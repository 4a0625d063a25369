/*
 * Checks how a statistic context registers groups of counters, finds and names them, and turns
 * them into lines or columns of text. The counters stay in the host's own memory, so the tests
 * change plain numbers and then ask the context what it sees. Sampling has effects: it may set a
 * counter to zero or measure from the last value, so the order of the format and print calls
 * decides the expected texts. Refused registrations are checked through the captured warnings.
 */
#include "foundation/core/zuStatistic.h"
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/core/zuCore.h"
#include "foundation/core/zuMetaEnum.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

class Statistics : public ::testing::Test {
protected:
    void SetUp() override {
        zuCore_arkRegister();
        counters[0] = counters[1] = counters[2] = 0;
        list = zuStatisticDataList::create(3);
        // The three entries differ in their flags, and the sampling test shows the effect: entry 0
        // is reported as it stands, entry 1 is reset to zero by a sample, entry 2 is reported as
        // the gain since the last sample, in milliseconds.
        list->set(0, {0, &counters[0], false, false, false});
        list->set(1, {1, &counters[1], true, false, true});
        list->set(2, {2, &counters[2], true, true, false});
    }
    // Unregistering a group that is already gone just answers false, so this can run after each
    // test, whatever it registered or released.
    void TearDown() override {
        ctx.unregisterGroup(4);
        ctx.unregisterGroup(9);
    }
    int64_t counters[3];
    zuSmartPointer<zuStatisticDataList> list;
    zuStatisticContext ctx;
    zuReportCapture capture;
};

TEST_F(Statistics, ListsComeFromTheStatisticsPoolWithTheirEntries) {
    EXPECT_EQ(list->getCount(), 3u);
    EXPECT_EQ(list->getMemoryPool(), zuStatisticContext::getMemoryPool());
    EXPECT_STREQ(zuStatisticContext::getMemoryPool()->getName(), "Statistics");
    const zuMetaField* e = list->getElementField();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getKind(), zuFieldKind::Compound);
    ASSERT_EQ(e->getSubFields().size(), 5u);
    EXPECT_EQ(e->getSubFields()[2]->getName(), zuStringRef("accumulates"));
    EXPECT_EQ(e->valueToString(&list->get(2)).substr(0, 4), "{2; ");
}

TEST_F(Statistics, GroupsAreRegisteredLookedUpAndReleased) {
    // Two names for a group of 25 ids: id 2 has no enumerator, so its name is built from the group
    // name.
    zuMetaEnum* names = zuMetaEnum::createMetaEnum("zuStatisticTestNames", {{"FRAMES", 0}, {"MESSAGES", 1}});
    int64_t refsBefore = list->getRefCount();
    ASSERT_TRUE(ctx.registerGroup(4, 25, list, "viewer", names));
    EXPECT_EQ(list->getRefCount(), refsBefore + 1) << "the context holds the list";
    EXPECT_TRUE(ctx.hasGroup(4));
    counters[1] = 17;
    int64_t v = 0;
    EXPECT_TRUE(ctx.getValue(4, 1, v));
    EXPECT_EQ(v, 17);
    EXPECT_FALSE(ctx.getValue(4, 5, v)) << "covered by the group but not kept by the host";
    EXPECT_FALSE(ctx.getValue(3, 1, v));
    EXPECT_EQ(ctx.findStatistic(4, 2)->counter, &counters[2]);
    EXPECT_EQ(ctx.getStatisticName(4, 1), "MESSAGES");
    EXPECT_EQ(ctx.getStatisticName(4, 2), "viewer.2") << "no enumerator: group name and id";
    // The group covers ids 0 to 24, so 25 is the first one outside.
    EXPECT_EQ(ctx.getStatisticName(4, 25), "");

    EXPECT_FALSE(ctx.registerGroup(4, 25, list));
    zuSmartPointer<zuStatisticDataList> bad = zuStatisticDataList::create(1);
    bad->set(0, {3, &counters[0], false, false, false});
    EXPECT_FALSE(ctx.registerGroup(9, 3, bad)) << "id outside the group";
    bad->set(0, {0, nullptr, false, false, false});
    EXPECT_FALSE(ctx.registerGroup(9, 3, bad)) << "no counter";
    EXPECT_FALSE(ctx.registerGroup(9, 3, nullptr));
    EXPECT_EQ(capture.reports(),
              (std::vector<std::string>{
                  "warning: statistic group 4 not registered: the id is already in use",
                  "warning: statistic group 9 not registered: statistic 3 is outside 0..2 or has no counter",
                  "warning: statistic group 9 not registered: statistic 0 is outside 0..2 or has no counter",
                  "warning: statistic group 9 not registered: no statistic list"}));
    EXPECT_EQ(ctx.getGroupCount(), 1);

    EXPECT_TRUE(ctx.unregisterGroup(4));
    EXPECT_FALSE(ctx.unregisterGroup(4));
    EXPECT_EQ(list->getRefCount(), refsBefore);
    EXPECT_EQ(ctx.findStatistic(4, 1), nullptr);
}

TEST_F(Statistics, SamplesShowLevelsGainsAndResetCounters) {
    ASSERT_TRUE(ctx.registerGroup(4, 3, list, "core"));
    zuSmartPointer<zuStatisticDataList> other = zuStatisticDataList::create(1);
    int64_t early = 5;
    other->set(0, {0, &early, false, false, false});
    ASSERT_TRUE(ctx.registerGroup(2, 1, other));

    std::string header;
    ctx.formatColumnHeader(header);
    EXPECT_EQ(header, "2.0,core.0,core.1,core.2\n") << "groups by ascending id";

    counters[0] = 3;    // a level
    counters[1] = 10;   // events, reset once sampled
    counters[2] = 2500; // time in ticks, accumulating
    std::string first;
    ctx.format(first, zuStatisticStyle::Lines);
    EXPECT_EQ(first, "2.0: 5\ncore.0: 3\ncore.1: 10\ncore.2: 2.500 ms\n");
    EXPECT_EQ(counters[1], 0);
    EXPECT_EQ(counters[2], 2500) << "a gain is measured, the host's counter is left alone";

    // The last sample set this counter to 0, so it now holds 4; the next goes from 2500 to 3500, a
    // gain of 1000 ticks or 1.000 ms.
    counters[1] += 4;
    counters[2] += 1000;
    std::string second;
    ctx.format(second, zuStatisticStyle::Columns);
    EXPECT_EQ(second, "5,3,4,1.000\n");

    char buf[256] = {};
    FILE* f = fmemopen(buf, sizeof buf, "w");
    ASSERT_NE(f, nullptr);
    ctx.print(f, zuStatisticStyle::Columns);
    // Closing the stream flushes the text into buf; before that the comparison could see an empty
    // buffer.
    std::fclose(f);
    EXPECT_STREQ(buf, "5,3,0,0.000\n");
    // TearDown does not release group 2, and its counter is a local of this test.
    ctx.unregisterGroup(2);
}

TEST_F(Statistics, ClockRunsInTimerTicks) {
    int64_t a = zuStatisticContext::getCurrentTime();
    int64_t b = zuGetStatisticContext()->getCurrentTime();
    EXPECT_GE(b, a);
    EXPECT_EQ(zuGetStatisticContext(), zuGetStatisticContext());
}

} // namespace
