// Text layout: 10 000 strings of 40 characters laid out into vertex arrays with the default font,
// by the bitmap font (rasterize into each string's array) and by text elements changing their text
// (setText: layout, size and colours). The peer is the plain loop that writes the same quads (six
// positions and six texture coordinates per character) from the same metrics, found through a
// table indexed by code. The three run in turn in every round and are timed apart. Prints
// nanoseconds per character, ours/peer, and the heap and pool allocations made while the texts
// changed (there must be none).
#include "foundation/core/zuCore.h"
#include "foundation/sg/zuSg.h"
#include "panelkit/panelkitLibrary.h"
#include "panelkit/text/zuBitmapFont.h"
#include "panelkit/text/zuTextElement.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

using namespace Tovi::Gui;

namespace {
long allocations = 0;
}

#define ZU_BENCH_EXPORT __attribute__((visibility("default")))
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
ZU_BENCH_EXPORT void* operator new(size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
ZU_BENCH_EXPORT void operator delete(void* p) noexcept { std::free(p); }
ZU_BENCH_EXPORT void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

constexpr int kStrings = 10000;
constexpr int kLength = 40;

struct Setup {
    zuSmartPointer<zuBitmapFont> font;
    std::vector<std::string> texts[2]; // two sets, so that every round changes every string
};

Setup& setup() {
    static Setup* s = [] {
        zuCore_arkRegister();
        zuSg_arkRegister();
        Tovi::panelkit_arkRegister();
        auto* s = new Setup;
        s->font = zuBitmapFont::loadDefault();
        if (!s->font) {
            std::fprintf(stderr, "bench_text: no default font at %s\n",
                         zuBitmapFont::getDefaultFontPath().c_str());
            std::exit(1);
        }
        // Words of interface text: letters, digits, spaces, punctuation and a few Latin-1 letters.
        const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,:;-()"
                                     "\xE9\xF6\xFC\xE4\xE7";
        std::mt19937 random(21);
        for (auto& set : s->texts)
            for (int i = 0; i < kStrings; ++i) {
                std::string t;
                for (int k = 0; k < kLength; ++k) t += alphabet[random() % alphabet.size()];
                set.push_back(t);
            }
        return s;
    }();
    return *s;
}

int64_t poolAllocations() {
    int64_t n = 0;
    for (uint32_t i = 1; i < zuMemoryPool::kMaxPools; ++i)
        if (zuMemoryPool* p = zuMemoryPool::fromIndex(i)) n += p->getTotalCount();
    return n;
}

// The three layouts of every string, one after the other in each round, each timed on its own: a
// machine whose load drifts during the run slows all three alike, so the ratios hold.
struct Layouts {
    std::vector<zuSmartPointer<zuVertexArray2>> arrays;
    std::vector<zuSmartPointer<zuTextElement>> elements;
    std::vector<const zuCharMetrics*> byCode = std::vector<const zuCharMetrics*>(65536, nullptr);
    std::vector<std::vector<zuVec3f>> positions;
    std::vector<std::vector<zuVec2f>> texCoords;

    explicit Layouts(Setup& s) {
        for (int i = 0; i < kStrings; ++i) {
            arrays.push_back(zuCreate<zuVertexArray2>());
            zuVertexArray2Helper::configure(arrays.back(), zuVertexFormat(zuBitmapFont::kVertexFormat),
                                            6 * kLength);
            elements.push_back(zuCreate<zuTextElement>());
            elements.back()->setFont(s.font);
            elements.back()->setText(s.texts[1][size_t(i)].c_str());
            positions.emplace_back(6 * kLength);
            texCoords.emplace_back(6 * kLength);
        }
        for (int i = 0; i < s.font->getCharMetricsCount(); ++i)
            byCode[s.font->getCharMetricsAt(i).charNumber] = &s.font->getCharMetricsAt(i);
    }

    // The limit: the same quads from the same metrics, written by a loop that knows nothing else.
    void plainLoop(const std::vector<std::string>& texts, float baseLine) {
        for (int i = 0; i < kStrings; ++i) {
            zuVec3f* p = positions[size_t(i)].data();
            zuVec2f* t = texCoords[size_t(i)].data();
            float pen = 0;
            for (const char* c = texts[size_t(i)].c_str(); *c; ++c) {
                const zuCharMetrics* m = byCode[static_cast<unsigned char>(*c)];
                if (!m) continue;
                const float l = pen + m->offset.x, top = baseLine + m->offset.y;
                const float r = l + m->size.x, b = top + m->size.y;
                const zuVec2f a = m->texCoordMin, z = m->texCoordMax;
                p[0] = {l, top, 0}, p[1] = {r, b, 0}, p[2] = {r, top, 0};
                p[3] = {l, top, 0}, p[4] = {l, b, 0}, p[5] = {r, b, 0};
                t[0] = a, t[1] = z, t[2] = {z.x, a.y}, t[3] = a, t[4] = {a.x, z.y}, t[5] = z;
                p += 6;
                t += 6;
                pen += m->step;
            }
        }
    }
};

long changeAllocations = -1;

void BM_TextLayout(benchmark::State& state) {
    Setup& s = setup();
    Layouts layouts(s);
    using Clock = std::chrono::steady_clock;
    Clock::duration peer{}, font{}, element{};
    long allocationsDuringChanges = 0;
    int64_t poolsDuringChanges = 0;
    int round = 0;
    for (auto _ : state) {
        const std::vector<std::string>& texts = s.texts[round++ & 1];
        const Clock::time_point t0 = Clock::now();
        layouts.plainLoop(texts, s.font->getBaseLine());
        benchmark::ClobberMemory();
        const Clock::time_point t1 = Clock::now();
        for (int i = 0; i < kStrings; ++i)
            s.font->rasterize(layouts.arrays[size_t(i)].get(), texts[size_t(i)].c_str());
        benchmark::ClobberMemory();
        const Clock::time_point t2 = Clock::now();
        const long before = allocations;
        const int64_t pools = poolAllocations();
        for (int i = 0; i < kStrings; ++i) layouts.elements[size_t(i)]->setText(texts[size_t(i)].c_str());
        benchmark::ClobberMemory();
        const Clock::time_point t3 = Clock::now();
        allocationsDuringChanges += allocations - before;
        poolsDuringChanges += poolAllocations() - pools;
        peer += t1 - t0, font += t2 - t1, element += t3 - t2;
    }
    changeAllocations = allocationsDuringChanges + long(poolsDuringChanges);
    const double chars = double(state.iterations()) * kStrings * kLength;
    auto ns = [&](Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count() / chars; };
    state.counters["plain_ns_per_char"] = ns(peer);
    state.counters["font_ns_per_char"] = ns(font);
    state.counters["element_ns_per_char"] = ns(element);
}
BENCHMARK(BM_TextLayout)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the median of each counter over the repetitions.
class CounterReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                for (const auto& [name, counter] : r.counters) medians[name] = counter.value;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    CounterReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& m = reporter.medians;
    const double peer = m["plain_ns_per_char"];
    std::printf("plain loop (the peer): %.2f ns per character\n", peer);
    for (auto [label, key] : {std::pair{"bitmap font rasterize", "font_ns_per_char"},
                              std::pair{"text element setText", "element_ns_per_char"}}) {
        std::printf("%s: %.2f ns per character", label, m[key]);
        if (peer > 0) std::printf(", ours/peer %.2f (goal: at most 1.5)", m[key] / peer);
        std::printf("\n");
    }
    if (changeAllocations >= 0) std::printf("allocations while texts changed: %ld\n", changeAllocations);
    benchmark::Shutdown();
    return 0;
}
