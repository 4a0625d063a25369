// The object model against the standard library: creating and releasing a small reflected object,
// the pool allocator, and finding a meta field by name. Prints ours/peer ratios at the end.
#include "foundation/core/zuCore.h"
#include "foundation/core/zuDataList.h"
#include "foundation/core/zuMemoryPool.h"
#include "foundation/core/zuReflect.h"

#include "bench/zuBenchRatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// Three fields, one of them a list created with the owner.
#define ZU_FIELDS_zuBenchThing(F)                                                                            \
    F(int, _count, 7, )                                                                                      \
    F(float, _scale, 1.5f, )                                                                                 \
    F(zuSmartPointer<zuIntList>, _ids, nullptr, .owned())

// Three pairs of benchmarks set the object model against its standard counterpart: object
// creation, small block allocation and lookup by name. Both sides of a pair do the same work on
// the same input, with tables and registration prepared ahead of the timed loop. The reporter
// gathers the times while the benchmarks run, and main then divides them pair by pair.
class zuBenchThing : public zuObject {
    ZU_DECLARE_CLASS(zuBenchThing, zuObject)
};
ZU_IMPLEMENT_CLASS(zuBenchThing)

// The same object the standard way: its list is made with it and shared by reference.
struct PeerThing {
    int count = 7;
    float scale = 1.5f;
    // The list is empty, so it needs no element buffer. Creating a PeerThing normally costs one
    // allocation for the object and one for the list.
    std::shared_ptr<std::vector<int>> ids = std::make_shared<std::vector<int>>();
};

static void BM_CreateRelease(benchmark::State& state) {
    zuCore_arkRegister();
    zuBenchThing::arkRegister();
    for (auto _ : state) {
        // The pointer goes out of scope at the end of each iteration, so the release is timed
        // together with the creation.
        zuSmartPointer<zuBenchThing> o = zuCreate<zuBenchThing>();
        benchmark::DoNotOptimize(o.get());
    }
}
BENCHMARK(BM_CreateRelease);

static void BM_MakeShared(benchmark::State& state) {
    for (auto _ : state) {
        // This is the last reference too, so each iteration also destroys the object and its list.
        std::shared_ptr<PeerThing> o = std::make_shared<PeerThing>();
        benchmark::DoNotOptimize(o.get());
    }
}
BENCHMARK(BM_MakeShared);

// 10 million allocations of mixed small sizes, each freeing the block allocated 1024 steps before,
// so that a working set stays live as in a scene build.
constexpr int kAllocations = 10'000'000;
// Must be a power of two, because i & (kLive - 1) stands in for i % kLive: step 1025 uses slot 1.
constexpr int kLive = 1024;

// Makes 4096 sizes from 8 to 256 bytes once, from a fixed seed, so both allocators get the same
// sequence. The callers index with & 4095, so the table length and that mask must change together.
static const std::vector<uint32_t>& mixedSizes() {
    static std::vector<uint32_t> sizes = [] {
        std::mt19937 rng(5150);
        std::uniform_int_distribution<uint32_t> pick(8, 256);
        std::vector<uint32_t> s(4096);
        for (uint32_t& v : s) v = pick(rng);
        return s;
    }();
    return sizes;
}

static void BM_PoolAllocate(benchmark::State& state) {
    const std::vector<uint32_t>& sizes = mixedSizes();
    zuMemoryPool* pool = zuGetMemoryPool("Bench");
    // The slots start out null and outlive the iterations, so only the first 1024 steps of a run
    // find nothing to free.
    void* live[kLive] = {};
    // The pool wants the size back on deallocate, so it is kept beside each pointer.
    uint32_t liveSize[kLive] = {};
    for (auto _ : state) {
        for (int i = 0; i < kAllocations; ++i) {
            int slot = i & (kLive - 1);
            if (live[slot]) pool->deallocate(live[slot], liveSize[slot]);
            uint32_t size = sizes[static_cast<size_t>(i) & 4095];
            live[slot] = pool->allocate(size);
            liveSize[slot] = size;
            *static_cast<char*>(live[slot]) = 1;
        }
        // Makes the byte written into each block count as used, so the compiler cannot drop the
        // writes.
        benchmark::ClobberMemory();
    }
    // The last 1024 blocks are returned after the timing. No slot is null here, since a single
    // iteration passes through each of them many times.
    for (int slot = 0; slot < kLive; ++slot) pool->deallocate(live[slot], liveSize[slot]);
}
BENCHMARK(BM_PoolAllocate)->Unit(benchmark::kMillisecond);

static void BM_Malloc(benchmark::State& state) {
    const std::vector<uint32_t>& sizes = mixedSizes();
    void* live[kLive] = {};
    for (auto _ : state) {
        for (int i = 0; i < kAllocations; ++i) {
            int slot = i & (kLive - 1);
            // Freeing null does nothing, so the empty slots of the first steps need no test, and
            // free needs no size.
            std::free(live[slot]);
            live[slot] = std::malloc(sizes[static_cast<size_t>(i) & 4095]);
            *static_cast<char*>(live[slot]) = 1;
        }
        benchmark::ClobberMemory();
    }
    for (int slot = 0; slot < kLive; ++slot) std::free(live[slot]);
}
BENCHMARK(BM_Malloc)->Unit(benchmark::kMillisecond);

// Finding each field of a class with eight fields by its name.
#define ZU_FIELDS_zuBenchWide(F)                                                                             \
    F(int, _width, 0, )                                                                                      \
    F(int, _height, 0, )                                                                                     \
    F(float, _near, 0.1f, )                                                                                  \
    F(float, _far, 1000.0f, )                                                                                \
    F(bool, _fullScreen, false, )                                                                            \
    F(zuStringRef, _title, nullptr, )                                                                        \
    F(double, _refreshRate, 60.0, )                                                                          \
    F(unsigned, _flags, 0u, )

// The eight fields have mixed types; only their names matter to the lookup.
class zuBenchWide : public zuObject {
    ZU_DECLARE_CLASS(zuBenchWide, zuObject)
};
ZU_IMPLEMENT_CLASS(zuBenchWide)

static const char* const kFieldNames[] = {"_width", "_height",      "_near",  "_far",     "_fullScreen",
                                          "_title", "_refreshRate", "_flags", "_missing", "_count"};
// Ten names: the eight fields in order, then two that zuBenchWide does not list, so failed lookups
// are part of the mix.
constexpr size_t kNameCount = sizeof kFieldNames / sizeof kFieldNames[0];

static void BM_MetaFieldByName(benchmark::State& state) {
    zuBenchWide::arkRegister();
    zuMetaObject* meta = zuBenchWide::getClassMeta();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(meta->getMetaField(kFieldNames[i]));
        // Steps through the names in turn and wraps without a division, which would add to a very
        // short measurement.
        if (++i == kNameCount) i = 0;
    }
}
BENCHMARK(BM_MetaFieldByName);

static void BM_UnorderedMapByName(benchmark::State& state) {
    std::unordered_map<std::string, int> map;
    // Takes only the first eight names, so the real fields must stay at the front of kFieldNames.
    // The last two then miss in the map.
    for (int k = 0; k < 8; ++k) map.emplace(kFieldNames[k], k);
    size_t i = 0;
    for (auto _ : state) {
        // The map is keyed by std::string, so each find first builds a string from the character
        // pointer, and that cost is part of the peer's time.
        auto it = map.find(kFieldNames[i]);
        benchmark::DoNotOptimize(it == map.end() ? -1 : it->second);
        if (++i == kNameCount) i = 0;
    }
}
BENCHMARK(BM_UnorderedMapByName);

namespace {
using RatioReporter = zuBenchRatioReporter;

// Besides a missing benchmark, a peer time of zero or less also prints nothing, which keeps the
// division valid.
void printRatio(const RatioReporter& rep, const char* label, const char* ours, const char* peer,
                const char* goal) {
    auto a = rep.times.find(ours), b = rep.times.find(peer);
    if (a == rep.times.end() || b == rep.times.end() || b->second <= 0) return;
    std::printf("ratio %s: %.2f%s\n", label, a->second / b->second, goal);
}
} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The names must match the benchmark functions exactly; a mistyped one makes printRatio skip
    // its line without a message.
    printRatio(reporter, "create/make_shared", "BM_CreateRelease", "BM_MakeShared", " (goal: at most 1.5)");
    printRatio(reporter, "pool/malloc", "BM_PoolAllocate", "BM_Malloc", " (goal: below 1)");
    printRatio(reporter, "getMetaField/unordered_map", "BM_MetaFieldByName", "BM_UnorderedMapByName", "");
    return 0;
}
