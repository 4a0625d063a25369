/*
 * Covers int, float and non-uniform int histograms, the running mean and standard deviation, and a
 * builder that joins the two. A histogram is given its shape by initialize, after which addSample
 * raises exactly one counter: a bin, the overflow counter or the underflow counter. Most tests
 * describe this as a table of samples and landing places, which expectLanding plays into the
 * histogram. The builder collects samples first, derives the range from their mean and deviation,
 * and creates its histogram when asked to build.
 */
#include "foundation/core/zuCore.h"
#include "toolchest/stats/zuAdaptiveFloatHistogramBuilder.h"
#include "toolchest/stats/zuHistogramBase.h"
#include "toolchest/stats/zuMeanAndStandardDeviation.h"
#include "toolchest/toolchestLibrary.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

using namespace Tovi::Utils;

namespace {

// The registrations run again before every test, as SetUp belongs to the single test and not to
// the group.
class Histograms : public ::testing::Test {
protected:
    void SetUp() override {
        zuCore_arkRegister();
        Tovi::toolchest_arkRegister();
    }
};

// Where a sample should land: a bin index, or one of the extra counters.
constexpr int kOver = -1, kUnder = -2;

template <class H> int counterOf(const H& h, int where) {
    // The counters are numbered bins first, then overflow, then underflow. With three bins, 0 to 2
    // are the bins, 3 is overflow and 4 is underflow.
    int n = h.getBinCount();
    return where == kOver ? n : where == kUnder ? n + 1 : where;
}

// Adds each sample to a fresh histogram and checks that exactly its counter went up.
template <class H, class T> void expectLanding(H* h, const std::vector<std::pair<T, int>>& cases) {
    // The histogram is not reset between samples, so counts build up over a table and over several
    // calls. For that reason each step compares with a snapshot taken just before it, and totals
    // checked after a call include every sample so far.
    for (const auto& [sample, where] : cases) {
        SCOPED_TRACE(testing::Message() << "sample " << sample);
        std::vector<int> before;
        // The two counters beyond the bins are included, so a sample that is counted twice or in
        // the wrong extra counter is noticed as well.
        for (int i = 0; i < h->getBinCount() + 2; ++i) before.push_back(h->getSampleCount(unsigned(i)));
        h->addSample(sample);
        for (int i = 0; i < h->getBinCount() + 2; ++i)
            EXPECT_EQ(h->getSampleCount(unsigned(i)), before[size_t(i)] + (i == counterOf(*h, where)))
                << "counter " << i;
    }
}

TEST_F(Histograms, ANewHistogramIsNotInitialized) {
    for (zuMetaObject* m : {zuIntHistogram::getClassMeta(), zuFloatHistogram::getClassMeta(),
                            zuNonUniformIntHistogram::getClassMeta()}) {
        SCOPED_TRACE(m->getName().text());
        // The instance is made through the class description, the way code without the static type
        // would do it, and then reached through the common base.
        zuSmartPointer<zuObject> o = m->createInstance();
        auto* h = zuCast<zuHistogramBase>(o.get());
        ASSERT_NE(h, nullptr);
        EXPECT_FALSE(h->isInitialized());
        EXPECT_EQ(h->getBinCount(), 0);
        EXPECT_EQ(h->getOverflowSampleCount(), 0);
        EXPECT_EQ(h->getUnderflowSampleCount(), 0);
        // resetFields has to work on a histogram that has never been given any bins.
        h->resetFields();
        EXPECT_EQ(h->getBinCount(), 0);
    }
}

TEST_F(Histograms, IntBinsTruncateTheirWidth) {
    zuSmartPointer<zuIntHistogram> h = zuCreate<zuIntHistogram>();
    // The width is 10 / 3, truncated to 3, so the bins cover 0 to 8. The value 9 lies below the
    // maximum of 10 and still has no bin, which makes it overflow.
    h->initialize(0, 10, 3);
    EXPECT_TRUE(h->isInitialized());
    EXPECT_EQ(h->getBinCount(), 3);
    EXPECT_EQ(h->getBinWidth(), 3);
    expectLanding<zuIntHistogram, int>(h, {{0, 0},
                                           {2, 0},
                                           {3, 1},
                                           {5, 1},
                                           {6, 2},
                                           {8, 2},
                                           {9, kOver},
                                           {10, kOver},
                                           {11, kOver},
                                           {-1, kUnder},
                                           {INT_MIN, kUnder},
                                           {INT_MAX, kOver}});
    // The four are 9, 10, 11 and INT_MAX; the two below are -1 and INT_MIN.
    EXPECT_EQ(h->getOverflowSampleCount(), 4);
    EXPECT_EQ(h->getUnderflowSampleCount(), 2);
}

TEST_F(Histograms, IntSamplesPastTheLastBinCountAsOverflow) {
    // Width 1 for five bins over nine values: 5 ... 8 lie past the bins, below the maximum.
    zuSmartPointer<zuIntHistogram> h = zuCreate<zuIntHistogram>();
    h->initialize(0, 9, 5);
    EXPECT_EQ(h->getBinWidth(), 1);
    expectLanding<zuIntHistogram, int>(h, {{4, 4}, {5, kOver}, {8, kOver}, {-3, kUnder}});
    // Bounds spanning more than an int.
    h->initialize(INT_MIN, INT_MAX, 4);
    // The span of 4294967295 does not fit an int and has to be computed in a wider type; a quarter
    // of it truncates to 1073741823. Four such bins cover 4294967292 values, so the last one in a
    // bin is INT_MAX - 4. The sample -3 is 2147483645 above the minimum, one short of two full
    // widths, and so lands in bin 1.
    EXPECT_EQ(h->getBinWidth(), 1073741823);
    expectLanding<zuIntHistogram, int>(
        h, {{INT_MIN, 0}, {-3, 1}, {0, 2}, {INT_MAX - 4, 3}, {INT_MAX - 3, kOver}, {INT_MAX, kOver}});
}

TEST_F(Histograms, AZeroIntWidthCountsEverythingAsOverflow) {
    zuSmartPointer<zuIntHistogram> h = zuCreate<zuIntHistogram>();
    // 2 / 3 truncates to a width of 0, by which no sample can be divided. The width is considered
    // before the lower bound, so even -1, below the minimum, counts as overflow and not as
    // underflow.
    h->initialize(0, 2, 3);
    EXPECT_EQ(h->getBinWidth(), 0);
    expectLanding<zuIntHistogram, int>(h, {{1, kOver}, {0, kOver}, {-1, kOver}, {2, kOver}});
    EXPECT_EQ(h->getOverflowSampleCount(), 4);
}

TEST_F(Histograms, FloatBinsUseTheQuotient) {
    zuSmartPointer<zuFloatHistogram> h = zuCreate<zuFloatHistogram>();
    h->initialize(0.0f, 1.0f, 4);
    // The range includes its minimum and excludes its maximum: 0 goes to bin 0 and 1 to overflow.
    // 0.2499 / 0.25 is just under 1 and stays in bin 0. A NaN, which has no place in any order, is
    // counted as underflow.
    EXPECT_EQ(h->getBinWidth(), 0.25f);
    expectLanding<zuFloatHistogram, float>(h, {{0.25f, 1},
                                               {0.0f, 0},
                                               {0.2499f, 0},
                                               {0.99f, 3},
                                               {1.0f, kOver},
                                               {-0.01f, kUnder},
                                               {std::nanf(""), kUnder},
                                               {INFINITY, kOver},
                                               {-INFINITY, kUnder}});
    // A width that underflows to zero sends the in-range samples to the overflow counter.
    h->initialize(0.0f, 1e-44f, 1000);
    // 1e-44 / 1000 is far below the smallest positive float and rounds to 0. Unlike in the int
    // histogram, a sample below the minimum still counts as underflow here.
    EXPECT_EQ(h->getBinWidth(), 0.0f);
    expectLanding<zuFloatHistogram, float>(h, {{0.0f, kOver}, {1e-45f, kOver}, {-1.0f, kUnder}});
}

TEST_F(Histograms, RemovingAllSamplesUninitializes) {
    zuSmartPointer<zuFloatHistogram> h = zuCreate<zuFloatHistogram>();
    h->initialize(-1.0f, 1.0f, 100);
    h->addSample(0.5f);
    // Removing the samples discards the bins and bounds too, not just the counts, so initialize is
    // needed again before the histogram can sort samples into bins.
    h->removeAllSamples();
    EXPECT_FALSE(h->isInitialized());
    EXPECT_EQ(h->getBinCount(), 0);
    EXPECT_EQ(h->getMinValue(), 0.0f);
    EXPECT_EQ(h->getMaxValue(), 0.0f);
    EXPECT_EQ(h->getBinWidth(), 0.0f);
    EXPECT_EQ(h->getOverflowSampleCount(), 0);
    h->initialize(0.0f, 1.0f, 0); // no bins: ignored
    EXPECT_FALSE(h->isInitialized());
}

TEST_F(Histograms, BoundsTravelThroughTheirMirrorFields) {
    zuSmartPointer<zuIntHistogram> h = zuCreate<zuIntHistogram>();
    h->initialize(-4, 8, 3);
    zuMetaObject* m = zuIntHistogram::getClassMeta();
    // The mirror fields hold their default until preWrite copies the live bounds into them.
    // Reading them by reflection without that call gives stale values.
    EXPECT_EQ(m->getMetaField("_minValueZub")->getAsString(h), "0");
    h->preWrite();
    EXPECT_EQ(m->getMetaField("_minValueZub")->getAsString(h), "-4");
    EXPECT_EQ(m->getMetaField("_maxValueZub")->getAsString(h), "8");
    // The width is (8 - -4) / 3 = 4.
    EXPECT_EQ(m->getMetaField("_binWidthZub")->getAsString(h), "4");

    // As a reader would: fields first, then the post-read hook.
    zuSmartPointer<zuFloatHistogram> f = zuCreate<zuFloatHistogram>();
    zuMetaObject* fm = zuFloatHistogram::getClassMeta();
    ASSERT_TRUE(fm->getMetaField("_minValueZub")->setByString(f, "-2"));
    ASSERT_TRUE(fm->getMetaField("_maxValueZub")->setByString(f, "2"));
    ASSERT_TRUE(fm->getMetaField("_binWidthZub")->setByString(f, "1"));
    // A second histogram serves as the source of a four-bin list, as the bins cannot be set from a
    // short string like the bounds. copyField takes the destination first.
    zuSmartPointer<zuFloatHistogram> shaped = zuCreate<zuFloatHistogram>();
    shaped->initialize(-2.0f, 2.0f, 4);
    fm->getMetaField("_bins")->copyField(f, shaped);
    // postRead carries the mirrors over into the live bounds, so it must come after all the fields
    // are set. The sample 1.5 then gives (1.5 + 2) / 1 = 3.5 and lands in bin 3.
    f->postRead();
    EXPECT_EQ(f->getMinValue(), -2.0f);
    EXPECT_EQ(f->getMaxValue(), 2.0f);
    EXPECT_EQ(f->getBinWidth(), 1.0f);
    f->addSample(1.5f);
    EXPECT_EQ(f->getSampleCount(3), 1);

    // A copy counts like the original.
    zuSmartPointer<zuObject> c = h->createCopy();
    // The live bounds must arrive in the copy, not just the fields visible to reflection.
    auto* copy = zuCast<zuIntHistogram>(c.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getMinValue(), -4);
    EXPECT_EQ(copy->getBinWidth(), 4);
}

TEST_F(Histograms, NonUniformBinsFollowTheBoundaries) {
    zuSmartPointer<zuIntList> bounds = zuCreate<zuIntList>();
    // Four boundaries make three bins, and a boundary belongs to the bin that it opens: 10 goes to
    // bin 1, and 30 opens none and is overflow.
    for (int b : {0, 10, 20, 30}) bounds->append(b);
    zuSmartPointer<zuNonUniformIntHistogram> h = zuCreate<zuNonUniformIntHistogram>();
    h->initialize(bounds);
    // The histogram keeps the caller's list itself, not a copy, so later changes to that list
    // reach it.
    EXPECT_EQ(h->getRange(), bounds.get());
    EXPECT_EQ(h->getBinCount(), 3);
    EXPECT_EQ(h->getMinValue(), 0);
    EXPECT_EQ(h->getMaxValue(), 30);
    // The bins have no common width, and -1 stands for that.
    EXPECT_EQ(h->getBinWidth(), -1);
    expectLanding<zuNonUniformIntHistogram, int>(h, {{5, 0},
                                                     {0, 0},
                                                     {9, 0},
                                                     {10, 1},
                                                     {15, 1},
                                                     {19, 1},
                                                     {20, 2},
                                                     {25, 2},
                                                     {29, 2},
                                                     {30, kOver},
                                                     {-1, kUnder}});
    // Through the int histogram's interface too.
    zuIntHistogram* base = h;
    // Called through the base pointer, the sample must still be sorted by the boundaries. It joins
    // 10, 15 and 19 in bin 1, which makes four.
    base->addSample(12);
    EXPECT_EQ(h->getSampleCount(1), 4);

    // Uneven widths, and a single bin.
    zuSmartPointer<zuIntList> uneven = zuCreate<zuIntList>();
    // The bins [-1, 0) and [0, 1) hold a single int each, next to bins of 99 and 999 values, so an
    // error of one at a boundary shows at once.
    for (int b : {-100, -1, 0, 1, 1000}) uneven->append(b);
    h->initialize(uneven);
    expectLanding<zuNonUniformIntHistogram, int>(h, {{-100, 0}, {-2, 0}, {-1, 1}, {0, 2}, {1, 3}, {999, 3}});
    zuSmartPointer<zuIntList> one = zuCreate<zuIntList>();
    one->append(3);
    one->append(7);
    h->initialize(one);
    expectLanding<zuNonUniformIntHistogram, int>(h, {{3, 0}, {6, 0}, {7, kOver}, {2, kUnder}});
}

TEST_F(Histograms, NonUniformRefusesBoundariesThatCannotMakeBins) {
    zuSmartPointer<zuIntList> bounds = zuCreate<zuIntList>();
    for (int b : {0, 10, 20, 30}) bounds->append(b);
    zuSmartPointer<zuNonUniformIntHistogram> h = zuCreate<zuNonUniformIntHistogram>();
    h->initialize(bounds);
    // The sample in bin 1 is a marker: if a refused list had reset the histogram, its count would
    // be gone.
    h->addSample(15);

    zuSmartPointer<zuIntList> unsorted = zuCreate<zuIntList>();
    for (int b : {0, 20, 10}) unsorted->append(b);
    zuSmartPointer<zuIntList> single = zuCreate<zuIntList>();
    single->append(5);
    zuSmartPointer<zuIntList> empty = zuCreate<zuIntList>();
    // The cast is needed because all the elements of a braced list in a range-based for must have
    // one type, and a bare nullptr has its own.
    for (zuIntList* refused : {unsorted.get(), single.get(), empty.get(), static_cast<zuIntList*>(nullptr)}) {
        h->initialize(refused);
        // A refused list changes nothing: boundaries, bins and counts all stay as they were before
        // the call.
        EXPECT_EQ(h->getRange(), bounds.get());
        EXPECT_EQ(h->getBinCount(), 3);
        EXPECT_EQ(h->getSampleCount(1), 1);
    }
    // Equal neighbours are ascending: the empty bin between them never counts.
    zuSmartPointer<zuIntList> repeated = zuCreate<zuIntList>();
    // The bins are [0, 5), [5, 5) and [5, 9). The sample 5 has to skip the empty middle one and
    // land in bin 2.
    for (int b : {0, 5, 5, 9}) repeated->append(b);
    h->initialize(repeated);
    EXPECT_EQ(h->getBinCount(), 3);
    expectLanding<zuNonUniformIntHistogram, int>(h, {{4, 0}, {5, 2}, {8, 2}});

    // A shared boundary list that shrinks later is never read past its end.
    h->initialize(bounds);
    // As the list is shared, this takes two boundaries away under the histogram, while its
    // counters remain as initialize made them.
    bounds->setCount(2);
    h->addSample(25);
    EXPECT_EQ(h->getBinCount(), 3);
}

// ---- mean and standard deviation ----

TEST_F(Histograms, MeanAndDeviationOfFloatAndIntSamples) {
    // The same numbers go through the float and the int overload and must agree. They sum to 40
    // and their squares to 232, so the mean is 40 / 8 = 5 and the variance 232 / 8 - 25 = 4. The
    // division is by the number of samples, not by one less.
    zuSmartPointer<zuMeanAndStandardDeviation> f = zuCreate<zuMeanAndStandardDeviation>();
    zuSmartPointer<zuMeanAndStandardDeviation> i = zuCreate<zuMeanAndStandardDeviation>();
    for (int x : {2, 4, 4, 4, 5, 5, 7, 9}) {
        f->addSample(float(x));
        i->addSample(x);
    }
    for (zuMeanAndStandardDeviation* s : {f.get(), i.get()}) {
        EXPECT_EQ(s->getSampleCount(), 8u);
        EXPECT_EQ(s->getMean(), 5.0f);
        EXPECT_EQ(s->getVariance(), 4.0f);
        EXPECT_EQ(s->getStandardDeviation(), 2.0f);
    }
    f->removeAllSamples();
    EXPECT_EQ(f->getSampleCount(), 0u);
    // Without samples there is no mean, and NaN says so. It needs isnan, since a NaN never equals
    // itself. Samples added afterwards start a new series.
    EXPECT_TRUE(std::isnan(f->getMean()));
    f->addSample(3.0f);
    EXPECT_EQ(f->getMean(), 3.0f);
    EXPECT_EQ(f->getVariance(), 0.0f);
}

TEST_F(Histograms, IntSquaresBeyondThirtyTwoBitsAreExact) {
    zuSmartPointer<zuMeanAndStandardDeviation> s = zuCreate<zuMeanAndStandardDeviation>();
    // The square, 2500000000, is larger than the largest 32-bit int, so a product taken in int
    // would overflow. The mean is 0, and the variance is 5e9 / 2.
    s->addSample(50000);
    s->addSample(-50000);
    EXPECT_EQ(s->getMean(), 0.0f);
    EXPECT_EQ(s->getVariance(), 2.5e9f);
    EXPECT_EQ(s->getStandardDeviation(), 50000.0f);
    s->removeAllSamples();
    // The square of INT_MIN is 2 to the power 62, which still fits in a signed 64-bit integer.
    // With a single sample the variance must be exactly 0.
    s->addSample(INT_MIN);
    EXPECT_EQ(s->getVariance(), 0.0f);
}

TEST_F(Histograms, CancellationNeverGivesANegativeVariance) {
    // In single precision, three samples of 1.1 give a sum of squares just below sum^2 / 3.
    zuSmartPointer<zuMeanAndStandardDeviation> s = zuCreate<zuMeanAndStandardDeviation>();
    for (int i = 0; i < 3; ++i) s->addSample(1.1f);
    // The variance is the difference of two nearly equal numbers, so rounding can push it below
    // zero. It has to be held at 0, or the square root below would give NaN.
    EXPECT_EQ(s->getVariance(), 0.0f);
    EXPECT_EQ(s->getStandardDeviation(), 0.0f);
}

// ---- adaptive builder ----

TEST_F(Histograms, BuilderSpansTwoDeviationsAroundTheMean) {
    zuSmartPointer<zuAdaptiveFloatHistogramBuilder> b = zuCreate<zuAdaptiveFloatHistogramBuilder>();
    // There is no histogram before the first build; until then samples are merely collected.
    EXPECT_EQ(b->getHistogram(), nullptr);
    for (int x : {2, 4, 4, 4, 5, 5, 7, 9}) b->addSample(float(x));
    // The mean is 5 and the deviation 2, so the range is 5 - 4 to 5 + 4, and four bins share its 8
    // units.
    b->buildHistogram(4);
    zuFloatHistogram* h = b->getHistogram();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getMinValue(), 1.0f);
    EXPECT_EQ(h->getMaxValue(), 9.0f);
    EXPECT_EQ(h->getBinWidth(), 2.0f);
    // [1, 3): 2 | [3, 5): 4 4 4 | [5, 7): 5 5 | [7, 9): 7 | 9 is overflow.
    EXPECT_EQ(h->getSampleCount(0), 1);
    EXPECT_EQ(h->getSampleCount(1), 3);
    EXPECT_EQ(h->getSampleCount(2), 2);
    EXPECT_EQ(h->getSampleCount(3), 1);
    EXPECT_EQ(h->getOverflowSampleCount(), 1);
    EXPECT_EQ(h->getUnderflowSampleCount(), 0);

    // The builder is ready for a new batch; the next build replaces the histogram.
    EXPECT_EQ(b->getSamples()->getCount(), 0u);
    EXPECT_EQ(b->getSamples()->getCapacity(), 4u);
    EXPECT_EQ(b->getMeanAndStandardDeviation()->getSampleCount(), 0u);
    EXPECT_TRUE(std::isnan(b->getMeanAndStandardDeviation()->getMean()));
    // This reference keeps the first histogram alive past the next build. It must then still have
    // its four bins, which shows that the builder makes a new object and does not reshape the old
    // one.
    zuSmartPointer<zuFloatHistogram> first = h;
    b->addSample(1.0f);
    b->buildHistogram(2);
    EXPECT_NE(b->getHistogram(), first.get());
    EXPECT_EQ(first->getBinCount(), 4);
    EXPECT_EQ(b->getHistogram()->getBinCount(), 2);
}

// Equal samples have a deviation of 0, so minimum and maximum both become the mean, 3, and the
// width is 0. With no room for any bin, all four samples land in the overflow counter.
TEST_F(Histograms, BuilderOfEqualSamplesCountsThemAllAsOverflow) {
    zuSmartPointer<zuAdaptiveFloatHistogramBuilder> b = zuCreate<zuAdaptiveFloatHistogramBuilder>();
    for (int i = 0; i < 4; ++i) b->addSample(3.0f);
    b->buildHistogram(5);
    zuFloatHistogram* h = b->getHistogram();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getMinValue(), 3.0f);
    EXPECT_EQ(h->getMaxValue(), 3.0f);
    EXPECT_EQ(h->getBinWidth(), 0.0f);
    EXPECT_EQ(h->getOverflowSampleCount(), 4);
    for (unsigned i = 0; i < 5; ++i) EXPECT_EQ(h->getSampleCount(i), 0);
    EXPECT_EQ(b->getSamples()->getCount(), 0u);
}

} // namespace
