#pragma once
#include "toolchest/datapump/zuDataPumpSource.h"

namespace Tovi {
namespace Utils {

// Turns a time into a value of one field type by interpolating between the keys of its source.
// The current value lives in the reflected field "_tmp" of each concrete interface; a pump copies
// it into its destination through that field's descriptor.
#define ZU_FIELDS_zuDataPumpInterface(F)

class ZU_TOOLCHEST_API zuDataPumpInterface : public zuObject {
    ZU_DECLARE_CLASS(zuDataPumpInterface, zuObject)
public:
    // The descriptor of the value field "_tmp".
    virtual zuMetaField* getMetaField() const = 0;
    // Computes the value at `time`. False, with the value left as it was, when there is no source,
    // the source gives no time frame, or its values do not cover the keys.
    virtual bool update(int64_t time) = 0;
    // The memory an update reads beyond the interface itself (the source, its lists and their
    // data), at most kMaxHotData addresses; answers how many. A driver of many pumps asks after
    // one update and prefetches them before the next, so that an update does not wait for one
    // object after the other. By then they may be out of date: they are only ever prefetched,
    // never read.
    static constexpr int kMaxHotData = 5;
    virtual int getHotData(const void** out) const {
        (void)out;
        return 0;
    }

protected:
    // The blend weight of the frame's second key: (tau - time0) / (time1 - time0), formed in double
    // and rounded to float. Not meant for time0 == time1.
    static float blendWeight(const zuDataPumpTimeFrame& f) {
        const double num = static_cast<double>(
            static_cast<int64_t>(static_cast<uint64_t>(f.localTime) - static_cast<uint64_t>(f.time0)));
        const double den = static_cast<double>(
            static_cast<int64_t>(static_cast<uint64_t>(f.time1) - static_cast<uint64_t>(f.time0)));
        return static_cast<float>(num / den);
    }
    template <class List>
    static int hotDataOf(const zuDataPumpSource* source, const List* values, const void** out) {
        if (!source) return 0;
        int n = 0;
        out[n++] = source;
        if (const zuLongList* times = source->getTimeList()) {
            out[n++] = times;
            out[n++] = times->getRawData();
        }
        if (values) {
            out[n++] = values;
            out[n++] = static_cast<const zuDataList*>(values)->getRawData();
        }
        return n;
    }
    static float blend(float a, float b, float u) { return a + (b - a) * u; }
    template <class V> static V blend(const V& a, const V& b, float u) {
        V r;
        for (int c = 0; c < static_cast<int>(sizeof(V) / sizeof(float)); ++c) r[c] = a[c] + (b[c] - a[c]) * u;
        return r;
    }
    // The linear interfaces: one value per key, v0 + (v1 - v0) * u, or v0 where both keys share a time.
    template <class V, class List>
    static bool linearUpdate(const zuDataPumpSource* source, const List* values, int64_t time, V& out) {
        zuDataPumpTimeFrame f;
        if (!source || !values || !source->getTimeFrame(time, f)) return false;
        const uint32_t n = values->getCount();
        if (static_cast<uint32_t>(f.index0) >= n || static_cast<uint32_t>(f.index1) >= n) return false;
        const V& v0 = values->get(static_cast<uint32_t>(f.index0));
        if (f.time0 == f.time1) {
            out = v0;
        } else {
            out = blend(v0, values->get(static_cast<uint32_t>(f.index1)), blendWeight(f));
        }
        return true;
    }
};

} // namespace Utils
} // namespace Tovi
