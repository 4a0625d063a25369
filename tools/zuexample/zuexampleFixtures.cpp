// Writes the example's shipped pictures, or checks that a shipped one holds what this code makes.
//   usage: zuexample_fixtures OUT_DIR          writes OUT_DIR/houseWall.png
//          zuexample_fixtures --check FILE     exit 0 when FILE decodes to the wall's pixels
#include "foundation/core/zuCore.h"
#include "foundation/gfx/zuGfx.h"
#include "foundation/gfx/zuImage.h"
#include "tools/zuexample/zuHouseTextures.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    zuCore_arkRegister();
    zuGfx_arkRegister();
    const std::vector<unsigned char> wall = zuHouseWallPixels();
    zuSmartPointer<zuImage> image = zuCreate<zuImage>();
    image->loadFromMemory(zuImage::FORMAT_RGB8, 64, 64, wall.data(), 64 * 3);
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0) {
        zuSmartPointer<zuImage> shipped = zuCreate<zuImage>();
        if (!shipped->load(argv[2])) return 1;
        const bool same = shipped->getFormat() == zuImage::FORMAT_RGB8 && shipped->getWidth() == 64 &&
                          shipped->getHeight() == 64 &&
                          std::memcmp(shipped->getPixels(), wall.data(), wall.size()) == 0;
        std::printf("%s %s the wall this code makes\n", argv[2], same ? "holds" : "does not hold");
        return same ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR | --check FILE\n", argv[0]);
        return 2;
    }
    const std::string file = std::string(argv[1]) + "/houseWall.png";
    return image->savePng(file.c_str()) ? 0 : 1;
}
