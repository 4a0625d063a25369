// Navigation driven by synthetic input through the viewer's event dispatcher: mouse drags and the
// wheel, keys, the game controller's modes and sticks, the alternative controls, and a click that
// selects.
#include "tools/zuview/tests/scene/fixtures/zuSceneTest.h"

#include <gtest/gtest.h>

using namespace zuSceneTest;

namespace {

constexpr float kPi = 3.14159265358979f;

class SceneNavigation : public zuSceneViewTest {
protected:
    void start(const std::string& settings = "") {
        open(settings);
        _left = quad(-1, -1, 1, 1, kRed);
        _right = quad(2, -1, 4, 1, kGreen);
        addScene(group({_left, _right}));
        lookFromFront();
        frame();
    }
    zuWindow* window() { return core->getWindow(); }
    void events(std::initializer_list<zuInputEvent> list) {
        for (const zuInputEvent& e : list) window()->injectEvent(e);
        core->handleEvents();
    }
    void key(zuKey::KEY_VALUES k) { events({zuInputEvent::key(k, true), zuInputEvent::key(k, false)}); }
    // A drag with `button` from the middle of the window by (dx, dy) pixels.
    void drag(zuMouse::MOUSE_BUTTON button, int dx, int dy) {
        events({zuInputEvent::mouseMotion(32, 32), zuInputEvent::mouseButton(button, true, 32, 32),
                zuInputEvent::mouseMotion(32 + dx, 32 + dy),
                zuInputEvent::mouseButton(button, false, 32 + dx, 32 + dy)});
    }
    zuController* controller() {
        if (!_controller) {
            _controller = zuCreate<zuController>();
            core->getDispatcher()->getControllerManager()->connectController(_controller);
            core->handleEvents();
        }
        return _controller;
    }
    void controllerEvents(std::initializer_list<zuInputEvent> list) {
        for (const zuInputEvent& e : list) core->getDispatcher()->getControllerManager()->injectEvent(e);
        core->handleEvents();
    }
    void shoulder(zuController::BUTTONS b) {
        controllerEvents({zuInputEvent::controllerButton(controller(), b, true),
                          zuInputEvent::controllerButton(controller(), b, false)});
    }
    // Frames of a quarter of a second each (the most one frame moves the camera by).
    void hold(float seconds) {
        for (; seconds > 0; seconds -= 0.25f) navigator()->update(seconds < 0.25f ? seconds : 0.25f);
    }
    // The colour along the middle row, that share of the width from the left.
    uint32_t row(float share) { return pixel(int(64 * share), 32) & 0xFFFFFF; }
    void TearDown() override {
        _controller = nullptr;
        _left = _right = nullptr;
        zuSceneViewTest::TearDown();
    }
    zuSmartPointer<zuController> _controller;
    zuSmartPointer<zuGeometry> _left, _right;
};

TEST_F(SceneNavigation, MouseDragsOrbitPanAndZoom) {
    start();
    const zuVec3f center = navigator()->getCenter(), eye = navigator()->getEye();
    // A quarter of the window's width to the right turns the view by 90 degrees about the centre.
    drag(zuMouse::BUTTON_LEFT, 16, 0);
    EXPECT_NEAR(navigator()->getYaw(), -kPi / 2, 1e-4f);
    EXPECT_TRUE(navigator()->getCenter().almostEqual(center, 1e-4f));
    EXPECT_NEAR(navigator()->getDistance(), 5, 1e-4f);
    EXPECT_TRUE(navigator()->getEye().almostEqual(zuVec3f(-5, 0, 0), 1e-4f)); // now left of the centre
    // Dragging up tilts it, the eye going down.
    drag(zuMouse::BUTTON_LEFT, 0, -8);
    EXPECT_NEAR(navigator()->getPitch(), kPi / 4, 1e-4f);
    EXPECT_LT(navigator()->getEye().y, 0);
    navigator()->lookAt(zuVec3f(0, 0, 0), 5, 0, 0);
    // Middle: the scene follows the mouse, so the eye moves the other way, by what the view spans
    // at the centre's distance (half the view's 10 units for half the window).
    drag(zuMouse::BUTTON_MIDDLE, 16, 0);
    EXPECT_TRUE(navigator()->getEye().almostEqual(eye - zuVec3f(2.5f, 0, 0), 1e-4f))
        << navigator()->getEye().x;
    // Right: up zooms in.
    navigator()->lookAt(zuVec3f(0, 0, 0), 5, 0, 0);
    drag(zuMouse::BUTTON_RIGHT, 0, -16);
    EXPECT_NEAR(navigator()->getDistance(), 5 * std::exp(-1.0f), 1e-4f);
    EXPECT_TRUE(navigator()->getCenter().almostEqual(zuVec3f(0, 0, 0), 1e-4f));
    // The wheel zooms by steps.
    navigator()->lookAt(zuVec3f(0, 0, 0), 5, 0, 0);
    events({zuInputEvent::mouseButton(zuMouse::BUTTON_WHEEL_UP, true, 32, 32),
            zuInputEvent::mouseButton(zuMouse::BUTTON_WHEEL_UP, false, 32, 32)});
    EXPECT_NEAR(navigator()->getDistance(), 4.5f, 1e-4f);
    events({zuInputEvent::mouseButton(zuMouse::BUTTON_WHEEL_DOWN, true, 32, 32),
            zuInputEvent::mouseButton(zuMouse::BUTTON_WHEEL_DOWN, false, 32, 32)});
    EXPECT_NEAR(navigator()->getDistance(), 5, 1e-4f);
    // What the camera sees follows: after panning right by 3 units the green quad is in the middle.
    navigator()->lookAt(zuVec3f(0, 0, 0), 5, 0, 0);
    frame();
    EXPECT_EQ(pixel(32, 32), red);
    drag(zuMouse::BUTTON_MIDDLE, -19, 0); // 19 / 32 of 5 units: about 3
    frame();
    EXPECT_EQ(pixel(32, 32), green);
}

TEST_F(SceneNavigation, AClickSelectsAndTheAlternativeControlsNeedAlt) {
    struct Case {
        bool maya, alt;
        bool orbits;
    } cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "maya " << c.maya << ", alt " << c.alt);
        start(c.maya ? "enableMayaControls = on\n" : "");
        if (c.alt) events({zuInputEvent::key(zuKey::KEY_LEFT_ALT, true)});
        drag(zuMouse::BUTTON_LEFT, 16, 0);
        EXPECT_NEAR(navigator()->getYaw(), c.orbits ? -kPi / 2 : 0, 1e-4f);
        if (c.alt) events({zuInputEvent::key(zuKey::KEY_LEFT_ALT, false)});
        // A click without a drag selects what is under it (the green quad, right of the red one).
        navigator()->lookAt(zuVec3f(0, 0, 0), 5, 0, 0);
        frame();
        events({zuInputEvent::mouseMotion(51, 32),
                zuInputEvent::mouseButton(zuMouse::BUTTON_LEFT, true, 51, 32),
                zuInputEvent::mouseButton(zuMouse::BUTTON_LEFT, false, 51, 32)});
        frame();
        EXPECT_EQ(renderer()->getSelected(), _right.get());
        key(zuKey::KEY_ESCAPE);
        EXPECT_EQ(renderer()->getSelected(), nullptr);
        TearDown();
    }
}

TEST_F(SceneNavigation, KeysToggleTheDisplaysAndMoveTheCamera) {
    start();
    auto& s = renderer()->getSettings();
    struct Toggle {
        zuKey::KEY_VALUES key;
        bool* setting;
    } toggles[] = {{zuKey::KEY_W, &s.wireframeMode}, {zuKey::KEY_C, &s.backFaceCullingMode},
                   {zuKey::KEY_B, &s.showBBox},      {zuKey::KEY_N, &s.showNormals},
                   {zuKey::KEY_L, &s.useHeadLight},  {zuKey::KEY_K, &s.useSceneLights}};
    for (const Toggle& t : toggles) {
        bool before = *t.setting;
        key(t.key);
        EXPECT_EQ(*t.setting, !before) << t.key;
        key(t.key);
        EXPECT_EQ(*t.setting, before) << t.key;
    }
    // The lights' keys take the lights out of their automatic choice.
    EXPECT_FALSE(s.autoHeadLight);
    EXPECT_FALSE(s.autoSceneLights);

    // Held arrows orbit (turning 90 degrees a second); in fly mode they turn and move.
    events({zuInputEvent::key(zuKey::KEY_LEFT, true)});
    hold(1);
    EXPECT_NEAR(navigator()->getYaw(), kPi / 2, 1e-4f);
    EXPECT_TRUE(navigator()->getCenter().almostEqual(zuVec3f(0, 0, 0), 1e-4f));
    events({zuInputEvent::key(zuKey::KEY_LEFT, false)});
    key(zuKey::KEY_F);
    EXPECT_EQ(navigator()->getMode(), zuSceneNavigator::kFly);
    navigator()->lookAt(zuVec3f(0, 0, 0), 5, 0, 0);
    events({zuInputEvent::key(zuKey::KEY_UP, true)});
    hold(1); // half the scene's radius a second
    events({zuInputEvent::key(zuKey::KEY_UP, false)});
    hold(1);
    EXPECT_NEAR(navigator()->getEye().z, 5 - 0.5f * navigator()->getSceneSize(), 1e-3f);
    // Reset: the whole world in view again.
    key(zuKey::KEY_R);
    frame();
    EXPECT_EQ(row(0.25f), red & 0xFFFFFF);
    EXPECT_EQ(row(0.75f), green & 0xFFFFFF);
}

TEST_F(SceneNavigation, TheControllerCyclesOrPicksItsModesAndItsSticksMove) {
    struct Case {
        bool cycle;
        zuController::BUTTONS press;
        int modeAfter, modeAfterSecond;
    } cases[] = {
        {true, zuController::BUTTON_LEFT_SHOULDER, zuSceneNavigator::kFly, zuSceneNavigator::kOrbit},
        {true, zuController::BUTTON_RIGHT_SHOULDER, zuSceneNavigator::kOrbit, zuSceneNavigator::kOrbit},
        {false, zuController::BUTTON_RIGHT_SHOULDER, zuSceneNavigator::kFly, zuSceneNavigator::kFly},
        {false, zuController::BUTTON_LEFT_SHOULDER, zuSceneNavigator::kOrbit, zuSceneNavigator::kOrbit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cycle " << c.cycle << ", button " << c.press);
        start(c.cycle ? "" : "oneButtonCycleOperationMode = off\n");
        shoulder(c.press);
        EXPECT_EQ(navigator()->getMode(), c.modeAfter);
        shoulder(c.press);
        EXPECT_EQ(navigator()->getMode(), c.modeAfterSecond);
        TearDown();
    }
    start();
    // Rotate mode: the left stick orbits, held for a second at full tilt: 90 degrees.
    controllerEvents({zuInputEvent::controllerStick(controller(), 0, 1, 0)});
    hold(1);
    EXPECT_NEAR(navigator()->getYaw(), -kPi / 2, 1e-4f);
    // A stick near rest does nothing.
    controllerEvents({zuInputEvent::controllerStick(controller(), 0, 0.1f, 0.1f)});
    hold(1);
    EXPECT_NEAR(navigator()->getYaw(), -kPi / 2, 1e-4f);
    // Fly mode: the left stick moves along the view.
    shoulder(zuController::BUTTON_LEFT_SHOULDER);
    navigator()->lookAt(zuVec3f(0, 0, 0), 5, 0, 0);
    controllerEvents({zuInputEvent::controllerStick(controller(), 0, 0, 1)});
    hold(0.5f);
    controllerEvents({zuInputEvent::controllerStick(controller(), 0, 0, 0)});
    EXPECT_LT(navigator()->getEye().z, 5);
    EXPECT_NEAR(navigator()->getEye().x, 0, 1e-4f);
    // Start puts the view back.
    controllerEvents({zuInputEvent::controllerButton(controller(), zuController::BUTTON_START, true)});
    frame();
    EXPECT_EQ(row(0.25f), red & 0xFFFFFF);
    EXPECT_EQ(row(0.75f), green & 0xFFFFFF);
}

} // namespace
