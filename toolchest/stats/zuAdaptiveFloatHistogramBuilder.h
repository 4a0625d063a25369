#pragma once
#include "toolchest/stats/zuHistogramBase.h"
#include "toolchest/stats/zuMeanAndStandardDeviation.h"

namespace Tovi::Utils {

// Collects float samples, then builds a histogram spanning two standard deviations on either side
// of their mean and counts them into it. Building starts a new batch: the samples and statistics
// are cleared, the histogram stays until the next build.
#define ZU_FIELDS_zuAdaptiveFloatHistogramBuilder(F)                                                         \
    F(zuSmartPointer<zuMeanAndStandardDeviation>, _meanAndSd, nullptr, .owned())                             \
    F(zuSmartPointer<zuFloatList>, _samples, nullptr, .owned())                                              \
    F(zuSmartPointer<zuFloatHistogram>, _histogram, nullptr, )

class ZU_TOOLCHEST_API zuAdaptiveFloatHistogramBuilder : public zuObject {
    ZU_DECLARE_CLASS(zuAdaptiveFloatHistogramBuilder, zuObject)
public:
    void addSample(float x);
    // Needs at least one sample and one bin.
    void buildHistogram(unsigned int binCount);

    zuFloatHistogram* getHistogram() const { return _histogram; }
    const zuMeanAndStandardDeviation* getMeanAndStandardDeviation() const { return _meanAndSd; }
    const zuFloatList* getSamples() const { return _samples; }
};

} // namespace Tovi::Utils
