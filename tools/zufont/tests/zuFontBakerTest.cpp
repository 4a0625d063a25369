/*
 * Bakes glyph atlases from a real typeface and checks them at three depths: the raw atlas with its
 * metrics and texels, the font file written to disk and loaded again, and the text form of the
 * code ranges. The fixture's helpers turn a record's texture coordinates back into whole texels,
 * so that the layout can be compared with the image itself. Tests of bad input expect exactly one
 * report and an output file left as it was. The range parser is tested outside the fixture, since
 * it creates no library objects.
 */
#include "tools/zufont/zuFontBaker.h"
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/core/zuCore.h"
#include "foundation/sg/zuSg.h"
#include "panelkit/panelkitLibrary.h"
#include "panelkit/text/zuBitmapFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using Tovi::Gui::zuBitmapFont;
using Tovi::Gui::zuCharMetrics;

namespace {

// The path comes from the build as a macro. The tests below expect its family name to be "DejaVu
// Sans", so another typeface would fail them.
const char* kTypeface = ZU_TEST_TYPEFACE;

class Baker : public ::testing::Test {
protected:
    // Runs before each TEST_F, so these registrations are repeated within one process.
    void SetUp() override {
        zuCore_arkRegister();
        zuSg_arkRegister();
        Tovi::panelkit_arkRegister();
    }
    // Answers null when the atlas has no record for the code. The pointer leads into `a.metrics`,
    // so it must not outlive the atlas.
    static const zuCharMetrics* find(const zuFontBaker::Atlas& a, unsigned code) {
        for (const zuCharMetrics& m : a.metrics)
            if (m.charNumber == code) return &m;
        return nullptr;
    }
    // The glyph's rectangle in texels.
    struct Rect {
        // x1 and y1 are exclusive: a glyph 10 texels wide placed at x0 = 4 has x1 = 14.
        int x0, y0, x1, y1;
    };
    // Undoes the baker's division by the texture size. Adding 0.5 before the cast rounds to the
    // nearest texel; plain truncation would turn 13.999 into 13.
    static Rect texels(const zuFontBaker::Atlas& a, const zuCharMetrics& m) {
        const float w = float(a.image->getWidth()), h = float(a.image->getHeight());
        return {int(m.texCoordMin.x * w + 0.5f), int(m.texCoordMin.y * h + 0.5f),
                int(m.texCoordMax.x * w + 0.5f), int(m.texCoordMax.y * h + 0.5f)};
    }
    // Alpha is the top byte of the packed pixel, and it is where the baker stores a glyph's
    // coverage.
    static int alphaAt(const zuFontBaker::Atlas& a, int x, int y) {
        return int(a.image->getPixelRGBA(x, y) >> 24);
    }
    static std::string temp(const char* name) { return testing::TempDir() + name; }
};

TEST_F(Baker, BakesTheDefaultBlocksOfARealTypeface) {
    zuFontBaker::Atlas a;
    ASSERT_TRUE(zuFontBaker::bakeAtlas(kTypeface, 16, zuFontBaker::defaultRanges(), a));
    EXPECT_EQ(a.familyName, "DejaVu Sans");
    // The default blocks ask for 1792 codes. Those the typeface lacks are dropped, so the test
    // sets a floor rather than an exact count.
    EXPECT_GT(a.metrics.size(), 1000u);
    for (size_t i = 1; i < a.metrics.size(); ++i)
        ASSERT_LT(a.metrics[i - 1].charNumber, a.metrics[i].charNumber) << "sorted, one record per code";
    // Latin, Latin-1, Greek, Cyrillic, currency, arrows, box drawing and the replacement character.
    for (unsigned code :
         {unsigned('A'), unsigned('z'), 0xF6u, 0xFFu, 0x3A9u, 0x416u, 0x20ACu, 0x2192u, 0x2500u, 0xFFFDu})
        EXPECT_NE(find(a, code), nullptr) << std::hex << code;
    // Control characters are not in the blocks; a typeface has no glyph for a surrogate.
    EXPECT_EQ(find(a, 10), nullptr);
    EXPECT_EQ(find(a, 0x7F), nullptr);

    ASSERT_NE(a.image, nullptr);
    EXPECT_EQ(a.image->getFormat(), zuImage::FORMAT_RGBA8);
    const int w = a.image->getWidth(), h = a.image->getHeight();
    // Zero for a power of two: 128 & 127 is 0, while 96 & 95 is 64.
    EXPECT_EQ(w & (w - 1), 0);
    EXPECT_EQ(h & (h - 1), 0);
    EXPECT_EQ(a.image->getPixelRGBA(0, 0), zuImage::packRGBA(255, 255, 255, 255));

    // Line metrics of a 16-pixel face: the baseline inside the line.
    EXPECT_GT(a.baseLine, 10);
    EXPECT_LT(a.baseLine, a.height);
    EXPECT_LT(a.height, 24);
}

TEST_F(Baker, GlyphsSitOnTheBaselineAndAdvanceByTheirWidth) {
    zuFontBaker::Atlas a;
    ASSERT_TRUE(zuFontBaker::bakeAtlas(kTypeface, 16, {{' ', '~'}}, a));
    const zuCharMetrics *A = find(a, 'A'), *g = find(a, 'g'), *i = find(a, 'i'), *W = find(a, 'W'),
                        *space = find(a, ' ');
    // The pointers are dereferenced below, so a missing glyph has to end the test here.
    ASSERT_TRUE(A && g && i && W && space);
    // 'A' stands on the baseline: from above it down to it.
    EXPECT_LT(A->offset.y, -8);
    // Offsets run downwards from the baseline, so offset plus size is the bottom edge: a glyph 12
    // high with offset -12 ends at exactly 0.
    EXPECT_FLOAT_EQ(A->offset.y + A->size.y, 0);
    // 'g' goes below it.
    EXPECT_GT(g->offset.y + g->size.y, 1);
    EXPECT_LT(i->step, W->step);
    EXPECT_GT(W->step, W->size.x * 0.8f);
    // A space moves the pen and draws nothing.
    EXPECT_GT(space->step, 2);
    // The product is zero when either side is, so the check does not depend on which side of an
    // empty bitmap is zero.
    EXPECT_EQ(space->size.x * space->size.y, 0);
}

TEST_F(Baker, GlyphsHaveTheirOwnTexelsAndNothingElseIsInked) {
    zuFontBaker::Atlas a;
    ASSERT_TRUE(zuFontBaker::bakeAtlas(kTypeface, 16, zuFontBaker::defaultRanges(), a));
    std::vector<Rect> rects;
    const int w = a.image->getWidth(), h = a.image->getHeight();
    for (const zuCharMetrics& m : a.metrics) {
        Rect r = texels(a, m);
        ASSERT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= w && r.y1 <= h) << m.charNumber;
        // Texture rectangle and drawn size must agree, or the glyph would be scaled when drawn.
        EXPECT_EQ(r.x1 - r.x0, int(m.size.x)) << m.charNumber;
        EXPECT_EQ(r.y1 - r.y0, int(m.size.y)) << m.charNumber;
        // Empty glyphs such as the space own no texels and are kept out of the overlap check.
        if (r.x1 > r.x0 && r.y1 > r.y0) rects.push_back(r);
    }
    // No two glyphs share a texel, and none touches the white block at (0, 0).
    std::sort(rects.begin(), rects.end(), [](const Rect& p, const Rect& q) { return p.x0 < q.x0; });
    // With the rectangles sorted by left edge, the inner loop can stop at the first one starting
    // at or beyond this one's right edge: later ones start no further left. Those it does visit
    // overlap in x, which leaves only y to compare.
    for (size_t i = 0; i < rects.size(); ++i) {
        EXPECT_FALSE(rects[i].x0 < 2 && rects[i].y0 < 2);
        for (size_t j = i + 1; j < rects.size() && rects[j].x0 < rects[i].x1; ++j)
            EXPECT_FALSE(rects[j].y0 < rects[i].y1 && rects[i].y0 < rects[j].y1) << i << " overlaps " << j;
    }
    // Ink only inside glyphs (and the white block).
    std::vector<unsigned char> inside(size_t(w) * size_t(h), 0);
    for (const Rect& r : rects)
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) inside[size_t(y) * size_t(w) + size_t(x)] = 1;
    // Counted rather than asserted per texel, so a bad atlas gives one failure instead of
    // thousands.
    int stray = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!inside[size_t(y) * size_t(w) + size_t(x)] && !(x < 2 && y < 2) && alphaAt(a, x, y)) ++stray;
    EXPECT_EQ(stray, 0);
    // 'l' is a vertical stroke: its glyph has an opaque column.
    Rect l = texels(a, *find(a, 'l'));
    int opaque = 0;
    for (int y = l.y0; y < l.y1; ++y)
        for (int x = l.x0; x < l.x1; ++x) opaque += alphaAt(a, x, y) > 200;
    // A single full column already supplies as many opaque texels as the glyph has rows.
    EXPECT_GE(opaque, l.y1 - l.y0);
}

TEST_F(Baker, BadInputIsReportedAndNothingIsWritten) {
    const std::string text = temp("not-a-font.ttf"), empty = temp("empty.ttf"), out = temp("kept.zub");
    std::ofstream(text) << "this is not a typeface\n";
    std::ofstream(empty).flush();
    // Stands for an output file from an earlier run; each case must leave its content alone.
    std::ofstream(out) << "earlier";
    struct Case {
        std::string file;
        int size;
        std::vector<zuFontBaker::Range> ranges;
        std::string report;
    } cases[] = {
        {text, 16, zuFontBaker::defaultRanges(),
         "error: The file \"" + text + "\" is not a typeface FreeType can read (error 2)."},
        {empty, 16, zuFontBaker::defaultRanges(),
         "error: The file \"" + empty + "\" is not a typeface FreeType can read (error 2)."},
        {"/no/such/font.ttf", 16, zuFontBaker::defaultRanges(),
         "error: The file \"/no/such/font.ttf\" is not a typeface FreeType can read (error 1)."},
        {kTypeface, 3, zuFontBaker::defaultRanges(), "error: The font size 3 is outside 4..256 pixels."},
        {kTypeface, 257, zuFontBaker::defaultRanges(), "error: The font size 257 is outside 4..256 pixels."},
        {kTypeface,
         16,
         {{0xD800, 0xDFFF}},
         "error: The typeface \"" + std::string(kTypeface) + "\" has none of the characters asked for."},
    };
    // Sizes 3 and 257 lie just outside the limits. The surrogate range passes the file and size
    // checks and fails later, when no glyph is left to pack.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        // Created anew for each case, so the comparison below sees that case's reports alone.
        zuReportCapture reports;
        EXPECT_FALSE(zuFontBaker::bakeToFile(c.file.c_str(), c.size, out.c_str(), c.ranges));
        EXPECT_EQ(reports.reports(), std::vector<std::string>{c.report});
        std::ifstream in(out);
        std::string kept;
        std::getline(in, kept);
        EXPECT_EQ(kept, "earlier");
    }
}

// Bakes the same input twice, once kept in memory and once through a file, and uses the first as
// the reference for what is loaded.
TEST_F(Baker, TheWrittenFontReadsBackAsTheBakedOne) {
    const std::string out = temp("baked.zub");
    std::vector<zuFontBaker::Range> ranges = {{' ', '~'}, {0xA0, 0xFF}, {0x20AC, 0x20AC}};
    zuSmartPointer<zuBitmapFont> baked = zuFontBaker::bake(kTypeface, 12, ranges);
    ASSERT_NE(baked, nullptr);
    ASSERT_TRUE(zuFontBaker::bakeToFile(kTypeface, 12, out.c_str(), ranges));
    zuSmartPointer<zuBitmapFont> font = zuBitmapFont::load(out.c_str());
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->getName(), "DejaVu Sans 12");
    EXPECT_EQ(font->getHeight(), baked->getHeight());
    EXPECT_EQ(font->getBaseLine(), baked->getBaseLine());
    EXPECT_EQ(font->getVertexFormat(), 0x10001u);
    // Equal counts are required before the loop, which indexes both fonts with one counter.
    ASSERT_EQ(font->getCharMetricsCount(), baked->getCharMetricsCount());
    for (int i = 0; i < font->getCharMetricsCount(); ++i) {
        const zuCharMetrics &a = font->getCharMetricsAt(i), &b = baked->getCharMetricsAt(i);
        ASSERT_EQ(a.charNumber, b.charNumber);
        // Floats are compared exactly: the file has to keep the values bit for bit.
        EXPECT_EQ(a.step, b.step);
        EXPECT_EQ(a.offset, b.offset);
        EXPECT_EQ(a.size, b.size);
        EXPECT_EQ(a.texCoordMin, b.texCoordMin);
        EXPECT_EQ(a.texCoordMax, b.texCoordMax);
    }
    EXPECT_EQ(font->getCharWidth(0x20AC), baked->getCharWidth(0x20AC));
    EXPECT_EQ(font->getCharTriangleCount(0x416), 0); // not baked
    // The font's render state: its texture binding, blending and texturing, in that order.
    ASSERT_EQ(font->getAttrList()->getCount(), 3u);
    ASSERT_NE(font->getTexture(), nullptr);
    const zuImage* image = font->getTexture()->getImage(0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), baked->getTexture()->getImage(0)->getWidth());
    EXPECT_EQ(image->getPixelRGBA(0, 0), zuImage::packRGBA(255, 255, 255, 255));
}

// Rejected texts include a reversed range, a code one above 0xFFFF, a dangling '-' or ',', and
// spaces around the dash.
TEST(BakerRanges, ParsesListsOfCodes) {
    struct Case {
        const char* text;
        bool ok;
        std::vector<std::pair<unsigned, unsigned>> ranges;
    } cases[] = {
        {"32-126", true, {{32, 126}}},
        {"0x20-0x7E,0xA0-0xFF,0xFFFD", true, {{0x20, 0x7E}, {0xA0, 0xFF}, {0xFFFD, 0xFFFD}}},
        {"65", true, {{65, 65}}},
        {"", false, {}},
        {"a-b", false, {}},
        {"10-5", false, {}},
        {"0x10000", false, {}},
        {"32-", false, {}},
        {"32,", false, {}},
        {"32 - 40", false, {}},
        {"-5", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<zuFontBaker::Range> out;
        EXPECT_EQ(zuFontBaker::parseRanges(c.text, out), c.ok);
        // After a failed parse the content of `out` is not part of what is tested.
        if (!c.ok) continue;
        std::vector<std::pair<unsigned, unsigned>> got;
        for (const zuFontBaker::Range& r : out) got.emplace_back(r.first, r.last);
        EXPECT_EQ(got, c.ranges);
    }
}

} // namespace
