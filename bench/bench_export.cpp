// Writing an exported scene whose 200 textures of 1024 x 1024 are kept beside it as PNG files
// (zuImpFileStructure::writeToDisk with PNG references on: each image checked, encoded and written
// with the master into temporaries that replace the earlier files as one set) against libpng
// writing the same pixels to 200 files in the same process, the limit. Both compress at zlib's
// fastest level (1) with every row filtered against the one above, which is what the export uses.
// The pictures are smooth gradients with fine noise, as painted textures are, so that neither side
// meets a trivial file.
#include "bench/zuBenchRatioReporter.h"
#include "foundation/gfx/zuImage.h"
#include "foundation/sg/zuAttrSet.h"
#include "scenesmith/appearance/zuImpTextureMapBuilder.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "scenesmith/scenesmithLibrary.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

namespace fs = std::filesystem;

constexpr int kTextures = 200;
constexpr int kSide = 1024;

const fs::path& folder() {
    static const fs::path f = fs::temp_directory_path() / ("zu-bench-export-" + std::to_string(::getpid()));
    return f;
}

// The exporter's scene: every texture loaded from its own PNG file and bound under the root.
struct Scene {
    zuSmartPointer<zuImpSceneGraphBuilder> builder;
    std::vector<zuImage*> images; // held by the scene's textures
};

Scene& scene() {
    static Scene s = [] {
        Scene made;
        fs::create_directories(folder() / "src");
        fs::create_directories(folder() / "export");
        fs::create_directories(folder() / "libpng");
        std::mt19937 rng(7);
        zuSmartPointer<zuImage> picture = zuCreate<zuImage>();
        picture->allocate(zuImage::FORMAT_RGBA8, kSide, kSide);
        made.builder = zuCreate<zuImpSceneGraphBuilder>();
        made.builder->validate();
        zuImpTextureMapBuilder* textures = made.builder->getTextureMapPool();
        for (int t = 0; t < kTextures; ++t) {
            for (int y = 0; y < kSide; ++y) {
                unsigned char* row = picture->getRow(y);
                for (int x = 0; x < kSide; ++x) {
                    const int noise = int(rng() % 13) - 6;
                    row[4 * x] = static_cast<unsigned char>(std::clamp((x + t) / 4 + noise, 0, 255));
                    row[4 * x + 1] = static_cast<unsigned char>(std::clamp(y / 4 + noise, 0, 255));
                    row[4 * x + 2] = static_cast<unsigned char>(std::clamp((x + y) / 8 + t + noise, 0, 255));
                    row[4 * x + 3] = 255;
                }
            }
            const std::string file = (folder() / "src" / ("texture" + std::to_string(t) + ".png")).string();
            picture->save(file.c_str());
            zuImpTexture texture(file.c_str());
            const std::string id = "texture" + std::to_string(t);
            textures->addTextureMap(texture, id.c_str());
            zuSmartPointer<zuImpStringId> key = zuCreate<zuImpStringId>();
            key->setString(id.c_str());
            zuTextureBindAttr* bind = textures->getTexBind(key);
            zuSmartPointer<zuAttrSet> set = zuCreate<zuAttrSet>(zuGetMemoryPool("Attribute"));
            set->appendAttr(bind);
            zuCast<zuGroup>(made.builder->getNode())->appendChild(set);
            made.images.push_back(bind->getTexture()->getImage(0));
        }
        made.builder->getFileStructure()->setExtractPng(true);
        return made;
    }();
    return s;
}

void BM_ExportWith200PngTextures(benchmark::State& state) {
    Scene& s = scene();
    const std::string master = (folder() / "export" / "scene").string();
    for (auto _ : state)
        if (!s.builder->writeToDisk(master.c_str())) state.SkipWithError("the export failed");
}
BENCHMARK(BM_ExportWith200PngTextures)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);

// libpng's own writer, the way a program that only writes PNG files would use it.
bool writePng(const zuImage* image, const std::string& file) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    for (int y = 0; y < image->getHeight(); ++y) png_write_row(png, const_cast<png_bytep>(image->getRow(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

void BM_Libpng200Files(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state)
        for (int t = 0; t < kTextures; ++t)
            if (!writePng(s.images[size_t(t)],
                          (folder() / "libpng" / ("texture" + std::to_string(t) + ".png")).string()))
                state.SkipWithError("libpng failed");
}
BENCHMARK(BM_Libpng200Files)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);

double medianOf(const zuBenchRatioReporter& rep, const std::string& name) {
    for (const auto& [key, time] : rep.times)
        if (key == name || key.rfind(name + "/", 0) == 0) return time;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    scenesmith_arkRegister();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    scene();
    uintmax_t bytes = 0;
    zuBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const auto& e : fs::directory_iterator(folder() / "export")) bytes += e.file_size();
    std::printf("%d textures of %d x %d written as %.1f MB in all (zlib level 1)\n", kTextures, kSide, kSide,
                double(bytes) / 1e6);
    const double ours = medianOf(reporter, "BM_ExportWith200PngTextures"),
                 peer = medianOf(reporter, "BM_Libpng200Files");
    if (ours > 0 && peer > 0) std::printf("ratio export/libpng: %.2f (goal: at most 1.1)\n", ours / peer);
    fs::remove_all(folder());
    return 0;
}
