#pragma once
#include "foundation/core/zuDataList.h"
#include "toolchest/toolchestApi.h"

#include <cstdint>

namespace Tovi::Utils {

// Counting histograms. With n bins, _bins holds n + 2 counters: the bins 0 ... n - 1, then the
// overflow counter (samples at or above the maximum) at n and the underflow counter (samples below
// the minimum) at n + 1. A histogram with only the two extra counters is not initialized; every
// new or reset histogram starts that way.
#define ZU_FIELDS_zuHistogramBase(F) F(zuSmartPointer<zuIntList>, _bins, nullptr, .owned())

class ZU_TOOLCHEST_API zuHistogramBase : public zuObject {
    ZU_DECLARE_CLASS(zuHistogramBase, zuObject)
public:
    int getBinCount() const { return counterCount() - 2; }
    bool isInitialized() const { return counterCount() > 2; }
    // The count of bin i (the overflow and underflow counters follow the bins); 0 outside the
    // counters.
    int getSampleCount(unsigned int bin) const {
        return bin < static_cast<unsigned>(counterCount()) ? _bins->get(bin) : 0;
    }
    int getOverflowSampleCount() const { return isCounting() ? _bins->get(_bins->getCount() - 2) : 0; }
    int getUnderflowSampleCount() const { return isCounting() ? _bins->get(_bins->getCount() - 1) : 0; }

    void userResetFields() override;

protected:
    int counterCount() const { return _bins ? static_cast<int>(_bins->getCount()) : 0; }
    bool isCounting() const { return counterCount() >= 2; }
    // n zeroed counters.
    void resetCounters(uint32_t n);
    void countOverflow() { ++_bins->get(_bins->getCount() - 2); }
    void countUnderflow() { ++_bins->get(_bins->getCount() - 1); }
};

// Equal-width bins over [min, max). The bounds and the width are plain members; the reflected
// classes below mirror them in fields for scene files.
template <class T> class ZU_TOOLCHEST_API zuTHistogram : public zuHistogramBase {
public:
    // Bin width (max - min) / binCount: computed in double for float histograms, as a truncating
    // integer division for int ones. A bin count of 0 leaves the histogram as it was.
    void initialize(T min, T max, unsigned int binCount);
    // A sample at or above the maximum counts as overflow, one below the minimum as underflow, the
    // others in bin trunc((x - min) / width). Samples the width leaves past the last bin (a
    // truncated int width, a quotient rounded up) count as overflow, and so does everything when
    // an int width is 0.
    virtual void addSample(T x);
    // Back to not initialized: bounds and width 0, two counters.
    void removeAllSamples();

    T getMinValue() const { return _minValue; }
    T getMaxValue() const { return _maxValue; }
    T getBinWidth() const { return _binWidth; }

    void userCopyShallow(const zuObject* from) override;

protected:
    T _minValue{};
    T _maxValue{};
    T _binWidth{};
};

extern template class zuTHistogram<int>;
extern template class zuTHistogram<float>;

// Int samples. The three fields mirror the bounds and width: filled before writing, read back
// after reading.
#define ZU_FIELDS_zuIntHistogram(F)                                                                          \
    F(int, _minValueZub, 0, )                                                                                \
    F(int, _maxValueZub, 0, )                                                                                \
    F(int, _binWidthZub, 0, )

class ZU_TOOLCHEST_API zuIntHistogram : public zuTHistogram<int> {
    ZU_DECLARE_CLASS(zuIntHistogram, zuTHistogram<int>)
public:
    void preWrite() override;
    void postRead() override;
    void postFileRead() override;
};

#define ZU_FIELDS_zuFloatHistogram(F)                                                                        \
    F(float, _minValueZub, 0.0f, )                                                                           \
    F(float, _maxValueZub, 0.0f, )                                                                           \
    F(float, _binWidthZub, 0.0f, )

class ZU_TOOLCHEST_API zuFloatHistogram : public zuTHistogram<float> {
    ZU_DECLARE_CLASS(zuFloatHistogram, zuTHistogram<float>)
public:
    void preWrite() override;
    void postRead() override;
    void postFileRead() override;
};

// Int bins of arbitrary widths: bin i counts samples from boundary i (inclusive) to boundary i + 1
// (exclusive). The boundary list is held by reference; while it is in use the width is -1.
#define ZU_FIELDS_zuNonUniformIntHistogram(F) F(zuSmartPointer<zuIntList>, _range, nullptr, )

class ZU_TOOLCHEST_API zuNonUniformIntHistogram : public zuIntHistogram {
    ZU_DECLARE_CLASS(zuNonUniformIntHistogram, zuIntHistogram)
public:
    using zuIntHistogram::initialize;
    // Needs a list of at least two ascending boundaries; anything else leaves the histogram as it
    // was.
    void initialize(const zuIntList* boundaries);
    void addSample(int x) override;
    const zuIntList* getRange() const { return _range; }
};

} // namespace Tovi::Utils
