// Mersenne Twister throughput: zuMersenneTwisterRandomNumber against std::mt19937, 100 million
// numbers each, several alternating rounds; the medians give the ratio.
#include "foundation/core/zuCore.h"
#include "toolchest/random/zuRandomNumber.h"
#include "toolchest/toolchestLibrary.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>
#include <vector>

using namespace Tovi::Utils;

namespace {

constexpr int64_t kNumbers = 100'000'000;
// An odd count leaves one middle value after sorting: with 5 rounds, kRounds / 2 is index 2,
// having two times below it and two above.
constexpr int kRounds = 5;

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

int main() {
    zuCore_arkRegister();
    Tovi::toolchest_arkRegister();
    zuSmartPointer<zuMersenneTwisterRandomNumber> ours = zuCreate<zuMersenneTwisterRandomNumber>();
    // The standard engine starts from the same state, so both make the very same numbers.
    std::mt19937 peer;
    {
        // The text form that libstdc++ reads back for the engine: the state words separated by
        // spaces, then the position within them.
        std::stringstream state;
        for (uint32_t w : ours->getState()) state << w << ' ';
        state << ours->getStateIndex();
        state >> peer;
    }
    std::vector<double> oursSeconds, peerSeconds;
    // Summing uses every number, so the compiler cannot drop the timed loops. Five rounds of 100
    // million 32-bit values stay below about 2.2e18, which fits in 64 bits.
    uint64_t oursSum = 0, peerSum = 0;
    for (int round = 0; round < kRounds; ++round) {
        zuMersenneTwisterRandomNumber* g = ours;
        double t0 = nowSeconds();
        // Neither generator is reseeded between rounds, so both advance by the same count and the
        // totals can be compared once at the end.
        for (int64_t i = 0; i < kNumbers; ++i) oursSum += g->getNumber();
        double t1 = nowSeconds();
        for (int64_t i = 0; i < kNumbers; ++i) peerSum += peer();
        double t2 = nowSeconds();
        oursSeconds.push_back(t1 - t0);
        peerSeconds.push_back(t2 - t1);
    }
    // Checked before any timing is printed, since a ratio means nothing if the two sides did
    // different work.
    if (oursSum != peerSum) {
        std::fprintf(stderr, "the two generators made different numbers\n");
        return 1;
    }
    std::sort(oursSeconds.begin(), oursSeconds.end());
    std::sort(peerSeconds.begin(), peerSeconds.end());
    double o = oursSeconds[kRounds / 2], p = peerSeconds[kRounds / 2];
    std::printf("Mersenne Twister: %lld numbers per round, %d rounds (median)\n",
                static_cast<long long>(kNumbers), kRounds);
    // Seconds for a whole round become nanoseconds per number: 0.25 s * 1e9 / 100 million gives
    // 2.5 ns.
    std::printf("zuMersenneTwisterRandomNumber: %.3f s  (%.2f ns per number)\n", o, o * 1e9 / kNumbers);
    std::printf("std::mt19937:                  %.3f s  (%.2f ns per number)\n", p, p * 1e9 / kNumbers);
    std::printf("ratio ours / std::mt19937: %.2f (goal <= 1.00)\n", o / p);
    std::printf("(checksum %llu)\n", static_cast<unsigned long long>(oursSum));
    return 0;
}
