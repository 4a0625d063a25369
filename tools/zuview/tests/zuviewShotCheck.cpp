// Checks a screenshot the viewer wrote: zuviewShotCheck FILE.png WIDTH HEIGHT R G B answers 0 when
// the image has that size and some pixel other than the colour R, G, B (the clear colour, 0..255).
#include "foundation/core/zuCore.h"
#include "foundation/gfx/zuGfx.h"
#include "foundation/gfx/zuImage.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s FILE.png WIDTH HEIGHT R G B\n", argv[0]);
        return 2;
    }
    zuCore_arkRegister();
    zuGfx_arkRegister();
    zuSmartPointer<zuImage> image = zuCreate<zuImage>();
    if (!image->load(argv[1])) return 1;
    image->convert(zuImage::FORMAT_RGBA8);
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    if (image->getWidth() != width || image->getHeight() != height) {
        std::printf("%s is %dx%d, not %dx%d\n", argv[1], image->getWidth(), image->getHeight(), width, height);
        return 1;
    }
    const uint32_t clear = zuImage::packRGBA(unsigned(std::atoi(argv[4])), unsigned(std::atoi(argv[5])),
                                             unsigned(std::atoi(argv[6])), 0) & 0xFFFFFF;
    long other = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) other += (image->getPixelRGBA(x, y) & 0xFFFFFF) != clear;
    std::printf("%s: %ld of %ld pixels are not the clear colour\n", argv[1], other, long(width) * height);
    return other > 0 ? 0 : 1;
}
