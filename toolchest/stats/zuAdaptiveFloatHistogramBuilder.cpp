/*
 * Gathers samples into running statistics and a list, because the histogram's range is known only
 * once the batch is complete; building then replays the list.
 */
#include "toolchest/stats/zuAdaptiveFloatHistogramBuilder.h"

namespace Tovi::Utils {

ZU_IMPLEMENT_CLASS(zuAdaptiveFloatHistogramBuilder)

void zuAdaptiveFloatHistogramBuilder::addSample(float x) {
    _meanAndSd->addSample(x);
    _samples->append(x);
}

void zuAdaptiveFloatHistogramBuilder::buildHistogram(unsigned int binCount) {
    float mean = _meanAndSd->getMean();
    float sd = _meanAndSd->getStandardDeviation();
    zuFloatHistogram::arkRegister();
    _histogram = zuCreate<zuFloatHistogram>(zuGetDefaultMemoryPool());
    // A mean of 10 and a deviation of 2 give the range 6 to 14.
    _histogram->initialize(mean - 2.0f * sd, mean + 2.0f * sd, binCount);
    for (float x : *_samples) _histogram->addSample(x);
    _samples->removeAll();
    _samples->setCapacity(4);
    _meanAndSd->removeAllSamples();
}

} // namespace Tovi::Utils
