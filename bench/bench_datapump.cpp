// Per-frame cost of data pumps: 100 000 pumps (a third each linear float, linear vec3f and Bezier
// vec4f), each driving a field of its own object, updated through a pump manager once per frame.
// The limit it is compared with is a plain loop that finds the same key pair and interpolates it
// linearly straight into the same fields, with no reflection in between.
#include "foundation/core/zuCore.h"
#include "foundation/math/zuMath.h"
#include "toolchest/datapump/zuDataPumpFloatLinearInterface.h"
#include "toolchest/datapump/zuDataPumpManager.h"
#include "toolchest/datapump/zuDataPumpVec3fLinearInterface.h"
#include "toolchest/datapump/zuDataPumpVec4fBezierInterface.h"
#include "toolchest/toolchestLibrary.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

// Counts every allocation, to show that a frame of updates makes none.
static size_t gAllocations = 0;
// Replaces the global operator new for the whole program. The standard array form forwards here,
// so new[] is counted as well, while direct calls to malloc are not. A request for 0 bytes becomes
// 1, because malloc(0) may return null and that would be taken for a failure.
[[gnu::noinline]] void* operator new(size_t n) {
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The memory comes from malloc, so both this form and the sized one below must hand it to free.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept { std::free(p); }

using namespace Tovi::Utils;

#define ZU_FIELDS_zuBenchTarget(F)                                                                           \
    F(float, _f, 0.0f, )                                                                                     \
    F(zuVec3f, _v3, zuVec3f(), )                                                                             \
    F(zuVec4f, _v4, zuVec4f(), )

// Each pump drives one of the three fields. The accessors expose the fields as plain floats, so
// the direct loop writes to the same memory that the pump reaches by field name.
class zuBenchTarget : public zuObject {
    ZU_DECLARE_CLASS(zuBenchTarget, zuObject)
public:
    float* f() { return &_f; }
    float* v3() { return _v3.data(); }
    float* v4() { return _v4.data(); }
};
ZU_IMPLEMENT_CLASS(zuBenchTarget)

namespace {

int kPumps = 100000; // a first argument sets another count
constexpr int kKeys = 8;
constexpr int kFrames = 200;

// The same keys in plain arrays, for the direct loop.
struct Plain {
    // Must be strictly ascending: plainUpdate searches it with upper_bound and divides by the
    // distance between neighbours.
    int64_t keys[kKeys];
    // All four floats are filled for each key, but only the first `components` of them are used.
    float values[kKeys][4];
    int components;
    // Points into a zuBenchTarget without owning it; the targets vector in main keeps that object
    // alive.
    float* dest;
};

// Repeat mode over the keys, then the pair around the local time and a linear blend.
inline void plainUpdate(Plain& p, int64_t t) {
    // The + 1 gives the last key a time of its own before the wrap. With keys from 10 to 80 the
    // period is 71, so t = 80 stays at 80 and t = 81 returns to 10.
    const int64_t s = p.keys[0], period = p.keys[kKeys - 1] - s + 1;
    int64_t r = (t - s) % period;
    // In C++ the remainder takes the sign of the dividend. With the same keys, t = 3 gives -7,
    // which becomes 64 and a local time of 74.
    if (r < 0) r += period;
    const int64_t tau = s + r;
    const int64_t* hi = std::upper_bound(p.keys, p.keys + kKeys, tau);
    // upper_bound finds the first key after tau, so the one before it is the last key at or below
    // tau.
    const int i = hi == p.keys ? 0 : static_cast<int>(hi - p.keys) - 1;
    const int j = i + 1 < kKeys ? i + 1 : 0;
    const float* a = p.values[i];
    // An exact hit copies the key's values. This also covers the last key: tau never passes it, so
    // the wrapped j = 0 is never used in the blend below.
    if (p.keys[i] == tau) {
        for (int c = 0; c < p.components; ++c) p.dest[c] = a[c];
        return;
    }
    const float* b = p.values[j];
    // Between keys 10 and 30, tau = 15 gives u = 0.25, and values 2 and 6 blend to 3.
    const float u = static_cast<float>(double(tau - p.keys[i]) / double(p.keys[j] - p.keys[i]));
    for (int c = 0; c < p.components; ++c) p.dest[c] = a[c] + (b[c] - a[c]) * u;
}

double nowNs() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

int main(int argc, char** argv) {
    // At least three pumps, so that each kind occurs once. An argument that is not a number reads
    // as 0 and also ends up as 3.
    if (argc > 1) kPumps = std::max(3, std::atoi(argv[1]));
    zuMath_arkRegister();
    Tovi::toolchest_arkRegister();
    zuArkRegister(zuBenchTarget::getClassMeta());

    // A fixed seed gives the same keys and values on every run with the same C library.
    std::srand(7);
    zuSmartPointer<zuDataPumpManager> manager = zuCreate<zuDataPumpManager>();
    std::vector<zuSmartPointer<zuBenchTarget>> targets;
    std::vector<Plain> plain(kPumps);
    targets.reserve(kPumps);
    for (int i = 0; i < kPumps; ++i) {
        zuSmartPointer<zuBenchTarget> obj = zuCreate<zuBenchTarget>();
        targets.push_back(obj);
        Plain& pl = plain[static_cast<size_t>(i)];
        zuSmartPointer<zuLongList> keys = zuCreate<zuLongList>();
        // First keys lie between 0 and 49, so the pumps do not all cross their keys in the same
        // frame.
        int64_t t = std::rand() % 50;
        for (int k = 0; k < kKeys; ++k) {
            pl.keys[k] = t;
            keys->append(t);
            // Steps of 5 to 44 keep the keys strictly ascending.
            t += 5 + std::rand() % 40;
            // Values run from 0.0 to 99.9 in tenths. Drawing all four for every kind keeps the
            // random sequence independent of the kind.
            for (float& v : pl.values[k]) v = static_cast<float>(std::rand() % 1000) / 10.0f;
        }
        zuSmartPointer<zuDataPump> pump = zuCreate<zuDataPump>();
        switch (i % 3) {
        case 0: {
            zuSmartPointer<zuFloatList> values = zuCreate<zuFloatList>();
            for (int k = 0; k < kKeys; ++k) values->append(pl.values[k][0]);
            zuSmartPointer<zuDataPumpFloatSource> s = zuCreate<zuDataPumpFloatSource>();
            s->setTimeList(keys);
            s->setFloatList(values);
            zuSmartPointer<zuDataPumpFloatLinearInterface> dpi = zuCreate<zuDataPumpFloatLinearInterface>();
            dpi->setDataPumpSource(s);
            pump->setDataPumpInterface(dpi);
            pump->setDestByFieldName(obj, "_f");
            pl.components = 1;
            // The same field that the pump was just given by name.
            pl.dest = obj->f();
            break;
        }
        case 1: {
            zuSmartPointer<zuVec3fList> values = zuCreate<zuVec3fList>();
            for (int k = 0; k < kKeys; ++k)
                values->append(zuVec3f(pl.values[k][0], pl.values[k][1], pl.values[k][2]));
            zuSmartPointer<zuDataPumpVec3fSource> s = zuCreate<zuDataPumpVec3fSource>();
            s->setTimeList(keys);
            s->setVec3fList(values);
            zuSmartPointer<zuDataPumpVec3fLinearInterface> dpi = zuCreate<zuDataPumpVec3fLinearInterface>();
            dpi->setDataPumpSource(s);
            pump->setDataPumpInterface(dpi);
            pump->setDestByFieldName(obj, "_v3");
            pl.components = 3;
            pl.dest = obj->v3();
            break;
        }
        default: {
            // Four control points per key.
            zuSmartPointer<zuVec4fList> values = zuCreate<zuVec4fList>();
            // Only x differs among a key's control points: 12.5 gives 12.5, 13.5, 14.5 and 15.5.
            // Eight keys therefore need 32 values.
            for (int k = 0; k < kKeys; ++k)
                for (int c = 0; c < 4; ++c)
                    values->append(
                        zuVec4f(pl.values[k][0] + c, pl.values[k][1], pl.values[k][2], pl.values[k][3]));
            zuSmartPointer<zuDataPumpVec4fSource> s = zuCreate<zuDataPumpVec4fSource>();
            s->setTimeList(keys);
            s->setVec4fList(values);
            // Must agree with the number of control points appended per key above.
            s->setSourceCount(4);
            zuSmartPointer<zuDataPumpVec4fBezierInterface> dpi = zuCreate<zuDataPumpVec4fBezierInterface>();
            dpi->setDataPumpSource(s);
            pump->setDataPumpInterface(dpi);
            pump->setDestByFieldName(obj, "_v4");
            // The direct loop blends these four components linearly, so for this kind the ratio
            // also includes the extra arithmetic of the curve.
            pl.components = 4;
            pl.dest = obj->v4();
            break;
        }
        }
        manager->append(pump);
    }

    // Every pump must write, or the timing would measure the early outs.
    int written = 0;
    for (zuDataPump* p : *manager->getList()) written += p->update(123) ? 1 : 0;
    if (written != kPumps) {
        std::fprintf(stderr, "only %d of %d pumps write\n", written, kPumps);
        return 1;
    }

    // Reads one component of each field in every target, so the results of both loops are used.
    auto checksum = [&] {
        double sum = 0;
        for (auto& t : targets) sum += *t->f() + t->v3()[1] + t->v4()[2];
        return sum;
    };
    std::vector<double> pumpNs, plainNs;
    // Reserved up front so that storing a timing does not reallocate between frames.
    pumpNs.reserve(kFrames);
    plainNs.reserve(kFrames);
    double sink = 0;
    size_t frameAllocations = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        // Times run from 3 to 1396, while no key is later than 357, so the frames cover the time
        // before some first keys as well as many repeats.
        const int64_t t = frame * 7 + 3;
        const size_t before = gAllocations;
        double t0 = nowNs();
        manager->update(t);
        double t1 = nowNs();
        // The counter is read on both sides of the pump update only, so allocations made elsewhere
        // in the loop stay out of the total.
        frameAllocations += gAllocations - before;
        // Runs on the same time t and overwrites what the pumps have just written.
        for (Plain& p : plain) plainUpdate(p, t);
        double t2 = nowNs();
        pumpNs.push_back((t1 - t0) / kPumps);
        plainNs.push_back((t2 - t1) / kPumps);
        // Taken after t2, so the checksum is not part of either timing.
        if (frame % 50 == 0) sink += checksum();
    }
    std::sort(pumpNs.begin(), pumpNs.end());
    std::sort(plainNs.begin(), plainNs.end());
    // With 200 frames this is element 100, the upper of the two middle ones. After the sort,
    // front() is the fastest frame.
    const double pumpMedian = pumpNs[pumpNs.size() / 2], plainMedian = plainNs[plainNs.size() / 2];
    std::printf("data pumps: %d pumps (linear float, linear vec3f, Bezier vec4f), %d keys each, %d frames\n",
                kPumps, kKeys, kFrames);
    std::printf("pump update:  median %.1f ns per pump (best %.1f; goal: at most 50)\n", pumpMedian,
                pumpNs.front());
    std::printf("direct lerp:  median %.1f ns per pump (best %.1f)\n", plainMedian, plainNs.front());
    std::printf("ratio pump / direct: %.2f (goal: at most 1.3)\n", pumpMedian / plainMedian);
    std::printf("allocations during pump updates: %zu\n", frameAllocations);
    // Printing the sum gives the checksums a visible use, so the work behind them has to be done.
    std::printf("(checksum %.1f)\n", sink);
    return 0;
}
