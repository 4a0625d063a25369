// Text on screen: "Hello, wörld" in the default font, drawn offscreen through the draw walk with an
// orthographic camera in window pixels (origin top left, y down), white on black. Ink must land
// inside the box the laid-out glyphs cover and nowhere else; the two dots of the ö must be there;
// and the frame must match the checked-in reference (fixtures/hello-world.png, made by this test
// with ZU_UPDATE_REFERENCES set), each channel within 8 levels and at most 3% of the pixels off,
// for the edges that software rasterisers round differently.
#include "foundation/gfx/tests/fixtures/zuOffscreenTest.h"
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuDrawWalk.h"
#include "foundation/sg/zuSg.h"
#include "foundation/sg/zuTransform.h"
#include "panelkit/panelkitLibrary.h"
#include "panelkit/text/zuBitmapFont.h"
#include "panelkit/text/zuTextElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace Tovi::Gui;

namespace {

constexpr int kWidth = 128, kHeight = 32;
// Where the text's origin (its line's top left) is placed.
constexpr float kX = 10, kY = 6;

void registerAll() {
    zuSg_arkRegister();
    Tovi::panelkit_arkRegister();
}

class TextDrawing : public zuOffscreenTest {
protected:
    void SetUp() override {
        open(&registerAll, kWidth, kHeight);
        if (IsSkipped()) return;
        font = zuBitmapFont::loadDefault();
        ASSERT_NE(font, nullptr);
        zuMatrix44f projection;
        projection.makeOrthographicProjection(0, kWidth, kHeight, 0, -1, 1);
        walk.setCamera(zuMatrix44f(), projection);
        walk.setCulling(false);
        walk.setDepthTest(false);
    }

    // The element under a transform placing it, under an attribute set with its sharable state.
    zuSmartPointer<zuAttrSet> scene(zuTextElement* text) {
        zuSmartPointer<zuAttrSet> root = zuCreate<zuAttrSet>();
        for (zuAttribute* a : *text->getSharableAttrs()) root->appendAttr(a);
        zuSmartPointer<zuTransform> place = zuCreate<zuTransform>();
        zuMatrix44f m;
        m.makeTranslation(zuVec3f(kX, kY, 0));
        place->setMatrix(m);
        place->appendChild(text->getGeometry());
        root->appendChild(place);
        return root;
    }
    zuSmartPointer<zuImage> draw(zuTextElement* text) {
        clearFrame();
        EXPECT_TRUE(walk.draw(scene(text), _context));
        return readBack();
    }
    zuSmartPointer<zuTextElement> element(const char* s) {
        zuSmartPointer<zuTextElement> text = zuCreate<zuTextElement>();
        text->setFont(font);
        text->setText(s);
        return text;
    }
    static bool inked(const zuImage* image, int x, int y) { return (image->getPixelRGBA(x, y) & 0xFF) > 48; }

    // The pixels the quads of glyphs [first, last) of a laid-out text cover, with one pixel around.
    struct Box {
        int x0, y0, x1, y1;
        bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    };
    static Box quadBox(zuTextElement* text, int first, int last) {
        const zuVec3fList* p = text->getGeometryAttr()->getVertexArray()->getPositions();
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int v = 6 * first; v < 6 * last; ++v) {
            x0 = std::min(x0, p->get(uint32_t(v)).x), x1 = std::max(x1, p->get(uint32_t(v)).x);
            y0 = std::min(y0, p->get(uint32_t(v)).y), y1 = std::max(y1, p->get(uint32_t(v)).y);
        }
        return {int(x0 + kX) - 1, int(y0 + kY) - 1, int(x1 + kX) + 1, int(y1 + kY) + 1};
    }

    zuSmartPointer<zuBitmapFont> font;
    zuDrawWalk walk;
};

TEST_F(TextDrawing, HelloWorldInksItsBoxAndNothingElse) {
    zuSmartPointer<zuTextElement> text = element("Hello, w\xF6rld");
    const int glyphs = text->getGeometryAttr()->getPrimitiveCount() / 2;
    ASSERT_EQ(glyphs, 12);
    zuSmartPointer<zuImage> frame = draw(text);
    const Box box = quadBox(text, 0, glyphs);
    int inside = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (inked(frame, x, y)) ++(box.contains(x, y) ? inside : outside);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 120);
    // The box is the text's: it starts near the origin and is as wide as the text's natural size.
    EXPECT_LE(box.x0, int(kX) + 2);
    EXPECT_NEAR(box.x1 - int(kX), text->getDefaultSize().x, 3);
    // Every glyph but the comma (a few pixels) and the space left ink in its own quad.
    for (int g : {0, 1, 2, 3, 4, 7, 8, 9, 10, 11}) {
        const Box q = quadBox(text, g, g + 1);
        int ink = 0;
        for (int y = std::max(q.y0, 0); y < std::min(q.y1, kHeight); ++y)
            for (int x = std::max(q.x0, 0); x < std::min(q.x1, kWidth); ++x) ink += inked(frame, x, y);
        EXPECT_GT(ink, 4) << "glyph " << g;
    }
    expectMatchesReference(ZU_PANELKIT_FIXTURES, "hello-world.png");
}

TEST_F(TextDrawing, TheDotsOfTheUmlautAreDrawnOverItsO) {
    // "wörld" and "world" differ only in the ö's own quad, above the o.
    zuSmartPointer<zuTextElement> umlaut = element("w\xF6rld"), plain = element("world");
    zuSmartPointer<zuImage> a = draw(umlaut);
    zuSmartPointer<zuImage> b = draw(plain);
    // The dots: inside the ö's quad and above the top of the plain o, whose body the ö shares.
    const Box umlautQuad = quadBox(umlaut, 1, 2), plainO = quadBox(plain, 1, 2);
    int dots = 0, stray = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (inked(a, x, y) != inked(b, x, y))
                ++(umlautQuad.contains(x, y) && y <= plainO.y0 ? dots : stray);
    EXPECT_GT(dots, 1);
    EXPECT_EQ(stray, 0);
    // The same text given in 16-bit form draws the same pixels.
    const unsigned short wide[] = {'w', 0xF6, 'r', 'l', 'd', 0};
    umlaut->setText(wide);
    zuSmartPointer<zuImage> c = draw(umlaut);
    int same = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) same += inked(a, x, y) == inked(c, x, y);
    EXPECT_EQ(same, kWidth * kHeight);
}

TEST_F(TextDrawing, TextTakesItsColourAndBlendsOverWhatIsBelow) {
    zuSmartPointer<zuTextElement> text = element("Hello, w\xF6rld");
    text->setColor(zuVec4f(1, 0, 0, 1));
    zuSmartPointer<zuImage> red = draw(text);
    text->setColor(zuVec4f(1, 0, 0, 0.5f));
    zuSmartPointer<zuImage> half = draw(text);
    int redInk = 0, greenOrBlue = 0, halved = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t p = red->getPixelRGBA(x, y), h = half->getPixelRGBA(x, y);
            if ((p & 0xFF) > 200) {
                ++redInk;
                // Half the alpha: about half the red over black.
                const int r = int(h & 0xFF);
                halved += r > 100 && r < 156;
            }
            greenOrBlue += ((p >> 8) & 0xFF) > 8 || ((p >> 16) & 0xFF) > 8;
        }
    EXPECT_GT(redInk, 40);
    EXPECT_EQ(greenOrBlue, 0);
    EXPECT_GT(halved, redInk * 9 / 10);
}

} // namespace
