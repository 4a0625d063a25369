// Text layout: 10 000 strings of 40 characters laid out into vertex arrays with the default font,
// by the bitmap font (rasterize into each string's array) and by text elements changing their text
// (setText: measuring, layout, size and colours). The peer is the plain loop that writes the same
// quads (six positions and six texture coordinates per character) from the same metrics, found
// through a table indexed by code. Prints nanoseconds per character, ours/peer, and the heap and
// pool allocations made while the texts changed (there must be none).
#include "bench/zuBenchRatioReporter.h"
#include "foundation/core/zuCore.h"
#include "foundation/sg/zuSg.h"
#include "panelkit/panelkitLibrary.h"
#include "panelkit/text/zuBitmapFont.h"
#include "panelkit/text/zuTextElement.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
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

void perCharacter(benchmark::State& state) {
    state.counters["ns_per_char"] =
        benchmark::Counter(double(state.iterations()) * kStrings * kLength,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

int64_t poolAllocations() {
    int64_t n = 0;
    for (uint32_t i = 1; i < zuMemoryPool::kMaxPools; ++i)
        if (zuMemoryPool* p = zuMemoryPool::fromIndex(i)) n += p->getTotalCount();
    return n;
}

long changeAllocations = -1;

void BM_FontRasterize(benchmark::State& state) {
    Setup& s = setup();
    std::vector<zuSmartPointer<zuVertexArray2>> arrays;
    for (int i = 0; i < kStrings; ++i) {
        arrays.push_back(zuCreate<zuVertexArray2>());
        zuVertexArray2Helper::configure(arrays.back(), zuVertexFormat(zuBitmapFont::kVertexFormat),
                                        6 * kLength);
    }
    int round = 0;
    for (auto _ : state) {
        const std::vector<std::string>& texts = s.texts[round++ & 1];
        for (int i = 0; i < kStrings; ++i)
            s.font->rasterize(arrays[size_t(i)].get(), texts[size_t(i)].c_str());
        benchmark::ClobberMemory();
    }
    perCharacter(state);
}
BENCHMARK(BM_FontRasterize)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_TextElementSetText(benchmark::State& state) {
    Setup& s = setup();
    std::vector<zuSmartPointer<zuTextElement>> elements;
    for (int i = 0; i < kStrings; ++i) {
        elements.push_back(zuCreate<zuTextElement>());
        elements.back()->setFont(s.font);
        elements.back()->setText(s.texts[1][size_t(i)].c_str());
    }
    const long before = allocations;
    const int64_t pools = poolAllocations();
    int round = 0;
    for (auto _ : state) {
        const std::vector<std::string>& texts = s.texts[round++ & 1];
        for (int i = 0; i < kStrings; ++i) elements[size_t(i)]->setText(texts[size_t(i)].c_str());
        benchmark::ClobberMemory();
    }
    changeAllocations = (allocations - before) + long(poolAllocations() - pools);
    perCharacter(state);
}
BENCHMARK(BM_TextElementSetText)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The limit: the same quads from the same metrics, written by a loop that knows nothing else.
void BM_PlainLoop(benchmark::State& state) {
    Setup& s = setup();
    std::vector<const zuCharMetrics*> byCode(65536, nullptr);
    for (int i = 0; i < s.font->getCharMetricsCount(); ++i)
        byCode[s.font->getCharMetricsAt(i).charNumber] = &s.font->getCharMetricsAt(i);
    const float baseLine = s.font->getBaseLine();
    std::vector<std::vector<zuVec3f>> positions(kStrings, std::vector<zuVec3f>(6 * kLength));
    std::vector<std::vector<zuVec2f>> texCoords(kStrings, std::vector<zuVec2f>(6 * kLength));
    int round = 0;
    for (auto _ : state) {
        const std::vector<std::string>& texts = s.texts[round++ & 1];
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
        benchmark::ClobberMemory();
    }
    perCharacter(state);
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    zuBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Medians of the repetitions, in milliseconds per round of every string.
    auto median = [&](const char* name) {
        auto it = reporter.times.find(std::string(name) + "/repeats:5");
        return it == reporter.times.end() ? 0.0 : it->second;
    };
    const double peer = median("BM_PlainLoop");
    const double chars = double(kStrings) * kLength;
    for (const char* name : {"BM_FontRasterize", "BM_TextElementSetText", "BM_PlainLoop"}) {
        const double ms = median(name);
        if (ms <= 0) continue;
        std::printf("%s: %.2f ns per character", name, ms * 1e6 / chars);
        if (peer > 0) std::printf(", ours/peer %.2f (goal: at most 1.5)", ms / peer);
        std::printf("\n");
    }
    if (changeAllocations >= 0) std::printf("allocations while texts changed: %ld\n", changeAllocations);
    benchmark::Shutdown();
    return 0;
}
