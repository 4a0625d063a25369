#pragma once
// Bakes a bitmap font from a typeface file (anything FreeType reads: TrueType, OpenType, Type 1 ...):
// every requested character the typeface has is rendered at one pixel size into a single glyph
// texture, with one metrics record per character.
#include "foundation/core/zuSmartPointer.h"
#include "foundation/gfx/zuImage.h"
#include "panelkit/text/zuCharMetrics.h"

#include <string>
#include <vector>

namespace Tovi {
namespace Gui {
class zuBitmapFont;
}
} // namespace Tovi

class zuFontBaker {
public:
    // Inclusive ranges of character codes.
    struct Range {
        unsigned first, last;
    };
    // Latin-1 and the blocks of the Basic Multilingual Plane that interface text uses most: Latin
    // Extended-A and -B, Greek, Cyrillic, general punctuation, currency, letter-like symbols,
    // arrows, mathematical operators, box drawing, block elements, geometric shapes, and the
    // replacement character U+FFFD.
    static const std::vector<Range>& defaultRanges();

    static constexpr int kMinPixelSize = 4;
    static constexpr int kMaxPixelSize = 256;
    static constexpr int kMaxTextureSide = 4096;

    // What baking gives before it becomes a font: the glyph image (RGBA, white, the glyphs'
    // coverage in alpha, top row first; texel (0, 0) is opaque white, so geometry drawn without
    // texture coordinates under the font's texture keeps its own colour), the metrics sorted by code,
    // the line height and the distance from a line's top to its baseline, all in pixels.
    struct Atlas {
        zuSmartPointer<zuImage> image;
        std::vector<Tovi::Gui::zuCharMetrics> metrics;
        float height = 0;
        float baseLine = 0;
        std::string familyName;
    };

    // Renders the characters of `ranges` the typeface has at `pixelSize` pixels per em. False, with
    // an error report, for a file FreeType cannot read as a typeface, a size outside
    // kMinPixelSize..kMaxPixelSize, glyphs that do not fit a kMaxTextureSide texture, or a typeface
    // without any of the characters.
    static bool bakeAtlas(const char* fontFile, int pixelSize, const std::vector<Range>& ranges, Atlas& out);
    // The same, as a bitmap font named "<family> <size>" (null on failure).
    static zuSmartPointer<Tovi::Gui::zuBitmapFont> bake(const char* fontFile, int pixelSize,
                                                        const std::vector<Range>& ranges = defaultRanges());
    // Bakes and writes the font as a scene file holding it as its root object. False on failure
    // (reported); an earlier file of that name is then left as it was.
    static bool bakeToFile(const char* fontFile, int pixelSize, const char* outFile,
                           const std::vector<Range>& ranges = defaultRanges());

    // Reads "A-B,C,..." (codes in decimal or 0x hexadecimal, each at most 0xFFFF) into ranges;
    // false for anything else.
    static bool parseRanges(const char* text, std::vector<Range>& out);
};
