// Writes the seeds of the image fuzz target into the folder given: one small file of each format
// and layout the decoders know, made by the test fixtures.
//   usage: imageFuzzSeeds FOLDER
#include "foundation/core/zuCore.h"
#include "foundation/gfx/tests/fixtures/zuImageFixtures.h"
#include "foundation/gfx/zuGfx.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace zuImageFixtures;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    zuCore_arkRegister();
    zuGfx_arkRegister();
    std::vector<std::pair<std::string, Bytes>> seeds;
    // These two also serve the JPEG seeds, which need a colour and a grey source.
    zuSmartPointer<zuImage> rgb = quadrants(zuImage::FORMAT_RGB8), grey = quadrants(zuImage::FORMAT_L8);
    seeds.emplace_back("baseline.jpg", jpegOf(rgb, 80, false));
    seeds.emplace_back("progressive.jpg", jpegOf(rgb, 80, true));
    seeds.emplace_back("grey.jpg", jpegOf(grey, 80, false));
    for (zuImage::FORMAT f :
         {zuImage::FORMAT_L8, zuImage::FORMAT_LA8, zuImage::FORMAT_RGB8, zuImage::FORMAT_RGBA8}) {
        zuSmartPointer<zuImage> image = quadrants(f);
        seeds.emplace_back("format" + std::to_string(int(f)) + ".png", pngOf(image));
        zuSmartPointer<zuImageData> tga = zuCreate<zuImageData>();
        // A pixel format that encodeTga declines gives no .tga seed, and the run goes on.
        if (image->encodeTga(tga))
            seeds.emplace_back("format" + std::to_string(int(f)) + ".tga",
                               Bytes(tga->data(), tga->data() + tga->getCount()));
    }
    BmpSpec s;
    // Two rows of two BGR pixels, each row padded from 6 to 8 bytes.
    s.width = 2, s.height = 2, s.pixels = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0};
    seeds.emplace_back("rgb.bmp", bmp(s));
    s = BmpSpec();
    s.headerSize = 124, s.width = 2, s.height = -1, s.bits = 32, s.compression = 3;
    s.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    s.pixels = {0x33, 0x22, 0x11, 0x80, 0, 0, 255, 255};
    seeds.emplace_back("fields.bmp", bmp(s));
    s = BmpSpec();
    s.width = 4, s.height = 2, s.bits = 8, s.compression = 1, s.colorsUsed = 4;
    s.palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    s.pixels = {4, 1, 0, 0, 0, 3, 2, 0, 1, 0, 1, 3, 0, 1};
    seeds.emplace_back("rle8.bmp", bmp(s));
    // The specification is not reset: the four colours set above stay, so indices 1 and 2 lie
    // inside the table. The run 5, 0x12 gives 1 2 1 2 1.
    s.width = 5, s.height = 1, s.bits = 4, s.compression = 2, s.pixels = {5, 0x12, 0, 1};
    seeds.emplace_back("rle4.bmp", bmp(s));
    for (const char* code : {"DXT1", "DXT3", "DXT5"}) {
        DdsSpec t;
        t.fourCC = code, t.width = 5, t.height = 3;
        // 5 x 3 pixels take two 4 x 4 blocks side by side, hence two rounds.
        for (int b = 0; b < 2; ++b) {
            // DXT3 and DXT5 put 8 bytes of alpha before the colours of each block; DXT1 has none,
            // so its body is 16 bytes against 32.
            if (std::string(code) != "DXT1") append(t.body, {200, 10, 0x88, 0x46, 0, 0, 0, 0});
            // With the first colour the smaller, DXT1 reads index 3 as transparent, so that path
            // gets a seed too.
            append(t.body, colourBlock(0x001F, 0xF800, {0, 1, 2, 3, 3, 2, 1, 0}));
        }
        seeds.emplace_back(std::string(code) + ".dds", dds(t));
    }
    for (const auto& seed : seeds) {
        std::string name = std::string(argv[1]) + "/" + seed.first;
        FILE* f = std::fopen(name.c_str(), "wb");
        // A short write counts as a failure like a failed open. The first failure ends the run
        // with 1, and seeds already written stay.
        if (!f || std::fwrite(seed.second.data(), 1, seed.second.size(), f) != seed.second.size()) {
            std::fprintf(stderr, "imageFuzzSeeds: cannot write %s\n", name.c_str());
            // The file is null when fopen was what failed.
            if (f) std::fclose(f);
            return 1;
        }
        std::fclose(f);
    }
    return 0;
}
