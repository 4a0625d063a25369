// Shared render state at export scale: 100 000 materials drawn from 1 000 distinct values looked up
// in the material and colour caches, against a std::map keyed by the same values; and the opacity
// merge of two 2048 x 2048 maps against a plain loop copying one channel. Prints ours/peer ratios at
// the end.
#include "bench/zuBenchRatioReporter.h"
#include "scenesmith/appearance/zuImpColorBuilder.h"
#include "scenesmith/appearance/zuImpMaterialBuilder.h"
#include "scenesmith/appearance/zuImpOpacityChannel.h"
#include "scenesmith/appearance/zuImpTextureMapBuilder.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "scenesmith/scenesmithLibrary.h"

#include <array>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// Each pair times one of our paths against a plain peer over the same input. The cache pairs share
// one set of materials, and both sides look up the whole set once before timing, so the timed
// loops see lookups of values already held. Adding up the returned addresses keeps those lookups
// from being optimized away. The two sides of a pair meet again only in the reporter, where main
// finds their times by benchmark name once all runs are over.
constexpr int kMaterials = 100'000;
constexpr int kDistinct = 1'000;

// The exporter's materials: every distinct value many times over, in a scattered order, each its
// own object as an exporter makes them.
struct Materials {
    // The constructor registers the library before its first zuCreate. The benchmarks call
    // materials() before they create anything themselves, so they rely on this registration too.
    Materials() {
        scenesmith_arkRegister();
        for (int i = 0; i < kMaterials; ++i) {
            // 7919 shares no factor with 1000, so each run of 1000 consecutive i visits every v
            // once, and each value ends up on 100 materials. The order jumps about: i = 0, 1, 2
            // give v = 0, 919, 838. The largest product, 99 999 x 7919, still fits in an int.
            const int v = (i * 7919) % kDistinct;
            zuSmartPointer<zuImpMaterial> m = zuCreate<zuImpMaterial>();
            m->setAmbient(zuVec4f(0.1f, 0.1f, 0.1f, 1));
            // The three decimal digits of v become red, green and blue, so different v give
            // different colours: v = 919 gives 0.9, 0.1, 0.9. Diffuse is the only value that
            // varies, which is why the colour caches must also end with kDistinct entries.
            m->setDiffuse(zuVec4f((v % 10) / 10.0f, (v / 10 % 10) / 10.0f, (v / 100) / 10.0f, 1));
            m->setSpecular(zuVec4f(1, 1, 1, 1));
            m->setEmission(zuVec4f(0, 0, 0, 1));
            m->setShininess(20);
            list.push_back(m);
        }
    }
    std::vector<zuSmartPointer<zuImpMaterial>> list;
};

// The set is built on the first call and kept until exit. The library may run a benchmark function
// several times to settle its iteration count, and the static keeps those runs from building 100
// 000 objects again.
Materials& materials() {
    static Materials m;
    return m;
}

// The peer's key: the same values in the same order.
using MaterialKey = std::array<float, 18>;
// Four colours of four floats fill slots 0 to 15, so diffuse green (c = 1, i = 1) lands in slot 5.
// The map compares keys from slot 0 on, and ambient is equal in every material, so a comparison
// passes four equal floats before it reaches the diffuse values that differ.
MaterialKey keyOf(const zuImpMaterial* m) {
    MaterialKey k;
    const zuVec4f* colours[] = {&m->getAmbient(), &m->getDiffuse(), &m->getEmission(), &m->getSpecular()};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 4; ++i) k[size_t(c * 4 + i)] = (*colours[c])[i];
    // The last two slots must be written as well, since k starts uninitialized and a stray value
    // would make equal materials compare as different.
    k[16] = m->getShininess();
    k[17] = m->getTransparency();
    return k;
}
using MaterialMapKey = std::pair<MaterialKey, int>;

void BM_MaterialCache(benchmark::State& state) {
    Materials& ms = materials();
    zuSmartPointer<zuImpSceneGraphBuilder> scene = zuCreate<zuImpSceneGraphBuilder>();
    zuImpMaterialBuilder* builder = scene->getMaterialPool();
    for (auto& m : ms.list) builder->getMaterial(m); // warm: every value is in
    for (auto _ : state) {
        uintptr_t sum = 0;
        for (auto& m : ms.list) sum += reinterpret_cast<uintptr_t>(builder->getMaterial(m).get());
        benchmark::DoNotOptimize(sum);
    }
    // Exactly kDistinct entries means that equal materials shared an attribute and different ones
    // were not merged. The check stands after the loop, so it costs no measured time.
    if (builder->getMaterialPool()->getCount() != kDistinct)
        state.SkipWithError("wrong number of attributes");
    state.SetItemsProcessed(state.iterations() * kMaterials);
}
BENCHMARK(BM_MaterialCache)->Unit(benchmark::kMillisecond);

void BM_MaterialMap(benchmark::State& state) {
    Materials& ms = materials();
    std::map<MaterialMapKey, zuSmartPointer<zuMaterialAttr>> map;
    // Returns a raw pointer while the map's smart pointer holds the attribute. Nothing is erased,
    // so the pointer stays good for as long as the map lives.
    auto get = [&](const zuImpMaterial* m) -> zuMaterialAttr* {
        // The mode is part of the key, so two materials with the same numbers but different modes
        // would get separate attributes.
        MaterialMapKey k{keyOf(m), m->getAspColorMaterialMode()};
        auto it = map.find(k);
        if (it != map.end()) return it->second;
        // Only the pass before the loop reaches this branch, so copying just the diffuse colour
        // does not affect the timed result.
        zuSmartPointer<zuMaterialAttr> a = zuCreate<zuMaterialAttr>();
        a->setDiffuse(m->getDiffuse());
        return map.emplace(k, a).first->second;
    };
    for (auto& m : ms.list) get(m);
    for (auto _ : state) {
        uintptr_t sum = 0;
        for (auto& m : ms.list) sum += reinterpret_cast<uintptr_t>(get(m));
        benchmark::DoNotOptimize(sum);
    }
    if (map.size() != kDistinct) state.SkipWithError("wrong number of attributes");
    state.SetItemsProcessed(state.iterations() * kMaterials);
}
BENCHMARK(BM_MaterialMap)->Unit(benchmark::kMillisecond);

void BM_ColorCache(benchmark::State& state) {
    Materials& ms = materials();
    zuSmartPointer<zuImpSceneGraphBuilder> scene = zuCreate<zuImpSceneGraphBuilder>();
    zuImpColorBuilder* builder = scene->getColorPool();
    for (auto& m : ms.list) builder->getColor(m);
    for (auto _ : state) {
        uintptr_t sum = 0;
        for (auto& m : ms.list) sum += reinterpret_cast<uintptr_t>(builder->getColor(m).get());
        benchmark::DoNotOptimize(sum);
    }
    if (builder->getColorPool()->getCount() != kDistinct) state.SkipWithError("wrong number of attributes");
    state.SetItemsProcessed(state.iterations() * kMaterials);
}
BENCHMARK(BM_ColorCache)->Unit(benchmark::kMillisecond);

void BM_ColorMap(benchmark::State& state) {
    Materials& ms = materials();
    std::map<std::array<float, 4>, zuSmartPointer<zuColorAttr>> map;
    // Same scheme as the material peer, but the key is only the four diffuse floats instead of 18
    // and a mode.
    auto get = [&](const zuImpMaterial* m) -> zuColorAttr* {
        const zuVec4f& c = m->getDiffuse();
        std::array<float, 4> k{c.x, c.y, c.z, c.w};
        auto it = map.find(k);
        if (it != map.end()) return it->second;
        zuSmartPointer<zuColorAttr> a = zuCreate<zuColorAttr>();
        a->setColor(c);
        return map.emplace(k, a).first->second;
    };
    for (auto& m : ms.list) get(m);
    for (auto _ : state) {
        uintptr_t sum = 0;
        for (auto& m : ms.list) sum += reinterpret_cast<uintptr_t>(get(m));
        benchmark::DoNotOptimize(sum);
    }
    if (map.size() != kDistinct) state.SkipWithError("wrong number of attributes");
    state.SetItemsProcessed(state.iterations() * kMaterials);
}
BENCHMARK(BM_ColorMap)->Unit(benchmark::kMillisecond);

constexpr int kSide = 2048;

// Fills the image with a xorshift sequence from a fixed seed, so every run merges the same bytes.
// The seed must not be zero, because xorshift would then stay at zero. Each byte is the low eight
// bits of the next state.
zuSmartPointer<zuImage> noise(zuImage::FORMAT format) {
    zuSmartPointer<zuImage> image = zuCreate<zuImage>();
    image->allocate(format, kSide, kSide);
    uint32_t x = 2463534242u;
    for (size_t i = 0; i < image->getDataSize(); ++i) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        image->getPixels()[i] = static_cast<unsigned char>(x);
    }
    return image;
}

// The whole merge of an opacity channel into a diffuse channel, as the exporter asks for it: the
// registered 2048 x 2048 RGBA diffuse map and 2048 x 2048 opacity map make a new RGBA texture.
void BM_OpacityMerge(benchmark::State& state) {
    // Called only for its side effect: building the materials registers the library before the
    // first zuCreate below.
    materials();
    zuSmartPointer<zuImpSceneGraphBuilder> scene = zuCreate<zuImpSceneGraphBuilder>();
    zuImpTextureMapBuilder* maps = scene->getTextureMapPool();
    // Wraps the image in a texture and a binding, registers the binding under a new identifier and
    // returns that identifier for a channel to refer to. The temporary from noise() lives until
    // the calling statement ends, so the raw pointer is valid throughout the lambda.
    auto add = [&](const char* name, zuImage* image) {
        zuSmartPointer<zuTextureAttr> texture = zuCreate<zuTextureAttr>();
        texture->setImage(image);
        zuSmartPointer<zuTextureBindAttr> bind = zuCreate<zuTextureBindAttr>();
        bind->setTexture(texture);
        zuSmartPointer<zuImpStringId> id = zuCreate<zuImpStringId>();
        id->setString(name);
        maps->addTextureMap(bind, id);
        return id;
    };
    zuSmartPointer<zuImpDiffuseShaderChannel> diffuse = zuCreate<zuImpDiffuseShaderChannel>();
    diffuse->setTextureIdentifier(add("bricks", noise(zuImage::FORMAT_RGBA8)));
    zuSmartPointer<zuImpOpacityChannel> opacity = zuCreate<zuImpOpacityChannel>();
    opacity->setTextureIdentifier(add("mask", noise(zuImage::FORMAT_L8)));
    for (auto _ : state) {
        zuSmartPointer<zuImpDiffuseShaderChannel> merged = opacity->replaceAlpha(scene, diffuse);
        benchmark::DoNotOptimize(merged.get());
        // Getting the diffuse channel itself back counts as no merge, and the run is reported as
        // an error instead of as a very fast time.
        if (merged == diffuse) state.SkipWithError("not merged");
    }
}
BENCHMARK(BM_OpacityMerge)->Unit(benchmark::kMillisecond);

// The limit: one channel copied into an RGBA buffer that already holds the colours.
void BM_ChannelCopy(benchmark::State& state) {
    std::vector<unsigned char> rgba(size_t(kSide) * kSide * 4, 1), alpha(size_t(kSide) * kSide, 2);
    for (auto _ : state) {
        // Alpha is the fourth byte of each pixel, so i = 2 writes byte 11. The colour bytes are
        // left as they are.
        for (size_t i = 0; i < alpha.size(); ++i) rgba[4 * i + 3] = alpha[i];
        // Exposing the buffer and clobbering memory makes the writes count as observed, so the
        // copy loop cannot be removed.
        benchmark::DoNotOptimize(rgba.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ChannelCopy)->Unit(benchmark::kMillisecond);

// Prints nothing when either benchmark has no recorded time, for example when a command line
// filter left it out. A ratio above 1 means our side took longer.
void printRatio(const zuBenchRatioReporter& rep, const char* label, const char* ours, const char* peer,
                const char* goal) {
    auto a = rep.times.find(ours), b = rep.times.find(peer);
    if (a == rep.times.end() || b == rep.times.end()) return;
    std::printf("ratio %s: %.2f%s\n", label, a->second / b->second, goal);
}

} // namespace

// Initialize takes the benchmark flags out of argv, and whatever is left over is reported and ends
// the program with 1. The ratios come last because the reporter is filled during the run.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    zuBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printRatio(reporter, "material cache/std::map", "BM_MaterialCache", "BM_MaterialMap",
               " (goal: at most 1.5)");
    printRatio(reporter, "colour cache/std::map", "BM_ColorCache", "BM_ColorMap", " (goal: at most 1.5)");
    printRatio(reporter, "opacity merge/channel copy", "BM_OpacityMerge", "BM_ChannelCopy",
               " (goal: at most 1.5)");
    return 0;
}
