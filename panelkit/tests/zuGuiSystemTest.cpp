/*
 * Drives a GUI system through its event methods and checks which component has the focus, is
 * pushed or lies under the mouse, and whether the event was reported as consumed. Component trees
 * are built from short layout texts, so the pixel positions used in the tests follow from the
 * sizes in the text. The recording controllers log their hooks, which lets the tests check the
 * order of notifications as well as the final state. Most tests call the GUI directly; the last
 * one sends the same kind of input through a window, a controller manager and an event dispatcher.
 */
#include "panelkit/system/zuGuiSystem.h"
#include "foundation/attrs/zuBlendFunctionAttr.h"
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/core/zuCore.h"
#include "foundation/display/zuWindow.h"
#include "foundation/gfx/zuGfx.h"
#include "panelkit/layout/zuActivableHolderAspect.h"
#include "panelkit/layout/zuActivableHolderController.h"
#include "panelkit/layout/zuActivableHolderModel.h"
#include "panelkit/layout/zuBoxController.h"
#include "panelkit/render/zuEventDispatcher.h"
#include "panelkit/system/zuMousePosObserver.h"
#include "panelkit/tests/fixtures/zuLayoutTestParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Tovi::Gui;
using namespace zuGuiTest;

namespace {

using Lines = std::vector<std::string>;

// Fixture with a GUI system in a window of 200 x 100 pixels. The window size has to be set before
// mouse input, because normalized mouse positions are turned into pixels with it.
class Gui : public ::testing::Test {
protected:
    void SetUp() override {
        registerLayoutParts();
        log().clear();
        _gui = zuCreate<zuGuiSystem>();
        _gui->windowResizeEvent(kWidth, kHeight);
    }
    void TearDown() override {
        // The GUI goes first and the log is emptied after it, so lines written during the release
        // do not reach the next test.
        _gui = nullptr;
        log().clear();
    }
    static constexpr int kWidth = 200, kHeight = 100;
    // The mouse at a window pixel, as the display library reports it.
    bool mouseAt(float px, float py) {
        // Maps pixels to -1..1 with y pointing up: pixel (5, 5) becomes (-0.95, 0.9). It uses the
        // fixture's fixed size, so after a test resizes the window it has to compute the position
        // itself.
        return _gui->mouseMotionEvent(2 * px / kWidth - 1, 1 - 2 * py / kHeight);
    }
    bool press(bool down) { return _gui->mouseButtonEvent(zuMouse::BUTTON_LEFT, down); }
    bool key(zuKey::KEY_VALUES k, bool down = true) { return _gui->keyEvent(k, down); }
    // In the text H and V are a horizontal and a vertical box, "a:10x10" is a leaf with its size,
    // "!" makes it disabled and "max" limits its size. The log is cleared last, so building and
    // attaching the tree leaves no lines in it.
    Tree show(const char* text) {
        Tree t = buildTree(text);
        _gui->setRootComponent(t.root);
        log().clear();
        return t;
    }
    zuGuiComponent* focused() const { return _gui->getFocusedComponent(); }
    zuGuiComponent* underMouse() const { return _gui->getModel()->getComponentUnderMouse(); }
    zuGuiComponent* pushed() const { return _gui->getModel()->getPushedComponent(); }
    // Only the hooks' lines ("a.c.onPush"), without attach and detach.
    static Lines hooks() {
        // Keeps lines containing ".on", such as "a.c.onPush"; "a.c.attached" and "a.x.modelChanged
        // ..." do not match.
        Lines v;
        for (const std::string& l : log())
            if (l.find(".on") != std::string::npos) v.push_back(l);
        return v;
    }
    // A recording controller is named "a.c", so dropping the last two characters gives "a". Null
    // gives "none" and a controller of another class gives "box", which lets a test tell a wrongly
    // chosen box from no component.
    static std::string nameOf(const zuGuiComponent* c) {
        if (!c) return "none";
        auto* r = zuCast<RecordingController>(c->getController());
        return r ? r->name.substr(0, r->name.size() - 2) : "box";
    }

    zuSmartPointer<zuGuiSystem> _gui;
};

TEST_F(Gui, KeysMoveTheFocusAndAreConsumedOnPressAndOnRelease) {
    Tree t = show("H=row(a:10x10 b:10x10 c:10x10!)");
    // Each step starts from the focus the one before left behind, so the rows cannot be reordered.
    // Entering from the root with LEFT gives b, because c at that end is disabled, and with DOWN
    // gives a. UP from b finds nothing in a horizontal row and clears the focus.
    struct Step {
        zuKey::KEY_VALUES key;
        bool down;
        bool consumed;
        const char* focus;
    } steps[] = {
        {zuKey::KEY_TAB, true, true, "a"},
        {zuKey::KEY_TAB, false, true, "a"},
        {zuKey::KEY_RIGHT, true, true, "b"},
        {zuKey::KEY_RIGHT, false, true, "b"},
        // c is disabled and nothing lies beyond it: the focus is cleared ...
        {zuKey::KEY_RIGHT, true, true, "none"},
        // ... and the next move starts again from the root.
        {zuKey::KEY_RIGHT, true, true, "a"},
        {zuKey::KEY_LEFT, true, true, "none"},
        {zuKey::KEY_LEFT, true, true, "b"},
        {zuKey::KEY_UP, true, true, "none"},
        {zuKey::KEY_DOWN, true, true, "a"},
        {zuKey::KEY_A, true, false, "a"},
        {zuKey::KEY_DELETE, true, false, "a"},
        {zuKey::KEY_F1, true, false, "a"},
        {zuKey::KEY_BACKSPACE, true, false, "a"},
        {zuKey::KEY_ESCAPE, false, false, "a"},
    };
    for (const Step& s : steps) {
        // Releases of navigation keys are consumed too but move nothing; other keys are left for
        // other receivers and keep the focus as it is.
        EXPECT_EQ(key(s.key, s.down), s.consumed) << zuKey::getName(s.key) << (s.down ? " down" : " up");
        EXPECT_EQ(nameOf(focused()), s.focus) << zuKey::getName(s.key) << (s.down ? " down" : " up");
    }
    EXPECT_TRUE(t["a"]->hasFocus());
    EXPECT_FALSE(t["b"]->hasFocus());
}

TEST_F(Gui, EnterAndSpacePressTheFocusedComponentLikeAClick) {
    Tree t = show("H=row(a:10x10 b:10x10)");
    EXPECT_TRUE(key(zuKey::KEY_ENTER)) << "nothing focused: consumed, nothing happens";
    EXPECT_EQ(hooks(), Lines{});
    // Focusing writes hook lines of its own, hence the log is cleared right after.
    _gui->setFocusedComponent(t["b"]);
    log().clear();
    for (zuKey::KEY_VALUES k : {zuKey::KEY_ENTER, zuKey::KEY_SPACE}) {
        EXPECT_TRUE(key(k, true));
        EXPECT_TRUE(key(k, false));
    }
    // Key down pushes and key up pulls, so the two keys give two full pairs.
    EXPECT_EQ(hooks(), (Lines{"b.c.onPush", "b.c.onPull", "b.c.onPush", "b.c.onPull"}));
    EXPECT_FALSE(t["b"]->isPushed());
    // A disabled component is not pressed.
    t["b"]->setEnabled(false);
    // Removes the line that disabling b wrote. The key is still consumed below, although b is not
    // pushed.
    log().clear();
    EXPECT_TRUE(key(zuKey::KEY_ENTER));
    EXPECT_EQ(hooks(), Lines{});
}

// With a focused, Tab does not go on to b or c but clears the focus. With nothing focused it
// starts at the root and goes down through col and row to a, so four presses give a, none, a,
// none.
TEST_F(Gui, TabAlternatesBetweenClearingTheFocusAndTheFirstLeafFromTheRoot) {
    Tree t = show("V=col(H=row(a:10x10 b:10x10) c:10x10)");
    const char* expected[] = {"a", "none", "a", "none"};
    for (const char* e : expected) {
        key(zuKey::KEY_TAB);
        EXPECT_EQ(nameOf(focused()), e);
    }
}

TEST_F(Gui, ControllerButtonsMoveThroughAGridAndPress) {
    Tree t = show("V=col(H=r1(a:10x10 b:10x10) H=r2(c:10x10 d:10x10))");
    auto* col = static_cast<zuBoxController*>(t.root->getController());
    // Makes the outer box answer up and down, while the two rows keep answering left and right;
    // together they form the grid.
    col->setPrevDirection(ZU_DIRECTION_UP);
    col->setNextDirection(ZU_DIRECTION_DOWN);
    using B = zuController;
    // Changing rows enters the new row at its first child: down from b gives c, not d, and up from
    // d gives a, not b. Left from c finds nothing in its row, and the column does not answer left,
    // so the focus is cleared.
    struct Step {
        B::BUTTONS button;
        bool consumed;
        const char* focus;
    } steps[] = {
        {B::BUTTON_BACK, true, "a"},
        {B::BUTTON_DPAD_RIGHT, true, "b"},
        {B::BUTTON_DPAD_DOWN, true, "c"},
        {B::BUTTON_DPAD_RIGHT, true, "d"},
        {B::BUTTON_DPAD_UP, true, "a"},
        {B::BUTTON_DPAD_DOWN, true, "c"},
        {B::BUTTON_DPAD_LEFT, true, "none"},
        {B::BUTTON_RIGHT_TRIGGER, true, "a"},
        {B::BUTTON_LEFT_TRIGGER, true, "none"},
        // Buttons the GUI does not use are not consumed and move nothing.
        {B::BUTTON_LEFT_STICK, false, "none"},
        {B::BUTTON_START, false, "none"},
        {B::BUTTON_NORTH, false, "none"},
        {B::BUTTON_EAST, false, "none"},
        {B::BUTTON_GUIDE, false, "none"},
        {B::BUTTON_NONE, false, "none"},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(_gui->controllerButtonEvent(0, s.button, true), s.consumed) << s.button;
        // The release must report the same as the press and leave the focus alone; otherwise a
        // button would count twice.
        EXPECT_EQ(_gui->controllerButtonEvent(0, s.button, false), s.consumed) << s.button << " up";
        EXPECT_EQ(nameOf(focused()), s.focus) << s.button;
    }
    _gui->setFocusedComponent(t["d"]);
    log().clear();
    // A different controller index than in the steps above, which makes no difference to the
    // press.
    EXPECT_TRUE(_gui->controllerButtonEvent(3, B::BUTTON_SOUTH, true));
    EXPECT_TRUE(_gui->controllerButtonEvent(3, B::BUTTON_SOUTH, false));
    EXPECT_EQ(hooks(), (Lines{"d.c.onPush", "d.c.onPull"}));
}

// An inactive GUI consumes no key, button or mouse event and keeps no focus or hover from them.
// Size and close still have to get through, or it would be wrong about its window once it is
// active again.
TEST_F(Gui, WhileInactiveOnlyTheWindowIsFollowed) {
    Tree t = show("H=row(a:10x10)");
    _gui->getModel()->setActive(false);
    EXPECT_FALSE(key(zuKey::KEY_TAB));
    EXPECT_FALSE(_gui->controllerButtonEvent(0, zuController::BUTTON_BACK, true));
    EXPECT_FALSE(mouseAt(5, 5));
    EXPECT_FALSE(press(true));
    EXPECT_EQ(focused(), nullptr);
    EXPECT_EQ(underMouse(), nullptr);
    EXPECT_FALSE(_gui->windowResizeEvent(400, 300)) << "the size is for every receiver";
    EXPECT_EQ(_gui->getModel()->getWindowSize(), zuVec2f(400, 300));
    zuMatrix44f expected;
    // Left 0, right 400, bottom 300, top 0: y runs downwards as in window pixels, with depths from
    // -2 to 2.
    expected.makeOrthographicProjection(0, 400, 300, 0, -2, 2);
    EXPECT_EQ(_gui->getModel()->getProjectionMatrix(), expected);
    EXPECT_TRUE(_gui->windowCloseEvent());
    EXPECT_TRUE(_gui->closeRequested());
}

TEST_F(Gui, TheProjectionMapsWindowPixelsAndTreatsAnEmptyWindowAsOnePixel) {
    // Goes through the resize event, so that the matrix is the one the model really keeps and not
    // one computed on the side.
    auto projectionFor = [&](int w, int h) {
        _gui->windowResizeEvent(w, h);
        return _gui->getModel()->getProjectionMatrix();
    };
    const zuMatrix44f one = projectionFor(1, 1);
    // A width or height of zero would make the projection divide by zero. Treated as 1 x 1 it
    // keeps an inverse, which the next check asks for.
    EXPECT_EQ(projectionFor(0, 0), one);
    zuMatrix44f inverse;
    EXPECT_TRUE(one.getInverse(inverse));
    // The corners of a 640 x 480 window: top left (0, 0) is (-1, 1), bottom right is (1, -1).
    const zuMatrix44f p = projectionFor(640, 480);
    EXPECT_EQ(p.transformPoint(zuVec3f(0, 0, 0)), zuVec3f(-1, 1, 0));
    EXPECT_EQ(p.transformPoint(zuVec3f(640, 480, 0)), zuVec3f(1, -1, 0));
    // The depth range -2..2 maps to 1..-1, so a depth of 2 lands at -1 while x and y stay in the
    // corner.
    EXPECT_EQ(p.transformPoint(zuVec3f(0, 0, 2)), zuVec3f(-1, 1, -1));
    // A window 100 000 pixels wide still picks at its far end.
    Tree t = show("H=row(spacer:99980x10 a:10x10)");
    _gui->windowResizeEvent(100000, 100);
    // The spacer ends at 99980 and a is 10 wide, so 99985 is its middle. The position is computed
    // here because mouseAt works with a width of 200. The result is false because nothing is being
    // dragged.
    EXPECT_FALSE(_gui->mouseMotionEvent(2 * 99985.0f / 100000 - 1, 1 - 2 * 5.0f / 100));
    EXPECT_EQ(underMouse(), t["a"]);
}

TEST_F(Gui, TheMousePicksTheInnermostAndTopmostComponentUnderIt) {
    // b is drawn after a and over it; c sits inside a box inside a box.
    Tree t = show("H=row(S=st(a:50x50 b:30x30 max 30x30x1) V=col(H=inner(c:20x20)))");
    // The stack covers x 0 to 50 and b its upper left 30 x 30, so (29, 29) hits b and (31, 10)
    // hits a beside it. c starts at x 50 and is 20 high, so (55, 45) lies below it. The expected
    // "none" there also shows that a box around a component is not picked itself.
    struct Case {
        float x, y;
        const char* under;
    } cases[] = {{10, 10, "b"},    {40, 40, "a"},     {29, 29, "b"},    {31, 10, "a"},    {55, 5, "c"},
                 {55, 45, "none"}, {150, 50, "none"}, {-5, 10, "none"}, {10, 120, "none"}};
    for (const Case& k : cases) {
        mouseAt(k.x, k.y);
        EXPECT_EQ(nameOf(underMouse()), k.under) << k.x << ", " << k.y;
    }
    // Not a number, from a receiver's caller: nothing under it.
    mouseAt(10, 10);
    _gui->mouseMotionEvent(NAN, 0);
    EXPECT_EQ(underMouse(), nullptr);
    EXPECT_EQ(zuMousePosObserver::getCurrentPicker(), nullptr) << "the slot is set only while picking";
}

// Hovering follows the mouse over both components, but the focus moves just to an enabled one. So
// b gets its enter and leave hooks without a focus hook, and a keeps the focus even when the mouse
// is over nothing.
TEST_F(Gui, TheMouseOverAnEnabledComponentFocusesItAndOverADisabledOneOnlyHovers) {
    Tree t = show("H=row(a:20x20 b:20x20!)");
    mouseAt(5, 5);
    EXPECT_TRUE(t["a"]->isMouseOver());
    EXPECT_TRUE(t["a"]->hasFocus());
    mouseAt(25, 5);
    EXPECT_FALSE(t["a"]->isMouseOver());
    EXPECT_TRUE(t["b"]->isMouseOver());
    EXPECT_FALSE(t["b"]->hasFocus());
    EXPECT_EQ(focused(), t["a"]) << "the focus stays where it was";
    mouseAt(100, 50);
    EXPECT_FALSE(t["b"]->isMouseOver());
    EXPECT_EQ(hooks(), (Lines{"a.c.onMouseEnter", "a.c.onGetFocus", "a.c.onMouseLeave", "b.c.onMouseEnter",
                              "b.c.onMouseLeave"}));
}

TEST_F(Gui, APressDraggedOffItsComponentIsReleasedWhereverTheMouseIs) {
    Tree t = show("H=row(a:20x20 b:20x20)");
    // The result of a mouse move tells whether a component is being held down, not whether one was
    // hit: a lies under the mouse here.
    EXPECT_FALSE(mouseAt(5, 5)) << "no drag yet";
    log().clear();
    EXPECT_TRUE(press(true));
    EXPECT_EQ(pushed(), t["a"]);
    // The focus moves on to b while a stays the pushed component; the two are tracked separately.
    EXPECT_TRUE(mouseAt(30, 5)) << "a drag is in progress";
    EXPECT_TRUE(mouseAt(150, 80));
    // The result tells whether the release was over a component. It is false here, yet a is
    // released all the same.
    EXPECT_FALSE(press(false)) << "released over nothing";
    EXPECT_EQ(pushed(), nullptr);
    EXPECT_FALSE(t["a"]->isPushed());
    EXPECT_FALSE(mouseAt(151, 80));
    // Released over nothing, the focus goes too, as a press there would take it.
    EXPECT_EQ(hooks(), (Lines{"a.c.onPush", "a.c.onMouseLeave", "b.c.onMouseEnter", "a.c.onLoseFocus",
                              "b.c.onGetFocus", "b.c.onMouseLeave", "b.c.onLoseFocus", "a.c.onPull"}));
    // Other buttons are not the GUI's.
    EXPECT_FALSE(_gui->mouseButtonEvent(zuMouse::BUTTON_RIGHT, true));
}

TEST_F(Gui, APressOnEmptySpaceClearsTheFocusAndOneOnADisabledComponentDoesNothing) {
    Tree t = show("H=row(a:20x20 b:20x20!)");
    // Set directly, so that a has the focus while the mouse goes to b, which is disabled and
    // cannot take it.
    _gui->setFocusedComponent(t["a"]);
    mouseAt(25, 5);
    log().clear();
    EXPECT_TRUE(press(true)) << "over b: consumed";
    EXPECT_TRUE(press(false));
    EXPECT_EQ(focused(), t["a"]);
    EXPECT_EQ(hooks(), Lines{}) << "b is neither focused nor pushed";
    mouseAt(150, 50);
    // Over nothing the press is left to other receivers, but it clears the focus.
    EXPECT_FALSE(press(true));
    EXPECT_EQ(focused(), nullptr);
    EXPECT_FALSE(press(false));
    // The leave comes from moving off b and the lost focus from the press that followed. The log
    // was not cleared in between, so this also shows that both releases wrote nothing.
    EXPECT_EQ(hooks(), (Lines{"b.c.onMouseLeave", "a.c.onLoseFocus"}));
}

// Setting the same component again is not skipped. It runs through both hooks and ends with the
// focus flag and the child focus flag set, not cleared by the first half.
TEST_F(Gui, FocusingTheFocusedComponentAgainMakesItLoseAndRegainTheFocus) {
    Tree t = show("H=row(a:20x20)");
    _gui->setFocusedComponent(t["a"]);
    log().clear();
    _gui->setFocusedComponent(t["a"]);
    EXPECT_EQ(hooks(), (Lines{"a.c.onLoseFocus", "a.c.onGetFocus"}));
    EXPECT_TRUE(t["a"]->hasFocus());
    EXPECT_TRUE(t["a"]->getModel()->getChildHasFocus());
}

// The flag is set on the focused component and its ancestors. Moving the focus must not clear and
// set again the ancestors both components share, as their views would be notified for nothing.
TEST_F(Gui, TheChildFocusFlagFollowsTheFocusUpTheTreeTouchingOnlyWhatChanges) {
    Tree t = show("V=col(H=row(a:10x10 b:10x10) c:10x10)");
    std::vector<std::string> changes;
    std::vector<zuSmartPointer<RecordingView>> views;
    for (const char* n : {"col", "row", "a", "b", "c"}) {
        // An extra view on each model reports the changes of this one field, the boxes included,
        // which have no recording controller. The view list keeps the views alive during the
        // steps.
        zuSmartPointer<RecordingView> v = zuCreate<RecordingView>();
        // changes is shared by reference, while n is copied because it is a new variable in each
        // turn of the loop.
        v->onNotify = [&changes, n](const zuNotifyEvent& e) {
            if (e.field == zuGuiComponentModel::k_childHasFocus) changes.push_back(n);
        };
        v->setModel(t[n]->getModel());
        views.push_back(v);
    }
    // One digit per component in the order col, row, a, b, c, so "11010" means that col, row and b
    // have the flag.
    auto flags = [&] {
        std::string s;
        for (const char* n : {"col", "row", "a", "b", "c"})
            s += t[n]->getModel()->getChildHasFocus() ? "1" : "0";
        return s;
    };
    // From a to b, row and col stay set and just a and b change. From b to c, row is cleared too,
    // as c hangs directly under col. Old flags are cleared from the leaf upwards before new ones
    // are set, and changed lists them in that order.
    struct Step {
        const char* focus;
        const char* flags;
        Lines changed;
    } steps[] = {
        {"a", "11100", {"a", "row", "col"}},
        {"b", "11010", {"a", "b"}},
        {"c", "10001", {"b", "row", "c"}},
        {"none", "00000", {"c", "col"}},
    };
    for (const Step& s : steps) {
        changes.clear();
        _gui->setFocusedComponent(std::string(s.focus) == "none" ? nullptr : t[s.focus]);
        EXPECT_EQ(flags(), s.flags) << s.focus;
        EXPECT_EQ(changes, s.changed) << s.focus;
    }
}

TEST_F(Gui, AComponentLeavingTheTreeTakesNoFocusPushOrHoverWithIt) {
    Tree t = show("H=row(a:20x20 V=col(b:20x20 c:20x20) d:20x20)");
    auto* row = static_cast<zuBoxModel*>(t.root->getModel());
    // Press on b and remove the column holding it while the button is down.
    mouseAt(25, 5);
    // a takes x 0 to 20 and the column starts at 20, so the mouse at (25, 5) presses b.
    press(true);
    ASSERT_EQ(pushed(), t["b"]);
    ASSERT_EQ(focused(), t["b"]);
    log().clear();
    // Keeps the column and its children alive after the removal, so that their flags can still be
    // read.
    zuSmartPointer<zuGuiComponent> col = t["col"];
    row->removeChild(col.get());
    // The focus moved on to the next component, b was released without the focus (a button would
    // not act), and nothing is under the mouse until it moves.
    EXPECT_EQ(focused(), t["d"]);
    EXPECT_EQ(pushed(), nullptr);
    EXPECT_EQ(underMouse(), nullptr);
    // The focus moves away before b is pulled and the hover ends last. A pull with the focus gone
    // is how a controller can tell this from a finished click.
    EXPECT_EQ(hooks(), (Lines{"b.c.onLoseFocus", "d.c.onGetFocus", "b.c.onPull", "b.c.onMouseLeave"}));
    EXPECT_FALSE(t["b"]->isPushed());
    EXPECT_FALSE(t["b"]->isMouseOver());
    EXPECT_FALSE(col->getModel()->getChildHasFocus());
    // The button comes up after b was already let go, so there is nothing left to release and
    // nothing under the mouse.
    EXPECT_FALSE(press(false));
    // The last component going takes the focus back to the one before it; the very last, nowhere.
    _gui->setFocusedComponent(t["d"]);
    row->removeChild(t["d"]);
    EXPECT_EQ(focused(), t["a"]);
    row->removeChild(t["a"]);
    EXPECT_EQ(focused(), nullptr);
    EXPECT_TRUE(key(zuKey::KEY_RIGHT));
    EXPECT_EQ(focused(), t.root.get()) << "an empty box is a component like any other";
}

// The holder pairs an activer, which is in the row, with a panel that is shown while the focus is
// inside the holder. Going back from the panel to the activer keeps it open, because both belong
// to the holder.
TEST_F(Gui, APopUpOpensWhenTheFocusMovesIntoItAndClosesWhenTheFocusLeavesIt) {
    zuSmartPointer<zuGuiComponent> holder = zuCreate<zuGuiComponent>();
    zuSmartPointer<zuActivableHolderModel> model = zuCreate<zuActivableHolderModel>();
    holder->setModel(model);
    holder->setController(zuCreate<zuActivableHolderController>());
    holder->setAspect(zuCreate<zuActivableHolderAspect>());
    zuSmartPointer<zuGuiComponent> act = makeLeaf("act", zuVec3f(20, 10, 0));
    zuSmartPointer<zuGuiComponent> panel = makeLeaf("panel", zuVec3f(30, 30, 0));
    model->setActiver(act);
    model->setChild(panel);
    // Linked by hand, since the holder is put together here and not built from a layout text.
    holder->link();
    Tree t = show("H=row(other:10x10)");
    static_cast<zuBoxModel*>(t.root->getModel())->appendChild(holder);
    log().clear();

    _gui->setFocusedComponent(act);
    EXPECT_TRUE(key(zuKey::KEY_RIGHT));
    EXPECT_EQ(focused(), panel.get()) << "moving on from the activer enters the panel";
    EXPECT_TRUE(model->isActive());
    // The panel is shown right of the activer (at x 30), where the mouse finds it.
    mouseAt(45, 20);
    EXPECT_EQ(underMouse(), panel.get());
    EXPECT_TRUE(key(zuKey::KEY_LEFT));
    EXPECT_EQ(focused(), act.get()) << "back to the activer, still inside the holder";
    EXPECT_TRUE(model->isActive());
    _gui->setFocusedComponent(t["other"]);
    EXPECT_FALSE(model->isActive()) << "the focus left everything in the holder";
    // The same point as before: with the panel closed there is nothing there to pick.
    mouseAt(45, 20);
    EXPECT_EQ(underMouse(), nullptr) << "a closed panel is not in the scene";
}

TEST_F(Gui, ReplacingTheRootLetsGoOfTheOldTree) {
    zuGuiComponent* a = nullptr;
    {
        Tree old = show("H=row(a:20x20)");
        a = old["a"];
        mouseAt(5, 5);
        press(true);
        ASSERT_EQ(pushed(), a);
        // Replaces the root while the button is still down on a. The old tree is held by old, so a
        // can be examined after the GUI has let go of it.
        Tree next = show("H=row(z:20x20)");
        EXPECT_EQ(focused(), nullptr);
        EXPECT_EQ(pushed(), nullptr);
        EXPECT_EQ(underMouse(), nullptr);
        EXPECT_FALSE(a->hasFocus() || a->isPushed() || a->isMouseOver());
        EXPECT_EQ(old.root->getGuiSystem(), nullptr);
        EXPECT_EQ(a->getGuiSystem(), nullptr);
        // The new root's node and the transform of the cursor. The root's node has to be first, as
        // the cursor test reads the transform at index 1.
        EXPECT_EQ(_gui->getRoot()->getChildCount(), 2);
        EXPECT_EQ(_gui->getRoot()->getChild(0), next.root->getNode());
        key(zuKey::KEY_TAB);
        EXPECT_EQ(nameOf(focused()), "z");
        _gui->setRootComponent(nullptr);
        EXPECT_EQ(_gui->getRoot()->getChildCount(), 1) << "the cursor's transform stays";
    }
    // Both trees are gone now, so these events would reach destroyed components if the GUI had
    // kept a pointer to one.
    EXPECT_FALSE(press(false));
    // Whether the key is consumed without a root is left open; what matters is that nothing gets
    // the focus.
    EXPECT_FALSE(key(zuKey::KEY_TAB) && focused());
}

TEST_F(Gui, NavigationThatGoesRoundInALoopIsStopped) {
    zuSmartPointer<zuGuiComponent> root = makeComponent("root", false);
    zuSmartPointer<zuGuiComponent> x = makeComponent("x", false);
    root->link();
    x->link();
    x->setParent(root);
    x->setEnabled(false);
    // The root offers its disabled child in every case, from outside and from the child itself.
    static_cast<RecordingController*>(root->getController())->next = x;
    _gui->setRootComponent(root);
    zuReportCapture reports;
    EXPECT_TRUE(key(zuKey::KEY_TAB));
    EXPECT_EQ(focused(), nullptr);
    // A child that offers itself as its own inner child.
    x->setEnabled(true);
    // Now x is enabled, and the search for the innermost component goes from x into x without
    // reaching a leaf.
    static_cast<RecordingController*>(x->getController())->next = x;
    EXPECT_TRUE(key(zuKey::KEY_TAB));
    EXPECT_EQ(focused(), nullptr);
    // One warning for each of the two key presses, and in both cases the focus ends up cleared
    // instead of staying on some component on the way.
    EXPECT_EQ(reports.texts(), (Lines{"Focus navigation went round in a loop; the focus was cleared.",
                                      "Focus navigation went round in a loop; the focus was cleared."}));
    x->setParent(nullptr);
}

// Wraps a leaf in 2000 nested boxes, so the walks for focus, layout and picking have to cope with
// a depth far beyond that of the other trees.
TEST_F(Gui, ATreeThousandsDeepIsNavigatedAndPicked) {
    zuSmartPointer<zuGuiComponent> top = makeLeaf("leaf", zuVec3f(10, 10, 0));
    // A plain pointer is enough, because the innermost box holds the leaf for as long as the tree
    // exists.
    zuGuiComponent* leaf = top;
    for (int i = 0; i < 2000; ++i) {
        zuSmartPointer<zuBoxComponent> box = makeBox(zuBoxAspect::VERTICAL);
        // The box must take the old top before top is set to the box; the other way round the old
        // top would lose its last reference.
        box->appendChild(top);
        top = box.get();
    }
    _gui->setRootComponent(top);
    key(zuKey::KEY_TAB);
    EXPECT_EQ(focused(), leaf);
    // Outside the 10 x 10 leaf but inside the window, so the picker has to come back empty before
    // the second position finds the leaf.
    mouseAt(80, 80);
    EXPECT_EQ(underMouse(), nullptr);
    mouseAt(5, 5);
    EXPECT_EQ(underMouse(), leaf);
    _gui->setRootComponent(nullptr);
}

TEST_F(Gui, TheCursorFollowsTheMouseWithItsHotSpotAndIsHiddenWithoutBeingDrawnBlack) {
    Tree t = show("H=row(a:20x20)");
    _gui->showCursor(true);
    EXPECT_FALSE(_gui->getMouseCursorVisible()) << "no cursor: nothing to show";
    // Child 0 is the node of the root component and child 1 the transform that carries the cursor.
    zuTransform* place = static_cast<zuTransform*>(_gui->getRoot()->getChild(1));
    ASSERT_NE(place, nullptr);

    zuSmartPointer<TestRectElement> picture = zuCreate<TestRectElement>();
    picture->setDefaultSize(zuVec3f(4, 4, 0));
    zuSmartPointer<zuBlendStateAttr> blend = zuCreate<zuBlendStateAttr>();
    picture->getSharableAttrs()->append(blend);
    zuSmartPointer<zuMouseCursor> cursor = zuCreate<zuMouseCursor>();
    cursor->setGeometryElement(picture);
    cursor->setOffset(zuVec2f(1, 2));
    // The mouse moves before there is a cursor, so setMouseCursor has to use the last known
    // position and not wait for the next move.
    mouseAt(40, 30);
    _gui->setMouseCursor(cursor);
    // Placed at once, hidden until shown; the picture with the state it needs, under the transform.
    auto at = [&](zuVec3f expected) {
        const zuVec3f p = place->getMatrix().getTranslation();
        return std::fabs(p.x - expected.x) < 1e-3f && std::fabs(p.y - expected.y) < 1e-3f &&
               p.z == expected.z;
    };
    // The mouse at (40, 30) less the offset (1, 2) gives (39, 28).
    EXPECT_TRUE(at(zuVec3f(39, 28, 0)));
    ASSERT_EQ(place->getChildCount(), 1);
    // The picture's shared attributes sit in a node of their own between the transform and the
    // geometry, so the blend state applies to the cursor alone.
    auto* state = zuCast<zuAttrSet>(place->getChild(0));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getAttr(0), blend.get());
    EXPECT_EQ(state->getChild(0), picture->getGeometry());
    // While hidden, the colour is zero in all four parts and the transform is marked invisible as
    // well. Showing the cursor has to undo both, which the checks after showCursor(true) confirm.
    EXPECT_EQ(picture->getColor(), zuVec4f(0, 0, 0, 0));
    EXPECT_TRUE(place->isFlagSet(zuNode::kInvisible));

    _gui->showCursor(true);
    EXPECT_TRUE(_gui->getMouseCursorVisible());
    EXPECT_EQ(picture->getColor(), zuVec4f(1, 1, 1, 1));
    EXPECT_FALSE(place->isFlagSet(zuNode::kInvisible));
    mouseAt(10.5f, 5);
    // (10.5, 5) less (1, 2); the fraction of a pixel is kept and not rounded.
    EXPECT_TRUE(at(zuVec3f(9.5f, 3, 0)));
    EXPECT_EQ(underMouse(), t["a"]) << "the cursor is not picked";

    // A cursor without a picture shows nothing; none at all takes the picture away.
    zuSmartPointer<zuMouseCursor> empty = zuCreate<zuMouseCursor>();
    _gui->setMouseCursor(empty);
    EXPECT_EQ(place->getChildCount(), 0);
    _gui->showCursor(false);
    _gui->setMouseCursor(nullptr);
    EXPECT_EQ(_gui->getMouseCursor(), nullptr);
    EXPECT_EQ(_gui->getRoot()->getChildCount(), 2) << "the root's node and the cursor's transform";
}

// The same input through a window and a controller manager, as a host pumps it.
TEST_F(Gui, InputArrivesFromTheWindowAndFromControllersPluggedInAndOut) {
    zuCore_arkRegister();
    zuGfx_arkRegister();
    zuSmartPointer<zuWindow> window = zuCreate<zuWindow>();
    // Machines without a display cannot run this test, which counts as skipped and not as failed.
    if (!window) GTEST_SKIP() << "no window can be opened here";
    ASSERT_TRUE(window->open("gui", kWidth, kHeight));
    // Input from real devices would mix with the injected events and upset the exact hook order
    // expected below.
    if (window->hasDeviceInput()) GTEST_SKIP() << "a real window system adds input of its own";
    zuSmartPointer<zuEventDispatcher> dispatcher = zuCreate<zuEventDispatcher>();
    dispatcher->appendReceiver(_gui);
    // Sets a wrong size on purpose, so the next check shows that setWindow passes on the window's
    // real size by itself.
    _gui->windowResizeEvent(1, 1);
    dispatcher->setWindow(window);
    EXPECT_EQ(_gui->getModel()->getWindowSize(), zuVec2f(kWidth, kHeight));
    Tree t = show("H=row(a:20x20 b:20x20)");

    // Injected events wait until handleEvents and are given in window pixels, unlike the
    // normalized positions the GUI receives. (25, 5) lies on b, which takes x 20 to 40.
    window->injectEvent(zuInputEvent::mouseMotion(25, 5));
    window->injectEvent(zuInputEvent::mouseButton(zuMouse::BUTTON_LEFT, true, 25, 5));
    dispatcher->handleEvents();
    EXPECT_EQ(pushed(), t["b"]);
    // A controller plugged in while b is held: its buttons move and press; pulled out, nothing of
    // it stays behind, and the mouse still releases b.
    zuSmartPointer<zuController> pad = zuCreate<zuController>();
    zuControllerManager* pads = dispatcher->getControllerManager();
    pads->connectController(pad);
    // Left moves the focus from b to a, and the second button is then meant for a, while the mouse
    // still holds b down.
    pads->injectEvent(zuInputEvent::controllerButton(pad, zuController::BUTTON_DPAD_LEFT, true));
    pads->injectEvent(zuInputEvent::controllerButton(pad, zuController::BUTTON_SOUTH, true));
    dispatcher->handleEvents();
    EXPECT_EQ(focused(), t["a"]);
    EXPECT_FALSE(t["a"]->isPushed());
    pads->disconnectController(pad);
    dispatcher->handleEvents();
    // Unplugging the pad must not end the mouse's press: b is still the pushed component.
    EXPECT_EQ(pushed(), t["b"]);
    window->injectEvent(zuInputEvent::mouseButton(zuMouse::BUTTON_LEFT, false, 25, 5));
    window->injectEvent(zuInputEvent::key(zuKey::KEY_TAB, true));
    dispatcher->handleEvents();
    EXPECT_EQ(pushed(), nullptr);
    EXPECT_EQ(nameOf(focused()), "none") << "tab from b: nothing after it";
    // Besides the enter, each component has as many focus gains as losses and as many pushes as
    // pulls, so nothing is left half done. b takes the focus back from a before it is pulled.
    EXPECT_EQ(hooks(), (Lines{"b.c.onMouseEnter", "b.c.onGetFocus", "b.c.onPush", "b.c.onLoseFocus",
                              "a.c.onGetFocus", "a.c.onPush", "a.c.onPull", "a.c.onLoseFocus",
                              "b.c.onGetFocus", "b.c.onPull", "b.c.onLoseFocus"}));
    // The mouse outside the window is over nothing.
    window->injectEvent(zuInputEvent::mouseMotion(-30, 500));
    dispatcher->handleEvents();
    EXPECT_EQ(underMouse(), nullptr);
    window->injectEvent(zuInputEvent::windowClose());
    dispatcher->handleEvents();
    EXPECT_TRUE(_gui->closeRequested());
    // The GUI consumed the close event and just noted the request, so it is up to the host to
    // close the window.
    EXPECT_TRUE(window->isOpen()) << "the GUI took the close";
    dispatcher->removeReceiver(_gui);
}

} // namespace
