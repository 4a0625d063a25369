#pragma once
#include "foundation/core/zuReflect.h"
#include "toolchest/toolchestApi.h"

namespace Tovi::Utils {

// Running sums of samples and of their squares, in single precision, giving the mean and the
// population variance and standard deviation.
#define ZU_FIELDS_zuMeanAndStandardDeviation(F)                                                              \
    F(float, _sigma, 0.0f, )                                                                                 \
    F(float, _sigmaSq, 0.0f, )                                                                               \
    F(unsigned int, _sampleCount, 0u, )

class ZU_TOOLCHEST_API zuMeanAndStandardDeviation : public zuObject {
    ZU_DECLARE_CLASS(zuMeanAndStandardDeviation, zuObject)
public:
    void addSample(float x) {
        ++_sampleCount;
        _sigma += x;
        _sigmaSq += x * x;
    }
    // The square is formed in 64 bits, so every int is a valid sample.
    void addSample(int x) {
        ++_sampleCount;
        _sigma += static_cast<float>(x);
        _sigmaSq += static_cast<float>(int64_t(x) * int64_t(x));
    }
    void removeAllSamples() {
        _sigma = 0.0f;
        _sigmaSq = 0.0f;
        _sampleCount = 0;
    }
    unsigned int getSampleCount() const { return _sampleCount; }
    // Not a number while there are no samples.
    float getMean() const { return _sigma / static_cast<float>(_sampleCount); }
    // (sum of squares - sum^2 / count) / count. Cancellation can take the single-precision
    // difference below zero for samples that hardly vary; the variance is then 0.
    float getVariance() const;
    float getStandardDeviation() const;
};

} // namespace Tovi::Utils
