// Packing and unpacking 10 million vec3f into 16-bit values: zuCompression against
// meshoptimizer's meshopt_quantizeUnorm on the same data. Both sides find the shared minimum and
// range first, then quantize every component; unpacking is compared with the plain
// reconstruction q / 65535 x range + min that meshoptimizer leaves to its callers.
#include "foundation/core/zuCore.h"
#include "toolchest/compression/zuCompression.h"
#include "toolchest/toolchestLibrary.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

using namespace Tovi::Utils;

namespace {

// Every round packs and unpacks the same floats on both sides, and each unpack reads the values,
// minimum and range that its own pack has just written. The buffers are allocated once, ahead of
// the clock readings. Medians over the rounds give the ratios, and a sampled comparison with the
// input then shows the error of each side.
constexpr int kVectors = 10'000'000;
constexpr int kRounds = 7;

// The steady clock never runs backwards, so differences between readings cannot be negative.
double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; with seven
// rounds the result is element 3, the true middle.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Needs at least one value, since values[0] seeds both bounds.
void peerPack(const float* values, size_t n, unsigned short* out, float* minOut, float* rangeOut) {
    float min = values[0], max = values[0];
    for (size_t i = 0; i < n; ++i) {
        min = std::min(min, values[i]);
        max = std::max(max, values[i]);
    }
    float range = max - min;
    // When all values are equal the range is 0; a scale of 0 then avoids the division and packs
    // every value as 0.
    float scale = range > 0 ? 1.0f / range : 0.0f;
    // With min -250 and range 1000, the value 250 scales to 0.5 and packs as 32768; peerUnpack
    // turns that into about 250.008.
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<unsigned short>(meshopt_quantizeUnorm((values[i] - min) * scale, 16));
    *minOut = min;
    *rangeOut = range;
}

void peerUnpack(const unsigned short* in, size_t n, float min, float range, float* out) {
    float step = range / 65535.0f;
    for (size_t i = 0; i < n; ++i) out[i] = in[i] * step + min;
}

} // namespace

int main() {
    zuCore_arkRegister();
    Tovi::toolchest_arkRegister();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> dist(-250.0f, 750.0f);
    zuSmartPointer<zuVec3fList> list = zuCreate<zuVec3fList>();
    list->setCount(kVectors);
    // The order in which the three draws are evaluated is up to the compiler, but both sides read
    // the same finished list.
    for (uint32_t i = 0; i < list->getCount(); ++i) (*list)[i] = zuVec3f(dist(rng), dist(rng), dist(rng));
    const size_t n = size_t(kVectors) * 3;
    // Views the list as one run of n floats, which relies on zuVec3f being three floats without
    // padding.
    const float* values = list->data()->data();

    std::vector<unsigned short> ours(n), peer(n);
    std::vector<zuVec3f> oursOut(kVectors);
    std::vector<float> peerOut(n);
    std::vector<double> oursPack, peerPackS, oursUnpack, peerUnpackS;
    float min = 0, range = 0, peerMin = 0, peerRange = 0;
    for (int round = 0; round < kRounds; ++round) {
        double t0 = nowSeconds();
        zuCompression::zuCompressVec3fList(*list, ours.data(), &min, &range);
        double t1 = nowSeconds();
        peerPack(values, n, peer.data(), &peerMin, &peerRange);
        double t2 = nowSeconds();
        zuCompression::zuUncompressVec3fArray(ours.data(), min, range, oursOut.data(), kVectors);
        double t3 = nowSeconds();
        peerUnpack(peer.data(), n, peerMin, peerRange, peerOut.data());
        double t4 = nowSeconds();
        oursPack.push_back(t1 - t0);
        peerPackS.push_back(t2 - t1);
        oursUnpack.push_back(t3 - t2);
        peerUnpackS.push_back(t4 - t3);
    }
    // Both must have done the work, to about the same precision.
    double oursError = 0, peerError = 0;
    // 997 is not a multiple of 3, so the samples take the components in turn: 0 is x of vector 0,
    // 997 is y of vector 332, 1994 is z of vector 664.
    for (size_t i = 0; i < n; i += 997) {
        oursError = std::max(oursError, double(std::fabs(oursOut[i / 3][int(i % 3)] - values[i])));
        peerError = std::max(peerError, double(std::fabs(peerOut[i] - values[i])));
    }
    double op = median(oursPack), pp = median(peerPackS), ou = median(oursUnpack), pu = median(peerUnpackS);
    std::printf("16-bit packing of %d vec3f, %d rounds (median)\n", kVectors, kRounds);
    std::printf("pack    zuCompression %.1f ms  meshopt_quantizeUnorm %.1f ms  ratio %.2f\n", op * 1e3,
                pp * 1e3, op / pp);
    std::printf("unpack  zuCompression %.1f ms  plain reconstruction  %.1f ms  ratio %.2f\n", ou * 1e3,
                pu * 1e3, ou / pu);
    std::printf("pack + unpack ratio ours / peer: %.2f (goal <= 1.50)\n", (op + ou) / (pp + pu));
    std::printf("largest sampled error: ours %.4g, peer %.4g (range %.1f)\n", oursError, peerError,
                double(range));
    return 0;
}
