/*
 * Derives variance and standard deviation from the running sums; with no samples the reciprocal is
 * infinite and both results are not a number.
 */
#include "toolchest/stats/zuMeanAndStandardDeviation.h"

#include <cmath>

namespace Tovi::Utils {

ZU_IMPLEMENT_CLASS(zuMeanAndStandardDeviation)

float zuMeanAndStandardDeviation::getVariance() const {
    float r = 1.0f / static_cast<float>(_sampleCount);
    float v = (_sigmaSq - _sigma * _sigma * r) * r;
    return v < 0.0f ? 0.0f : v;
}

float zuMeanAndStandardDeviation::getStandardDeviation() const { return std::sqrt(getVariance()); }

} // namespace Tovi::Utils
