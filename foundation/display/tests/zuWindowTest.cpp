/*
 * Drives windows and controllers with injected events and checks what an interface manager hears
 * of them. An event put on a producer with injectEvent waits there until the manager's
 * handleEvents runs, which updates the window, mouse or controller and then calls the manager's
 * callbacks. RecordingManager turns those callbacks into strings, so that a test can compare a
 * whole sequence at once. The Window fixture opens a 200x100 window and attaches it to such a
 * manager, and Controllers adds a controller manager to the same setup. Key mapping and the choice
 * of window class are tested without a fixture.
 */
#include "foundation/core/zuCore.h"
#include "foundation/core/zuReport.h"
#include "foundation/display/zuControllerManager.h"
#include "foundation/display/zuDisplay.h"
#include "foundation/display/zuInterfaceManager.h"
#include "foundation/display/zuOffscreenWindow.h"
#include "foundation/display/zuSdlWindow.h"
#include "foundation/gfx/zuGfx.h"
#include "foundation/gfx/zuImage.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <iterator>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// An interface manager that writes down every callback.
#define ZU_FIELDS_RecordingManager(F)
// Tests compare the logged strings word for word, so a change of format here has to be made in
// their expectations too.
class RecordingManager : public zuInterfaceManager {
    ZU_DECLARE_CLASS(RecordingManager, zuInterfaceManager)
public:
    std::vector<std::string> log;
    // A plain pointer that does not keep the window alive; it serves only for comparison.
    zuWindow* lastWindow = nullptr;
    // When false, a close is logged but goes no further, so the window stays open; when true it
    // reaches the base class, which closes the window.
    bool closeFallsThrough = true;
    // Makes the first key press empty the producer list from inside a callback, while events are
    // still being delivered.
    bool dropProducersOnKey = false;
    // If set, this manager is asked for the controller's index during the disconnection callback;
    // null turns the question off.
    zuControllerManager* watched = nullptr;
    // Starts at -2 because -1 is what getControllerIndex gives for a controller that is not
    // listed, so a callback that never came cannot pass for that answer.
    int indexAtDisconnection = -2;
    std::vector<std::pair<float, float>> normalized; // mouse position at each motion

    void note(zuWindow* w, std::string s) {
        lastWindow = w;
        log.push_back(std::move(s));
    }
    void mouseMotion(zuWindow* w, zuMouse* m) override {
        // The position is read from the mouse and not from the event, so the log also shows that
        // the mouse was updated before the callback.
        note(w, "motion " + std::to_string(m->getX()) + "," + std::to_string(m->getY()));
        normalized.emplace_back(m->getNormalizedX(), m->getNormalizedY());
    }
    void mouseButtonDown(zuWindow* w, zuMouse*, zuMouse::MOUSE_BUTTON b) override {
        // The button is logged as its enum number: BUTTON_RIGHT gives "mouse down 2".
        note(w, "mouse down " + std::to_string(b));
    }
    void mouseButtonUp(zuWindow* w, zuMouse*, zuMouse::MOUSE_BUTTON b) override {
        note(w, "mouse up " + std::to_string(b));
    }
    void windowMove(zuWindow* w, int x, int y) override {
        note(w, "move " + std::to_string(x) + "," + std::to_string(y));
    }
    void windowResize(zuWindow* w, int x, int y) override {
        note(w, "resize " + std::to_string(x) + "x" + std::to_string(y));
    }
    void windowClose(zuWindow* w) override {
        note(w, "close");
        if (closeFallsThrough) zuInterfaceManager::windowClose(w);
    }
    void controllerJoystickMotion(zuWindow* w, zuController* c, unsigned short s, float x, float y) override {
        // std::to_string writes a float with six decimals, so 0.25 appears as "0.250000".
        note(w, "stick " + name(c) + " " + std::to_string(s) + " " + std::to_string(x) + " " +
                    std::to_string(y));
    }
    void controllerButtonDown(zuWindow* w, zuController* c, zuController::BUTTONS b) override {
        note(w, "button down " + name(c) + " " + std::to_string(b));
    }
    void controllerButtonUp(zuWindow* w, zuController* c, zuController::BUTTONS b) override {
        note(w, "button up " + name(c) + " " + std::to_string(b));
    }
    void controllerButtonPressure(zuWindow* w, zuController* c, zuController::BUTTONS b, float p) override {
        note(w, "pressure " + name(c) + " " + std::to_string(b) + " " + std::to_string(p));
    }
    void controllerConnection(zuWindow* w, zuController* c) override { note(w, "connect " + name(c)); }
    void controllerDisconnection(zuWindow* w, zuController* c) override {
        note(w, "disconnect " + name(c));
        // Has to be asked inside the callback, because the controller is gone from the list once
        // handleEvents has returned.
        if (watched) indexAtDisconnection = watched->getControllerIndex(c);
    }
    void controllerSlider(zuWindow* w, zuController* c, unsigned short n, float v) override {
        note(w, "slider " + name(c) + " " + std::to_string(n) + " " + std::to_string(v));
    }
    void controllerPointOfView(zuWindow* w, zuController* c, unsigned short n, float v) override {
        note(w, "pov " + name(c) + " " + std::to_string(n) + " " + std::to_string(v));
    }
    void keyDown(zuWindow* w, zuKey::KEY_VALUES k) override {
        note(w, std::string("key down ") + zuKey::getName(k));
        if (dropProducersOnKey) removeAllEventProducers();
    }
    void keyUp(zuWindow* w, zuKey::KEY_VALUES k) override {
        note(w, std::string("key up ") + zuKey::getName(k));
    }

    static std::string name(zuController* c) { return c ? c->getName() : "?"; }
};
ZU_IMPLEMENT_CLASS(RecordingManager)

class Window : public ::testing::Test {
protected:
    // Runs before each test, so the register calls are repeated within one process. They come
    // before the first zuCreate, and the window is open before the manager gets it as a producer.
    void SetUp() override {
        zuCore_arkRegister();
        zuGfx_arkRegister();
        zuDisplay_arkRegister();
        RecordingManager::arkRegister();
        _window = zuCreate<zuWindow>();
        // The macro returns from this function only, so a derived SetUp has to check IsSkipped
        // before it uses _manager, which is still null here.
        if (!_window) GTEST_SKIP() << "no display and no offscreen device here";
        ASSERT_TRUE(_window->open("test", 200, 100));
        _manager = zuCreate<RecordingManager>();
        _manager->addEventProducer(_window);
        settle();
    }
    // Lets a real window system deliver what it sends on its own when a window appears, so that
    // the events a test injects are the only ones it sees.
    void settle() {
        // A window without device input gets nothing but injected events, so there is no need to
        // spend the 20 rounds of 10 ms.
        if (!_window->hasDeviceInput()) return;
        for (int i = 0; i < 20; ++i) {
            _manager->handleEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Drops whatever arrived during the wait; both lists are cleared so that index 0 is the
        // first injected event in each.
        _manager->log.clear();
        _manager->normalized.clear();
    }

    zuSmartPointer<zuWindow> _window;
    zuSmartPointer<RecordingManager> _manager;
};

// With ZU_DISPLAY unset or set to something else, only the open state and the title are checked.
TEST_F(Window, IsOfTheKindTheEnvironmentAsksFor) {
    const char* forced = std::getenv("ZU_DISPLAY");
    if (forced && std::string(forced) == "offscreen") {
        EXPECT_TRUE(_window->isOfExactType(zuOffscreenWindow::getClassMeta()));
        EXPECT_FALSE(_window->hasDeviceInput());
    }
    if (forced && std::string(forced) == "sdl") {
        EXPECT_TRUE(_window->isOfExactType(zuSdlWindow::getClassMeta()));
        EXPECT_TRUE(_window->hasDeviceInput());
    }
    EXPECT_TRUE(_window->isOpen());
    EXPECT_STREQ(_window->getTitle(), "test");
}

TEST_F(Window, DrawsIntoItsVisualContextAtItsSize) {
    zuVisualContext* context = _window->getVisualContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->getWidth(), 200);
    EXPECT_EQ(context->getHeight(), 100);
    ASSERT_TRUE(context->beginScene());
    context->setClearColor(zuVec4f(0, 1, 0, 1));
    context->clear(zuVisualContext::COLOR_BUFFER);
    zuSmartPointer<zuImage> image = zuCreate<zuImage>();
    ASSERT_TRUE(context->readPixels(image));
    // The clear colour's 0 to 1 range comes back as 0 to 255. Pixels (0,0) and (199,99) are
    // opposite corners, so a surface smaller than the window would show up.
    EXPECT_EQ(image->getPixelRGBA(0, 0), zuImage::packRGBA(0, 255, 0, 255));
    EXPECT_EQ(image->getPixelRGBA(199, 99), zuImage::packRGBA(0, 255, 0, 255));
    context->endScene();
}

// The expected values follow x' = 2x/width - 1 and y' = 1 - 2y/height, with y pointing up. For
// (50,75) in 200x100 that is 0.5 - 1 = -0.5 and 1 - 1.5 = -0.5.
TEST_F(Window, NormalisesTheMousePositionToTheWindow) {
    struct Case {
        int x, y;
        float nx, ny;
    } cases[] = {
        {0, 0, -1, 1}, {200, 100, 1, -1}, {100, 50, 0, 0}, {50, 75, -0.5f, -0.5f}, {150, 0, 0.5f, 1}};
    for (const Case& c : cases) _window->injectEvent(zuInputEvent::mouseMotion(c.x, c.y));
    // After a resize the same pixel is somewhere else.
    _window->injectEvent(zuInputEvent::windowResize(400, 100));
    // Queued behind the resize, so it is normalised with the new width: 2 * 100 / 400 - 1 = -0.5,
    // where the same x gave 0 before.
    _window->injectEvent(zuInputEvent::mouseMotion(100, 50));
    _manager->handleEvents();
    // The injected motions come first; a real window system may add its own after them.
    ASSERT_GE(_manager->normalized.size(), std::size(cases) + 1);
    // Only the injected motions are compared by index; the one after the resize sits right behind
    // them, at std::size(cases).
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_FLOAT_EQ(_manager->normalized[i].first, cases[i].nx) << cases[i].x << "," << cases[i].y;
        EXPECT_FLOAT_EQ(_manager->normalized[i].second, cases[i].ny) << cases[i].x << "," << cases[i].y;
    }
    EXPECT_FLOAT_EQ(_manager->normalized[std::size(cases)].first, -0.5f);
}

TEST_F(Window, DeliversQueuedEventsInOrderWithItsStateUpdated) {
    _window->injectEvent(zuInputEvent::key(zuKey::KEY_TAB, true));
    _window->injectEvent(zuInputEvent::mouseButton(zuMouse::BUTTON_RIGHT, true, 10, 20));
    _window->injectEvent(zuInputEvent::mouseButton(zuMouse::BUTTON_RIGHT, false, 11, 21));
    _window->injectEvent(zuInputEvent::key(zuKey::KEY_TAB, false));
    _window->injectEvent(zuInputEvent::windowMove(30, 40));
    _window->injectEvent(zuInputEvent::windowMove(30, 40));     // no move: no event
    _window->injectEvent(zuInputEvent::windowResize(200, 100)); // the current size: no event
    _window->injectEvent(zuInputEvent::windowResize(120, 60));
    // Injecting only queues; no callback runs before handleEvents.
    EXPECT_TRUE(_manager->log.empty());
    _manager->handleEvents();
    EXPECT_EQ(_manager->log, (std::vector<std::string>{"key down KEY_TAB", "mouse down 2", "mouse up 2",
                                                       "key up KEY_TAB", "move 30,40", "resize 120x60"}));
    EXPECT_EQ(_manager->lastWindow, _window.get());
    EXPECT_EQ(_window->getWidth(), 120);
    // The position comes from the release at (11,21), as button events carry a position and move
    // the mouse as well.
    EXPECT_EQ(_window->getMouse()->getX(), 11);
    EXPECT_FALSE(_window->getMouse()->isButtonPressed(zuMouse::BUTTON_RIGHT));
    int x = 0, y = 0;
    _window->getPosition(x, y);
    if (!_window->hasDeviceInput()) {
        // Packs both coordinates into one number: 30 * 1000 + 40.
        EXPECT_EQ(x * 1000 + y, 30040); // a window manager may place a real window elsewhere
    }
    // The drawable follows the size.
    EXPECT_EQ(_window->getVisualContext()->getWidth(), 120);
    // Delivered once: a second round has none of them again (a real window system may have
    // sent events of its own meanwhile).
    _manager->handleEvents();
    // Counts single entries instead of comparing the whole log, which leaves room for events from
    // a real window system.
    EXPECT_EQ(std::count(_manager->log.begin(), _manager->log.end(), "key down KEY_TAB"), 1);
    EXPECT_EQ(std::count(_manager->log.begin(), _manager->log.end(), "resize 120x60"), 1);
}

TEST_F(Window, ACloseNobodyTakesClosesTheWindow) {
    _window->injectEvent(zuInputEvent::windowClose());
    // Set after the injection and still in time, because the flag is read when the close is
    // delivered.
    _manager->closeFallsThrough = false;
    _manager->handleEvents();
    EXPECT_TRUE(_window->isOpen());
    _window->injectEvent(zuInputEvent::windowClose());
    _manager->closeFallsThrough = true;
    _manager->handleEvents();
    EXPECT_EQ(_manager->log, (std::vector<std::string>{"close", "close"}));
    EXPECT_FALSE(_window->isOpen());
    zuVisualContext* context = _window->getVisualContext();
    // While the window is closed its context stays valid but asks for frames to be skipped, and
    // beginScene refuses to start one.
    EXPECT_NE(context->getSkipFrame(), 0);
    EXPECT_FALSE(context->beginScene());
    // It opens again with the same context.
    ASSERT_TRUE(_window->open("again", 64, 32));
    EXPECT_EQ(context->getSkipFrame(), 0);
    EXPECT_EQ(context->getWidth(), 64);
}

// The window was attached in SetUp and so is served before the controller manager. Its key event
// empties the producer list, yet its own queued close is still delivered, while the controller
// manager is dropped before its turn and keeps its one event.
TEST_F(Window, ProducersMayLeaveWhileEventsAreHandled) {
    zuSmartPointer<zuControllerManager> controllers = zuCreate<zuControllerManager>();
    _manager->addEventProducer(controllers);
    _manager->addEventProducer(_window); // already there: not added twice
    EXPECT_EQ(_manager->getEventProducers()->getCount(), 2u);
    _manager->dropProducersOnKey = true;
    // The close is to be logged only, not acted on.
    _manager->closeFallsThrough = false;
    _window->injectEvent(zuInputEvent::key(zuKey::KEY_A, true));
    _window->injectEvent(zuInputEvent::windowClose());
    controllers->injectEvent(zuInputEvent::controllerSlider(nullptr, 1, 0.5f));
    // Only the manager holds the window now; the key drops it from the manager's list while the
    // window is still delivering its events.
    _window = nullptr;
    _manager->handleEvents();
    EXPECT_EQ(_manager->log, (std::vector<std::string>{"key down KEY_A", "close"}));
    EXPECT_EQ(_manager->getEventProducers()->getCount(), 0u);
    EXPECT_EQ(controllers->getPendingEventCount(), 1u);
}

// Checks both directions of the table: SDL keycode to key, and key to name. Keycodes without a
// counterpart, such as SDLK_AUDIONEXT and '~', give KEY_NONE.
TEST(Keys, MapFromSdlAndHaveNames) {
    struct Case {
        int sdl;
        zuKey::KEY_VALUES key;
        const char* name;
    } cases[] = {
        {SDLK_TAB, zuKey::KEY_TAB, "KEY_TAB"},
        {SDLK_RETURN, zuKey::KEY_ENTER, "KEY_ENTER"},
        {SDLK_SPACE, zuKey::KEY_SPACE, "KEY_SPACE"},
        {SDLK_a, zuKey::KEY_A, "KEY_A"},
        {SDLK_9, zuKey::KEY_9, "KEY_9"},
        {SDLK_LEFT, zuKey::KEY_LEFT, "KEY_LEFT"},
        {SDLK_UP, zuKey::KEY_UP, "KEY_UP"},
        {SDLK_RIGHT, zuKey::KEY_RIGHT, "KEY_RIGHT"},
        {SDLK_DOWN, zuKey::KEY_DOWN, "KEY_DOWN"},
        {SDLK_F12, zuKey::KEY_F12, "KEY_F12"},
        {SDLK_KP_ENTER, zuKey::KEY_KP_ENTER, "KEY_KP_ENTER"},
        {SDLK_AUDIONEXT, zuKey::KEY_NONE, "KEY_NONE"},
        {'~', zuKey::KEY_NONE, "KEY_NONE"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zuKey::fromSdlKeycode(c.sdl), c.key) << c.name;
        EXPECT_STREQ(zuKey::getName(c.key), c.name);
    }
    // Pins the numeric values, so that inserting or reordering keys in the enum does not go
    // unnoticed.
    EXPECT_EQ(zuKey::KEY_TAB, 9);
    EXPECT_EQ(zuKey::KEY_ENTER, 13);
    EXPECT_EQ(zuKey::KEY_LEFT, 128);
    EXPECT_EQ(zuKey::KEY_DOWN, 131);
    int v = 0;
    // The null pointer only selects the enum by its type. The assertion stops the test if the name
    // is unknown, before v is compared.
    ASSERT_TRUE(zuMetaEnumFor(static_cast<zuController::BUTTONS*>(nullptr))->getValue("BUTTON_NONE", v));
    EXPECT_EQ(v, 32);
    EXPECT_STREQ(zuMetaEnumFor(static_cast<zuMouse::MOUSE_BUTTON*>(nullptr))->getName(0), "BUTTON_LEFT");
}

// Adds a controller manager tied to the fixture's window, and a controller named "pad" that each
// test connects itself.
class Controllers : public Window {
protected:
    void SetUp() override {
        Window::SetUp();
        // A skip in the base SetUp does not end this one; going on would use a null _manager.
        if (IsSkipped()) return;
        _controllers = zuCreate<zuControllerManager>();
        // This is the window that controller callbacks receive, as the tests see through
        // lastWindow.
        _controllers->setWindow(_window);
        _manager->addEventProducer(_controllers);
        // Waits a second time, since the new producer may announce real devices that must not end
        // up in a test's log.
        settle();
        // Real devices may be plugged in; the program's own ones come after them.
        _first = _controllers->getControllerList()->getCount();
        _pad = zuCreate<zuController>();
        _pad->setName("pad");
    }
    zuSmartPointer<zuControllerManager> _controllers;
    zuSmartPointer<zuController> _pad;
    // Number of controllers listed before the test adds its own, and therefore the index the pad
    // gets.
    uint32_t _first = 0;
};

TEST_F(Controllers, HotPlugAndEventsTakeOnePath) {
    _controllers->connectController(_pad);
    _controllers->connectController(_pad); // once
    // The pad is listed as soon as connectController returns, although its announcement is still
    // queued.
    EXPECT_EQ(_controllers->getControllerIndex(_pad), int(_first));
    _controllers->injectEvent(zuInputEvent::controllerButton(_pad, zuController::BUTTON_SOUTH, true));
    _controllers->injectEvent(zuInputEvent::controllerStick(_pad, 1, 0.25f, -0.5f));
    _controllers->injectEvent(
        zuInputEvent::controllerPressure(_pad, zuController::BUTTON_LEFT_TRIGGER, 0.75f));
    _controllers->injectEvent(zuInputEvent::controllerPointOfView(_pad, 0, 90.0f));
    // Queued behind the input events, so these still reach the pad and "disconnect pad" comes last
    // in the log.
    _controllers->disconnectController(_pad);
    _manager->handleEvents();
    // Buttons appear as enum numbers, 13 for BUTTON_SOUTH and 8 for BUTTON_LEFT_TRIGGER. The
    // single "connect pad" shows that the second connect was ignored.
    EXPECT_EQ(_manager->log,
              (std::vector<std::string>{"connect pad", "button down pad 13", "stick pad 1 0.250000 -0.500000",
                                        "pressure pad 8 0.750000", "pov pad 0 90.000000", "disconnect pad"}));
    EXPECT_EQ(_manager->lastWindow, _window.get());
    // The pad keeps its last state after the disconnection: no release was sent, so the button
    // still counts as pressed.
    EXPECT_TRUE(_pad->isButtonPressed(zuController::BUTTON_SOUTH));
    EXPECT_EQ(_pad->getStick(1), zuVec2f(0.25f, -0.5f));
    EXPECT_FLOAT_EQ(_pad->getPressure(zuController::BUTTON_LEFT_TRIGGER), 0.75f);
    EXPECT_EQ(_controllers->getControllerIndex(_pad), -1);
    EXPECT_EQ(_controllers->getControllerList()->getCount(), _first);
}

TEST_F(Controllers, ADisconnectedControllerIsStillListedWhileItsDisconnectionIsHeard) {
    _controllers->connectController(_pad);
    _manager->handleEvents();
    _manager->watched = _controllers;
    _controllers->disconnectController(_pad);
    // Disconnecting only queues the event; the pad leaves the list when handleEvents has delivered
    // it.
    EXPECT_EQ(_controllers->getControllerIndex(_pad), int(_first));
    _manager->handleEvents();
    EXPECT_EQ(_manager->indexAtDisconnection, int(_first));
    EXPECT_EQ(_controllers->getControllerIndex(_pad), -1);
    // Disconnecting a controller that is not connected announces nothing.
    _manager->log.clear();
    _controllers->disconnectController(_pad);
    _manager->handleEvents();
    EXPECT_TRUE(_manager->log.empty());
}

TEST(WindowClass, NoWindowWhenNoneIsAllowed) {
    zuCore_arkRegister();
    zuDisplay_arkRegister();
    std::vector<std::string> errors;
    // The sink that was installed before is kept for the last line to put back. The lambda refers
    // to the local vector, so it is only valid within this test.
    zuReportSink previous = zuSetReportSink([&](zuReportLevel level, const std::string& t) {
        if (level == zuReportLevel::Error) errors.push_back(t);
    });
    zuSetReportEcho(false);
    const char* old = std::getenv("ZU_DISPLAY");
    // Copied because setenv may invalidate the string that getenv returned; afterwards old only
    // tells whether the variable was set at all.
    std::string saved = old ? old : "";
    setenv("ZU_DISPLAY", "none", 1);
    // The window class is chosen anew from the environment on this call, so it has to follow the
    // setenv.
    EXPECT_EQ(zuWindow::updateWindowClass(), nullptr);
    EXPECT_EQ(zuCreate<zuWindow>(), nullptr);
    if (old)
        setenv("ZU_DISPLAY", saved.c_str(), 1);
    else
        unsetenv("ZU_DISPLAY");
    // Chooses again under the restored environment, so that later tests can create windows.
    zuWindow::updateWindowClass();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], "Windows cannot be created: ZU_DISPLAY=none");
    // The class the environment allows is still there to make directly.
    if (zuOffscreenWindow::isAvailable()) {
        zuSmartPointer<zuWindow> w = zuCreate<zuOffscreenWindow>();
        // A width of zero is refused with an error and leaves the window closed.
        EXPECT_FALSE(w->open("bad", 0, 10));
        EXPECT_FALSE(w->isOpen());
        EXPECT_EQ(errors.back(), "Cannot open a window of 0x10 pixels");
        // Sizes beyond any device's, which the surface's pixel counts could not hold.
        EXPECT_FALSE(w->open("huge", 2147483647, 2147483647));
        EXPECT_FALSE(w->isOpen());
        EXPECT_EQ(errors.back(), "Cannot open a window of 2147483647x2147483647 pixels");
    }
    zuSetReportEcho(true);
    zuSetReportSink(previous);
}

} // namespace
