/*
 * Turns a typeface into a bitmap font: one texture holding the rendered glyphs, and a metrics
 * record for each of them. bakeAtlas gathers the codes, renders them through FreeType, packs them,
 * then paints the image and derives the metrics from the packed places. bake wraps that atlas in a
 * font with its texture, and bakeToFile writes such a font to disk. A failed bake stops before the
 * file is opened for writing, so bad input leaves an existing output alone. parseRanges stands
 * apart and turns text into the ranges the others take.
 */
#include "tools/zufont/zuFontBaker.h"

#include "foundation/core/zuReport.h"
#include "foundation/core/zuZUBFile.h"
#include "panelkit/text/zuBitmapFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

using Tovi::Gui::zuBitmapFont;
using Tovi::Gui::zuCharMetrics;

namespace {

// One rendered glyph before packing.
struct Glyph {
    unsigned code;
    // `left` runs from the pen position to the bitmap's left edge, `top` from the baseline up to
    // its first row.
    int width, height, left, top;
    float advance;
    std::vector<unsigned char> coverage; // width x height, top row first
    int x = 0, y = 0;                    // place in the texture
};

// Empty texels kept around every glyph, so that neighbours never bleed into one another.
constexpr int kPadding = 1;
// The opaque white block at texel (0, 0).
constexpr int kWhiteSide = 2;

// FreeType's handles, released on every way out.
struct FreeType {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face goes first: closing the library also destroys the faces it still owns, so the
    // reverse order would release the face twice.
    ~FreeType() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// FreeType's 26.6 values count 64ths of a pixel. Adding 63 before the shift rounds up: 64 gives 1,
// 65 gives 2.
int ceil26_6(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

// Shelf packing of the glyphs (tallest first) into a texture `width` texels wide: answers the
// height used, with each glyph's place set; -1 when a glyph is wider than the texture.
int pack(std::vector<Glyph*>& order, int width) {
    // The first shelf starts to the right of the white block and is at least as high as it. A
    // first glyph of 10 x 12 takes a cell of 12 x 14 at x = 3, so its texels begin at (4, 1) and
    // the next cell at x = 15.
    int x = kWhiteSide + kPadding, y = 0, shelf = kWhiteSide;
    for (Glyph* g : order) {
        const int w = g->width + 2 * kPadding, h = g->height + 2 * kPadding;
        // Glyphs placed before this point keep their places from the abandoned attempt, so the
        // places mean nothing after -1.
        if (w > width) return -1;
        if (x + w > width) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        g->x = x + kPadding;
        g->y = y + kPadding;
        x += w;
        shelf = std::max(shelf, h);
    }
    return y + shelf;
}

// A power of two is answered unchanged, 65 gives 128, and zero or less gives 1.
int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

} // namespace

// Built on the first call and shared by later ones. Listing a code here does not promise a glyph:
// bakeAtlas skips those the typeface lacks.
const std::vector<zuFontBaker::Range>& zuFontBaker::defaultRanges() {
    static const std::vector<Range> ranges = {
        {0x0020, 0x007E}, // Basic Latin
        {0x00A0, 0x00FF}, // Latin-1 Supplement
        {0x0100, 0x017F}, // Latin Extended-A
        {0x0180, 0x024F}, // Latin Extended-B
        {0x0370, 0x03FF}, // Greek and Coptic
        {0x0400, 0x04FF}, // Cyrillic
        {0x2000, 0x206F}, // General Punctuation
        {0x20A0, 0x20CF}, // Currency Symbols
        {0x2100, 0x214F}, // Letterlike Symbols
        {0x2190, 0x21FF}, // Arrows
        {0x2200, 0x22FF}, // Mathematical Operators
        {0x2500, 0x257F}, // Box Drawing
        {0x2580, 0x259F}, // Block Elements
        {0x25A0, 0x25FF}, // Geometric Shapes
        {0xFFFD, 0xFFFD}, // the replacement character
    };
    return ranges;
}

// On failure `out` is left untouched, since nothing is stored in it until the image has been
// allocated.
bool zuFontBaker::bakeAtlas(const char* fontFile, int pixelSize, const std::vector<Range>& ranges,
                            Atlas& out) {
    // The name is printed with %s in the reports below, which needs a real string.
    if (!fontFile) fontFile = "";
    if (pixelSize < kMinPixelSize || pixelSize > kMaxPixelSize) {
        zuReportError("The font size %d is outside %d..%d pixels.", pixelSize, kMinPixelSize, kMaxPixelSize);
        return false;
    }
    // Declared before the first FreeType call, so that every return below releases whatever was
    // opened by then.
    FreeType ft;
    if (FT_Init_FreeType(&ft.library)) {
        zuReportError("FreeType could not be started.");
        return false;
    }
    if (FT_Error e = FT_New_Face(ft.library, fontFile, 0, &ft.face)) {
        zuReportError("The file \"%s\" is not a typeface FreeType can read (error %d).", fontFile, e);
        return false;
    }
    if (FT_Error e = FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(pixelSize))) {
        zuReportError("The typeface \"%s\" cannot be drawn at %d pixels (error %d).", fontFile, pixelSize, e);
        return false;
    }

    std::vector<unsigned> codes;
    // Codes stop at 0xFFFF because a metrics record stores them in an unsigned short. The bound
    // also ends the loop when a range's last code is the largest unsigned value, where ++c would
    // wrap to zero.
    for (const Range& r : ranges)
        for (unsigned c = r.first; c <= r.last && c <= 0xFFFF; ++c) codes.push_back(c);
    // Ranges may overlap or come in any order. Sorting and removing repeats gives one record per
    // code, in ascending order, and the metrics keep that order.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());

    std::vector<Glyph> glyphs;
    glyphs.reserve(codes.size());
    for (unsigned code : codes) {
        // Surrogates are halves of characters, never characters.
        if (code >= 0xD800 && code <= 0xDFFF) continue;
        const FT_UInt index = FT_Get_Char_Index(ft.face, code);
        // Index 0 is FreeType's answer for a character the typeface does not map; without this
        // check, such codes would all get the placeholder glyph.
        if (index == 0) continue;
        // A glyph that fails to load is skipped and does not fail the bake.
        if (FT_Load_Glyph(ft.face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) continue;
        FT_GlyphSlot slot = ft.face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        // The pixel mode matters only when there are pixels: a space has an empty bitmap but is
        // kept for its advance.
        if (bm.width > 0 && bm.rows > 0 && bm.pixel_mode != FT_PIXEL_MODE_GRAY &&
            bm.pixel_mode != FT_PIXEL_MODE_MONO)
            continue;
        Glyph g;
        g.code = code;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.advance = static_cast<float>(slot->advance.x) / 64.0f;
        g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
        for (int y = 0; y < g.height; ++y) {
            // The pitch is the byte step to the next row down. It can exceed the row's width, so
            // rows cannot be read as one packed block.
            const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
            for (int x = 0; x < g.width; ++x) {
                // Monochrome rows hold eight pixels per byte, leftmost in the highest bit: x = 10
                // is bit 5 of byte 1. They are widened to 0 or 255 to match grey coverage.
                unsigned char a = bm.pixel_mode == FT_PIXEL_MODE_MONO
                                      ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0)
                                      : row[x];
                g.coverage[static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x)] =
                    a;
            }
        }
        glyphs.push_back(std::move(g));
    }
    if (glyphs.empty()) {
        zuReportError("The typeface \"%s\" has none of the characters asked for.", fontFile);
        return false;
    }

    std::vector<Glyph*> order;
    // These point into `glyphs`, which must not grow or be reordered from here on. Sorting
    // pointers leaves the glyphs themselves in code order for the metrics.
    for (Glyph& g : glyphs) order.push_back(&g);
    std::stable_sort(order.begin(), order.end(),
                     [](const Glyph* a, const Glyph* b) { return a->height > b->height; });
    int width = 0, height = 0;
    // Takes the first width whose used height, rounded up to a power of two, is no greater than
    // the width. With 70 rows used at width 64 the height would be 128, so 128 is tried next; 40
    // rows there give a 128 x 64 texture.
    for (int w = 64; w <= kMaxTextureSide; w *= 2) {
        int used = pack(order, w);
        if (used < 0) continue;
        int h = nextPowerOfTwo(used);
        if (h <= w) {
            width = w;
            height = h;
            break;
        }
    }
    if (width == 0) {
        zuReportError("The glyphs of \"%s\" at %d pixels do not fit a %d x %d texture.", fontFile, pixelSize,
                      kMaxTextureSide, kMaxTextureSide);
        return false;
    }
    pack(order, width);

    zuSmartPointer<zuImage> image = zuCreate<zuImage>(zuGetMemoryPool("ImageObject"));
    if (!image->allocate(zuImage::FORMAT_RGBA8, width, height)) return false;
    unsigned char* pixels = image->getPixels();
    const size_t rowSize = image->getRowSize();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = pixels + static_cast<size_t>(y) * rowSize + static_cast<size_t>(x) * 4;
            // Colour is white everywhere and the shape lives in alpha alone, so the edge of a
            // glyph carries no dark fringe.
            p[0] = p[1] = p[2] = 255;
            p[3] = (x < kWhiteSide && y < kWhiteSide) ? 255 : 0;
        }
    out.metrics.clear();
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    for (const Glyph& g : glyphs) {
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                pixels[static_cast<size_t>(g.y + y) * rowSize + static_cast<size_t>(g.x + x) * 4 + 3] =
                    g.coverage[static_cast<size_t>(y) * static_cast<size_t>(g.width) +
                               static_cast<size_t>(x)];
        zuCharMetrics m{};
        m.charNumber = static_cast<unsigned short>(g.code);
        m.step = g.advance;
        // FreeType measures `top` upwards while offsets run downwards, hence the sign: a top of 12
        // becomes -12.
        m.offset = zuVec2f(static_cast<float>(g.left), static_cast<float>(-g.top));
        m.size = zuVec2f(static_cast<float>(g.width), static_cast<float>(g.height));
        // Dividing by a power of two is exact in floating point, so the texel can be recovered: 4
        // / 128 is 0.03125.
        m.texCoordMin = zuVec2f(static_cast<float>(g.x) / W, static_cast<float>(g.y) / H);
        m.texCoordMax =
            zuVec2f(static_cast<float>(g.x + g.width) / W, static_cast<float>(g.y + g.height) / H);
        out.metrics.push_back(m);
    }
    out.image = image;
    const FT_Size_Metrics& sm = ft.face->size->metrics;
    out.height = static_cast<float>(ceil26_6(sm.height));
    out.baseLine = static_cast<float>(ceil26_6(sm.ascender));
    // A typeface may carry no family name; bake then falls back to "font".
    out.familyName = ft.face->family_name ? ft.face->family_name : "";
    return true;
}

zuSmartPointer<zuBitmapFont> zuFontBaker::bake(const char* fontFile, int pixelSize,
                                               const std::vector<Range>& ranges) {
    Atlas atlas;
    if (!bakeAtlas(fontFile, pixelSize, ranges, atlas)) return nullptr;
    zuSmartPointer<zuBitmapFont> font = zuCreate<zuBitmapFont>(zuGetMemoryPool("Attribute"));
    std::string name =
        (atlas.familyName.empty() ? std::string("font") : atlas.familyName) + " " + std::to_string(pixelSize);
    font->setName(name.c_str());
    font->setHeight(atlas.height);
    font->setBaseLine(atlas.baseLine);
    // Glyphs sit on whole texels: nearest sampling keeps them sharp, clamping keeps the edges clean.
    zuSmartPointer<zuTextureAttr> texture = zuCreate<zuTextureAttr>(zuGetMemoryPool("Attribute"));
    texture->setName(name.c_str());
    texture->setImage(atlas.image);
    texture->setMinFilter(ZU_GFX_TEXTURE_FILTER_NEAREST);
    texture->setMagFilter(ZU_GFX_TEXTURE_FILTER_NEAREST);
    texture->setWrapS(ZU_GFX_TEXTURE_WRAP_CLAMP);
    texture->setWrapT(ZU_GFX_TEXTURE_WRAP_CLAMP);
    font->setTexture(texture);
    for (const zuCharMetrics& m : atlas.metrics) font->appendCharMetrics(m);
    return font;
}

bool zuFontBaker::bakeToFile(const char* fontFile, int pixelSize, const char* outFile,
                             const std::vector<Range>& ranges) {
    // Baking comes before any file object exists.
    zuSmartPointer<zuBitmapFont> font = bake(fontFile, pixelSize, ranges);
    if (!font) return false;
    zuSmartPointer<zuZUBFile> file = zuCreate<zuZUBFile>();
    file->appendObject(font);
    return file->write(outFile) == 1;
}

// `out` is emptied first and filled as ranges are read, so after a failure it can hold those
// before the bad one: "65,10-5" leaves 65.
bool zuFontBaker::parseRanges(const char* text, std::vector<Range>& out) {
    out.clear();
    if (!text || !*text) return false;
    auto number = [](const char*& p, unsigned& v) {
        // strtoul by itself would skip leading spaces and accept a sign, so the first character
        // has to be a digit.
        if (*p < '0' || *p > '9') return false;
        errno = 0;
        char* end = nullptr;
        // The base is chosen here instead of by strtoul, which would read "010" as octal; here it
        // is ten.
        const bool hex = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
        unsigned long n = std::strtoul(hex ? p + 2 : p, &end, hex ? 16 : 10);
        // An unmoved `end` means there were no digits, as in "0x". `p` and `v` change only on
        // success.
        if (end == (hex ? p + 2 : p) || errno || n > 0xFFFF) return false;
        v = static_cast<unsigned>(n);
        p = end;
        return true;
    };
    const char* p = text;
    for (;;) {
        Range r{};
        if (!number(p, r.first)) return false;
        // A code without a dash is a range of one.
        r.last = r.first;
        if (*p == '-') {
            ++p;
            if (!number(p, r.last) || r.last < r.first) return false;
        }
        out.push_back(r);
        if (*p == 0) return true;
        if (*p != ',') return false;
        // A comma promises another range, so the next pass fails on "32,", where no digit follows.
        ++p;
    }
}
