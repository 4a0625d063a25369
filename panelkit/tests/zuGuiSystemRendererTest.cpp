// The GUI renderer, offscreen: components are drawn at the window pixels their layout gives them,
// in window pixels from the top left, over what was drawn before, and a frame with nothing new
// allocates nothing.
#include "panelkit/system/zuGuiSystemRenderer.h"
#include "foundation/gfx/tests/fixtures/zuHeapWatch.h"
#include "foundation/gfx/tests/fixtures/zuOffscreenTest.h"
#include "panelkit/system/zuGuiSystem.h"
#include "panelkit/tests/fixtures/zuLayoutTestParts.h"

#include <gtest/gtest.h>

using namespace Tovi::Gui;
using namespace zuGuiTest;

namespace {

const zuVec4f kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1), kBlue(0, 0, 1, 1), kGrey(0.5f, 0.5f, 0.5f, 1);

class GuiDrawing : public zuOffscreenTest {
protected:
    static constexpr int kWidth = 64, kHeight = 48;
    void SetUp() override {
        open(&registerLayoutParts, kWidth, kHeight);
        _gui = zuCreate<zuGuiSystem>();
        _gui->windowResizeEvent(kWidth, kHeight);
        // A grey band 9 pixels high; below it a row: a blue pad 13 wide, a red square of 10 and a
        // green block of 6 x 4 (no taller).
        _tree = buildTree("V=col(top:64x9 H=row(pad:13x10 a:10x10 b:6x4 max 6x4))");
        color("top", kGrey);
        color("pad", kBlue);
        color("a", kRed);
        color("b", kGreen);
        _gui->setRootComponent(_tree.root);
        _gui->getRenderer()->setVisualContext(_context);
    }
    void TearDown() override {
        if (_gui) _gui->getRenderer()->setVisualContext(nullptr);
        _gui = nullptr;
        _tree = Tree();
        zuOffscreenTest::TearDown();
    }
    void color(const char* name, const zuVec4f& c) {
        static_cast<LeafAspect*>(_tree[name]->getAspect())->setColor(c);
    }
    void frame() {
        clearFrame();
        zuGuiSystemRenderer* r = _gui->getRenderer();
        r->traverse();
        r->draw();
    }
    static std::string fixtures() { return ZU_PANELKIT_FIXTURES; }

    zuSmartPointer<zuGuiSystem> _gui;
    Tree _tree;
    const uint32_t black = rgb(0, 0, 0), red = rgb(255, 0, 0), green = rgb(0, 255, 0), blue = rgb(0, 0, 255),
                   grey = rgb(128, 128, 128);
};

TEST_F(GuiDrawing, EachComponentIsDrawnAtTheWindowPixelsItsLayoutGivesIt) {
    ASSERT_EQ(rectOf(_tree["a"], _tree.root), (Rect{13, 9, 10, 10}));
    frame();
    struct Case {
        int x, y;
        uint32_t color;
    } cases[] = {
        // a covers x 13..22, y 9..18: its corners, and one pixel past each edge.
        {13, 9, red},
        {22, 9, red},
        {13, 18, red},
        {22, 18, red},
        {12, 12, blue},
        {23, 10, green},
        {15, 19, black},
        {15, 8, grey},
        // b: x 23..28, y 9..12, no taller than its maximum.
        {28, 12, green},
        {29, 10, black},
        {25, 13, black},
        // The band spans the window; the pad is 13 wide.
        {0, 0, grey},
        {63, 8, grey},
        {0, 9, blue},
        {12, 18, blue},
        {40, 30, black},
    };
    for (const Case& k : cases) EXPECT_EQ(pixel(k.x, k.y), k.color) << k.x << ", " << k.y;
    expectMatchesReference(fixtures(), "guiLayout.png", 2, 0.0);
}

TEST_F(GuiDrawing, TheGuiDrawsOverWhatIsThereAndFollowsTheWindowEveryFrame) {
    // A frame drawn before the GUI keeps what the GUI does not cover.
    _context->setClearColor(zuVec4f(1, 1, 1, 1));
    frame();
    EXPECT_EQ(pixel(40, 30), rgb(255, 255, 255));
    EXPECT_EQ(pixel(15, 12), red);
    // A layout change moves the drawing; the projection is the model's of the frame.
    static_cast<LeafAspect*>(_tree["pad"]->getAspect())->setMinimum(zuVec3f(30, 10, 0));
    frame();
    EXPECT_EQ(pixel(15, 12), blue);
    EXPECT_EQ(pixel(31, 12), red);
    _gui->windowResizeEvent(kWidth * 2, kHeight * 2);
    frame();
    // The projection of a window twice as large, on this context: everything at half the size.
    EXPECT_EQ(pixel(17, 6), red) << "a at (30..39, 9..18)";
    EXPECT_EQ(pixel(16, 3), grey);
    EXPECT_EQ(pixel(40, 2), rgb(255, 255, 255)) << "the band is 64 wide";
}

TEST_F(GuiDrawing, AFrameWithNothingNewAllocatesNothing) {
    for (int i = 0; i < 5; ++i) {
        _gui->mouseMotionEvent(-0.5f, 0.5f);
        frame();
    }
    zuHeapWatch::Counts heap = zuHeapWatch::during([&] {
        for (int i = 0; i < 100; ++i) {
            // The mouse told where it already is: the GUI picks again.
            _gui->mouseMotionEvent(-0.5f, 0.5f);
            frame();
        }
    });
    EXPECT_EQ(_gui->getModel()->getComponentUnderMouse(), _tree["a"]);
    if (zuHeapWatch::available()) {
        EXPECT_EQ(heap.ours, 0) << "heap allocations in 100 frames (besides " << heap.driver
                                << " in the driver)";
    }
    EXPECT_EQ(_gui->getRenderer()->getDrawWalk().getState().getDrawCalls(), 4);
}

TEST_F(GuiDrawing, TheCursorIsDrawnLastAtTheMouseAndNotAtAllWhileHidden) {
    zuSmartPointer<TestRectElement> picture = zuCreate<TestRectElement>();
    picture->setDefaultSize(zuVec3f(4, 4, 0));
    zuSmartPointer<zuMouseCursor> cursor = zuCreate<zuMouseCursor>();
    cursor->setGeometryElement(picture);
    cursor->setOffset(zuVec2f(1, 1));
    _gui->setMouseCursor(cursor);
    // The mouse at pixel (21, 15), over a: the cursor covers x 20..23, y 14..17.
    _gui->mouseMotionEvent(2 * 21.0f / kWidth - 1, 1 - 2 * 15.0f / kHeight);
    frame();
    EXPECT_EQ(pixel(21, 15), red) << "hidden until shown, and not drawn black";
    _gui->showCursor(true);
    frame();
    const uint32_t white = rgb(255, 255, 255);
    for (auto [x, y] : {std::pair{20, 14}, {23, 17}, {23, 14}})
        EXPECT_EQ(pixel(x, y), white) << x << ", " << y;
    EXPECT_EQ(pixel(19, 15), red);
    EXPECT_EQ(pixel(21, 18), red);
    EXPECT_EQ(pixel(24, 15), black) << "right of the cursor, below b";
    _gui->showCursor(false);
    frame();
    EXPECT_EQ(pixel(21, 15), red);
}

TEST_F(GuiDrawing, DrawingNeedsAContextAndAttachingPutsTheGuiStateInPlace) {
    zuGuiSystemRenderer* r = _gui->getRenderer();
    EXPECT_EQ(r->getAttrSet()->getAttrCount(), 1) << "the wrap attribute";
    r->setVisualContext(nullptr);
    EXPECT_EQ(r->getAttrSet()->getAttrCount(), 0);
    clearFrame();
    r->traverse();
    r->draw();
    EXPECT_EQ(pixel(15, 12), black);
    // Without a root or a model, nothing either.
    r->setVisualContext(_context);
    r->setRoot(nullptr);
    r->traverse();
    r->draw();
    EXPECT_EQ(pixel(15, 12), black);
    r->setRoot(_gui->getRoot());
    frame();
    EXPECT_EQ(pixel(15, 12), red);
}

} // namespace
