/*
 * Maps float vectors to 16-bit steps over one shared range and back, treating a list as a flat run
 * of floats. Compressing scans for min and range, hands both to the caller and packs with them;
 * the Range variants skip the scan, so several lists can share one scale. Unpacking needs the same
 * min and range that packing used. No state is held between calls.
 */
#include "toolchest/compression/zuCompression.h"

namespace Tovi::Utils {

ZU_IMPLEMENT_CLASS_AS_(zuCompression, "zuCompression", nullptr, ZU_NO_FIELDS)

namespace {

// The single-precision value of 1 / 65535.
constexpr float kInverseMax = 1.5259021893143654e-5f;

inline unsigned short quantize(float value, double min, double factor) {
    double d = (static_cast<double>(value) - min) * factor;
    // Written so that a NaN fails the first test and packs to 0.
    if (!(d > 0.0)) return 0;
    // The clamp comes before the cast because converting a double beyond the int range is
    // undefined. It also catches a top value that the float-rounded factor lifts just above 65535.
    if (d >= 65535.0) return 65535;
    // The cast drops the fraction: with min 0 and range 1, 0.5 gives 32767.5 and packs to 32767,
    // which unpacks to about 0.49999.
    return static_cast<unsigned short>(static_cast<int>(d));
}

// A 16-bit integer times a float fits a double exactly, so rounding is left to the sum and the
// final cast.
inline float unpack(unsigned short q, float min, float step) {
    return static_cast<float>(static_cast<double>(q) * static_cast<double>(step) + static_cast<double>(min));
}

// A zero range gives an infinite factor. A value equal to min then yields 0 x infinity, a NaN,
// which packs to 0, and unpacking with step 0 returns min, so a constant list survives the round
// trip.
double factorFor(float range) { return static_cast<float>(65535.0 / static_cast<double>(range)); }

// Smallest and largest component of n floats, in storage order; n > 0.
void findMinAndRange(const float* p, size_t n, float* minOut, float* rangeOut) {
    // Both start at the first component, so a value that lowers min cannot also raise max and the
    // else is enough.
    float min = p[0], max = p[0];
    for (size_t i = 0; i < n; ++i) {
        float v = p[i];
        if (v < min)
            min = v;
        else if (v > max)
            max = v;
    }
    *minOut = min;
    *rangeOut = max - min;
}

void pack(const float* p, size_t n, float min, float range, unsigned short* out) {
    double m = min, f = factorFor(range);
    for (size_t i = 0; i < n; ++i) out[i] = quantize(p[i], m, f);
}

// Four vectors per pass, then the rest.
template <int K> void unpackArray(const unsigned short* in, float min, float range, float* out, int count) {
    // A negative count would turn into a huge size_t below.
    if (count <= 0) return;
    float step = static_cast<float>(static_cast<double>(range) * static_cast<double>(kInverseMax));
    size_t n = static_cast<size_t>(count) * K;
    // Five 3-vectors make n = 15 and blocks = 12, leaving 3 floats for the last loop.
    size_t blocks = n - n % (4 * K);
    size_t i = 0;
    for (; i < blocks; i += 4 * K)
        for (size_t j = 0; j < 4 * K; ++j) out[i + j] = unpack(in[i + j], min, step);
    for (; i < n; ++i) out[i] = unpack(in[i], min, step);
}

} // namespace

void zuCompression::zuQuantizeFloat(float value, float min, float factor, unsigned short* out) {
    *out = quantize(value, min, factor);
}

void zuCompression::zuUnpackShort(unsigned short q, float min, float step, float* out) {
    *out = unpack(q, min, step);
}

void zuCompression::zuCompressVec3fList(const zuVec3fList& list, unsigned short* out, float* minOut,
                                        float* rangeOut) {
    // An empty list leaves out, minOut and rangeOut untouched.
    if (list.isEmpty()) return;
    float min, range;
    findMinAndRange(list.data()->data(), size_t(list.getCount()) * 3, &min, &range);
    *minOut = min;
    *rangeOut = range;
    zuCompressVec3fListRange(list, min, range, out);
}

void zuCompression::zuCompressVec4fList(const zuVec4fList& list, unsigned short* out, float* minOut,
                                        float* rangeOut) {
    if (list.isEmpty()) return;
    float min, range;
    findMinAndRange(list.data()->data(), size_t(list.getCount()) * 4, &min, &range);
    *minOut = min;
    *rangeOut = range;
    zuCompressVec4fListRange(list, min, range, out);
}

void zuCompression::zuCompressVec3fListRange(const zuVec3fList& list, float min, float range,
                                             unsigned short* out) {
    if (!list.isEmpty()) pack(list.data()->data(), size_t(list.getCount()) * 3, min, range, out);
}

void zuCompression::zuCompressVec4fListRange(const zuVec4fList& list, float min, float range,
                                             unsigned short* out) {
    if (!list.isEmpty()) pack(list.data()->data(), size_t(list.getCount()) * 4, min, range, out);
}

void zuCompression::zuUncompressVec3fArray(const unsigned short* in, float min, float range, zuVec3f* out,
                                           int count) {
    if (out) unpackArray<3>(in, min, range, out->data(), count);
}

void zuCompression::zuUncompressVec4fArray(const unsigned short* in, float min, float range, zuVec4f* out,
                                           int count) {
    if (out) unpackArray<4>(in, min, range, out->data(), count);
}

void zuCompression::zuUncompressVec3fList(const unsigned short* in, float min, float range, zuVec3fList* list,
                                          int count) {
    if (!list || list->isEmpty()) return;
    // A negative count passes this clamp and is dropped by unpackArray.
    if (count > static_cast<int>(list->getCount())) count = static_cast<int>(list->getCount());
    unpackArray<3>(in, min, range, list->data()->data(), count);
}

void zuCompression::zuUncompressVec4fList(const unsigned short* in, float min, float range, zuVec4fList* list,
                                          int count) {
    if (!list || list->isEmpty()) return;
    if (count > static_cast<int>(list->getCount())) count = static_cast<int>(list->getCount());
    unpackArray<4>(in, min, range, list->data()->data(), count);
}

} // namespace Tovi::Utils
