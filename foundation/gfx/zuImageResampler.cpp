#include "foundation/gfx/zuImageResampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;
// The horizontal pass keeps 8 bits of fraction: its results are value x 256.
constexpr int kHorizontalShift = kWeightBits - 8;
constexpr int kVerticalShift = kWeightBits + 8;

// For each output index along one axis, the first source index, the number of taps and their
// weights (which sum to kWeightOne).
struct Axis {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int32_t> weights; // taps x outputs, `stride` per output
    int stride = 0;
    int maxCount = 0;
};

Axis makeAxis(int source, int target) {
    Axis a;
    const double scale = double(source) / double(target);
    const double radius = std::max(1.0, scale);
    a.stride = int(std::ceil(2 * radius)) + 2;
    a.first.resize(size_t(target));
    a.count.resize(size_t(target));
    a.weights.assign(size_t(target) * size_t(a.stride), 0);
    std::vector<double> w(size_t(a.stride));
    for (int i = 0; i < target; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        const int lo = std::clamp(int(std::ceil(centre - radius)), 0, source - 1);
        const int hi = std::clamp(int(std::floor(centre + radius)), 0, source - 1);
        std::fill(w.begin(), w.end(), 0.0);
        double total = 0;
        for (int j = int(std::ceil(centre - radius)); j <= int(std::floor(centre + radius)); ++j) {
            // Taps past the edge are left out and the rest renormalised, so that an output pixel
            // averages the source pixels it really covers.
            const double v = 1.0 - std::fabs(j - centre) / radius;
            if (v <= 0 || j < 0 || j >= source) continue;
            w[size_t(j - lo)] += v;
            total += v;
        }
        int32_t* out = &a.weights[size_t(i) * size_t(a.stride)];
        const int n = hi - lo + 1;
        int32_t sum = 0, largest = 0;
        for (int k = 0; k < n; ++k) {
            out[k] = int32_t(std::lround(w[size_t(k)] / total * kWeightOne));
            sum += out[k];
            if (out[k] > out[largest]) largest = k;
        }
        out[largest] += kWeightOne - sum;
        // Taps that rounded to nothing cost time and add nothing.
        int from = 0, to = n;
        while (from < to - 1 && out[from] == 0) ++from;
        while (to - 1 > from && out[to - 1] == 0) --to;
        if (from) std::memmove(out, out + from, size_t(to - from) * sizeof(int32_t));
        a.first[size_t(i)] = lo + from;
        a.count[size_t(i)] = to - from;
        a.maxCount = std::max(a.maxCount, to - from);
    }
    return a;
}

template <int N> void horizontal(const unsigned char* src, const Axis& ax, int dw, uint16_t* out) {
    for (int x = 0; x < dw; ++x) {
        const unsigned char* p = src + size_t(ax.first[size_t(x)]) * N;
        const int32_t* w = &ax.weights[size_t(x) * size_t(ax.stride)];
        const int n = ax.count[size_t(x)];
        int32_t acc[N] = {};
        for (int k = 0; k < n; ++k, p += N)
            for (int c = 0; c < N; ++c) acc[c] += w[k] * p[c];
        for (int c = 0; c < N; ++c)
            out[size_t(x) * N + size_t(c)] =
                uint16_t((acc[c] + (1 << (kHorizontalShift - 1))) >> kHorizontalShift);
    }
}

void horizontalRow(const unsigned char* src, const Axis& ax, int dw, int channels, uint16_t* out) {
    switch (channels) {
    case 1:
        horizontal<1>(src, ax, dw, out);
        break;
    case 2:
        horizontal<2>(src, ax, dw, out);
        break;
    case 3:
        horizontal<3>(src, ax, dw, out);
        break;
    default:
        horizontal<4>(src, ax, dw, out);
        break;
    }
}

} // namespace

void zuResampleImage8(const unsigned char* src, int sw, int sh, size_t srcStride, unsigned char* dst, int dw,
                      int dh, size_t dstStride, int channels) {
    const Axis ax = makeAxis(sw, dw);
    const Axis ay = makeAxis(sh, dh);
    const size_t rowValues = size_t(dw) * size_t(channels);
    // Output rows need consecutive source rows in increasing order, so the horizontal results live
    // in a ring of as many rows as the widest vertical filter: slot r % ring holds row r.
    const int ring = ay.maxCount;
    std::vector<uint16_t> rows(size_t(ring) * rowValues);
    std::vector<int> rowIn(size_t(ring), -1);
    std::vector<int32_t> acc(rowValues);
    for (int y = 0; y < dh; ++y) {
        const int first = ay.first[size_t(y)], n = ay.count[size_t(y)];
        const int32_t* w = &ay.weights[size_t(y) * size_t(ay.stride)];
        std::fill(acc.begin(), acc.end(), 1 << (kVerticalShift - 1));
        for (int k = 0; k < n; ++k) {
            const int r = first + k;
            const size_t slot = size_t(r % ring);
            uint16_t* row = &rows[slot * rowValues];
            if (rowIn[slot] != r) {
                horizontalRow(src + size_t(r) * srcStride, ax, dw, channels, row);
                rowIn[slot] = r;
            }
            const int32_t wk = w[k];
            int32_t* a = acc.data();
            for (size_t i = 0; i < rowValues; ++i) a[i] += wk * row[i];
        }
        unsigned char* o = dst + size_t(y) * dstStride;
        for (size_t i = 0; i < rowValues; ++i) o[i] = static_cast<unsigned char>(acc[i] >> kVerticalShift);
    }
}

void zuHalveImage8(const unsigned char* src, int sw, int sh, unsigned char* dst, int channels) {
    const int dw = std::max(1, sw / 2), dh = std::max(1, sh / 2);
    const size_t n = size_t(channels), srcRow = size_t(sw) * n;
    const size_t stepX = sw > 1 ? n : 0;      // the second pixel across, or the same one
    const size_t stepY = sh > 1 ? srcRow : 0; // the second row, or the same one
    for (int y = 0; y < dh; ++y) {
        const unsigned char* a = src + size_t(sh > 1 ? 2 * y : 0) * srcRow;
        const unsigned char* b = a + stepY;
        unsigned char* o = dst + size_t(y) * size_t(dw) * n;
        for (int x = 0; x < dw; ++x, a += 2 * stepX, b += 2 * stepX, o += n)
            for (size_t c = 0; c < n; ++c)
                o[c] = static_cast<unsigned char>((a[c] + a[c + stepX] + b[c] + b[c + stepX] + 2) >> 2);
    }
}
