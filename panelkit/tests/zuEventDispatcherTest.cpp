/*
 * Checks how a zuEventDispatcher carries events from a window and a controller manager to an
 * ordered list of receivers. Injected events wait in their producer until handleEvents() passes
 * them on, and a receiver that returns true keeps an event from those after it. The receivers used
 * here write to one shared log, whose lines the tests compare with the expected order. Most tests
 * call bind() first, which attaches the window and clears the log, then append receivers, inject
 * and dispatch. Controller indices are looked up at run time, since the list may already hold
 * other controllers.
 */
#include "panelkit/render/zuEventDispatcher.h"
#include "foundation/core/zuCore.h"
#include "foundation/display/zuDisplay.h"
#include "foundation/display/zuWindow.h"
#include "foundation/gfx/zuGfx.h"
#include "panelkit/panelkitLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Tovi::Gui;

namespace {

// Shared by the receivers, so the order of its lines is the order in which they were asked. It
// outlives a single test and is therefore cleared in SetUp() and again in bind().
std::vector<std::string>& eventLog() {
    static std::vector<std::string> log;
    return log;
}

// "%g" drops trailing zeros, so the expected lines can say "0.5", "180" or "-1"; std::to_string
// would give "0.500000".
std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Writes down every event it is offered and consumes the kinds it is told to.
#define ZU_FIELDS_LoggingReceiver(F)
class LoggingReceiver : public zuEventReceiver {
    ZU_DECLARE_CLASS(LoggingReceiver, zuEventReceiver)
public:
    std::string name;
    // The strings have to match the kinds passed to note() below; an unknown kind consumes
    // nothing.
    std::set<std::string> consumes; // event kinds: "key", "mouse", "close", ...
    std::function<void()> onEvent;  // run inside the next event, once

    // Logs first, then runs the hook, then answers. std::exchange empties `onEvent` before the
    // call, so the hook runs once even if it leads to another event, and the function being run
    // lives in a temporary. `consumes` is read after the hook, so the receiver has to outlive its
    // own removal until this returns. Lines have the form "name kind arguments", which injected()
    // relies on.
    bool note(const std::string& kind, const std::string& args) {
        eventLog().push_back(name + " " + kind + " " + args);
        if (onEvent) std::exchange(onEvent, nullptr)();
        return consumes.count(kind) > 0;
    }
    static std::string flag(bool b) { return b ? "down" : "up"; }

    // The key is logged as its decimal code: KEY_ENTER pressed gives "key 13 down".
    bool keyEvent(zuKey::KEY_VALUES k, bool pressed) override {
        return note("key", std::to_string(k) + " " + flag(pressed));
    }
    bool mouseMotionEvent(float x, float y) override { return note("motion", number(x) + " " + number(y)); }
    bool mouseButtonEvent(zuMouse::MOUSE_BUTTON b, bool pressed) override {
        return note("mouse", std::to_string(b) + " " + flag(pressed));
    }
    // Here and in the other controller callbacks `c` is the controller's index in the manager's
    // list, or -1 if it is not in it.
    bool controllerMotionEvent(int c, unsigned short s, float x, float y) override {
        return note("stick", std::to_string(c) + " " + std::to_string(s) + " " + number(x) + " " + number(y));
    }
    bool controllerButtonEvent(int c, zuController::BUTTONS b, bool pressed) override {
        return note("button", std::to_string(c) + " " + std::to_string(b) + " " + flag(pressed));
    }
    bool controllerButtonPressureEvent(int c, zuController::BUTTONS b, float p) override {
        return note("pressure", std::to_string(c) + " " + std::to_string(b) + " " + number(p));
    }
    bool controllerSlider(int c, unsigned short n, float v) override {
        return note("slider", std::to_string(c) + " " + std::to_string(n) + " " + number(v));
    }
    bool controllerPointOfView(int c, unsigned short n, float v) override {
        return note("pov", std::to_string(c) + " " + std::to_string(n) + " " + number(v));
    }
    bool controllerConnectionEvent(int c, bool connected) override {
        return note("connection", std::to_string(c) + " " + (connected ? "on" : "off"));
    }
    bool windowResizeEvent(int w, int h) override {
        return note("resize", std::to_string(w) + "x" + std::to_string(h));
    }
    bool windowMoveEvent(int x, int y) override {
        return note("move", std::to_string(x) + "," + std::to_string(y));
    }
    // The dash stands in for the arguments, so that a close has the same three-part form as the
    // other lines.
    bool windowCloseEvent() override { return note("close", "-"); }
};
ZU_IMPLEMENT_CLASS(LoggingReceiver)

zuSmartPointer<LoggingReceiver> receiver(const char* name, std::set<std::string> consumes = {}) {
    zuSmartPointer<LoggingReceiver> r = zuCreate<LoggingReceiver>();
    r->name = name;
    r->consumes = std::move(consumes);
    return r;
}

// A dispatcher bound to a window of the kind the environment gives (offscreen in the test
// harness), with the window's own start-up events out of the way.
class Dispatch : public ::testing::Test {
protected:
    void SetUp() override {
        zuCore_arkRegister();
        zuGfx_arkRegister();
        Tovi::panelkit_arkRegister();
        LoggingReceiver::arkRegister();
        eventLog().clear();
        _window = zuCreate<zuWindow>();
        // GTEST_SKIP returns from SetUp(), and the test body is then not run, so `_dispatcher` and
        // `_pad` may stay null here.
        if (!_window) GTEST_SKIP() << "no window can be opened here";
        // Expected values depend on this size: the first resize event reports it, and mouse
        // positions are normalised by it.
        ASSERT_TRUE(_window->open("dispatch", 320, 200));
        _dispatcher = zuCreate<zuEventDispatcher>();
        // Created but not connected, so that each test decides when the connection event arises.
        _pad = zuCreate<zuController>();
        _pad->setName("pad");
    }
    // Attaching the window sends its size to the receivers, and a real window system may send more
    // a little later. Both are over when the log is cleared at the end, so tests count from an
    // empty log.
    void bind() {
        _dispatcher->setWindow(_window);
        // Only a window with device input gets events of its own. It is given 20 rounds with 10 ms
        // of sleep each, at least 200 ms in all, for late start-up events to arrive; other windows
        // skip the wait.
        if (_window->hasDeviceInput()) {
            for (int i = 0; i < 20; ++i) {
                _dispatcher->handleEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        eventLog().clear();
    }
    // The log without what a real window system adds on its own (pointer motion, moves).
    static std::vector<std::string> injected() {
        // Motion lines are dropped unless their x is 0.5, the value the mouse case expects. "b
        // motion 0.5 -0.5" stays, "b motion 0.25 0" goes. A new motion case therefore needs x =
        // 0.5 too, or a change here.
        std::vector<std::string> v;
        for (const std::string& e : eventLog())
            if (e.find(" motion ") == std::string::npos || e.find("motion 0.5 ") != std::string::npos)
                v.push_back(e);
        return v;
    }
    // Connects the pad on first use only, as a negative index means it is not in the list.
    // Connecting queues a connection event, which receivers get at the next handleEvents(), ahead
    // of whatever is injected into the manager later.
    zuController* pad() {
        zuControllerManager* m = _dispatcher->getControllerManager();
        if (m->getControllerIndex(_pad) < 0) m->connectController(_pad);
        return _pad;
    }
    int padIndex() const { return _dispatcher->getControllerManager()->getControllerIndex(_pad); }

    zuSmartPointer<zuWindow> _window;
    zuSmartPointer<zuEventDispatcher> _dispatcher;
    zuSmartPointer<zuController> _pad;
};

TEST_F(Dispatch, BindingAWindowTellsItsSizeFirst) {
    zuSmartPointer<LoggingReceiver> a = receiver("a");
    _dispatcher->appendReceiver(a);
    // Injected before the window is bound. It has to wait in the window: setWindow() alone brings
    // the resize, and the key follows with handleEvents().
    _window->injectEvent(zuInputEvent::key(zuKey::KEY_TAB, true));
    _dispatcher->setWindow(_window);
    ASSERT_EQ(eventLog().size(), 1u);
    EXPECT_EQ(eventLog()[0], "a resize 320x200");
    // The controller manager reports through the window, before it.
    zuEventProducerList* producers = _dispatcher->getEventProducers();
    // Fatal because the next lines index both producers. Their order matters: the controller
    // manager comes first.
    ASSERT_EQ(producers->getCount(), 2u);
    EXPECT_EQ(producers->get(0), _dispatcher->getControllerManager());
    EXPECT_EQ(producers->get(1), _window.get());
    EXPECT_EQ(_dispatcher->getControllerManager()->getWindow(), _window.get());
    _dispatcher->handleEvents();
    std::vector<std::string> log = injected();
    // Searches for the line instead of comparing the whole log, since bind() was not called and
    // start-up events of a real window may be in it.
    EXPECT_NE(std::find(log.begin(), log.end(), "a key 9 down"), log.end());
}

// One event, which receivers consume which kinds, what each receiver is offered.
struct Case {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    // Gets the window, the controller manager and the connected pad; a case uses what it needs and
    // leaves the others unnamed.
    std::function<void(zuWindow*, zuControllerManager*, zuController*)> inject;
    // Applies to b alone, the receiver asked first. If it names the event's kind, a and c must not
    // see the event.
    std::set<std::string> firstConsumes;
    std::vector<std::string> expected; // with "i" standing for the pad's index
};

class DispatchCase : public Dispatch, public ::testing::WithParamInterface<Case> {};

TEST_P(DispatchCase, ReachesReceiversInDependencyOrderUntilOneConsumes) {
    bind();
    // b is asked before a though a was appended first; c comes last.
    zuSmartPointer<LoggingReceiver> a = receiver("a"), b = receiver("b", GetParam().firstConsumes),
                                    c = receiver("c");
    _dispatcher->appendReceiver(a);
    _dispatcher->appendReceiver(b);
    _dispatcher->appendReceiver(c);
    // The first argument is asked before the second. With b before a and a before c the order is
    // b, a, c, whereas the order of appending would give a, b, c.
    _dispatcher->appendReceiverDependency(b.get(), a.get());
    _dispatcher->appendReceiverDependency(a.get(), c.get());
    zuController* p = pad();
    _dispatcher->handleEvents(); // the connection
    // Removes the pad's connection lines, which would otherwise stand before the event under test.
    eventLog().clear();
    // Read before the injection, because the disconnection case takes the pad out of the list and
    // a later lookup would give -1.
    const int index = padIndex();
    GetParam().inject(_window, _dispatcher->getControllerManager(), p);
    _dispatcher->handleEvents();
    std::vector<std::string> expected;
    for (std::string e : GetParam().expected) {
        // Puts the real index in place of the letter: with index 0, "b button i 13 down" becomes
        // "b button 0 13 down". The spaces on both sides keep letters inside words untouched.
        size_t at = e.find(" i ");
        if (at != std::string::npos) e.replace(at, 3, " " + std::to_string(index) + " ");
        expected.push_back(e);
    }
    EXPECT_EQ(injected(), expected);
}

// The lines for an event that nobody consumes, in the dependency order b, a, c.
std::vector<std::string> all(const std::string& event) { return {"b " + event, "a " + event, "c " + event}; }

// Where `firstConsumes` names the injected kind, b's line is the only one expected. Mouse motion
// is injected in pixels and arrives scaled from -1 to 1 with y pointing up: in the 320 by 200
// window, 240 gives 2*240/320 - 1 = 0.5 and 150 gives 1 - 2*150/200 = -0.5.
const Case kCases[] = {
    {"key_down",
     [](zuWindow* w, auto, auto) { w->injectEvent(zuInputEvent::key(zuKey::KEY_ENTER, true)); },
     {},
     all("key 13 down")},
    {"key_up_consumed",
     [](zuWindow* w, auto, auto) { w->injectEvent(zuInputEvent::key(zuKey::KEY_LEFT, false)); },
     {"key"},
     {"b key 128 up"}},
    {"other_kinds_pass_a_consumer",
     [](zuWindow* w, auto, auto) { w->injectEvent(zuInputEvent::key(zuKey::KEY_SPACE, true)); },
     {"mouse"},
     all("key 32 down")},
    {"mouse_motion_normalised",
     [](zuWindow* w, auto, auto) { w->injectEvent(zuInputEvent::mouseMotion(240, 150)); },
     {},
     all("motion 0.5 -0.5")},
    {"mouse_button_up",
     [](zuWindow* w, auto, auto) {
         // The position (1, 1) does not appear in the expected line, since mouseButtonEvent() is
         // given the button and its state only.
         w->injectEvent(zuInputEvent::mouseButton(zuMouse::BUTTON_LEFT, false, 1, 1));
     },
     {"mouse"},
     {"b mouse 0 up"}},
    {"resize",
     [](zuWindow* w, auto, auto) { w->injectEvent(zuInputEvent::windowResize(640, 400)); },
     {},
     all("resize 640x400")},
    {"move",
     [](zuWindow* w, auto, auto) { w->injectEvent(zuInputEvent::windowMove(7, 9)); },
     {"move"},
     {"b move 7,9"}},
    {"controller_button",
     [](auto, zuControllerManager* m, zuController* p) {
         m->injectEvent(zuInputEvent::controllerButton(p, zuController::BUTTON_SOUTH, true));
     },
     {},
     all("button i 13 down")},
    {"controller_stick_consumed",
     [](auto, zuControllerManager* m, zuController* p) {
         m->injectEvent(zuInputEvent::controllerStick(p, 1, 0.5f, -1));
     },
     {"stick"},
     {"b stick i 1 0.5 -1"}},
    {"controller_pressure",
     [](auto, zuControllerManager* m, zuController* p) {
         m->injectEvent(zuInputEvent::controllerPressure(p, zuController::BUTTON_RIGHT_TRIGGER, 0.25f));
     },
     {},
     all("pressure i 9 0.25")},
    {"controller_slider_and_pov",
     [](auto, zuControllerManager* m, zuController* p) {
         // Two events for one handleEvents(): the slider reaches all three receivers before the
         // point of view is offered to b, which consumes it. Consuming one event has no effect on
         // another.
         m->injectEvent(zuInputEvent::controllerSlider(p, 2, 0.75f));
         m->injectEvent(zuInputEvent::controllerPointOfView(p, 0, 180));
     },
     {"pov"},
     {"b slider i 2 0.75", "a slider i 2 0.75", "c slider i 2 0.75", "b pov i 0 180"}},
    {"controller_disconnection",
     [](auto, zuControllerManager* m, zuController* p) { m->disconnectController(p); },
     {},
     all("connection i off")},
    {"a_controller_not_in_the_list_is_minus_one",
     [](auto, zuControllerManager* m, auto) {
         // Never connected, so its index is -1. This reference ends with the lambda, before
         // handleEvents() runs, so the queued event cannot count on the caller to keep the
         // controller.
         zuSmartPointer<zuController> stranger = zuCreate<zuController>();
         m->injectEvent(zuInputEvent::controllerButton(stranger, zuController::BUTTON_BACK, false));
     },
     {"button"},
     {"b button -1 0 up"}},
};

INSTANTIATE_TEST_SUITE_P(Events, DispatchCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Dispatch, WithoutReceiversEventsAreDroppedAndACloseClosesTheWindow) {
    bind();
    _window->injectEvent(zuInputEvent::key(zuKey::KEY_A, true));
    _window->injectEvent(zuInputEvent::windowResize(100, 100));
    // pad() connects the controller while the argument is built, so a connection event is queued
    // ahead of the slider.
    _dispatcher->getControllerManager()->injectEvent(zuInputEvent::controllerSlider(pad(), 0, 1));
    _dispatcher->handleEvents();
    // None of the events so far may close the window; only the unconsumed close below does.
    EXPECT_TRUE(_window->isOpen());
    _window->injectEvent(zuInputEvent::windowClose());
    _dispatcher->handleEvents();
    EXPECT_FALSE(_window->isOpen());
}

TEST_F(Dispatch, AConsumedCloseKeepsTheWindowOpen) {
    bind();
    // No dependencies are given, so the order of appending decides: `keeper` is asked before
    // `after`.
    zuSmartPointer<LoggingReceiver> keeper = receiver("keeper", {"close"}), after = receiver("after");
    _dispatcher->appendReceiver(keeper);
    _dispatcher->appendReceiver(after);
    _window->injectEvent(zuInputEvent::windowClose());
    _dispatcher->handleEvents();
    EXPECT_TRUE(_window->isOpen());
    EXPECT_EQ(injected(), (std::vector<std::string>{"keeper close -"}));
    // The same receiver now lets the close pass. It reaches `after` as well, nobody consumes it,
    // and the dispatcher closes the window.
    keeper->consumes.clear();
    _window->injectEvent(zuInputEvent::windowClose());
    _dispatcher->handleEvents();
    EXPECT_FALSE(_window->isOpen());
    // The log was not cleared in between, so its first line is still the one from the consumed
    // close.
    EXPECT_EQ(injected(), (std::vector<std::string>{"keeper close -", "keeper close -", "after close -"}));
}

TEST_F(Dispatch, ControllersConnectWithTheirIndex) {
    bind();
    zuSmartPointer<LoggingReceiver> a = receiver("a");
    _dispatcher->appendReceiver(a);
    zuSmartPointer<zuController> second = zuCreate<zuController>();
    zuControllerManager* m = _dispatcher->getControllerManager();
    // Other controllers may be connected already, so the expected indices count from here.
    int first = int(m->getControllerList()->getCount());
    m->connectController(_pad);
    m->connectController(second);
    // All three changes happen before the dispatch, yet each event carries the index that held
    // when it was made. With `first` = 0 the lines are 0 on, 1 on, 0 off, although the second
    // controller has index 0 by the time they are delivered.
    m->disconnectController(_pad);
    _dispatcher->handleEvents();
    EXPECT_EQ(injected(), (std::vector<std::string>{"a connection " + std::to_string(first) + " on",
                                                    "a connection " + std::to_string(first + 1) + " on",
                                                    "a connection " + std::to_string(first) + " off"}));
    // The second controller moved up.
    EXPECT_EQ(m->getControllerIndex(second), first);
}

TEST_F(Dispatch, ReceiversMayLeaveAndJoinWhileAnEventIsDispatched) {
    bind();
    // The number of instances before the test makes its own; the check at the end compares against
    // it to see that the removed receivers are really gone.
    int64_t live = LoggingReceiver::getClassMeta()->getInstanceCount();
    zuSmartPointer<LoggingReceiver> a = receiver("a"), newcomer = receiver("new");
    {
        zuSmartPointer<LoggingReceiver> b = receiver("b"), c = receiver("c"), d = receiver("d");
        _dispatcher->appendReceiver(a);
        _dispatcher->appendReceiver(b);
        _dispatcher->appendReceiver(c);
        _dispatcher->appendReceiver(d);
        // The hook captures plain pointers. Smart pointers would keep c and d alive, and b would
        // hold a reference to itself through its own `onEvent`.
        LoggingReceiver* rawB = b;
        LoggingReceiver* rawC = c;
        LoggingReceiver* rawD = d;
        // While b handles the key it removes itself, c and d (their last references) and appends
        // a newcomer; nothing released is called, and the walk stays within the list.
        b->onEvent = [this, rawB, rawC, rawD, &newcomer] {
            _dispatcher->removeReceiver(rawB);
            _dispatcher->removeReceiver(rawC);
            _dispatcher->removeReceiver(rawD);
            _dispatcher->appendReceiver(newcomer);
        };
    }
    // The press is dispatched with the old list and changes it midway; the release then shows the
    // list that results.
    _window->injectEvent(zuInputEvent::key(zuKey::KEY_Q, true));
    _window->injectEvent(zuInputEvent::key(zuKey::KEY_Q, false));
    _dispatcher->handleEvents();
    // c and d are gone before their turn, and the newcomer is not offered the event during which
    // it joined. The release goes to a and the newcomer.
    EXPECT_EQ(injected(), (std::vector<std::string>{"a key 113 down", "b key 113 down", "a key 113 up",
                                                    "new key 113 up"}));
    // a and the newcomer remain. b, c and d were held by the dispatcher alone once the inner block
    // ended, so their removal destroyed them.
    EXPECT_EQ(LoggingReceiver::getClassMeta()->getInstanceCount(), live + 2);
}

TEST_F(Dispatch, ADependencyOnACheckpointOrdersReceiversAroundIt) {
    bind();
    zuStringRef gui("GUI");
    // A checkpoint is a named place in the order and gets no events itself. It lets receivers be
    // ordered around it without knowing each other.
    _dispatcher->getReceivers()->appendCheckpoint(gui);
    zuSmartPointer<LoggingReceiver> hotKeys = receiver("hotkeys"), widgets = receiver("widgets");
    _dispatcher->appendReceiver(hotKeys);
    _dispatcher->appendReceiver(widgets);
    // Widgets come before the checkpoint and the checkpoint before the hot keys. Since the hot
    // keys were appended first, the order seen below can only come from these two dependencies.
    _dispatcher->appendReceiverDependency(widgets.get(), gui.c_str());
    _dispatcher->appendReceiverDependency(gui.c_str(), hotKeys.get());
    _window->injectEvent(zuInputEvent::key(zuKey::KEY_F1, true));
    _dispatcher->handleEvents();
    EXPECT_EQ(injected(), (std::vector<std::string>{"widgets key 137 down", "hotkeys key 137 down"}));
    // With the dependency and the widgets gone, the hot keys still have to receive events.
    _dispatcher->removeReceiverDependency(gui.c_str(), hotKeys.get());
    _dispatcher->removeReceiver(widgets);
    _window->injectEvent(zuInputEvent::key(zuKey::KEY_F1, false));
    _dispatcher->handleEvents();
    EXPECT_EQ(injected().back(), "hotkeys key 137 up");
    // The checkpoint is not counted: only the hot keys are left.
    EXPECT_EQ(_dispatcher->getReceivers()->getCount(), 1u);
}

} // namespace
