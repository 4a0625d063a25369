/*
 * Checks how zuFont measures text, using a font whose character widths can be worked out by hand,
 * and that lists of character metrics survive being written to a file and copied. Text comes as
 * 8-bit or zero-terminated 16-bit strings, and the measuring tests run both forms through the same
 * expectations. The shared measuring code gets its input from the test font's getCharWidth() and
 * getCharTriangleCount(), so the expected numbers follow from character codes alone.
 */
#include "panelkit/text/zuFont.h"
#include "foundation/core/zuCore.h"
#include "foundation/core/zuZUBFile.h"
#include "panelkit/panelkitLibrary.h"
#include "panelkit/text/zuCharMetrics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tovi::Gui;

namespace {

// A font whose characters are as wide as their code's last digit (code 10, the line feed, is 0
// wide unless `lineFeedWidth` says otherwise); characters 'x' and above code 0x2FF are absent.
#define ZU_FIELDS_DigitFont(F)
class DigitFont : public zuFont {
    ZU_DECLARE_CLASS(DigitFont, zuFont)
public:
    float lineFeedWidth = 0;
    // The rasterize() overrides build no vertices and return fixed values, as the tests here only
    // measure.
    int rasterize(zuVertexArray2*, const unsigned short*, float, ZU_HORIZONTAL_ALIGNMENT) override {
        return -1;
    }
    int rasterize(zuVertexStream*, const unsigned short*) override { return 0; }
    int rasterize(zuVertexArray2*, const unsigned short*) override { return 0; }
    int rasterize(zuVertexArray2*, const char*, float, float, ZU_HORIZONTAL_ALIGNMENT) override { return -1; }
    int rasterize(zuVertexStream*, const char*) override { return 0; }
    int rasterize(zuVertexArray2*, const char*) override { return 0; }
    // An absent character has neither triangles nor width, so it adds nothing to a measurement but
    // still takes up a place in the string.
    bool has(unsigned short code) const { return code != 'x' && code <= 0x2FF; }
    int getCharTriangleCount(unsigned short code) const override { return has(code) ? 2 : 0; }
    float getCharWidth(unsigned short code) const override {
        if (!has(code)) return 0;
        return code == 10 ? lineFeedWidth : static_cast<float>(code % 10);
    }
};
ZU_IMPLEMENT_CLASS(DigitFont)

class Fonts : public ::testing::Test {
protected:
    void SetUp() override {
        zuCore_arkRegister();
        Tovi::panelkit_arkRegister();
        DigitFont::arkRegister();
        font = zuCreate<DigitFont>();
    }
    // Goes through unsigned char so that a byte above 127 keeps its value where char is signed:
    // 0xE9 becomes 0x00E9, not 0xFFE9. The closing 0 ends the string for the font.
    static std::vector<unsigned short> wide(const char* s) {
        std::vector<unsigned short> w;
        for (; *s; ++s) w.push_back(static_cast<unsigned char>(*s));
        w.push_back(0);
        return w;
    }
    zuSmartPointer<DigitFont> font;
};

// 'a' = 97 is 7 wide, 'b' 8, 'c' 9, 'd' 0 (100), 'e' 1.
struct MeasureCase {
    const char* text;
    int triangles;
    float stringWidth;
    float lineWidth;
    int lineEnd; // where getLineWidth stopped
    float maxLineWidth;
};

// In "ab\ncd" the line feed counts as a character: 5 * 2 = 10 triangles, and a width of 7 + 8 + 0
// + 9 + 0 = 24. The first line is 15 wide and ends at index 2, the second is 9, so the maximum is
// 15. In "\n\nc" the first line is empty and ends at 0, but the maximum still finds the 9 of the
// last line.
const MeasureCase kMeasures[] = {
    {"", 0, 0, 0, 0, 0},        {"ab", 4, 15, 15, 2, 15}, {"ab\ncd", 10, 24, 15, 2, 15},
    {"a\nbc", 8, 24, 7, 1, 17}, {"a\n", 4, 7, 7, 1, 7},   {"\n\nc", 6, 9, 0, 0, 9},
    {"axb", 4, 15, 15, 3, 15}, // 'x' is absent: no triangles, no width
};

TEST_F(Fonts, MeasuresBothStringFormsAlike) {
    for (const MeasureCase& m : kMeasures) {
        SCOPED_TRACE(std::string("\"") + m.text + "\"");
        std::vector<unsigned short> w = wide(m.text);
        EXPECT_EQ(font->getTriangleCount(m.text), m.triangles);
        EXPECT_EQ(font->getTriangleCount(w.data()), m.triangles);
        EXPECT_FLOAT_EQ(font->getStringWidth(m.text), m.stringWidth);
        EXPECT_FLOAT_EQ(font->getStringWidth(w.data()), m.stringWidth);
        const char* end8 = nullptr;
        const unsigned short* end16 = nullptr;
        EXPECT_FLOAT_EQ(font->getLineWidth(m.text, &end8), m.lineWidth);
        EXPECT_FLOAT_EQ(font->getLineWidth(w.data(), &end16), m.lineWidth);
        // The end pointer rests on the line feed or the terminator itself, not behind it, so a
        // caller going on to the next line has to step over the line feed.
        EXPECT_EQ(end8 - m.text, m.lineEnd);
        EXPECT_EQ(end16 - w.data(), m.lineEnd);
        EXPECT_FLOAT_EQ(font->getMultiLineStringMaxWidth(m.text), m.maxLineWidth);
        EXPECT_FLOAT_EQ(font->getMultiLineStringMaxWidth(w.data()), m.maxLineWidth);
    }
}

TEST_F(Fonts, NullTextMeasuresAsEmpty) {
    // Typed null pointers pick the overload; a bare nullptr would fit the 8-bit and the 16-bit
    // form equally well.
    const char* n8 = nullptr;
    const unsigned short* n16 = nullptr;
    EXPECT_EQ(font->getTriangleCount(n8), 0);
    EXPECT_EQ(font->getTriangleCount(n16), 0);
    EXPECT_EQ(font->getStringWidth(n8), 0);
    EXPECT_EQ(font->getLineWidth(n16), 0);
    EXPECT_EQ(font->getMultiLineStringMaxWidth(n8), 0);
    EXPECT_EQ(font->getMultiLineStringMaxWidth(n16), 0);
    EXPECT_EQ(zuFont::getStringLength(nullptr), 0u);
}

TEST_F(Fonts, ALineFeedIsACharacterWhenMeasuringAString) {
    font->lineFeedWidth = 5;
    // The string is 7 + 5 + 8 = 20 wide with the line feed included. The line stops before it, so
    // the width of 7 below is that of 'a' alone.
    EXPECT_FLOAT_EQ(font->getStringWidth("a\nb"), 20);
    EXPECT_FLOAT_EQ(font->getLineWidth("a\nb"), 7);
}

TEST_F(Fonts, LinesAlignWithTheWidestLineFromThereOn) {
    // "ab" is 15 wide, "c" 9: the widest of both lines is 15.
    const char* text = "c\nab";
    struct {
        ZU_HORIZONTAL_ALIGNMENT alignment;
        float first, second;
    } cases[] = {{ZU_HORIZONTAL_ALIGNMENT_LEFT, 0, 0},
                 {ZU_HORIZONTAL_ALIGNMENT_RIGHT, 6, 0},
                 {ZU_HORIZONTAL_ALIGNMENT_CENTER, 3, 0}};
    // The line "c" leaves 15 - 9 = 6 free, which is its offset when aligned right, and half of
    // that, 3, when centred. `text + 2` skips "c" and the line feed to start at "ab", the widest
    // line, which has nothing to spare.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        EXPECT_FLOAT_EQ(font->getLineHorizontalOffset(text, c.alignment), c.first);
        EXPECT_FLOAT_EQ(font->getLineHorizontalOffset(text + 2, c.alignment), c.second);
        std::vector<unsigned short> w = wide(text);
        EXPECT_FLOAT_EQ(font->getLineHorizontalOffset(w.data(), c.alignment), c.first);
    }
}

TEST_F(Fonts, HighBytesAreLatin1Characters) {
    // 0xE9 is 'é' (code 233, 3 wide): the same character as the 16-bit 0x00E9, not 0xFFE9.
    const char eAcute[] = "\xE9";
    const unsigned short wideEAcute[] = {0xE9, 0};
    // Where char is signed, '\xE9' is -23; codeOf() has to give 233, whose last digit makes the
    // width of 3 below.
    EXPECT_EQ(zuFont::codeOf('\xE9'), 0xE9);
    EXPECT_FLOAT_EQ(font->getStringWidth(eAcute), 3);
    EXPECT_FLOAT_EQ(font->getStringWidth(wideEAcute), 3);
    EXPECT_EQ(font->getTriangleCount(eAcute), 2);
}

TEST_F(Fonts, TruncatingKeepsLatin1AndMarksTheRest) {
    // U+4E2D and U+0100 are not Latin-1: they become '?', never a byte that is another character
    // or a 0 that ends the text early.
    const unsigned short text[] = {'a', 0xE9, 0x4E2D, 0x100, 'z', 0};
    EXPECT_EQ(zuFont::getStringLength(text), 5u);
    // Five characters and the terminator. truncate() is not told the size of the buffer, so the
    // caller has to provide getStringLength() + 1 bytes.
    char out[6];
    zuFont::truncate(out, text);
    EXPECT_STREQ(out, "a\xE9??z");
    zuFont::truncate(nullptr, text); // nothing happens
    // A null source leaves the buffer alone instead of writing an empty string, as the unchanged
    // text below shows.
    zuFont::truncate(out, nullptr);
    EXPECT_STREQ(out, "a\xE9??z");
}

TEST(CharMetrics, ListsAreWrittenAndReadBackRecordByRecord) {
    zuCore_arkRegister();
    Tovi::panelkit_arkRegister();
    zuMetaObject* m = zuCharMetricsMetaField::getClassMeta();
    EXPECT_STREQ(m->getName().c_str(), "zuCharMetricsMetaField");
    EXPECT_STREQ(m->getParent()->getName().c_str(), "zuCompoundMetaField");
    const zuMetaField* element = zuCharMetricsList::getClassMeta()->getMetaField("_data")->getElementField();
    // Compares pointers: the list's element field has to be the very object that get() returns,
    // not an equal one.
    ASSERT_EQ(element, zuCharMetricsMetaField::get());
    // The four 2-component float vectors take 32 of the 40 bytes, which leaves 8 for the character
    // number and the step.
    EXPECT_EQ(element->getSize(), 40u);
    std::vector<std::string> names;
    for (const zuMetaField* f : element->getSubFields()) names.push_back(f->getName().c_str());
    // The order matters: it is also the order of the values in the braces passed to append()
    // below.
    EXPECT_EQ(names, (std::vector<std::string>{"charNumber", "step", "offset", "size", "texCoordMin",
                                               "texCoordMax"}));

    zuSmartPointer<zuCharMetricsList> list = zuCreate<zuCharMetricsList>();
    list->append({65, 10.5f, {0, -8}, {8, 8}, {0, 0}, {0.5f, 0.5f}});
    // The values differ from the first record's, and the code does not fit in one byte, so swapped
    // records or a shortened code would show up in the comparison.
    list->append({0xFFFD, 7, {1, -9}, {6, 9}, {0.5f, 0}, {0.75f, 0.25f}});
    zuSmartPointer<zuZUBFile> file = zuCreate<zuZUBFile>();
    file->appendObject(list);
    const std::string path = testing::TempDir() + "metrics.zub";
    ASSERT_EQ(file->write(path.c_str()), 1);
    zuSmartPointer<zuZUBFile> back = zuCreate<zuZUBFile>();
    ASSERT_TRUE(back->read(path.c_str()));
    ASSERT_EQ(back->getObjectCount(), 1u);
    zuCharMetricsList* read = zuCast<zuCharMetricsList>(back->getObject(0));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->getCount(), 2u);
    // Lays a record out as ten floats, so that one comparison covers every member and a failure
    // prints the values. The character number stays exact, since floats hold whole numbers up to
    // 2^24.
    auto fields = [](const zuCharMetrics& m) {
        return std::vector<float>{
            float(m.charNumber), m.step,          m.offset.x,      m.offset.y,     m.size.x, m.size.y,
            m.texCoordMin.x,     m.texCoordMin.y, m.texCoordMax.x, m.texCoordMax.y};
    };
    for (uint32_t i = 0; i < 2; ++i) EXPECT_EQ(fields(read->get(i)), fields(list->get(i))) << i;
    // The copy is compared with the list in memory, independently of the file.
    zuSmartPointer<zuObject> copy = list->createCopy();
    EXPECT_TRUE(copy->isAlikeShallow(list));
}

} // namespace
