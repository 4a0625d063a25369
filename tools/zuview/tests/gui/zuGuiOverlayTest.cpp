// The viewer's GUI overlay, offscreen over scenes: what the panel lists, its switches and cameras
// worked with the mouse, keys and a game controller through the viewer's own input, and what they
// change in the scene renderer and in the picture.
#include "foundation/sg/zuCamera.h"
#include "foundation/sg/zuGraphPath.h"
#include "panelkit/elements/zuDefaultAspect.h"
#include "tools/zuview/plugins/gui/zuGuiOverlayPlugin.h"
#include "tools/zuview/tests/scene/fixtures/zuSceneTest.h"

#include <gtest/gtest.h>

#include <regex>

#include "foundation/gfx/tests/fixtures/zuHeapWatch.h"

using namespace Tovi::Gui;
using namespace zuSceneTest;
using Tovi::Lookout::zuLookoutCore;

namespace {

constexpr int kWidth = 480, kHeight = 480;

class Overlay : public zuSceneViewTest {
protected:
    void SetUp() override {
        zuSceneViewTest::SetUp();
        zuGuiOverlayPlugin_arkRegister();
    }
    // The viewer with the overlay, and the scene renderer unless told otherwise, in a window of
    // kWidth x kHeight; `settings` as zuSceneViewTest::open takes them. The overlay registers
    // first unless `sceneRendererFirst`: it finds the scene renderer whenever that comes, and its
    // receivers go before the scene navigator either way.
    void openViewer(const std::string& settings = "", bool withSceneRenderer = true,
                    bool sceneRendererFirst = false) {
        if (!zuEglSurface::isAvailable()) GTEST_SKIP() << "no offscreen OpenGL device here";
        std::string text = "[LOOKOUT]\nreportVideoFormat = off\nhorizontalFieldOfView = 90\nwidth = " +
                           std::to_string(kWidth) + "\nheight = " + std::to_string(kHeight) + "\n" + settings;
        zuRegistryRestore::set(text.c_str());
        core = zuCreate<zuLookoutCore>();
        gui = zuCreate<zuGuiOverlayPlugin>();
        if (withSceneRenderer) plugin = zuCreate<zuSceneRendererPlugin>();
        if (plugin && sceneRendererFirst) core->registerPlugin(plugin);
        core->registerPlugin(gui);
        if (plugin && !sceneRendererFirst) core->registerPlugin(plugin);
        ASSERT_TRUE(core->initializeDrawing());
        _context = core->getVisualContext();
        core->begin();
    }
    void TearDown() override {
        gui = nullptr;
        zuSceneViewTest::TearDown();
    }
    zuGuiOverlay* overlay() const { return gui->getOverlay(); }
    // Input as the window reports it, then the input half of a frame and the frame.
    void inject(const zuInputEvent& e) { core->getWindow()->injectEvent(e); }
    void step() {
        core->handleEvents();
        core->drawFrame();
    }
    void key(zuKey::KEY_VALUES k) {
        inject(zuInputEvent::key(k, true));
        inject(zuInputEvent::key(k, false));
        step();
    }
    void pad(zuController::BUTTONS b) {
        zuControllerManager* pads = core->getDispatcher()->getControllerManager();
        if (!_pad) {
            _pad = zuCreate<zuController>();
            pads->connectController(_pad);
        }
        pads->injectEvent(zuInputEvent::controllerButton(_pad, b, true));
        pads->injectEvent(zuInputEvent::controllerButton(_pad, b, false));
        step();
    }
    // Where a panel component is, in window pixels: its middle.
    void middleOf(const zuGuiComponent* c, int& x, int& y) { pointIn(c, 0.5f, 0.5f, x, y); }
    // A point inside a component, `fx` and `fy` of the way across it.
    void pointIn(const zuGuiComponent* c, float fx, float fy, int& x, int& y) {
        zuSmartPointer<zuGraphPath> path = zuCreate<zuGraphPath>();
        ASSERT_TRUE(path->configure(overlay()->getGuiSystem()->getRoot(), c->getNode()));
        const zuVec3f at = path->getInclusiveMatrix().getTranslation();
        x = int(at.x + c->getSize().x * fx);
        y = int(at.y + c->getSize().y * fy);
    }
    void click(const zuGuiComponent* c) {
        int x = 0, y = 0;
        middleOf(c, x, y);
        inject(zuInputEvent::mouseMotion(x, y));
        inject(zuInputEvent::mouseButton(zuMouse::BUTTON_LEFT, true, x, y));
        inject(zuInputEvent::mouseButton(zuMouse::BUTTON_LEFT, false, x, y));
        step();
    }
    // The label component of statistics line i.
    zuGuiComponent* statisticLabel(int i) { return overlay()->getStatisticLabel(i); }
    // The frame against a reference image (tolerance: 8 levels a channel, 1 % of the pixels),
    // leaving out what the components given cover.
    void expectMatchesReferenceBesides(const std::vector<zuGuiComponent*>& skipped, const char* name) {
        zuSmartPointer<zuImage> frame = readBack();
        struct Box {
            int x0, y0, x1, y1;
        };
        std::vector<Box> boxes;
        for (zuGuiComponent* c : skipped) {
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            pointIn(c, 0, 0, x0, y0);
            pointIn(c, 1, 1, x1, y1);
            boxes.push_back({x0, y0, x1, y1});
        }
        for (int y = 0; y < frame->getHeight(); ++y)
            for (int x = 0; x < frame->getWidth(); ++x)
                for (const Box& b : boxes)
                    if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1) {
                        uint8_t* p =
                            frame->getPixels() + (size_t(y) * size_t(frame->getWidth()) + size_t(x)) * 4;
                        p[0] = p[1] = p[2] = 0;
                        p[3] = 255;
                    }
        const std::string path = std::string(ZU_GUI_TEST_FIXTURES) + "/" + name;
        if (std::getenv("ZU_UPDATE_REFERENCES")) {
            ASSERT_TRUE(frame->save(path.c_str()));
            std::printf("wrote reference %s\n", path.c_str());
            return;
        }
        zuSmartPointer<zuImage> reference = zuCreate<zuImage>();
        ASSERT_TRUE(reference->load(path.c_str())) << path;
        ASSERT_EQ(reference->getWidth(), frame->getWidth());
        ASSERT_EQ(reference->getHeight(), frame->getHeight());
        reference->convert(zuImage::FORMAT_RGBA8);
        int misses = 0;
        for (int y = 0; y < frame->getHeight(); ++y)
            for (int x = 0; x < frame->getWidth(); ++x)
                if (!near(frame->getPixelRGBA(x, y), reference->getPixelRGBA(x, y), 8)) ++misses;
        EXPECT_LE(misses, frame->getWidth() * frame->getHeight() / 100) << name;
    }
    bool switchOn(zuGuiOverlay::SETTING s) const {
        return zuCast<zuOnOffModel>(overlay()->getSwitch(s)->getModel())->getValue();
    }
    const Tovi::Lookout::zuViewerSettings& settings() const { return renderer()->getSettings(); }

    zuSmartPointer<zuGuiOverlayPlugin> gui;
    zuSmartPointer<zuController> _pad;
};

// A camera `x` units right of the standard camera's place, named `name`, looking down -z.
zuSmartPointer<zuNode> camera(const char* name, float x) {
    zuSmartPointer<zuCamera> c = zuCreate<zuCamera>(zuGetMemoryPool("Node"));
    c->setName(name);
    c->setHorizontalFieldOfView(90);
    c->setZNear(1);
    c->setZFar(100);
    return transform(translation(x, 0, 5), c);
}

TEST_F(Overlay, WithoutTheSceneRendererThePanelShowsStatisticsOnly) {
    openViewer("", false);
    step();
    EXPECT_EQ(overlay()->getSceneRenderer(), nullptr);
    EXPECT_EQ(overlay()->getStatisticLineCount(), 2);
    EXPECT_EQ(overlay()->getSceneLineCount(), 0);
    EXPECT_EQ(overlay()->getSwitch(zuGuiOverlay::kWireframe), nullptr);
    EXPECT_EQ(overlay()->getCameraList(), nullptr);
    EXPECT_TRUE(std::regex_match(overlay()->getStatisticLine(0),
                                 std::regex("fps *[0-9]+\\.[0-9], frame *[0-9]+\\.[0-9]{2} ms")))
        << overlay()->getStatisticLine(0);
    EXPECT_TRUE(std::regex_match(overlay()->getStatisticLine(1),
                                 std::regex("traverse *[0-9]+\\.[0-9]{2} ms, draw *[0-9]+\\.[0-9]{2} ms")))
        << overlay()->getStatisticLine(1);
    // The display keys are not the overlay's to take; H is.
    EXPECT_FALSE(overlay()->getHotKeys()->keyEvent(zuKey::KEY_W, true));
    EXPECT_TRUE(overlay()->isShown());
    key(zuKey::KEY_H);
    EXPECT_FALSE(overlay()->isShown());
}

TEST_F(Overlay, ThePanelListsTheScenesWithTheirNodeAndTriangleCounts) {
    openViewer();
    // A group of two quads (two triangles each) shared by two transforms: 5 distinct nodes.
    zuSmartPointer<zuGroup> shared = group({quad(-1, -1, 0, 0, kRed), quad(0, 0, 1, 1, kGreen)});
    addScene(group({transform(translation(-2, 0), shared), transform(translation(2, 0), shared)}), "twins");
    step();
    ASSERT_EQ(overlay()->getSceneLineCount(), 1);
    EXPECT_STREQ(overlay()->getSceneLine(0), "twins: 6 nodes, 4 triangles");
    EXPECT_EQ(overlay()->getStatisticLineCount(), 3);
    step();
    EXPECT_TRUE(std::regex_match(overlay()->getStatisticLine(2), std::regex("triangles +8, draw calls +4")))
        << overlay()->getStatisticLine(2);
    // A scene that comes later joins the list.
    addScene(quad(-1, -1, 1, 1, kBlue), "");
    step();
    ASSERT_EQ(overlay()->getSceneLineCount(), 2);
    EXPECT_STREQ(overlay()->getSceneLine(1), "scene: 1 node, 2 triangles");
}

TEST_F(Overlay, SwitchesAndHotKeysTurnTheDisplaySettingsOver) {
    openViewer("", true, true);
    addScene(quad(-1, -1, 1, 1, kRed));
    step();
    using S = Tovi::Lookout::zuViewerSettings;
    struct Case {
        zuGuiOverlay::SETTING setting;
        bool S::*value;
        bool S::*automatic;
    } cases[] = {
        {zuGuiOverlay::kWireframe, &S::wireframeMode, nullptr},
        {zuGuiOverlay::kCulling, &S::backFaceCullingMode, nullptr},
        {zuGuiOverlay::kAlphaTest, &S::alphaTest, nullptr},
        {zuGuiOverlay::kBoundingBoxes, &S::showBBox, nullptr},
        {zuGuiOverlay::kNormals, &S::showNormals, nullptr},
        {zuGuiOverlay::kHeadLight, &S::useHeadLight, &S::autoHeadLight},
        {zuGuiOverlay::kSceneLights, &S::useSceneLights, &S::autoSceneLights},
    };
    for (const Case& c : cases) {
        const zuGuiOverlay::SettingInfo& info = zuGuiOverlay::getSettingInfo(c.setting);
        SCOPED_TRACE(info.label);
        const bool before = switchOn(c.setting);
        click(overlay()->getSwitch(c.setting));
        EXPECT_EQ(switchOn(c.setting), !before);
        EXPECT_EQ(settings().*c.value, !before);
        if (c.automatic) {
            EXPECT_FALSE(settings().*c.automatic) << "switching it ends the automatic choice";
        }
        // The hot key turns it back; the navigator behind does not turn it again.
        key(info.key);
        EXPECT_EQ(settings().*c.value, before);
        EXPECT_EQ(switchOn(c.setting), before);
        // A change made elsewhere shows on the switch at the next frame.
        renderer()->getSettings().*c.value = !before;
        step();
        EXPECT_EQ(switchOn(c.setting), !before);
        EXPECT_EQ(settings().*c.value, !before);
    }
    // The lights the renderer chooses by itself show as it chooses them: the head light is on for a
    // scene without lights when automatic.
    renderer()->getSettings().autoHeadLight = true;
    renderer()->getSettings().useHeadLight = false;
    step();
    EXPECT_TRUE(switchOn(zuGuiOverlay::kHeadLight));
    EXPECT_TRUE(renderer()->getSettings().autoHeadLight) << "showing it does not end the automatic choice";
    step();
    EXPECT_TRUE(renderer()->isHeadLightOn());
}

TEST_F(Overlay, TheCameraListLooksThroughTheChosenCamera) {
    openViewer();
    std::vector<zuSmartPointer<zuNode>> cameras;
    zuSmartPointer<zuGroup> scene = group({quad(-1, -1, 1, 1, kRed)});
    const char* names[] = {"left", "right", "", "far", "near", "high", "low"};
    for (int i = 0; i < 7; ++i) scene->appendChild(camera(names[i], float(i) - 3));
    zuSmartPointer<zuSceneInfo> info = addScene(scene);
    info->updateCameraList();
    step();
    zuScrollListComponentModel* list = overlay()->getCameraList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 8) << "the free view and seven cameras";
    EXPECT_EQ(list->getChildCount(), 7) << "five items between the arrows";
    EXPECT_EQ(renderer()->getSceneCameraIndex(), 0) << "the first camera, as the viewer starts";
    EXPECT_EQ(overlay()->getCameraGroup()->getSelected(), 1);
    auto textOf = [&](int item) {
        const zuDefaultAspect* a = zuCast<zuDefaultAspect>(list->getItem(item)->getAspect());
        return std::string(
            static_cast<const zuTextElement*>(a->getElement(2)->getGeometryElement())->getText());
    };
    EXPECT_EQ(textOf(0), "Free view  0");
    EXPECT_EQ(textOf(2), "right  2");
    EXPECT_EQ(textOf(3), "Camera 3  3") << "a camera without a name";

    // A click on an item looks through its camera.
    click(list->getItem(2));
    EXPECT_EQ(renderer()->getSceneCameraIndex(), 1);
    zuMatrix44f expected;
    ASSERT_TRUE(zuCamera::getViewMatrix(renderer()->getSceneCameraPath(1), expected));
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(renderer()->getViewMatrix().m[i], expected.m[i], 1e-5f) << i;
    // Digits choose too, and the list scrolls to show what is chosen.
    key(zuKey::KEY_7);
    EXPECT_EQ(renderer()->getSceneCameraIndex(), 6);
    EXPECT_EQ(overlay()->getCameraGroup()->getSelected(), 7);
    EXPECT_EQ(list->getDisplayFirst(), 3);
    key(zuKey::KEY_0);
    EXPECT_FALSE(renderer()->isLookingThroughSceneCamera());
    // The down arrow scrolls; the view moved by the user leaves the camera, and the list says so.
    key(zuKey::KEY_4);
    EXPECT_EQ(renderer()->getSceneCameraIndex(), 3);
    navigator()->orbit(0.2f, 0);
    step();
    step();
    EXPECT_EQ(renderer()->getSceneCameraIndex(), -1);
    EXPECT_EQ(overlay()->getCameraGroup()->getSelected(), 0);
    // Keys past the last camera choose nothing; nor does the renderer look through a camera that
    // is not there.
    key(zuKey::KEY_9);
    EXPECT_EQ(overlay()->getCameraGroup()->getSelected(), 0);
    EXPECT_FALSE(renderer()->lookThroughSceneCamera(7));
    EXPECT_EQ(renderer()->getSceneCameraIndex(), -1);
}

TEST_F(Overlay, KeysAndTheControllerWorkThePanelOnceEntered) {
    openViewer();
    addScene(quad(-1, -1, 1, 1, kRed));
    step();
    zuGuiOverlaySystem* system = overlay()->getGuiSystem();
    // Not entered: the arrows and enter are left to the navigator.
    const float pitch = navigator()->getPitch();
    inject(zuInputEvent::key(zuKey::KEY_DOWN, true));
    step();
    step();
    inject(zuInputEvent::key(zuKey::KEY_DOWN, false));
    step();
    EXPECT_NE(navigator()->getPitch(), pitch) << "the down arrow turned the view";
    EXPECT_FALSE(system->keyEvent(zuKey::KEY_DOWN, true));
    EXPECT_FALSE(system->keyEvent(zuKey::KEY_ENTER, true));
    // Tab enters at the first switch, down moves, enter switches, escape leaves.
    key(zuKey::KEY_TAB);
    EXPECT_TRUE(system->isEntered());
    EXPECT_EQ(system->getFocusedComponent(), overlay()->getSwitch(zuGuiOverlay::kWireframe));
    key(zuKey::KEY_DOWN);
    key(zuKey::KEY_TAB);
    EXPECT_EQ(system->getFocusedComponent(), overlay()->getSwitch(zuGuiOverlay::kAlphaTest));
    key(zuKey::KEY_UP);
    key(zuKey::KEY_ENTER);
    EXPECT_TRUE(settings().backFaceCullingMode);
    key(zuKey::KEY_SPACE);
    EXPECT_FALSE(settings().backFaceCullingMode);
    key(zuKey::KEY_ESCAPE);
    EXPECT_FALSE(system->isEntered());
    EXPECT_EQ(system->getFocusedComponent(), nullptr);

    // The controller: back enters, the pad moves, south presses, east leaves.
    pad(zuController::BUTTON_BACK);
    EXPECT_TRUE(system->isEntered());
    pad(zuController::BUTTON_DPAD_DOWN);
    pad(zuController::BUTTON_DPAD_DOWN);
    EXPECT_EQ(system->getFocusedComponent(), overlay()->getSwitch(zuGuiOverlay::kAlphaTest));
    pad(zuController::BUTTON_SOUTH);
    EXPECT_TRUE(settings().alphaTest);
    pad(zuController::BUTTON_EAST);
    EXPECT_FALSE(system->isEntered());
    // Tab walks through the whole panel and leaves it past its last item.
    int steps = 0;
    for (key(zuKey::KEY_TAB); system->isEntered() && steps < 100; key(zuKey::KEY_TAB)) ++steps;
    EXPECT_FALSE(system->isEntered());
    EXPECT_EQ(steps, zuGuiOverlay::kSettingCount + 1)
        << "the switches and the free view (the arrows are disabled: there is no camera to scroll to)";
}

TEST_F(Overlay, AClickOnThePanelStaysThereAndADragFromTheSceneEndsInIt) {
    openViewer();
    addScene(quad(-5, -5, 5, 5, kRed));
    lookFromFront();
    step();
    // A click on the panel's backing: not a pick of the scene behind it.
    int x = 0, y = 0;
    pointIn(overlay()->getPanel(), 0.5f, 0.01f, x, y);
    inject(zuInputEvent::mouseMotion(x, y));
    inject(zuInputEvent::mouseButton(zuMouse::BUTTON_LEFT, true, x, y));
    inject(zuInputEvent::mouseButton(zuMouse::BUTTON_LEFT, false, x, y));
    step();
    step();
    EXPECT_EQ(renderer()->getSelected(), nullptr);
    // A drag that starts on the scene turns the view, and ends where it is let go, over the panel.
    const float yaw = navigator()->getYaw();
    inject(zuInputEvent::mouseMotion(kWidth - 20, kHeight / 2));
    inject(zuInputEvent::mouseButton(zuMouse::BUTTON_LEFT, true, kWidth - 20, kHeight / 2));
    inject(zuInputEvent::mouseMotion(kWidth - 120, kHeight / 2));
    inject(zuInputEvent::mouseMotion(x, y));
    inject(zuInputEvent::mouseButton(zuMouse::BUTTON_LEFT, false, x, y));
    step();
    const float dragged = navigator()->getYaw();
    EXPECT_NE(dragged, yaw);
    inject(zuInputEvent::mouseMotion(kWidth - 20, kHeight - 20));
    step();
    EXPECT_EQ(navigator()->getYaw(), dragged) << "the drag ended: moving the mouse turns nothing";
}

TEST_F(Overlay, ThePanelHidesAndShowsAndTakesNothingWhileHidden) {
    openViewer("showUI = off\n");
    addScene(quad(-5, -5, 5, 5, kRed));
    lookFromFront();
    step();
    EXPECT_FALSE(overlay()->isShown());
    EXPECT_EQ(pixel(10, 10), red) << "nothing drawn over the scene";
    // Hidden, a click where a switch would be reaches the scene, not the switch.
    int x = 0, y = 0;
    middleOf(overlay()->getSwitch(zuGuiOverlay::kWireframe), x, y);
    inject(zuInputEvent::mouseMotion(x, y));
    inject(zuInputEvent::mouseButton(zuMouse::BUTTON_LEFT, true, x, y));
    inject(zuInputEvent::mouseButton(zuMouse::BUTTON_LEFT, false, x, y));
    step();
    step();
    EXPECT_FALSE(settings().wireframeMode);
    EXPECT_NE(renderer()->getSelected(), nullptr) << "the click picked the quad";
    // The hot keys still work, and the controller's north button shows the panel too.
    key(zuKey::KEY_W);
    EXPECT_TRUE(settings().wireframeMode);
    pad(zuController::BUTTON_NORTH);
    EXPECT_TRUE(overlay()->isShown());
    EXPECT_NE(pixel(10, 10), red);
    key(zuKey::KEY_H);
    EXPECT_FALSE(overlay()->isShown());
}

TEST_F(Overlay, AClickOnTheWireframeSwitchTurnsTheSceneToWireframe) {
    openViewer();
    // A red square filling most of the view, its right part clear of the panel at the top left.
    addScene(quad(-4, -4, 4, 4, kRed));
    lookFromFront();
    frame();
    const int cx = 400, cy = 240; // inside the square, outside the panel
    ASSERT_EQ(pixel(cx, cy), red);
    zuGuiComponent* wireframe = overlay()->getSwitch(zuGuiOverlay::kWireframe);
    int x = 0, y = 0;
    pointIn(wireframe, 0.95f, 0.5f, x, y); // past the switch's words
    const uint32_t switchBefore = pixel(x, y);
    // The click comes through the window and the viewer's dispatcher; the core's own timing is
    // left out, so that the statistics lines stay as they were.
    int mx = 0, my = 0;
    middleOf(wireframe, mx, my);
    inject(zuInputEvent::mouseMotion(mx, my));
    inject(zuInputEvent::mouseButton(zuMouse::BUTTON_LEFT, true, mx, my));
    inject(zuInputEvent::mouseButton(zuMouse::BUTTON_LEFT, false, mx, my));
    core->getDispatcher()->handleEvents();
    frame();
    EXPECT_TRUE(settings().wireframeMode);
    EXPECT_EQ(pixel(cx, cy), background) << "only the square's edges are drawn";
    // Its right edge, x = 4, still shows.
    const int edge = int((4.0f / 5 + 1) * kWidth / 2);
    bool edgeDrawn = false;
    for (int dx = -2; dx <= 2; ++dx) edgeDrawn = edgeDrawn || pixel(edge + dx, cy) == red;
    EXPECT_TRUE(edgeDrawn);
    EXPECT_NE(pixel(x, y), switchBefore) << "the switch shows its focus";
    // The whole picture: the scene in wireframe under the panel, the wireframe switch on and
    // focused. The statistics lines hold times of this run: they are left out.
    std::vector<zuGuiComponent*> skipped;
    for (int i = 0; i < overlay()->getStatisticLineCount(); ++i) skipped.push_back(statisticLabel(i));
    expectMatchesReferenceBesides(skipped, "wireframeUnderPanel.png");
}

TEST_F(Overlay, ACoreReleasedWithThePlugInsStillRegisteredTakesTheOverlayWithIt) {
    openViewer();
    addScene(quad(-1, -1, 1, 1, kRed));
    step();
    zuSmartPointer<zuGuiOverlaySystem> system = overlay()->getGuiSystem();
    zuSmartPointer<Tovi::Gui::zuHotKeyEventReceiver> keys = overlay()->getHotKeys();
    core->end();
    core->terminateDrawing();
    _context = nullptr;
    gui = nullptr;
    plugin = nullptr;
    core = nullptr;
    // What is left of it takes input without acting on anything gone.
    EXPECT_FALSE(keys->keyEvent(zuKey::KEY_H, true));
    EXPECT_FALSE(keys->keyEvent(zuKey::KEY_W, true));
    EXPECT_FALSE(system->keyEvent(zuKey::KEY_TAB, true));
}

TEST_F(Overlay, AFrameWithNothingNewAllocatesNothing) {
    openViewer();
    zuSmartPointer<zuGroup> scene = group({quad(-1, -1, 1, 1, kRed), camera("cam", 1)});
    addScene(scene)->updateCameraList();
    for (int i = 0; i < 5; ++i) frame();
    zuHeapWatch::Counts heap = zuHeapWatch::during([&] {
        for (int i = 0; i < 50; ++i) frame();
    });
    if (!zuHeapWatch::available()) GTEST_SKIP() << "no heap watch in this build";
    EXPECT_EQ(heap.ours, 0) << "heap allocations in 50 frames (besides " << heap.driver << " in the driver)";
}

} // namespace
