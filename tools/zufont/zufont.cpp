// zufont FONT SIZE OUT.zub [CODES]: bakes a bitmap font from a typeface file and writes it as a
// scene file. CODES lists the character codes to bake ("32-126,0xA0-0xFF"); without it, Latin-1
// and the common blocks of the Basic Multilingual Plane.
#include "foundation/core/zuCore.h"
#include "foundation/core/zuReport.h"
#include "foundation/sg/zuSg.h"
#include "panelkit/panelkitLibrary.h"
#include "tools/zufont/zuFontBaker.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {
int usage() {
    std::fprintf(stderr,
                 "usage: zufont FONT SIZE OUT.zub [CODES]\n"
                 "  FONT   a typeface file (TrueType, OpenType, ...)\n"
                 "  SIZE   pixels per em, %d to %d\n"
                 "  CODES  character codes to bake, as ranges: 32-126,0xA0-0xFF\n",
                 zuFontBaker::kMinPixelSize, zuFontBaker::kMaxPixelSize);
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) return usage();
    errno = 0;
    char* end = nullptr;
    long size = std::strtol(argv[2], &end, 10);
    if (end == argv[2] || *end || errno) return usage();
    if (size < zuFontBaker::kMinPixelSize || size > zuFontBaker::kMaxPixelSize) return usage();
    std::vector<zuFontBaker::Range> ranges = zuFontBaker::defaultRanges();
    if (argc == 5 && !zuFontBaker::parseRanges(argv[4], ranges)) {
        std::fprintf(stderr, "zufont: \"%s\" is not a list of character codes\n", argv[4]);
        return usage();
    }
    zuCore_arkRegister();
    zuSg_arkRegister();
    Tovi::panelkit_arkRegister();
    return zuFontBaker::bakeToFile(argv[1], static_cast<int>(size), argv[3], ranges) ? 0 : 1;
}
