// libFuzzer target for image decoding: any bytes must give either an image that can be used the
// way a texture uses it (pixels read, converted, mipmapped) or one error report, never a crash, a
// leak, undefined behaviour or an unbounded allocation. scripts/run-fuzz runs it from seeds that
// imageFuzzSeeds writes.
#include "foundation/core/zuCore.h"
#include "foundation/core/zuReport.h"
#include "foundation/gfx/zuGfx.h"
#include "foundation/gfx/zuImage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        zuCore_arkRegister();
        zuGfx_arkRegister();
        zuSetReportSink([](zuReportLevel, const std::string&) {});
        zuSetReportEcho(false);
        // A small file may truly hold a large image (a flat colour packs well); the limit itself is
        // tested elsewhere, and a lower one here keeps each run's memory and time small.
        zuImage::setMaxDecodedSide(2048);
        return true;
    }();
    (void)ready;
    zuSmartPointer<zuImage> image = zuCreate<zuImage>();
    if (!image->load(data, size, "fuzz")) return 0;
    const int w = image->getWidth(), h = image->getHeight();
    uint32_t sum = image->getPixelRGBA(0, 0) ^ image->getPixelRGBA(w - 1, h - 1);
    sum ^= image->hasAlpha() ? 1u : 0u;
    if (!image->isIndexed() || image->getPaletteSize() > 0) {
        zuSmartPointer<zuImage> rgba = zuCreate<zuImage>();
        rgba->copyFrom(image);
        if (rgba->convert(zuImage::FORMAT_RGBA8)) {
            zuSmartPointer<zuImage> level = zuCreate<zuImage>();
            if (rgba->makeMipmap(level)) sum ^= level->getPixelRGBA(0, 0);
        }
    }
    volatile uint32_t keep = sum;
    (void)keep;
    return 0;
}
