#include "toolchest/stats/zuHistogramBase.h"

#include <climits>
#include <type_traits>

namespace Tovi::Utils {

ZU_IMPLEMENT_CLASS(zuHistogramBase)
ZU_IMPLEMENT_CLASS(zuIntHistogram)
ZU_IMPLEMENT_CLASS(zuFloatHistogram)
ZU_IMPLEMENT_CLASS(zuNonUniformIntHistogram)

void zuHistogramBase::userResetFields() {
    zuObject::userResetFields();
    resetCounters(2);
}

void zuHistogramBase::resetCounters(uint32_t n) {
    if (!_bins) _bins = zuCreate<zuIntList>(getMemoryPool());
    _bins->setCount(0);
    _bins->setCount(n);
}

namespace {

// The width of n equal bins. Int bounds may span more than an int, so the difference is taken in
// 64 bits and a width past the int range is held at its limit.
int binWidthOf(int min, int max, unsigned n) {
    int64_t w = (int64_t(max) - int64_t(min)) / int64_t(n);
    return w > INT_MAX ? INT_MAX : static_cast<int>(w);
}
float binWidthOf(float min, float max, unsigned n) {
    return static_cast<float>((double(max) - double(min)) / n);
}

// The bin of a sample min <= x < max, or n (the overflow counter) when the width puts it past the
// last bin.
uint32_t binOf(int x, int min, int width, uint32_t n) {
    if (width <= 0) return n;
    int64_t i = (int64_t(x) - int64_t(min)) / width;
    return i < int64_t(n) ? static_cast<uint32_t>(i) : n;
}
uint32_t binOf(float x, float min, float width, uint32_t n) {
    float q = (x - min) / width;
    // Also catches a quotient that is not a number or infinite (a width of 0).
    return static_cast<double>(q) < static_cast<double>(n) ? static_cast<uint32_t>(q) : n;
}

} // namespace

template <class T> void zuTHistogram<T>::initialize(T min, T max, unsigned int binCount) {
    if (binCount == 0) return;
    resetCounters(binCount + 2);
    _minValue = min;
    _maxValue = max;
    _binWidth = binWidthOf(min, max, binCount);
}

template <class T> void zuTHistogram<T>::addSample(T x) {
    if (!isCounting()) return;
    uint32_t n = _bins->getCount() - 2;
    if constexpr (std::is_integral_v<T>) {
        if (_binWidth == 0) {
            countOverflow();
            return;
        }
    }
    if (x >= _maxValue)
        countOverflow();
    else if (x >= _minValue)
        ++_bins->get(binOf(x, _minValue, _binWidth, n));
    else
        countUnderflow();
}

template <class T> void zuTHistogram<T>::removeAllSamples() {
    _minValue = _maxValue = _binWidth = T();
    resetCounters(2);
    _bins->clean();
}

template <class T> void zuTHistogram<T>::userCopyShallow(const zuObject* from) {
    zuHistogramBase::userCopyShallow(from);
    auto* h = static_cast<const zuTHistogram<T>*>(from);
    _minValue = h->_minValue;
    _maxValue = h->_maxValue;
    _binWidth = h->_binWidth;
}

template class zuTHistogram<int>;
template class zuTHistogram<float>;

void zuIntHistogram::preWrite() {
    zuTHistogram<int>::preWrite();
    _minValueZub = _minValue;
    _maxValueZub = _maxValue;
    _binWidthZub = _binWidth;
}

void zuIntHistogram::postRead() {
    zuTHistogram<int>::postRead();
    _minValue = _minValueZub;
    _maxValue = _maxValueZub;
    _binWidth = _binWidthZub;
}

void zuIntHistogram::postFileRead() {
    zuTHistogram<int>::postFileRead();
    postRead();
}

void zuFloatHistogram::preWrite() {
    zuTHistogram<float>::preWrite();
    _minValueZub = _minValue;
    _maxValueZub = _maxValue;
    _binWidthZub = _binWidth;
}

void zuFloatHistogram::postRead() {
    zuTHistogram<float>::postRead();
    _minValue = _minValueZub;
    _maxValue = _maxValueZub;
    _binWidth = _binWidthZub;
}

void zuFloatHistogram::postFileRead() {
    zuTHistogram<float>::postFileRead();
    postRead();
}

void zuNonUniformIntHistogram::initialize(const zuIntList* boundaries) {
    if (!boundaries || boundaries->getCount() < 2) return;
    for (uint32_t i = 1; i < boundaries->getCount(); ++i)
        if (boundaries->get(i) < boundaries->get(i - 1)) return;
    _range = const_cast<zuIntList*>(boundaries);
    _minValue = boundaries->get(0);
    _maxValue = boundaries->get(boundaries->getCount() - 1);
    resetCounters(boundaries->getCount() + 1);
    _binWidth = -1;
}

void zuNonUniformIntHistogram::addSample(int x) {
    if (_binWidth != -1) {
        zuIntHistogram::addSample(x);
        return;
    }
    if (!isCounting()) return;
    if (x >= _maxValue) {
        countOverflow();
        return;
    }
    if (x < _minValue) {
        countUnderflow();
        return;
    }
    // The boundary list is shared and a read one may not match the counters: search only the bins
    // both have.
    int bins = getBinCount();
    int bounds = _range ? static_cast<int>(_range->getCount()) : 0;
    if (bins > bounds - 1) bins = bounds - 1;
    if (bins <= 0) {
        countOverflow();
        return;
    }
    int lo = 0, hi = bins, mid = hi / 2;
    if (mid != 0) {
        while (mid != lo) {
            if (x >= _range->get(static_cast<uint32_t>(mid)))
                lo = mid;
            else
                hi = mid;
            mid = (lo + hi) / 2;
        }
    }
    ++_bins->get(static_cast<uint32_t>(lo));
}

} // namespace Tovi::Utils
