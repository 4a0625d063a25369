// Loading a 4096 x 4096 PNG and a 4096 x 4096 JPEG from memory with zuImage::load (which finds the
// format by content, checks the sizes and decodes into an image) against libpng's and
// libjpeg-turbo's own decode of the same bytes into a plain buffer, the limit. The pictures are a
// smooth gradient with fine noise, so that neither codec meets a trivial file.
#include "bench/zuBenchRatioReporter.h"
#include "foundation/core/zuCore.h"
#include "foundation/gfx/zuGfx.h"
#include "foundation/gfx/zuImage.h"

#include <benchmark/benchmark.h>
#include <png.h>
// jpeglib.h needs FILE and size_t first.
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <string>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Builds one synthetic picture, encodes it once as PNG and once as JPEG, and times decoding those
// bytes through zuImage and through each codec library directly. The encoded files are
// function-level statics, and main asks for their sizes before the benchmarks run, so encoding
// stays out of the measured times. Both decoders of a format read the same bytes. After the run,
// main looks the times up by benchmark name in the reporter and prints ours divided by the peer's.
constexpr int kSide = 4096;
using Bytes = std::vector<unsigned char>;

// The generator is seeded with a constant, so each call yields the same pixels and the PNG and the
// JPEG hold the same picture.
zuSmartPointer<zuImage> picture() {
    zuSmartPointer<zuImage> image = zuCreate<zuImage>();
    image->allocate(zuImage::FORMAT_RGB8, kSide, kSide);
    std::mt19937 rng(5);
    for (int y = 0; y < kSide; ++y) {
        unsigned char* row = image->getRow(y);
        for (int x = 0; x < kSide; ++x) {
            // Noise runs from -4 to 4 and is shared by the three channels of a pixel. The
            // gradients already span 0 to 255 (4095 / 16 = 255, 8190 / 32 = 255), so without the
            // clamp a dark pixel at -4 would wrap to 252.
            int noise = int(rng() % 9) - 4;
            row[3 * x] = static_cast<unsigned char>(std::clamp(x / 16 + noise, 0, 255));
            row[3 * x + 1] = static_cast<unsigned char>(std::clamp(y / 16 + noise, 0, 255));
            row[3 * x + 2] = static_cast<unsigned char>(std::clamp((x + y) / 32 + noise, 0, 255));
        }
    }
    return image;
}

const Bytes& pngBytes() {
    static const Bytes bytes = [] {
        zuSmartPointer<zuImageData> data = zuCreate<zuImageData>();
        picture()->encodePng(data);
        return Bytes(data->data(), data->data() + data->getCount());
    }();
    return bytes;
}

const Bytes& jpegBytes() {
    static const Bytes bytes = [] {
        zuSmartPointer<zuImage> image = picture();
        jpeg_compress_struct c;
        jpeg_error_mgr err;
        // The error manager has to be in place before jpeg_create_compress, which may already
        // report through it. The standard one ends the process on a fatal error, so no return
        // codes are checked here.
        c.err = jpeg_std_error(&err);
        jpeg_create_compress(&c);
        unsigned char* out = nullptr;
        unsigned long size = 0;
        // Given a null buffer, libjpeg allocates one itself and grows it as needed. The pointer
        // and size are final only after jpeg_finish_compress, and the caller must release the
        // buffer with free.
        jpeg_mem_dest(&c, &out, &size);
        c.image_width = kSide;
        c.image_height = kSide;
        c.input_components = 3;
        // Must be set before jpeg_set_defaults, which picks the file's colour space from it.
        c.in_color_space = JCS_RGB;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, 90, TRUE);
        jpeg_start_compress(&c, TRUE);
        while (c.next_scanline < c.image_height) {
            JSAMPROW row = image->getRow(int(c.next_scanline));
            jpeg_write_scanlines(&c, &row, 1);
        }
        jpeg_finish_compress(&c);
        Bytes b(out, out + size);
        jpeg_destroy_compress(&c);
        std::free(out);
        return b;
    }();
    return bytes;
}

void BM_ZuImagePng(benchmark::State& state) {
    const Bytes& file = pngBytes();
    for (auto _ : state) {
        // Created and released within the timed loop, just as the peer benchmark allocates and
        // frees its pixel buffer in each iteration.
        zuSmartPointer<zuImage> image = zuCreate<zuImage>();
        if (!image->load(file.data(), file.size(), "bench.png")) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(image->getPixels());
    }
}
BENCHMARK(BM_ZuImagePng)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LibpngPng(benchmark::State& state) {
    const Bytes& file = pngBytes();
    for (auto _ : state) {
        png_image png;
        std::memset(&png, 0, sizeof png);
        png.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&png, file.data(), file.size());
        // Set after the header is read, because that call fills in the file's own format, and
        // before PNG_IMAGE_SIZE, which depends on it: 4096 x 4096 x 3 = 50,331,648 bytes.
        png.format = PNG_FORMAT_RGB;
        auto* pixels = static_cast<unsigned char*>(std::malloc(PNG_IMAGE_SIZE(png)));
        if (!png_image_finish_read(&png, nullptr, pixels, 0, nullptr)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
        png_image_free(&png);
    }
}
BENCHMARK(BM_LibpngPng)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ZuImageJpeg(benchmark::State& state) {
    const Bytes& file = jpegBytes();
    for (auto _ : state) {
        zuSmartPointer<zuImage> image = zuCreate<zuImage>();
        if (!image->load(file.data(), file.size(), "bench.jpg")) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(image->getPixels());
    }
}
BENCHMARK(BM_ZuImageJpeg)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LibjpegJpeg(benchmark::State& state) {
    const Bytes& file = jpegBytes();
    for (auto _ : state) {
        jpeg_decompress_struct d;
        jpeg_error_mgr err;
        d.err = jpeg_std_error(&err);
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, file.data(), static_cast<unsigned long>(file.size()));
        jpeg_read_header(&d, TRUE);
        // jpeg_read_header chooses a default output colour space, so this override belongs between
        // it and jpeg_start_decompress. The output width and height used below are valid only once
        // decompression has started.
        d.out_color_space = JCS_RGB;
        jpeg_start_decompress(&d);
        const size_t row = size_t(d.output_width) * 3;
        auto* pixels = static_cast<unsigned char*>(std::malloc(row * d.output_height));
        while (d.output_scanline < d.output_height) {
            // The library advances output_scanline by the rows it delivered, so the target address
            // is worked out again from it on each pass.
            JSAMPROW r = pixels + row * d.output_scanline;
            jpeg_read_scanlines(&d, &r, 1);
        }
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
}
BENCHMARK(BM_LibjpegJpeg)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The time of a benchmark by its name (repeated runs carry a "/repeats:N" suffix).
double timeOf(const zuBenchRatioReporter& rep, const std::string& name) {
    // The slash in the prefix test keeps a name from matching a longer one that merely begins with
    // it. The first match wins, and 0 stands for a benchmark with no recorded time.
    for (const auto& [key, time] : rep.times)
        if (key == name || key.rfind(name + "/", 0) == 0) return time;
    return 0;
}

void printRatio(const zuBenchRatioReporter& rep, const char* label, const char* ours, const char* peer) {
    const double a = timeOf(rep, ours), b = timeOf(rep, peer);
    // Prints nothing unless both times exist, for example when a filter on the command line left
    // one benchmark out. 55 against 50 would print 1.10.
    if (a > 0 && b > 0) std::printf("ratio %s: %.2f (goal: at most 1.1)\n", label, a / b);
}

} // namespace

int main(int argc, char** argv) {
    zuCore_arkRegister();
    zuGfx_arkRegister();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("PNG %zu bytes, JPEG %zu bytes, both %d x %d\n", pngBytes().size(), jpegBytes().size(), kSide,
                kSide);
    zuBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printRatio(reporter, "PNG load/libpng", "BM_ZuImagePng", "BM_LibpngPng");
    printRatio(reporter, "JPEG load/libjpeg-turbo", "BM_ZuImageJpeg", "BM_LibjpegJpeg");
    return 0;
}
