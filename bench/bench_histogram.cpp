// Float histogram counting: zuFloatHistogram::addSample for 10 million samples, in nanoseconds per
// sample, next to a plain loop doing the same binning into an array (the limit).
#include "foundation/core/zuCore.h"
#include "toolchest/stats/zuHistogramBase.h"
#include "toolchest/toolchestLibrary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

using namespace Tovi::Utils;

namespace {

// Feeds one array of random floats through the library's histogram and through a hand-written
// binning loop, timing each in turn in every round. Both start a round with fresh counters, so
// after the last round their counters must agree one by one. A mismatch ends the program with
// status 1 before any time is printed. The times reported are the medians over the rounds.
constexpr int kSamples = 10'000'000;
constexpr int kBins = 256;
constexpr int kRounds = 7;

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // With seven rounds this is index 3, the fourth smallest time; an empty list has no such
    // element.
    return v[v.size() / 2];
}

} // namespace

int main() {
    zuCore_arkRegister();
    Tovi::toolchest_arkRegister();
    std::mt19937 rng(3);
    // Mostly inside the range, some outside on either side.
    std::normal_distribution<float> dist(0.0f, 1.2f);
    std::vector<float> samples(kSamples);
    for (float& s : samples) s = dist(rng);
    const float min = -3.0f, max = 3.0f;

    zuSmartPointer<zuFloatHistogram> h = zuCreate<zuFloatHistogram>();
    // Slots 0 to 255 are the bins, 256 counts overflow and 257 underflow, the numbering
    // getSampleCount is compared against below.
    std::vector<int> plain(kBins + 2);
    std::vector<double> oursS, plainS;
    for (int round = 0; round < kRounds; ++round) {
        h->initialize(min, max, kBins);
        std::fill(plain.begin(), plain.end(), 0);
        zuFloatHistogram* hp = h;
        double t0 = nowSeconds();
        for (float s : samples) hp->addSample(s);
        double t1 = nowSeconds();
        const float width = static_cast<float>((double(max) - double(min)) / kBins);
        for (float s : samples) {
            if (s >= max)
                ++plain[kBins];
            else if (s >= min) {
                float q = (s - min) / width;
                // The width is 6 / 256 = 0.0234375, so a sample of 0 gives q = 128. A sample just
                // under max can round up to q = 256, which has no bin and is counted as overflow.
                ++plain[q < kBins ? static_cast<int>(q) : kBins];
            } else
                ++plain[kBins + 1];
        }
        double t2 = nowSeconds();
        oursS.push_back(t1 - t0);
        plainS.push_back(t2 - t1);
    }
    for (int i = 0; i < kBins + 2; ++i)
        if (h->getSampleCount(unsigned(i)) != plain[size_t(i)]) {
            std::fprintf(stderr, "counter %d differs\n", i);
            return 1;
        }
    double o = median(oursS), p = median(plainS);
    std::printf("float histogram: %d samples into %d bins, %d rounds (median)\n", kSamples, kBins, kRounds);
    std::printf("zuFloatHistogram::addSample: %.2f ns per sample\n", o * 1e9 / kSamples);
    std::printf("plain binning loop:          %.2f ns per sample\n", p * 1e9 / kSamples);
    std::printf("ratio ours / plain: %.2f\n", o / p);
    std::printf("overflow %d, underflow %d\n", h->getOverflowSampleCount(), h->getUnderflowSampleCount());
    return 0;
}
