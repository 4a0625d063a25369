/*
 * Checks the bitmap font from its character records to the vertices it writes and the files it is
 * loaded from. Most tests lay text out into a fresh vertex array, then compare the number of
 * glyphs returned and the corners written with values worked out from the test font's metrics.
 * Tests that expect warnings or errors create a report capture just before the call, so that it
 * holds that call's reports. The fixture registers both libraries before it makes the font; the
 * default font's test stands outside the fixture and registers them itself.
 */
#include "panelkit/text/zuBitmapFont.h"
#include "foundation/attrs/zuBlendFunctionAttr.h"
#include "foundation/attrs/zuTextureStateAttr.h"
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/core/zuCore.h"
#include "foundation/core/zuZUBFile.h"
#include "foundation/gfx/zuVertexStream.h"
#include "panelkit/panelkitLibrary.h"
#include "panelkit/tests/fixtures/zuTestFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace Tovi::Gui;
using namespace zuGuiTest;

namespace {

// Gives each test a new font with two characters, 'A' advancing the pen by 10 and 'B' by 7, so
// that a test may change its records without touching the next test.
class BitmapFonts : public ::testing::Test {
protected:
    void SetUp() override {
        zuCore_arkRegister();
        Tovi::panelkit_arkRegister();
        font = makeTestFont();
    }
    // A vertex array of positions and one set of texture coordinates, as the font's format says.
    static zuSmartPointer<zuVertexArray2> array(unsigned vertices) {
        // The size is counted in vertices, six for each glyph: 12 hold two glyphs.
        zuSmartPointer<zuVertexArray2> a = zuCreate<zuVertexArray2>();
        zuVertexArray2Helper::configure(a, zuVertexFormat(zuBitmapFont::kVertexFormat), vertices);
        return a;
    }
    struct Vertex {
        float x, y, z, u, v;
        // Compares the floats exactly; the expected coordinates are small whole numbers and binary
        // fractions, which a float holds without rounding.
        bool operator==(const Vertex&) const = default;
    };
    static std::vector<Vertex> vertices(zuVertexArray2* a, unsigned n) {
        std::vector<Vertex> out;
        for (unsigned i = 0; i < n; ++i) {
            zuVec3f p = a->getPositions()->get(i);
            zuVec2f t = a->getTextureCoords(0)->get(i);
            out.push_back({p.x, p.y, p.z, t.x, t.y});
        }
        return out;
    }
    zuSmartPointer<zuBitmapFont> font;
};

// The attributes are read by index, so their order counts as well: texture binding first, then
// blending, then the texture state.
TEST_F(BitmapFonts, ANewFontCarriesItsRenderStateAndFormat) {
    zuAttributeList* attrs = font->getAttrList();
    ASSERT_EQ(attrs->getCount(), 3u);
    EXPECT_NE(zuCast<zuTextureBindAttr>(attrs->get(0)), nullptr);
    zuBlendStateAttr* blend = zuCast<zuBlendStateAttr>(attrs->get(1));
    ASSERT_NE(blend, nullptr);
    EXPECT_TRUE(blend->isEnabled());
    zuTextureStateAttr* texturing = zuCast<zuTextureStateAttr>(attrs->get(2));
    ASSERT_NE(texturing, nullptr);
    EXPECT_TRUE(texturing->isEnabled());
    EXPECT_EQ(font->getVertexFormat(), 0x10001u);
    zuSmartPointer<zuTextureAttr> texture = zuCreate<zuTextureAttr>();
    font->setTexture(texture);
    EXPECT_EQ(font->getTexture(), texture.get());
}

// The codes lie on both sides of the one-byte limit (0xFF and 0x100) and reach up to 0xFFFF, the
// largest 16-bit value. The generator starts from a fixed seed, so a run repeats the same three
// orders with the same standard library.
TEST_F(BitmapFonts, MetricsAppendedInAnyOrderAreFoundBySearch) {
    std::vector<unsigned short> codes = {'a', 0x20AC, 0xFFFD, ' ', 0xE9, 0x416, 0x100, 0xFF, 1, 0xFFFF};
    std::mt19937 shuffle(7);
    for (int round = 0; round < 3; ++round) {
        std::shuffle(codes.begin(), codes.end(), shuffle);
        zuSmartPointer<zuBitmapFont> f = zuCreate<zuBitmapFont>();
        for (size_t i = 0; i < codes.size(); ++i) {
            zuCharMetrics m = metricsA(codes[i]);
            // The step is the code itself, so a search that lands on a neighbouring record shows
            // up as a wrong width. A float holds whole numbers up to 65535 exactly.
            m.step = float(codes[i]);
            f->appendCharMetrics(m);
        }
        ASSERT_EQ(f->getCharMetricsCount(), int(codes.size()));
        // Strictly rising codes prove both the sorting and that no code is listed twice.
        for (int i = 1; i < f->getCharMetricsCount(); ++i)
            EXPECT_LT(f->getCharMetricsAt(i - 1).charNumber, f->getCharMetricsAt(i).charNumber);
        for (unsigned short c : codes) {
            EXPECT_EQ(f->getCharWidth(c), float(c)) << c;
            EXPECT_EQ(f->getCharTriangleCount(c), 2) << c;
        }
        // The absent codes sit where a search can slip: 0 lies below the smallest record, 'b' and
        // 0x101 come right after existing ones, and 0xFFFE falls between 0xFFFD and 0xFFFF.
        for (unsigned short absent : std::vector<unsigned short>{'b', 0x101, 0xFFFE, 0}) {
            EXPECT_EQ(f->getCharWidth(absent), 0) << absent;
            EXPECT_EQ(f->getCharTriangleCount(absent), 0) << absent;
            EXPECT_EQ(f->findCharMetrics(absent), nullptr) << absent;
        }
    }
    // A second record for a code replaces the first.
    zuCharMetrics wider = metricsA();
    wider.step = 12;
    font->appendCharMetrics(wider);
    // The count stays at 2 because the new record took the place of the old 'A'.
    EXPECT_EQ(font->getCharMetricsCount(), 2);
    EXPECT_EQ(font->getCharWidth('A'), 12);
}

// Each glyph is written as top left, bottom right, top right, then top left, bottom left, bottom
// right. For the first 'A' the pen is at 0, so x runs from 0 to 8, and y from 12 - 8 = 4 to 4 + 8
// = 12; the step of 10 then moves the pen for the second.
TEST_F(BitmapFonts, LaysGlyphsOutAsTwoTrianglesFromThePenOnTheBaseline) {
    // "AA" with 'A' stepping 10, offset (0, -8), size (8, 8), texture (0, 0)..(0.5, 0.5), baseline 12:
    // the second glyph's top-left corner is at (10, 4).
    const std::vector<Vertex> expected = {
        {0, 4, 0, 0, 0},     {8, 12, 0, 0.5f, 0.5f}, {8, 4, 0, 0.5f, 0},   {0, 4, 0, 0, 0},
        {0, 12, 0, 0, 0.5f}, {8, 12, 0, 0.5f, 0.5f}, {10, 4, 0, 0, 0},     {18, 12, 0, 0.5f, 0.5f},
        {18, 4, 0, 0.5f, 0}, {10, 4, 0, 0, 0},       {10, 12, 0, 0, 0.5f}, {18, 12, 0, 0.5f, 0.5f},
    };
    const unsigned short wide[] = {'A', 'A', 0};
    zuSmartPointer<zuVertexArray2> a8 = array(12), a16 = array(12);
    EXPECT_EQ(font->rasterize(a8.get(), "AA"), 2);
    EXPECT_EQ(font->rasterize(a16.get(), wide), 2);
    EXPECT_EQ(vertices(a8, 12), expected);
    EXPECT_EQ(vertices(a16, 12), expected);

    // 'B' after 'A': its own offset and texture corner from the pen at 10.
    zuSmartPointer<zuVertexArray2> ab = array(12);
    EXPECT_EQ(font->rasterize(ab.get(), "AB"), 2);
    // Vertices 6 and 7 are the second glyph's top left and bottom right corners, which fix its
    // whole box. The pen at 10 and the baseline at 12 give an offset of (1, -10) and a size of (6,
    // 10) for 'B'.
    EXPECT_EQ(vertices(ab, 12)[6], (Vertex{11, 2, 0, 0.5f, 0}));
    EXPECT_EQ(vertices(ab, 12)[7], (Vertex{17, 12, 0, 0.75f, 0.625f}));
}

// A character without a record writes no vertices and leaves the pen alone, so in "AxA" the second
// 'A' still starts at 10. The 'B' after two unknown bytes starts at 10 + 1 = 11, its own offset
// included. The literals are split because 'A' and 'B' are hex digits and would otherwise be read
// as part of the escape before them.
TEST_F(BitmapFonts, CharactersWithoutMetricsTakeNoRoom) {
    struct Case {
        const char* text;
        int glyphs;
        float secondX; // left of the second glyph written
    } cases[] = {
        {"AxA", 2, 10},
        {"A\nA", 2, 10},
        {"\xE9"
         "A",
         1, 0},
        {"A\x80\xFF"
         "B",
         2, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Room for four glyphs, as many as the longest text has characters, so a short count can't
        // come from a full array.
        zuSmartPointer<zuVertexArray2> a = array(24);
        EXPECT_EQ(font->rasterize(a.get(), c.text), c.glyphs);
        // Vertex 6 is the first of the second glyph; with one glyph written there is nothing to
        // compare.
        if (c.glyphs > 1) {
            EXPECT_EQ(a->getPositions()->get(6).x, c.secondX);
        }
    }
}

TEST_F(BitmapFonts, ByteAndWideFormsOfALatin1CharacterAreTheSame) {
    // 0xE9 in an 8-bit string is the code 0xE9, like the 16-bit 0x00E9; never 0xFFE9.
    zuCharMetrics e = metricsA(0xE9), other = metricsB(0xFFE9);
    font->appendCharMetrics(e);
    // The record at 0xFFE9 has the metrics of 'B', so a byte widened with its sign would find a
    // different glyph and not merely none: its corner would be (1, 2) instead of (0, 4), its width
    // 7 instead of 10.
    font->appendCharMetrics(other);
    const unsigned short wide[] = {0xE9, 0};
    zuSmartPointer<zuVertexArray2> a8 = array(6), a16 = array(6);
    EXPECT_EQ(font->rasterize(a8.get(), "\xE9"), 1);
    EXPECT_EQ(font->rasterize(a16.get(), wide), 1);
    EXPECT_EQ(vertices(a8, 6), vertices(a16, 6));
    EXPECT_EQ(a8->getPositions()->get(0), zuVec3f(0, 4, 0));
    EXPECT_EQ(font->getStringWidth("\xE9"), 10);
}

// Only whole glyphs are written: 17 vertices hold two of six each, and the five left over stay
// unused. The return value counts the glyphs written, not the characters asked for.
TEST_F(BitmapFonts, WritingStopsAtTheLastGlyphThatFits) {
    zuSmartPointer<zuVertexArray2> a = array(17);
    zuReportCapture reports;
    EXPECT_EQ(font->rasterize(a.get(), "AAAA"), 2);
    // One warning covers the whole call, although two characters were dropped.
    EXPECT_EQ(reports.reports(),
              std::vector<std::string>{"warning: The text does not fit its vertex array: 2 "
                                       "characters fit 17 vertices, the rest is not drawn."});
    // Vertex 12 onwards untouched.
    EXPECT_EQ(a->getPositions()->get(12), zuVec3f(0, 0, 0));
    // An array without the font's components takes nothing.
    zuSmartPointer<zuVertexArray2> positionsOnly = zuCreate<zuVertexArray2>();
    zuVertexArray2Helper::configure(positionsOnly, zuVertexFormat(zuVertexFormat::kPositions), 12);
    EXPECT_EQ(font->rasterize(positionsOnly.get(), "A"), 0);
    // The cast picks the vertex array form; a bare nullptr would fit the stream form just as well.
    EXPECT_EQ(font->rasterize(static_cast<zuVertexArray2*>(nullptr), "A"), 0);
}

// The result -1 keeps an unsupported layout apart from 0, which means that no glyph was written.
TEST_F(BitmapFonts, AlignedLayoutIsNotSupported) {
    zuSmartPointer<zuVertexArray2> a = array(6);
    const unsigned short wide[] = {'A', 0};
    EXPECT_EQ(font->rasterize(a.get(), "A", 100.0f, 20.0f, ZU_HORIZONTAL_ALIGNMENT_CENTER), -1);
    EXPECT_EQ(font->rasterize(a.get(), wide, 100.0f, ZU_HORIZONTAL_ALIGNMENT_RIGHT), -1);
    // Plain layout would put (8, 12, 0) here for an 'A', so zeros show that the array was left
    // alone.
    EXPECT_EQ(a->getPositions()->get(1), zuVec3f(0, 0, 0));
}

TEST_F(BitmapFonts, TheStreamFormWritesTheSameAndMarksTheDataChanged) {
    zuSmartPointer<zuVertexArray2> viaArray = array(12), viaStream = array(12);
    font->rasterize(viaArray.get(), "AB");
    // Read before the stream writes; the version has to grow, by whatever amount, for the change
    // to be noticed.
    const uint64_t before = viaStream->getDataVersion();
    zuVertexStream stream(viaStream);
    EXPECT_EQ(font->rasterize(&stream, "AB"), 2);
    EXPECT_EQ(vertices(viaStream, 12), vertices(viaArray, 12));
    EXPECT_GT(viaStream->getDataVersion(), before);
}

TEST_F(BitmapFonts, AFileWithMetricsOutOfOrderGivesAUsableFont) {
    // Written by hand in the wrong order, one code twice: as a damaged or foreign file would be.
    zuCharMetricsList* list =
        *static_cast<zuCharMetricsList**>(zuBitmapFont::getk_charMetricsList()->getAddress(font.get()));
    // Added to the list field directly, because appendCharMetrics would sort the records and
    // replace the first 'A'. The four records become three on loading. The second 'A' has the step
    // of 'B', so a width of 10 and not 7 proves that the first was kept, the opposite of what
    // appending does.
    zuCharMetrics second = metricsB('A');
    list->append(metricsA(0x20));
    list->append(second); // a second 'A', after the first
    zuSmartPointer<zuZUBFile> file = zuCreate<zuZUBFile>();
    file->appendObject(font);
    const std::string path = testing::TempDir() + "unsorted-font.zub";
    ASSERT_EQ(file->write(path.c_str()), 1);

    zuReportCapture reports;
    zuSmartPointer<zuBitmapFont> read = zuBitmapFont::load(path.c_str());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(reports.reports(),
              std::vector<std::string>{
                  "warning: The font \"test font\" lists its characters out of order or twice: "
                  "they are sorted, and the first record of each character is kept."});
    ASSERT_EQ(read->getCharMetricsCount(), 3);
    EXPECT_EQ(read->getCharMetricsAt(0).charNumber, 0x20);
    EXPECT_EQ(read->getCharWidth('A'), 10); // the first record
    EXPECT_EQ(read->getCharWidth('B'), 7);
    EXPECT_EQ(read->getCharWidth(0x20), 10);
}

TEST_F(BitmapFonts, FilesWithoutAFontAreReported) {
    zuSmartPointer<zuZUBFile> file = zuCreate<zuZUBFile>();
    // The file is a readable scene file, but its one object is a metrics list, so the error comes
    // from looking for a font and not from reading.
    file->appendObject(zuCreate<zuCharMetricsList>());
    const std::string path = testing::TempDir() + "no-font.zub";
    ASSERT_EQ(file->write(path.c_str()), 1);
    zuReportCapture reports;
    EXPECT_EQ(zuBitmapFont::load(path.c_str()), nullptr);
    EXPECT_EQ(reports.reports(),
              std::vector<std::string>{"error: The file \"" + path + "\" holds no bitmap font."});
    // Not a scene file at all (a typeface, say), and no file: the reader's own report, no font.
    const std::string garbage = testing::TempDir() + "garbage-font.zub";
    std::ofstream(garbage) << "\0\1\0\0OTTO this is a typeface, not a scene";
    for (const std::string& bad : {garbage, std::string("/no/such/font.zub")}) {
        // Cleared for each path, so that the count of 1 below covers this load alone.
        reports.clear();
        EXPECT_EQ(zuBitmapFont::load(bad.c_str()), nullptr);
        ASSERT_EQ(reports.reports().size(), 1u);
        EXPECT_NE(reports.reports()[0].find(bad), std::string::npos) << reports.reports()[0];
    }
}

// 'C' is added to the copy and must stay unknown to the original, where its width is 0; 'A' shows
// that the existing records came along.
TEST_F(BitmapFonts, ACopyHasMetricsOfItsOwn) {
    zuSmartPointer<zuBitmapFont> copy = static_cast<zuBitmapFont*>(font->createCopy());
    copy->appendCharMetrics(metricsA('C'));
    EXPECT_EQ(copy->getCharWidth('C'), 10);
    EXPECT_EQ(font->getCharWidth('C'), 0);
    EXPECT_EQ(copy->getCharWidth('A'), 10);
}

TEST(DefaultFont, IsInstalledBesideTheLibrariesAndReadsBack) {
    zuCore_arkRegister();
    Tovi::panelkit_arkRegister();
    const std::string path = zuBitmapFont::getDefaultFontPath();
    EXPECT_NE(path.find("/fonts/zuDefaultFont.zub"), std::string::npos);
    zuSmartPointer<zuBitmapFont> font = zuBitmapFont::loadDefault();
    ASSERT_NE(font, nullptr) << path;
    EXPECT_GT(font->getHeight(), 0);
    // Two triangles mean that the character has a record, since an absent one counts 0. The codes
    // include some above 0xFF, which only 16-bit text can reach.
    for (unsigned short c : std::vector<unsigned short>{'H', 'w', 0xF6, 0xFFFD, 0x416, 0x20AC})
        EXPECT_EQ(font->getCharTriangleCount(c), 2) << c;
    ASSERT_NE(font->getTexture(), nullptr);
    EXPECT_NE(font->getTexture()->getImage(0), nullptr);
}

} // namespace
