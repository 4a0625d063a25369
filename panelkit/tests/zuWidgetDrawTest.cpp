// Elements and widgets drawn by the GUI renderer, offscreen: fit modes and margins in pixels, the
// chosen part of an image, and colours that follow a click.
#include "foundation/attrs/zuTextureStateAttr.h"
#include "foundation/gfx/tests/fixtures/zuOffscreenTest.h"
#include "panelkit/elements/zuImageElement.h"
#include "panelkit/system/zuGuiSystem.h"
#include "panelkit/tests/fixtures/zuLayoutTestParts.h"
#include "panelkit/tests/fixtures/zuWidgetTestParts.h"
#include "panelkit/widgets/zuActionController.h"
#include "panelkit/widgets/zuOnOffController.h"

#include <gtest/gtest.h>

using namespace Tovi::Gui;
using namespace zuGuiTest;

namespace {

using FIT = zuDefaultAspectElement;

class WidgetDrawing : public zuOffscreenTest {
protected:
    static constexpr int kWidth = 64, kHeight = 48;
    void SetUp() override {
        open(&registerWidgetParts, kWidth, kHeight);
        _gui = zuCreate<zuGuiSystem>();
        _gui->windowResizeEvent(kWidth, kHeight);
        // One texture for the whole GUI, as a font's would be: 8 x 8 texels in quadrants, white at
        // the top left (what untextured rectangles sample), red, green and blue.
        const uint32_t quadrant[4] = {rgb(255, 255, 255), rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255)};
        uint32_t texels[64];
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) texels[y * 8 + x] = quadrant[(y / 4) * 2 + x / 4];
        zuSmartPointer<zuImage> image = zuCreate<zuImage>();
        ASSERT_TRUE(image->loadFromMemory(zuImage::FORMAT_RGBA8, 8, 8, texels, 8 * 4));
        _texture = zuCreate<zuTextureAttr>();
        _texture->setImage(image);
        _texture->setMinFilter(ZU_GFX_TEXTURE_FILTER_NEAREST);
        _texture->setMagFilter(ZU_GFX_TEXTURE_FILTER_NEAREST);

        // A 60 x 20 button: a grey background inside margins of 2, a 10 x 6 mark in its middle.
        zuSmartPointer<zuBasicColorChanger> back = zuCreate<zuBasicColorChanger>();
        back->setAllColors(zuVec4f(0.5f, 0.5f, 0.5f, 1));
        back->setColor(true, false, false, zuVec4f(0, 0, 1, 1));
        back->setColor(true, true, false, zuVec4f(1, 1, 0, 1));
        zuSmartPointer<zuBasicColorChanger> mark = zuCreate<zuBasicColorChanger>();
        mark->setAllColors(zuVec4f(0, 1, 0, 1));
        _action = makeCallAction();
        zuSmartPointer<zuActionController> controller = zuCreate<zuActionController>();
        controller->setAction(_action);
        _button = makeWidget({makeRectangle(zuVec2f(56, 16), FIT::FIT_TO_PARENT, 2, 2, back),
                              makeRectangle(zuVec2f(10, 6), FIT::CENTER, 0, 0, mark)},
                             nullptr, controller);
        _button->link();
        // Below it, a 16 x 16 picture of the texture's red quadrant, right-aligned in a 30-wide row.
        _picture = zuCreate<zuImageElement>();
        _picture->setTexture(_texture);
        _picture->setTextureExtents(zuVec2f(4, 0), zuVec2f(4, 4));
        _picture->setImageSize(zuVec2f(16, 16));
        zuSmartPointer<zuDefaultAspectElement> shown = zuCreate<zuDefaultAspectElement>();
        shown->setGeometryElement(_picture);
        shown->setFitMode(FIT::RIGHT_ALIGN);
        zuSmartPointer<zuBasicColorChanger> white = zuCreate<zuBasicColorChanger>();
        white->setAllColors(zuVec4f(1, 1, 1, 1));
        shown->setColorChanger(white);
        _image = makeWidget({shown, makeRectangle(zuVec2f(30, 2), FIT::LEFT_ALIGN, 0, 0, white)});
        _image->link();

        _root = makeBox(zuBoxAspect::VERTICAL);
        _root->appendChild(_button);
        _root->appendChild(_image);
        _gui->setRootComponent(_root);
        for (zuAttribute* a : *_picture->getSharableAttrs()) _gui->appendSharedAttr(a);
        zuSmartPointer<zuTextureStateAttr> texturing = zuCreate<zuTextureStateAttr>();
        texturing->setEnable(true);
        _gui->appendSharedAttr(texturing);
        _gui->getRenderer()->setVisualContext(_context);
    }
    void TearDown() override {
        if (_gui) {
            _gui->getRenderer()->setVisualContext(nullptr);
            _gui->setRootComponent(nullptr);
        }
        _gui = nullptr;
        zuOffscreenTest::TearDown();
    }
    void frame() {
        clearFrame();
        _gui->getRenderer()->traverse();
        _gui->getRenderer()->draw();
    }
    bool mouseAt(float px, float py) {
        return _gui->mouseMotionEvent(2 * px / kWidth - 1, 1 - 2 * py / kHeight);
    }
    static std::string fixtures() { return ZU_PANELKIT_FIXTURES; }

    zuSmartPointer<zuGuiSystem> _gui;
    zuSmartPointer<zuTextureAttr> _texture;
    zuSmartPointer<CallAction> _action;
    zuSmartPointer<zuGuiComponent> _button, _image;
    zuSmartPointer<zuImageElement> _picture;
    zuSmartPointer<zuBoxComponent> _root;
};

TEST_F(WidgetDrawing, ElementsLandWhereTheirFitModesPlaceThem) {
    frame();
    const uint32_t black = rgb(0, 0, 0), grey = rgb(128, 128, 128), green = rgb(0, 255, 0),
                   red = rgb(255, 0, 0), white = rgb(255, 255, 255);
    struct Case {
        int x, y;
        uint32_t color;
        const char* what;
    } cases[] = {
        // The background fills the button inside its margins: x 2..57, y 2..17.
        {1, 1, black, "the margin"},
        {2, 2, grey, "the background's first pixel"},
        {57, 17, grey, "its last"},
        {58, 10, black, "past it"},
        {5, 18, black, "below it"},
        // The mark is centred: x 25..34, y 7..12.
        {25, 7, green, "the mark's first pixel"},
        {34, 12, green, "its last"},
        {24, 10, grey, "beside it"},
        {30, 13, grey, "below it"},
        // The picture: 16 x 16, against the right edge of the 60-wide row (x 44..59), y 20..35, all
        // red: only the red quadrant of the texture.
        {44, 20, red, "the picture's first pixel"},
        {59, 35, red, "its last"},
        {43, 27, black, "left of it"},
        {52, 36, black, "below it"},
        // The line at the left, 30 x 2, vertically centred in the row: y 27..28.
        {0, 27, white, "the line"},
        {29, 27, white, "its end"},
        {0, 26, black, "above the line"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(pixel(k.x, k.y), k.color) << k.what << " (" << k.x << ", " << k.y << ")";
    expectMatchesReference(fixtures(), "widgets.png", 2, 0.0);
}

TEST_F(WidgetDrawing, AClickRecoloursTheButtonAndRunsItsAction) {
    frame();
    EXPECT_EQ(pixel(5, 5), rgb(128, 128, 128));
    mouseAt(5, 5);
    frame();
    EXPECT_EQ(pixel(5, 5), rgb(0, 0, 255)) << "focused";
    _gui->mouseButtonEvent(zuMouse::BUTTON_LEFT, true);
    frame();
    EXPECT_EQ(pixel(5, 5), rgb(255, 255, 0)) << "pushed";
    EXPECT_EQ(pixel(30, 10), rgb(0, 255, 0)) << "the mark keeps its colour";
    _gui->mouseButtonEvent(zuMouse::BUTTON_LEFT, false);
    frame();
    EXPECT_EQ(pixel(5, 5), rgb(0, 0, 255));
    EXPECT_EQ(_action->runs, 1);
    _button->setEnabled(false);
    frame();
    EXPECT_EQ(pixel(5, 5), rgb(128, 128, 128)) << "the disabled colour";
}

} // namespace
