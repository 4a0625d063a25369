/*
 * Checks how a text element turns a string and a bitmap font into a vertex array of two triangles
 * per glyph, without drawing a frame. A fixture gives each test a new element and a small made-up
 * font, and a test sets the font before the text, since no vertices are made without one. From
 * there the tests read the results back through the element's geometry: positions, colours,
 * primitive count and natural size. They also pin down what survives a new text, a file or a copy:
 * the array object, its spare room and the characters as they were given.
 */
#include "panelkit/text/zuTextElement.h"
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/core/zuCore.h"
#include "foundation/core/zuZUBFile.h"
#include "foundation/gfx/tests/fixtures/zuHeapWatch.h"
#include "panelkit/panelkitLibrary.h"
#include "panelkit/tests/fixtures/zuTestFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tovi::Gui;
using namespace zuGuiTest;

namespace {

// Allocations from every memory pool so far.
int64_t poolAllocations() {
    // Counting starts at index 1, and an index without a pool is skipped. The sum is of use only
    // as the difference between two readings.
    int64_t n = 0;
    for (uint32_t i = 1; i < zuMemoryPool::kMaxPools; ++i)
        if (zuMemoryPool* p = zuMemoryPool::fromIndex(i)) n += p->getTotalCount();
    return n;
}

class TextElements : public ::testing::Test {
protected:
    void SetUp() override {
        zuCore_arkRegister();
        Tovi::panelkit_arkRegister();
        // These three characters come on top of the A and B that the tests use. Others, such as x,
        // 0x100 and 0x4E2D, have no glyph here, and tests below rely on that.
        font = makeTestFont({0x416, 0xF6, 0xFFFD});
        text = zuCreate<zuTextElement>();
    }
    // Fetched anew at each call, because a test may give the geometry another array. It is null
    // until a text has been laid out with a font, so colorAt needs that to have happened first.
    zuVertexArray2* array() const { return text->getGeometryAttr()->getVertexArray(); }
    uint32_t colorAt(uint32_t i) const { return array()->getColors()->get(i); }
    zuSmartPointer<zuBitmapFont> font;
    zuSmartPointer<zuTextElement> text;
};

TEST_F(TextElements, SettingTheFontSharesItsRenderState) {
    text->setFont(font);
    EXPECT_EQ(text->getFont(), font.get());
    ASSERT_EQ(text->getSharableAttrs()->getCount(), 3u);
    // The entries must be the font's own attribute objects, not equal copies, so that texts in one
    // font share one render state.
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(text->getSharableAttrs()->get(i), font->getAttrList()->get(i));
    // Set again: replaced, not added to.
    text->setFont(font);
    EXPECT_EQ(text->getSharableAttrs()->getCount(), 3u);
}

TEST_F(TextElements, WithoutAFontOnlyTheTextIsStored) {
    text->setText("AA");
    EXPECT_STREQ(text->getText(), "AA");
    // No font means no vertex array at all, rather than an empty one, so code that reaches for the
    // array has to allow for null.
    EXPECT_EQ(text->getGeometryAttr()->getVertexArray(), nullptr);
    EXPECT_EQ(text->getGeometry()->getAttrCount(), 0);
    EXPECT_EQ(text->getDefaultSize(), zuVec3f(0, 0, 0));
    text->updateColor(); // nothing to colour
    // Null is the empty text, in both forms.
    text->setText(static_cast<const char*>(nullptr));
    EXPECT_STREQ(text->getText(), "");
    text->setFont(font);
    text->setText(static_cast<const unsigned short*>(nullptr));
    EXPECT_STREQ(text->getText(), "");
    EXPECT_EQ(text->getGeometryAttr()->getPrimitiveCount(), 0);
    // An empty text with a font has no width but keeps the line height of 16, unlike the element
    // without a font above, whose size is zero throughout.
    EXPECT_EQ(text->getDefaultSize(), zuVec3f(0, 16, zuGeometryElement::MIN_Z));
}

TEST_F(TextElements, ALaidOutTextHasTheNaturalSizeOfOneLine) {
    text->setFont(font);
    text->setText("AA");
    // Two A's advance 10 each, which gives the width of 20; the height is that of the line, not of
    // the glyphs.
    EXPECT_EQ(text->getDefaultSize(), zuVec3f(20, 16, zuGeometryElement::MIN_Z));
    ASSERT_EQ(text->getGeometry()->getAttrCount(), 1);
    EXPECT_EQ(text->getGeometry()->getAttr(0), text->getGeometryAttr());
    zuGeometryAttr2* g = text->getGeometryAttr();
    EXPECT_EQ(g->getPrimitiveType(), ZU_PRIMITIVE_TRIANGLES);
    EXPECT_EQ(g->getPrimitiveCount(), 4);
    EXPECT_EQ(g->getPrimitiveStart(), 0);
    // Positions, the first texture coordinates and colours, in that order.
    ASSERT_EQ(array()->getDataCount(), 3);
    EXPECT_EQ(array()->getData(0)->getType(), ZU_VERTEX_DATA_POSITION);
    EXPECT_EQ(array()->getData(1)->getType(), ZU_VERTEX_DATA_TEXTURE_COORD);
    EXPECT_EQ(array()->getData(1)->getIndex(), 0);
    EXPECT_EQ(array()->getData(2)->getType(), ZU_VERTEX_DATA_COLOR);
    // A glyph takes six vertices, so vertex 6 is the first of the second glyph. Its x of 10 is the
    // advance of the first A.
    EXPECT_EQ(array()->getPositions()->get(6), zuVec3f(10, 4, 0));

    // A line feed is no line break; a missing character takes no room.
    text->setText("A\nxA");
    // Four characters go in but only the two A's count: the width stays 2 * 10 and the second A
    // still starts at x 10.
    EXPECT_EQ(text->getDefaultSize().x, 20);
    EXPECT_EQ(g->getPrimitiveCount(), 4);
    EXPECT_EQ(array()->getPositions()->get(6), zuVec3f(10, 4, 0));
    // Text keeps its natural size.
    text->setCurrentSize(zuVec3f(100, 100, 1));
    EXPECT_EQ(text->getDefaultSize().x, 20);
}

TEST_F(TextElements, TheVertexArrayGrowsWithSlackAndNeverShrinks) {
    text->setFont(font);
    text->setText(std::string(100, 'A').c_str());
    zuVertexArray2* first = array();
    // 100 glyphs are 200 triangles or 600 vertices, and 48 spare ones make 648. At six vertices a
    // glyph that is a capacity of 108.
    EXPECT_EQ(first->getVertexCount(), 3u * 200u + 48u);
    EXPECT_EQ(text->getCapacity(), 108u);
    text->setText("AB");
    EXPECT_EQ(array(), first);
    EXPECT_EQ(first->getVertexCount(), 648u);
    // The array keeps its 648 vertices, so the primitive count alone limits drawing to the two
    // glyphs of the new text. Were it not lowered, remains of the longer text would show.
    EXPECT_EQ(text->getGeometryAttr()->getPrimitiveCount(), 4);
    text->setText(std::string(108, 'A').c_str()); // exactly the capacity
    EXPECT_EQ(first->getVertexCount(), 648u);
    text->setText(std::string(109, 'A').c_str());
    EXPECT_EQ(array(), first);
    // One glyph past the capacity: 109 glyphs need 654 vertices, and the same slack of 48 brings
    // the array to 702. The array object stays the same, so whoever holds it sees the grown one.
    EXPECT_EQ(first->getVertexCount(), 3u * 218u + 48u);
    EXPECT_EQ(text->getGeometryAttr()->getPrimitiveCount(), 218);
}

TEST_F(TextElements, AnArrayChangedFromOutsideIsWrittenWhereItsDataIsNow) {
    text->setFont(font);
    text->setText("AA");
    // Its lists grown elsewhere (their storage moves), as code that writes into them may do.
    zuSmartPointer<zuVertexArray2> a = array();
    for (int i = 0; i < a->getDataCount(); ++i) a->getData(i)->setCount(4000);
    // The lists were resized one by one, so the array has to take over their new count before the
    // next text is laid out.
    a->updateVertexCount();
    text->setText("BA");
    EXPECT_EQ(a->getPositions()->get(0), zuVec3f(1, 2, 0));
    // B advances by 7, so the A after it starts at x 7. A pointer kept from before the lists grew
    // would leave these values unwritten.
    EXPECT_EQ(a->getPositions()->get(6), zuVec3f(7, 4, 0));
    // Another array given to its geometry: the text goes there.
    zuSmartPointer<zuVertexArray2> other = zuCreate<zuVertexArray2>();
    // 60 vertices hold ten glyphs, ample for the two that follow. The format adds colours to what
    // the font asks for, because the element writes those as well.
    zuVertexArray2Helper::configure(
        other, zuVertexFormat(zuVertexFormat::kColors | zuBitmapFont::kVertexFormat), 60);
    text->getGeometryAttr()->setVertexArray(other);
    text->setText("AB");
    EXPECT_EQ(other->getPositions()->get(6), zuVec3f(11, 2, 0));
    // The first array still holds "BA", with its second glyph at x 7; "AB" would have put 11
    // there. The smart pointer keeps that array alive for this check.
    EXPECT_EQ(a->getPositions()->get(6), zuVec3f(7, 4, 0));
}

TEST_F(TextElements, AWideTextKeepsItsCharactersAndIsLaidOutByThem) {
    text->setFont(font);
    const unsigned short wide[] = {'A', 0xF6, 0x416, 0x4E2D, 0x100, 0};
    text->setText(wide);
    // 0x4E2D and 0x100 have no glyph: three glyphs.
    EXPECT_EQ(text->getGeometryAttr()->getPrimitiveCount(), 6);
    EXPECT_EQ(text->getDefaultSize().x, 30);
    EXPECT_TRUE(text->isWide());
    // The 8-bit form can hold values up to 0xFF, so 0xF6 stays as it is, while 0x416, 0x4E2D and
    // 0x100 each become a question mark, whether or not the font has a glyph for them.
    EXPECT_STREQ(text->getText(), "A\xF6???");
    const unsigned short* back = text->getWideText();
    EXPECT_EQ(std::vector<unsigned short>(back, back + 6), std::vector<unsigned short>(wide, wide + 6));
    // Laid out again from its own text (after a font change, say): nothing is lost.
    text->setText(text->getWideText());
    // The element was just handed the pointer it gave out itself, so the setter must not overwrite
    // its text before it has read it. The sixth value compared is the closing zero.
    EXPECT_EQ(std::vector<unsigned short>(text->getWideText(), text->getWideText() + 6),
              std::vector<unsigned short>(wide, wide + 6));
    EXPECT_EQ(text->getGeometryAttr()->getPrimitiveCount(), 6);
    // An 8-bit text reads back in both forms.
    text->setText("A\xF6");
    // An 8-bit text clears the wide state left by the one before, even with a character above 0x7F
    // in it.
    EXPECT_FALSE(text->isWide());
    EXPECT_EQ(std::vector<unsigned short>(text->getWideText(), text->getWideText() + 3),
              (std::vector<unsigned short>{'A', 0xF6, 0}));
    EXPECT_EQ(text->getGeometryAttr()->getPrimitiveCount(), 4);
}

TEST_F(TextElements, LoneSurrogatesAreReportedAndNotDrawn) {
    text->setFont(font);
    // The reported position counts from 0. A high half at the very end is lone too, since the
    // closing zero cannot complete it. The pair 0xD83D, 0xDE00 stands for 0x1F600, which lies
    // above 0xFFFF.
    struct Case {
        std::vector<unsigned short> text;
        int glyphs;
        std::vector<std::string> reports;
    } cases[] = {
        {{'A', 0xD800, 'A', 0},
         2,
         {"warning: The text holds a lone surrogate at character 1: it is not drawn."}},
        {{'A', 0xDC00, 0}, 1, {"warning: The text holds a lone surrogate at character 1: it is not drawn."}},
        {{0xD83D, 0}, 0, {"warning: The text holds a lone surrogate at character 0: it is not drawn."}},
        // A pair is one character outside the font's plane: no room, nothing to report.
        {{'A', 0xD83D, 0xDE00, 'A', 0}, 2, {}},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that a warning from one cannot be counted in the next.
        zuReportCapture reports;
        text->setText(c.text.data());
        EXPECT_EQ(reports.reports(), c.reports);
        EXPECT_EQ(text->getGeometryAttr()->getPrimitiveCount(), 2 * c.glyphs);
    }
}

TEST_F(TextElements, EveryVertexTakesTheColour) {
    text->setFont(font);
    text->setText("A");
    // This counts the spare vertices too, so the loops below look well past the six that one glyph
    // uses.
    const uint32_t n = array()->getVertexCount();
    const uint32_t white = zuVec4f(1, 1, 1, 1).packColor(ZU_COLOR_FORMAT_RGBA_BYTES);
    for (uint32_t i = 0; i < n; ++i) ASSERT_EQ(colorAt(i), white) << i;
    const zuVec4f red(1, 0, 0, 0.5f);
    const uint64_t before = array()->getDataVersion();
    text->setColor(red);
    // The colours are rewritten in place in the same array, so the higher version is what tells a
    // reader of the array that its contents changed.
    EXPECT_GT(array()->getDataVersion(), before);
    const uint32_t packed = red.packColor(ZU_COLOR_FORMAT_RGBA_BYTES);
    for (uint32_t i = 0; i < n; ++i) ASSERT_EQ(colorAt(i), packed) << i;
    // Bytes R, G, B, A in memory, as the vertex array's colours are.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&array()->getColors()->get(0));
    // The alpha of 0.5 is 127.5 on the byte scale and rounds up to 128.
    EXPECT_EQ(std::vector<int>(bytes, bytes + 4), (std::vector<int>{255, 0, 0, 128}));
    // A longer text after a colour change: its glyphs have the colour too, also past the array's
    // first size.
    text->setText(std::string(60, 'A').c_str());
    for (uint32_t i = 0; i < array()->getVertexCount(); ++i) ASSERT_EQ(colorAt(i), packed) << i;
}

TEST_F(TextElements, ANewTextNoLongerThanTheCapacityAllocatesNothing) {
    if (!zuHeapWatch::available()) GTEST_SKIP() << "heap allocations are watched in sanitizer builds";
    text->setFont(font);
    const unsigned short wide[] = {'A', 0x416, 'B', 0xF6, 0};
    text->setText(std::string(40, 'A').c_str());
    // Both forms are set once before the counting starts, so that the storage they need already
    // exists and the loop measures repeated use only.
    text->setText(wide);
    const int64_t pools = poolAllocations();
    // Each pass switches between an 8-bit and a wide text and between alphas of 0, 0.5 and 1, so
    // neither a change of form nor a recolouring may allocate.
    zuHeapWatch::Counts heap = zuHeapWatch::during([&] {
        for (int i = 0; i < 100; ++i) {
            text->setText(i % 2 ? "ABBA" : "BAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAB");
            text->setText(wide);
            text->setColor(zuVec4f(1, 1, 1, float(i % 3) / 2));
        }
    });
    EXPECT_EQ(heap.ours, 0);
    EXPECT_EQ(poolAllocations(), pools);
    // The watch does see an allocation: a text longer than the capacity grows the array.
    const std::string longer(60, 'A');
    // The string is built before the watch starts, so that its own allocation is not counted.
    heap = zuHeapWatch::during([&] { text->setText(longer.c_str()); });
    EXPECT_GT(heap.ours, 0);
}

TEST_F(TextElements, ATextElementIsWrittenAndReadBack) {
    text->setFont(font);
    const unsigned short wide[] = {'A', 0x416, 'B', 0};
    text->setText(wide);
    zuSmartPointer<zuZUBFile> file = zuCreate<zuZUBFile>();
    file->appendObject(text);
    const std::string path = testing::TempDir() + "text.zub";
    ASSERT_EQ(file->write(path.c_str()), 1);
    zuSmartPointer<zuZUBFile> back = zuCreate<zuZUBFile>();
    ASSERT_TRUE(back->read(path.c_str()));
    // A plain pointer into what was read, so the file object has to outlive its use. Index 0 is
    // the only object that was written.
    zuTextElement* read = zuCast<zuTextElement>(back->getObject(0));
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->getText(), "A?B");
    // The wide characters must come back from the file itself: rebuilt from the 8-bit form, 0x416
    // would have turned into a question mark.
    EXPECT_EQ(std::vector<unsigned short>(read->getWideText(), read->getWideText() + 4),
              std::vector<unsigned short>(wide, wide + 4));
    ASSERT_NE(read->getFont(), nullptr);
    EXPECT_EQ(read->getGeometryAttr()->getPrimitiveCount(), 6);
    EXPECT_EQ(read->getDefaultSize(), text->getDefaultSize());
    // It goes on working: a new text is laid out into the array it came with.
    zuVertexArray2* arrayRead = read->getGeometryAttr()->getVertexArray();
    read->setText("AA");
    // The array that was read is reused, not replaced, so the element must find its capacity again
    // after loading.
    EXPECT_EQ(read->getGeometryAttr()->getVertexArray(), arrayRead);
    EXPECT_EQ(arrayRead->getPositions()->get(6), zuVec3f(10, 4, 0));
}

TEST_F(TextElements, ACopyDrawsTheSameTextWithGeometryOfItsOwn) {
    text->setFont(font);
    text->setText("AB");
    zuSmartPointer<zuTextElement> copy = static_cast<zuTextElement*>(text->createCopy());
    EXPECT_STREQ(copy->getText(), "AB");
    EXPECT_NE(copy->getGeometry(), text->getGeometry());
    EXPECT_NE(copy->getGeometryAttr(), text->getGeometryAttr());
    EXPECT_EQ(copy->getGeometryAttr()->getPrimitiveCount(), 4);
    copy->setText("A");
    // The copy now has one glyph, so a shared geometry attribute would show 2 triangles here
    // instead of 4.
    EXPECT_EQ(text->getGeometryAttr()->getPrimitiveCount(), 4);
}

} // namespace
