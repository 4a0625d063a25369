// Scaling a 3000 x 2000 RGBA image up to 4096 x 2048 (the power-of-two step of the texture
// builder) and making its mipmap chain down to 1 x 1: zuImage::resample and makeMipmap against
// stb_image_resize doing the same on the same pixels, with the filters ours uses (a triangle for
// the scaling, a box for each halving), edges clamped and alpha filtered as a plain channel.
// stb_image_resize is a benchmark-only dependency (Debian libstb-dev, installed by make bench).
#include "bench/zuBenchRatioReporter.h"
#include "foundation/core/zuCore.h"
#include "foundation/gfx/zuGfx.h"
#include "foundation/gfx/zuImage.h"

#include <benchmark/benchmark.h>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 3000, kHeight = 2000, kTargetWidth = 4096, kTargetHeight = 2048;

const zuImage* source() {
    static zuSmartPointer<zuImage> image = [] {
        zuSmartPointer<zuImage> i = zuCreate<zuImage>();
        i->allocate(zuImage::FORMAT_RGBA8, kWidth, kHeight);
        std::mt19937 rng(3);
        unsigned char* p = i->getPixels();
        for (size_t k = 0; k < i->getDataSize(); ++k) p[k] = static_cast<unsigned char>(rng());
        return i;
    }();
    return image;
}

void BM_ZuImageResizeAndMipmaps(benchmark::State& state) {
    const zuImage* src = source();
    for (auto _ : state) {
        zuSmartPointer<zuImage> level = zuCreate<zuImage>(), next = zuCreate<zuImage>();
        src->resample(level, kTargetWidth, kTargetHeight);
        int levels = 1;
        while (level->makeMipmap(next)) {
            std::swap(level, next);
            ++levels;
        }
        benchmark::DoNotOptimize(levels);
    }
}
BENCHMARK(BM_ZuImageResizeAndMipmaps)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_StbResizeAndMipmaps(benchmark::State& state) {
    const zuImage* src = source();
    for (auto _ : state) {
        int w = kTargetWidth, h = kTargetHeight;
        std::vector<unsigned char> level(size_t(w) * size_t(h) * 4), next;
        stbir_resize_uint8_generic(src->getPixels(), kWidth, kHeight, 0, level.data(), w, h, 0, 4,
                                   STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_TRIANGLE,
                                   STBIR_COLORSPACE_LINEAR, nullptr);
        int levels = 1;
        while (w > 1 || h > 1) {
            const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
            next.resize(size_t(nw) * size_t(nh) * 4);
            stbir_resize_uint8_generic(level.data(), w, h, 0, next.data(), nw, nh, 0, 4,
                                       STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX,
                                       STBIR_COLORSPACE_LINEAR, nullptr);
            level.swap(next);
            w = nw, h = nh;
            ++levels;
        }
        benchmark::DoNotOptimize(levels);
    }
}
BENCHMARK(BM_StbResizeAndMipmaps)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The time of a benchmark by its name (repeated runs carry a "/repeats:N" suffix).
double timeOf(const zuBenchRatioReporter& rep, const std::string& name) {
    for (const auto& [key, time] : rep.times)
        if (key == name || key.rfind(name + "/", 0) == 0) return time;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    zuCore_arkRegister();
    zuGfx_arkRegister();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    zuBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double a = timeOf(reporter, "BM_ZuImageResizeAndMipmaps"),
                 b = timeOf(reporter, "BM_StbResizeAndMipmaps");
    if (a > 0 && b > 0)
        std::printf("ratio resize+mipmaps/stb_image_resize: %.2f (goal: at most 1.0)\n", a / b);
    return 0;
}
