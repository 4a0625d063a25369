// Widgets under synthetic input: buttons, switches, radio groups, scrolling lists, and hot keys
// beside a GUI system.
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/core/zuCore.h"
#include "foundation/display/zuWindow.h"
#include "foundation/gfx/zuGfx.h"
#include "panelkit/render/zuEventDispatcher.h"
#include "panelkit/system/zuGuiSystem.h"
#include "panelkit/tests/fixtures/zuLayoutTestParts.h"
#include "panelkit/tests/fixtures/zuWidgetTestParts.h"
#include "panelkit/widgets/zuActionController.h"
#include "panelkit/widgets/zuHotKeyEventReceiver.h"
#include "panelkit/widgets/zuRadioGroup.h"
#include "panelkit/widgets/zuScrollListArrowController.h"
#include "panelkit/widgets/zuScrollListComponentController.h"
#include "panelkit/widgets/zuScrollListComponentModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tovi::Gui;
using namespace zuGuiTest;

namespace {

// A target of member-function actions, as an application class is one.
class Target : public zuBaseClass {
public:
    // Names of the calls in the order they came, so a test can check both which functions ran and
    // their sequence.
    std::vector<std::string> calls;
    void hello() { calls.push_back("hello"); }
    // The action hands its parameter on as an untyped pointer. It has to point to a
    // null-terminated string, because the cast checks nothing.
    void with(void* p) { calls.push_back(std::string("with ") + static_cast<const char*>(p)); }
    // Takes the old index and then the new one, so a move from 0 to 2 is noted as "0 -> 2". An
    // index of -1 stands for no selection.
    void selected(int before, int now) {
        calls.push_back(std::to_string(before) + " -> " + std::to_string(now));
    }
};

// The members are public because the case tables below hold lambdas that reach them through a
// plain Widgets&. Each TEST_F body belongs to a class derived from this one, and C++ would refuse
// it protected members through a base reference.
class Widgets : public ::testing::Test {
public:
    // The pixel size given to the GUI system. mouseAt divides by the same numbers, so the pixel
    // positions in the tests hold only while both use these constants.
    static constexpr int kWidth = 200, kHeight = 100;
    void SetUp() override {
        // Both registrations come before the first zuCreate in the fixture. Derived fixtures call
        // this SetUp first for the same reason.
        zuCore_arkRegister();
        registerWidgetParts();
        _gui = zuCreate<zuGuiSystem>();
        _gui->windowResizeEvent(kWidth, kHeight);
    }
    void TearDown() override {
        // The component tree is taken out of the GUI system before the system itself is released.
        // The test for null covers a SetUp that stopped before _gui was made.
        if (_gui) _gui->setRootComponent(nullptr);
        _gui = nullptr;
    }
    // A row of widgets, each 40 x 20: widget i covers x 40 i .. 40 i + 39, y 0 .. 19.
    zuSmartPointer<zuBoxComponent> showRow(std::initializer_list<zuGuiComponent*> widgets) {
        zuSmartPointer<zuBoxComponent> row = makeBox(zuBoxAspect::HORIZONTAL);
        for (zuGuiComponent* w : widgets) row->appendChild(w);
        // Callers that throw away the returned pointer rely on the GUI system to keep the row, and
        // through it the widgets, for the rest of the test.
        _gui->setRootComponent(row);
        return row;
    }
    bool mouseAt(float px, float py) {
        // Turns pixels with y downwards into the -1 to 1 range with y upwards. Pixel (10, 10)
        // becomes x = 20 / 200 - 1 = -0.9 and y = 1 - 20 / 100 = 0.8. The arguments are floats, so
        // nothing is lost to integer division.
        return _gui->mouseMotionEvent(2 * px / kWidth - 1, 1 - 2 * py / kHeight);
    }
    void click(float px, float py) {
        // The move comes first because it puts the focus on the widget under the mouse, and a
        // button runs its action only when released with the focus.
        mouseAt(px, py);
        _gui->mouseButtonEvent(zuMouse::BUTTON_LEFT, true);
        _gui->mouseButtonEvent(zuMouse::BUTTON_LEFT, false);
    }
    // Sends the press and the release, since buttons and switches act on the release. Where the
    // key lands depends on the focus at the time of the call.
    void key(zuKey::KEY_VALUES k) {
        _gui->keyEvent(k, true);
        _gui->keyEvent(k, false);
    }
    void pad(zuController::BUTTONS b) {
        // The press and release both come from controller 0.
        _gui->controllerButtonEvent(0, b, true);
        _gui->controllerButtonEvent(0, b, false);
    }
    zuSmartPointer<zuGuiSystem> _gui;
};

TEST_F(Widgets, ActionsCallTheirTargetsFunction) {
    Target target;
    zuSmartPointer<zuMemberFunctionAction> plain = zuMemberFunctionAction::create(&target, &Target::hello);
    // The action exposes its target as the base class, so the expected address is converted the
    // same way before the two are compared.
    EXPECT_EQ(plain->getRef(), static_cast<zuBaseClass*>(&target));
    plain->doIt();
    // An array rather than a literal, because a const string does not convert to void*. It is
    // static so that the address kept by the action stays valid however long the action lives.
    static char word[] = "param";
    zuSmartPointer<zuMemberFunctionWithParamAction> withParam =
        zuMemberFunctionWithParamAction::create(&target, &Target::with, word);
    withParam->doIt();
    // This compares addresses, not text: the action must hand back the very pointer it was given.
    EXPECT_EQ(withParam->getParam(), word);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"hello", "with param"}));
    // Without a target or a function nothing runs.
    zuSmartPointer<zuMemberFunctionAction> noTarget = zuCreate<zuMemberFunctionAction>();
    // A function without a target here, a target without a function next, and then neither. Each
    // doIt must return quietly and leave the target alone.
    noTarget->setFunction(&Target::hello);
    noTarget->doIt();
    zuSmartPointer<zuMemberFunctionAction> noFunction = zuCreate<zuMemberFunctionAction>();
    noFunction->setRef(&target);
    noFunction->doIt();
    zuSmartPointer<zuMemberFunctionWithParamAction> empty = zuCreate<zuMemberFunctionWithParamAction>();
    empty->doIt();
    // Still the two calls from the first half of the test.
    EXPECT_EQ(target.calls.size(), 2u);
}

TEST_F(Widgets, AButtonRunsItsActionWhenReleasedWithTheFocus) {
    // Each case works on two buttons side by side, the first at x 0 to 39 and the second at x 40
    // to 79. runs is the number of times the first button's action must run; the second button's
    // must not run in any case.
    struct Case {
        const char* what;
        bool disabled;
        std::function<void(Widgets&, zuGuiComponent* first)> input;
        int runs;
    } cases[] = {
        {"a click", false, [](Widgets& w, zuGuiComponent*) { w.click(10, 10); }, 1},
        {"pressed, dragged onto the other button, released", false,
         [](Widgets& w, zuGuiComponent*) {
             w.mouseAt(10, 10);
             w._gui->mouseButtonEvent(zuMouse::BUTTON_LEFT, true);
             // x 50 lies on the second button, so the focus leaves the first while it is held. The
             // release then runs neither action: the first lacks the focus and the second was not
             // the one pressed.
             w.mouseAt(50, 10);
             w._gui->mouseButtonEvent(zuMouse::BUTTON_LEFT, false);
         },
         0},
        {"pressed, released over nothing", false,
         [](Widgets& w, zuGuiComponent*) {
             w.mouseAt(10, 10);
             w._gui->mouseButtonEvent(zuMouse::BUTTON_LEFT, true);
             // (150, 80) is right of and below both buttons, so the release finds no widget under
             // the mouse.
             w.mouseAt(150, 80);
             w._gui->mouseButtonEvent(zuMouse::BUTTON_LEFT, false);
         },
         0},
        {"enter while focused", false,
         [](Widgets& w, zuGuiComponent* first) {
             w._gui->setFocusedComponent(first);
             w.key(zuKey::KEY_ENTER);
         },
         1},
        {"tab to it, space", false,
         [](Widgets& w, zuGuiComponent*) {
             // Nothing has the focus yet, so tab must choose the first button. Had it chosen the
             // second, the check on b would fail.
             w.key(zuKey::KEY_TAB);
             w.key(zuKey::KEY_SPACE);
         },
         1},
        {"the controller's next and south", false,
         [](Widgets& w, zuGuiComponent*) {
             // The right trigger plays the part of tab and the south button the part of space.
             w.pad(zuController::BUTTON_RIGHT_TRIGGER);
             w.pad(zuController::BUTTON_SOUTH);
         },
         1},
        {"a click on a disabled button", true, [](Widgets& w, zuGuiComponent*) { w.click(10, 10); }, 0},
        {"disabled while held down", false,
         [](Widgets& w, zuGuiComponent* first) {
             w.mouseAt(10, 10);
             w._gui->mouseButtonEvent(zuMouse::BUTTON_LEFT, true);
             // Disabling the button between press and release has to cancel the push: the release
             // runs nothing, and the check on isPushed after the input must find it cleared.
             first->setEnabled(false);
             w._gui->mouseButtonEvent(zuMouse::BUTTON_LEFT, false);
         },
         0},
        {"enter on a disabled button", true,
         [](Widgets& w, zuGuiComponent* first) {
             // The focus is set by a direct call here, so the case does not depend on how tab or
             // the mouse treat disabled widgets.
             w._gui->setFocusedComponent(first);
             w.key(zuKey::KEY_ENTER);
         },
         0},
    };
    for (const Case& k : cases) {
        // New actions and buttons for each case, so the run counts start at 0 and no push or
        // disabled state carries over.
        zuSmartPointer<CallAction> a = makeCallAction(), b = makeCallAction();
        zuSmartPointer<zuGuiComponent> first = makeButton(a), second = makeButton(b);
        if (k.disabled) first->setEnabled(false);
        showRow({first, second});
        k.input(*this, first);
        EXPECT_EQ(a->runs, k.runs) << k.what;
        EXPECT_EQ(b->runs, 0) << k.what;
        // Whatever the input did, the button must not be left looking held down.
        EXPECT_FALSE(first->isPushed()) << k.what;
        // Takes the row out of the GUI so that the next case does not begin with this one's
        // widgets.
        _gui->setRootComponent(nullptr);
    }
}

TEST_F(Widgets, AButtonColoursShowFocusAndPush) {
    zuSmartPointer<CallAction> a = makeCallAction();
    zuSmartPointer<zuGuiComponent> button = makeButton(a);
    showRow({button});
    // The index names the look being shown. This test meets 0 at rest, 1 with the focus, 3 with
    // focus and push, and 4 when disabled.
    EXPECT_EQ(shownIndexOf(button), 0);
    mouseAt(10, 10);
    EXPECT_EQ(shownIndexOf(button), 1) << "focused by the mouse";
    _gui->mouseButtonEvent(zuMouse::BUTTON_LEFT, true);
    EXPECT_EQ(shownIndexOf(button), 3) << "focused and pushed";
    _gui->mouseButtonEvent(zuMouse::BUTTON_LEFT, false);
    // The mouse has not moved off the button, so after the release it falls back to the focused
    // look rather than to rest.
    EXPECT_EQ(shownIndexOf(button), 1);
    button->setEnabled(false);
    // The disabled look wins even though the mouse is still over the button.
    EXPECT_EQ(shownIndexOf(button), 4);
}

TEST_F(Widgets, AnActionMayRemoveAndReleaseItsOwnButton) {
    // Declared outside the block below because the action's lambda refers to it, and the lambda
    // runs after that block has ended.
    zuSmartPointer<zuBoxComponent> row;
    zuSmartPointer<CallAction> remove = makeCallAction();
    zuSmartPointer<CallAction> other = makeCallAction();
    // A raw pointer, so it does not keep the button alive. Once the action has run it serves only
    // as an address to compare with and must not be followed.
    zuGuiComponent* doomed = nullptr;
    {
        // These two pointers end with the block. From then on removeChild in the action can
        // destroy the button while its own release is still being handled.
        zuSmartPointer<zuGuiComponent> button = makeButton(remove), next = makeButton(other);
        doomed = button;
        row = showRow({button, next});
    }
    // The row holds the only reference to the button; the action drops it.
    remove->fn = [&] { row->removeChild(doomed); };
    click(10, 10);
    EXPECT_EQ(remove->runs, 1);
    EXPECT_EQ(row->getChildCount(), 1);
    EXPECT_NE(_gui->getFocusedComponent(), doomed);
    // The model must not go on naming the removed button as the pushed one, or the next release
    // would reach a component that is gone.
    EXPECT_EQ(_gui->getModel()->getPushedComponent(), nullptr);
    // The GUI goes on working with what is left.
    click(10, 10);
    // With the first button gone, the second has moved into its place at x 0 to 39, so the same
    // click position now reaches it.
    EXPECT_EQ(other->runs, 1);
}

TEST_F(Widgets, ASwitchTurnsOverOnEachReleaseWithTheFocus) {
    zuSmartPointer<zuOnOffModel> model = zuCreate<zuOnOffModel>();
    zuSmartPointer<zuGuiComponent> s = makeSwitch(model);
    showRow({s});
    // Counts the notices for the value field alone. Other notices from the model are let through
    // without being counted.
    int told = 0;
    zuSmartPointer<RecordingView> watcher = zuCreate<RecordingView>();
    watcher->onNotify = [&](const zuNotifyEvent& e) {
        if (e.field == zuOnOffModel::k_value) ++told;
    };
    watcher->setModel(model);
    click(10, 10);
    EXPECT_TRUE(model->getValue());
    click(10, 10);
    EXPECT_FALSE(model->getValue());
    // The clicks left the focus on the switch, so the key and the controller button reach it
    // without any further move.
    key(zuKey::KEY_ENTER);
    EXPECT_TRUE(model->getValue());
    pad(zuController::BUTTON_SOUTH);
    EXPECT_FALSE(model->getValue());
    // One notice for each of the four changes: on, off, on, off. A second notice for the same
    // change would show up here.
    EXPECT_EQ(told, 4);
    // Released without the focus: nothing.
    _gui->setFocusedComponent(nullptr);
    // Pushes and releases the switch by direct calls, past the input path, because without a focus
    // no key would be sent to it.
    s->setPushed(true);
    s->setPushed(false);
    EXPECT_FALSE(model->getValue());
    // The watcher is detached while it and the model both still exist.
    watcher->setModel(nullptr);
}

TEST_F(Widgets, ASwitchPreviewsTheStateItsReleaseGives) {
    zuSmartPointer<zuOnOffModel> model = zuCreate<zuOnOffModel>();
    // Starting from on makes the preview visible: the push has to show the opposite look, off.
    model->setValue(true);
    zuSmartPointer<zuGuiComponent> s = makeSwitch(model);
    showRow({s});
    mouseAt(10, 10);
    EXPECT_EQ(shownIndexOf(s), 3) << "on and focused";
    _gui->mouseButtonEvent(zuMouse::BUTTON_LEFT, true);
    // The index while held is the same as after the release below, so the picture does not change
    // again when the button comes up.
    EXPECT_EQ(shownIndexOf(s), 1) << "pushed: shows off and focused";
    _gui->mouseButtonEvent(zuMouse::BUTTON_LEFT, false);
    EXPECT_FALSE(model->getValue());
    EXPECT_EQ(shownIndexOf(s), 1) << "off and focused";
}

// ---- radio groups

class Radio : public Widgets {
protected:
    void SetUp() override {
        // The base SetUp has to run first, since it registers the types before the group is
        // created.
        Widgets::SetUp();
        group = zuCreate<zuRadioGroup>();
    }
    zuOnOffModel* member(int i) { return group->getRadioModel(i); }
    // One digit per member in group order, so "001" means that the third of three is on. It reads
    // the switches themselves and not the group's index, which lets a test catch the two
    // disagreeing.
    std::string values() {
        std::string v;
        for (int i = 0; i < group->getModelCount(); ++i) v += member(i)->getValue() ? '1' : '0';
        return v;
    }
    // Views hold no references to their models: the switches' models are kept here.
    void appendSwitches(int n) {
        for (int i = 0; i < n; ++i) {
            kept.push_back(zuCreate<zuOnOffModel>());
            group->appendModel(kept.back());
        }
    }
    zuSmartPointer<zuRadioGroup> group;
    std::vector<zuSmartPointer<zuOnOffModel>> kept;
};

TEST_F(Radio, AnAlwaysSelectedGroupKeepsExactlyOneSwitchOn) {
    std::vector<zuSmartPointer<zuOnOffModel>> models;
    for (int i = 0; i < 3; ++i) models.push_back(zuCreate<zuOnOffModel>());
    group->appendModel(models[0]);
    // The group switches the member on by itself: the model was added while off.
    EXPECT_EQ(group->getSelected(), 0) << "the first member is switched on";
    EXPECT_TRUE(models[0]->getValue());
    group->appendModel(models[1]);
    group->appendModel(models[2]);
    EXPECT_EQ(values(), "100");
    // The group answers the change by switching the model back on, so the row of values ends where
    // it began.
    models[0]->setValue(false);
    EXPECT_EQ(values(), "100") << "the selected one cannot be switched off";
    // Switching on another member moves the selection: the group switches off member 0 and takes 2
    // as its index.
    models[2]->setValue(true);
    EXPECT_EQ(values(), "001");
    EXPECT_EQ(group->getSelected(), 2);
    group->setSelected(1);
    EXPECT_EQ(values(), "010");
}

TEST_F(Radio, WithoutAlwaysSelectedTheSelectedSwitchMaySwitchOff) {
    std::vector<zuSmartPointer<zuOnOffModel>> models;
    // Set before any member joins. In the other mode the first append would already switch a
    // member on.
    group->setAlwaysSelected(false);
    for (int i = 0; i < 3; ++i) {
        models.push_back(zuCreate<zuOnOffModel>());
        group->appendModel(models.back());
    }
    // -1 means that nothing is selected, which is allowed in this mode even with three members.
    EXPECT_EQ(group->getSelected(), -1);
    models[1]->setValue(true);
    EXPECT_EQ(group->getSelected(), 1);
    models[1]->setValue(false);
    EXPECT_EQ(group->getSelected(), -1);
    EXPECT_EQ(values(), "000");
    models[2]->setValue(true);
    // Selecting -1 is the group's own way to clear the selection. It must switch off member 2, not
    // just change the index.
    group->setSelected(-1);
    EXPECT_EQ(values(), "000");
}

TEST_F(Radio, InsertingBeforeTheSelectedSwitchShiftsTheIndexNotTheSwitch) {
    std::vector<zuSmartPointer<zuOnOffModel>> models;
    for (int i = 0; i < 4; ++i) models.push_back(zuCreate<zuOnOffModel>());
    group->appendModel(models[0]);
    group->appendModel(models[1]);
    models[1]->setValue(true);
    // The order becomes 2, 0, 1. The switch that was on moves from index 1 to index 2 and stays
    // on, so no switch changes its value.
    group->insertModel(0, models[2]);
    EXPECT_EQ(group->getSelected(), 2);
    EXPECT_EQ(values(), "001");
    // A member that is on when it joins is the one selected.
    models[3]->setValue(true);
    group->insertModel(1, models[3]);
    EXPECT_EQ(group->getSelected(), 1);
    // The order is now 2, 3, 0, 1. Model 3 arrived switched on and took the selection, so model 1,
    // now last, was switched off.
    EXPECT_EQ(values(), "0100");
}

TEST_F(Radio, RemovingTheSelectedSwitchSelectsTheDefault) {
    struct Case {
        // Each case starts with three members and removes one. after and values describe the two
        // that remain, numbered anew from 0.
        int defaultSelected, selected, removed;
        int after;
        const char* values;
    } cases[] = {
        {0, 1, 1, 0, "10"},  // the default member
        {5, 1, 1, 1, "01"},  // the last one, when fewer remain than the default needs
        {1, 2, 0, 1, "01"},  // a member before the selected one: the index moves down
        {0, 0, 2, 0, "10"},  // a member after it: nothing changes
        {-3, 2, 2, 0, "10"}, // a default below 0 counts as 0
    };
    for (const Case& k : cases) {
        // A new group for each case, so the default and the selection of the case before do not
        // carry over.
        group = zuCreate<zuRadioGroup>();
        std::vector<zuSmartPointer<zuOnOffModel>> models;
        for (int i = 0; i < 3; ++i) {
            models.push_back(zuCreate<zuOnOffModel>());
            group->appendModel(models.back());
        }
        // The default is read when a removal takes away the selected member, so it has to be set
        // before removeModel. With a default of 5 and two members left, index 1, the last, is
        // taken.
        group->setDefaultSelected(k.defaultSelected);
        group->setSelected(k.selected);
        group->removeModel(k.removed);
        EXPECT_EQ(group->getSelected(), k.after) << k.defaultSelected << " " << k.removed;
        EXPECT_EQ(values(), k.values) << k.defaultSelected << " " << k.removed;
        // The removed model is still held by the vector, so its value can be read. It is on only
        // if it was the selected one, because leaving the group does not switch it off.
        EXPECT_EQ(models[static_cast<size_t>(k.removed)]->getValue(), k.selected == k.removed)
            << "a removed switch keeps its value";
    }
}

TEST_F(Radio, AGroupEmptiedWhileOneIsOnSelectsNothing) {
    zuReportCapture reports;
    std::vector<zuSmartPointer<zuOnOffModel>> models;
    for (int i = 0; i < 3; ++i) {
        models.push_back(zuCreate<zuOnOffModel>());
        group->appendModel(models.back());
    }
    group->setSelected(2);
    // Removes by model here and by index below. The order is now 1, 2, with the selection moved
    // from index 2 to index 1.
    group->removeModel(models[0].get());
    // Index 1 is model 2, the selected one. The group then has to select model 1, the only member
    // left, and the last removal takes that one as well.
    group->removeModel(1);
    group->removeModel(0);
    EXPECT_EQ(group->getModelCount(), 0);
    EXPECT_EQ(group->getSelected(), -1);
    // It was on when it left, and nothing the group did afterwards touched it.
    EXPECT_TRUE(models[2]->getValue());
    // Its switches no longer answer to it.
    models[0]->setValue(true);
    models[1]->setValue(true);
    EXPECT_EQ(group->getSelected(), -1);
    // Emptying a group in proper steps is not an error, so there must be no report up to this
    // point.
    EXPECT_EQ(reports.reports(), std::vector<std::string>{});
    // Bad indices are refused.
    group->removeModel(0);
    // An empty group accepts an insertion at 0 only, so 3 is out of range.
    group->insertModel(3, models[0]);
    group->insertModel(0, nullptr);
    group->setSelected(4);
    // One report for each of the four refused calls, in the order of the calls.
    EXPECT_EQ(reports.reports(),
              (std::vector<std::string>{"warning: A radio group cannot remove switch 0: it has 0.",
                                        "warning: A radio group cannot insert a switch at 3: it has 0.",
                                        "warning: A radio group cannot take a null switch.",
                                        "warning: A radio group cannot select switch 4: it has 0."}));
}

TEST_F(Radio, TheDefaultViewHandsEveryChangeToItsHandler) {
    Target target;
    zuSmartPointer<zuRadioGroupDefaultView> view = zuCreate<zuRadioGroupDefaultView>();
    // The handler is set before the model, so it is already in place when the first switch joins
    // and is selected.
    view->setHandling(&target, &Target::selected);
    view->setModel(group->getModel());
    appendSwitches(3);
    group->setSelected(2);
    // The first append selects member 0, which gives the first call. The other two appends leave
    // the selection alone and cause none.
    EXPECT_EQ(target.calls, (std::vector<std::string>{"-1 -> 0", "0 -> 2"}));
    EXPECT_EQ(view->getOldIndex(), 2);
    // A view attached later starts from the selection there is.
    Target late;
    zuSmartPointer<zuRadioGroupDefaultView> second = zuCreate<zuRadioGroupDefaultView>();
    second->setHandling(&late, &Target::selected);
    second->setModel(group->getModel());
    group->setSelected(1);
    // Attaching caused no call of its own. The view took 2 as its old index, so the first change
    // it passes on starts from 2 and not from -1.
    EXPECT_EQ(late.calls, (std::vector<std::string>{"2 -> 1"}));
    // The group belongs to the fixture and outlives the views and targets of this test. Detaching
    // here keeps later changes from reaching them.
    view->setModel(nullptr);
    second->setModel(nullptr);
}

TEST_F(Radio, SwitchesInAGuiAreExclusiveUnderTheMouseKeysAndController) {
    std::vector<zuSmartPointer<zuOnOffModel>> models;
    std::vector<zuSmartPointer<zuGuiComponent>> switches;
    for (int i = 0; i < 3; ++i) {
        models.push_back(zuCreate<zuOnOffModel>());
        switches.push_back(makeSwitch(models.back()));
        group->appendModel(models.back());
    }
    showRow({switches[0], switches[1], switches[2]});
    // x 90 falls on the third switch, which covers 80 to 119.
    click(90, 10);
    EXPECT_EQ(values(), "001");
    click(90, 10);
    EXPECT_EQ(values(), "001") << "clicking the selected one keeps it on";
    // Moves the focus from the third switch to the second; enter then turns that one on and the
    // group switches the third off.
    key(zuKey::KEY_LEFT);
    key(zuKey::KEY_ENTER);
    EXPECT_EQ(values(), "010");
    pad(zuController::BUTTON_DPAD_LEFT);
    pad(zuController::BUTTON_SOUTH);
    EXPECT_EQ(values(), "100");
    // Index 3 is on with the focus. The second switch below shows 0: it lost both its value and
    // the focus to this one.
    EXPECT_EQ(shownIndexOf(switches[0]), 3);
    EXPECT_EQ(shownIndexOf(switches[1]), 0);
}

// ---- scrolling lists

class ScrollList : public Widgets {
public:
    // A vertical list of `items` buttons of 40 x 10, with both arrows (buttons of 40 x 5) unless
    // told otherwise, in a GUI.
    void build(int items, int displayCount, bool arrows = true) {
        list = zuCreate<zuBoxComponent>();
        model = zuCreate<zuScrollListComponentModel>();
        // The window size is set before any items arrive, so the list is never filled under
        // another size.
        model->setDisplayCount(displayCount);
        list->setModel(model);
        // The call names the base class to reach its setController. The temporary smart pointer
        // lives until the end of the statement, so the raw pointer is valid for the whole call.
        list->zuGuiComponent::setController(
            zuSmartPointer<zuScrollListComponentController>(zuCreate<zuScrollListComponentController>())
                .get());
        zuSmartPointer<zuBoxAspect> aspect = zuCreate<zuBoxAspect>();
        aspect->setOrientation(zuBoxAspect::VERTICAL);
        list->setAspect(aspect);
        // An unchecked cast: it holds only while the scroll list controller installed above is a
        // kind of box controller.
        auto* controller = static_cast<zuBoxController*>(list->getController());
        // Up and down match the vertical layout, so the arrow keys move the focus along the
        // column.
        controller->setPrevDirection(ZU_DIRECTION_UP);
        controller->setNextDirection(ZU_DIRECTION_DOWN);
        if (arrows) {
            // -1 makes the up arrow and 1 the down arrow. The increment is also how many items one
            // press scrolls.
            for (int increment : {-1, 1}) {
                zuSmartPointer<zuScrollListArrowController> c = zuCreate<zuScrollListArrowController>();
                c->setScrollListModel(model);
                c->setIncrement(increment);
                zuSmartPointer<zuGuiComponent> arrow =
                    makeWidget({makeRectangle(zuVec2f(40, 5), zuDefaultAspectElement::LEFT_ALIGN, 0, 0,
                                              makeIndexChanger())},
                               nullptr, c);
                arrow->link();
                increment < 0 ? model->setUpArrow(arrow) : model->setDownArrow(arrow);
            }
        }
        for (int i = 0; i < items; ++i) {
            // Actions are added in item order, so itemActions[i] belongs to item i. A second build
            // in the same test appends after the first one's actions, and the numbers then no
            // longer match.
            itemActions.push_back(makeCallAction());
            model->appendItem(makeButton(itemActions.back(), zuVec2f(40, 10)));
        }
        list->link();
        _gui->setRootComponent(list);
    }
    // The items shown, by their numbers ("1-8"), and the arrows' state.
    std::string shown() const {
        std::string s;
        // With an up arrow, child 0 is the arrow and the items start at child 1. Without one they
        // start at child 0.
        const int a = model->getUpArrow() ? 1 : 0;
        // What is left after taking away the arrows. Ten children with both arrows are eight
        // items.
        const int n = model->getChildCount() - a - (model->getDownArrow() ? 1 : 0);
        if (n <= 0) return "none";
        // The number of the first item shown comes from looking up the component itself, not from
        // getDisplayFirst. With item 1 as child 1 and eight items shown, the result is "1-8".
        const int first = model->findItem(model->getChild(a));
        for (int i = 0; i < n; ++i)
            if (model->getChild(a + i) != model->getItem(first + i)) return "out of order";
        return std::to_string(first) + "-" + std::to_string(first + n - 1);
    }
    // An arrow that is missing reads the same as one that is disabled, so "- -" fits both a short
    // list and a list built without arrows.
    std::string arrows() const {
        std::string s;
        s += model->getUpArrow() && model->getUpArrow()->isEnabled() ? "up" : "-";
        s += model->getDownArrow() && model->getDownArrow()->isEnabled() ? " down" : " -";
        return s;
    }
    zuSmartPointer<zuBoxComponent> list;
    // Open to all because the steps of the scrolling test reach the model through a ScrollList&
    // from inside lambdas.
    zuSmartPointer<zuScrollListComponentModel> model;
    std::vector<zuSmartPointer<CallAction>> itemActions;
};

TEST_F(ScrollList, ShowsAWindowOfItemsBetweenItsArrowsAndScrollsWithinBothEnds) {
    build(20, 8);
    // Eight items and the two arrows. The other twelve items are held by the model but are not
    // children.
    EXPECT_EQ(model->getChildCount(), 10);
    EXPECT_EQ(model->getChild(0), model->getUpArrow());
    EXPECT_EQ(model->getChild(9), model->getDownArrow());
    EXPECT_EQ(shown(), "0-7");
    EXPECT_EQ(arrows(), "- down");
    // The down arrow sits below the eight items: 5 + 8 x 10 = 85.
    struct Step {
        const char* what;
        std::function<void(ScrollList&)> input;
        const char* shown;
        const char* arrows;
    } steps[] = {
        {"a click on the down arrow", [](ScrollList& s) { s.click(10, 87); }, "1-8", "up down"},
        {"enter on it, three times",
         [](ScrollList& s) {
             // The click in the step before left the focus on the down arrow, so each enter
             // presses it again: 1 becomes 4.
             for (int i = 0; i < 3; ++i) s.key(zuKey::KEY_ENTER);
         },
         "4-11", "up down"},
        {"scrolled past the end", [](ScrollList& s) { s.model->setDisplayFirst(15); }, "12-19", "up -"},
        {"the disabled down arrow pressed", [](ScrollList& s) { s.key(zuKey::KEY_ENTER); }, "12-19", "up -"},
        {"scrolled back by the up arrow", [](ScrollList& s) { s.click(10, 2); }, "11-18", "up down"},
        {"scrolled past the start", [](ScrollList& s) { s.model->setDisplayFirst(-4); }, "0-7", "- down"},
        {"a jump of more than a window", [](ScrollList& s) { s.model->setDisplayFirst(10); }, "10-17",
         "up down"},
    };
    for (const Step& s : steps) {
        s.input(*this);
        EXPECT_EQ(shown(), s.shown) << s.what;
        EXPECT_EQ(arrows(), s.arrows) << s.what;
        // Scrolling swaps items in and out but must not lose or double a child at any step.
        EXPECT_EQ(model->getChildCount(), 10) << s.what;
    }
    // The last step asked for 10, which is within the limit of 20 - 8 = 12, so it is kept as
    // given.
    EXPECT_EQ(model->getDisplayFirst(), 10);
}

TEST_F(ScrollList, ScrollingKeepsTheFocusOnTheArrowAndShownItemsInPlace) {
    build(20, 8);
    zuGuiComponent* down = model->getDownArrow();
    _gui->setFocusedComponent(down);
    // Taken as a component, not as a position, so the test can follow the same item while it moves
    // up.
    zuGuiComponent* third = model->getItem(3);
    for (int i = 0; i < 2; ++i) key(zuKey::KEY_ENTER);
    EXPECT_EQ(_gui->getFocusedComponent(), down);
    // Item 3 began as child 4, after the arrow and items 0 to 2. Two scrolls bring it to child 2
    // and must reuse the same component.
    EXPECT_EQ(model->getChild(2), third) << "item 3 moved up two places";
    // The items are buttons: their actions run as usual, and the one shown at the top is item 2.
    click(10, 7);
    // y 7 lies in the first item's place, which runs from 5 to 14 below the up arrow.
    EXPECT_EQ(itemActions[2]->runs, 1);
    // An item that scrolls out with the focus takes the focus with it.
    _gui->setFocusedComponent(model->getItem(2));
    // Item 2 was the first one shown, so starting the window at 3 takes it out of the list's
    // children while it has the focus.
    model->setDisplayFirst(3);
    EXPECT_NE(_gui->getFocusedComponent(), model->getItem(2));
    EXPECT_FALSE(model->getItem(2)->hasFocus());
}

TEST_F(ScrollList, AShortListShowsEverythingAndCannotBeScrolled) {
    build(5, 8);
    EXPECT_EQ(shown(), "0-4");
    EXPECT_EQ(arrows(), "- -");
    model->setDisplayFirst(2);
    // Five items fit into a window of eight, so the highest allowed start is 0 and the request for
    // 2 is pulled back to it.
    EXPECT_EQ(model->getDisplayFirst(), 0);
    EXPECT_EQ(shown(), "0-4");
    // Without arrows too.
    _gui->setRootComponent(nullptr);
    // The old list was taken out of the GUI before this. build puts a new list and model in the
    // fixture's members.
    build(3, 8, false);
    EXPECT_EQ(model->getChildCount(), 3);
    model->setDisplayFirst(1);
    EXPECT_EQ(shown(), "0-2");
}

TEST_F(ScrollList, ItemsChangingWhileScrolledKeepTheWindowInRange) {
    build(20, 8);
    model->setDisplayFirst(12);
    // Removing items at the end pulls the window back.
    for (int i = 0; i < 6; ++i) model->removeItem(model->getItemCount() - 1);
    // Each removal lowers the highest start by one. With 14 items left it is 14 - 8 = 6, so the
    // window has slid from 12 to 6.
    EXPECT_EQ(model->getDisplayFirst(), 6);
    EXPECT_EQ(shown(), "6-13");
    EXPECT_EQ(arrows(), "up -");
    // An item inserted before the window shifts what it shows.
    zuSmartPointer<CallAction> extra = makeCallAction();
    model->insertItem(0, makeButton(extra, zuVec2f(40, 10)));
    // The start stays at 6, but all items have moved up by one number: the item at the top was
    // number 5 before the insertion.
    EXPECT_EQ(shown(), "6-13");
    // There are now 15 items and the window ends at 13, so one lies below it and the down arrow is
    // enabled again.
    EXPECT_EQ(arrows(), "up down");
    // Emptied while scrolled: only the arrows are left, both disabled.
    model->removeAllItems();
    EXPECT_EQ(model->getDisplayFirst(), 0);
    EXPECT_EQ(model->getChildCount(), 2);
    EXPECT_EQ(arrows(), "- -");
    // And filled again from the top.
    for (int i = 0; i < 9; ++i) model->appendItem(makeButton(extra, zuVec2f(40, 10)));
    EXPECT_EQ(shown(), "0-7");
    // Nine items in a window of eight leave just one hidden at the bottom, the smallest list that
    // needs the down arrow.
    EXPECT_EQ(arrows(), "- down");
}

TEST_F(ScrollList, BadItemsAreRefused) {
    build(2, 8);
    // Starts after build, so only the calls below can add reports.
    zuReportCapture reports;
    EXPECT_FALSE(model->appendItem(nullptr));
    EXPECT_FALSE(model->appendItem(model->getItem(0)));
    // An arrow is a child of the list as well, so it cannot be an item too. It gets the same
    // report as an item given twice.
    EXPECT_FALSE(model->appendItem(model->getUpArrow()));
    // With two items, 0 to 2 are valid places to insert, 2 being the end.
    EXPECT_FALSE(model->insertItem(5, makeButton(nullptr)));
    EXPECT_FALSE(model->removeItem(2));
    // The cast picks the version that takes a component. This call is refused with no report,
    // which is why six calls leave five messages.
    EXPECT_FALSE(model->removeItem(static_cast<zuGuiComponent*>(nullptr)));
    EXPECT_EQ(reports.reports(),
              (std::vector<std::string>{"warning: A scrolling list cannot hold a null item.",
                                        "warning: A component is already shown by this scrolling list.",
                                        "warning: A component is already shown by this scrolling list.",
                                        "warning: A scrolling list cannot insert an item at 5: it has 2.",
                                        "warning: A scrolling list cannot remove item 2: it has 2."}));
    EXPECT_EQ(shown(), "0-1");
}

// ---- hot keys

class HotKeys : public Widgets {
protected:
    void SetUp() override {
        // The base SetUp registers the types before the receiver is created.
        Widgets::SetUp();
        keys = zuCreate<zuHotKeyEventReceiver>();
    }
    std::vector<std::string> order;
    zuSmartPointer<CallAction> noting(const char* name) {
        // The lambda keeps the pointer to the name, not a copy, so the name has to outlive the
        // action. The tests pass string literals, which do. It also keeps this, so an action must
        // not run once the fixture is gone.
        return makeCallAction([this, name] { order.push_back(name); });
    }
    zuSmartPointer<zuHotKeyEventReceiver> keys;
};

TEST_F(HotKeys, APressRunsEveryBindingOfItsKeyOrButtonInOrder) {
    keys->appendHotKey(zuKey::KEY_W, noting("w1"));
    keys->appendHotKey(zuController::BUTTON_NORTH, noting("north"));
    keys->appendHotKey(zuKey::KEY_W, noting("w2"));
    // One binding with both a key and a button. Either of them runs it, as the last cases for west
    // and b show.
    keys->appendHotKey(zuKey::KEY_B, zuController::BUTTON_WEST, noting("b or west"));
    struct Case {
        const char* what;
        std::function<bool(zuHotKeyEventReceiver&)> event;
        // The value the event call returns: true when a binding ran, so that receivers further on
        // are not given the event.
        bool consumed;
        std::vector<std::string> ran;
    } cases[] = {
        {"w", [](zuHotKeyEventReceiver& r) { return r.keyEvent(zuKey::KEY_W, true); }, true, {"w1", "w2"}},
        {"w released", [](zuHotKeyEventReceiver& r) { return r.keyEvent(zuKey::KEY_W, false); }, false, {}},
        {"an unbound key",
         [](zuHotKeyEventReceiver& r) { return r.keyEvent(zuKey::KEY_Q, true); },
         false,
         {}},
        {"north on controller 3",
         [](zuHotKeyEventReceiver& r) {
             // The binding names a button but no controller, so a press on any controller index,
             // here 3, has to match.
             return r.controllerButtonEvent(3, zuController::BUTTON_NORTH, true);
         },
         true,
         {"north"}},
        {"west",
         [](zuHotKeyEventReceiver& r) { return r.controllerButtonEvent(0, zuController::BUTTON_WEST, true); },
         true,
         {"b or west"}},
        {"b", [](zuHotKeyEventReceiver& r) { return r.keyEvent(zuKey::KEY_B, true); }, true, {"b or west"}},
        // "No key" and "no button" are not keys: they run none of the bindings that lack one.
        {"no key", [](zuHotKeyEventReceiver& r) { return r.keyEvent(zuKey::KEY_NONE, true); }, false, {}},
        {"no button",
         [](zuHotKeyEventReceiver& r) { return r.controllerButtonEvent(0, zuController::BUTTON_NONE, true); },
         false,
         {}},
    };
    for (const Case& k : cases) {
        // All cases share one receiver and one record, so the record is emptied before each.
        order.clear();
        EXPECT_EQ(k.event(*keys), k.consumed) << k.what;
        EXPECT_EQ(order, k.ran) << k.what;
    }
}

TEST_F(HotKeys, RemovingAKeyOrAButtonKeepsTheOtherHalfOfABinding) {
    keys->appendHotKey(zuKey::KEY_B, zuController::BUTTON_WEST, noting("both"));
    keys->appendHotKey(zuKey::KEY_B, noting("key"));
    keys->appendHotKey(zuController::BUTTON_WEST, noting("button"));
    // The first binding loses its key but lives on through its button, the second has nothing left
    // and goes, and the third is untouched. That leaves two.
    keys->removeHotKey(zuKey::KEY_B);
    ASSERT_EQ(keys->getHotKeyList()->getCount(), 2u);
    EXPECT_FALSE(keys->keyEvent(zuKey::KEY_B, true));
    EXPECT_TRUE(keys->controllerButtonEvent(0, zuController::BUTTON_WEST, true));
    // The order of binding is kept even after a binding between the two was removed.
    EXPECT_EQ(order, (std::vector<std::string>{"both", "button"}));
    keys->removeHotKey(zuController::BUTTON_WEST);
    EXPECT_EQ(keys->getHotKeyList()->getCount(), 0u) << "the first binding had no key left";

    keys->appendHotKey(zuKey::KEY_C, zuController::BUTTON_EAST, noting("c east"));
    keys->appendHotKey(zuKey::KEY_C, noting("c"));
    // Given both halves, it removes the binding that has this pair. The one for the same key alone
    // stays, as the press below shows.
    keys->removeHotKey(zuKey::KEY_C, zuController::BUTTON_EAST);
    order.clear();
    EXPECT_TRUE(keys->keyEvent(zuKey::KEY_C, true));
    EXPECT_EQ(order, std::vector<std::string>{"c"});
    zuReportCapture reports;
    keys->appendHotKey(zuKey::KEY_D, nullptr);
    EXPECT_EQ(reports.reports(), std::vector<std::string>{"warning: A hot key needs an action."});
    // Only the binding for "c" is there: the refused one must not leave an entry without an
    // action.
    EXPECT_EQ(keys->getHotKeyList()->getCount(), 1u);
}

TEST_F(HotKeys, ActionsMayChangeTheBindingsAndReleaseTheReceiver) {
    // Held here as well as in the bindings, so an action object survives when its binding is
    // removed while it is running.
    zuSmartPointer<CallAction> first = noting("first"), second = noting("second"), third = noting("third");
    keys->appendHotKey(zuKey::KEY_X, first);
    keys->appendHotKey(zuKey::KEY_X, second);
    keys->appendHotKey(zuKey::KEY_X, third);
    // The first removes the second and binds a fourth: neither runs for this press.
    first->fn = [&] {
        order.push_back("first");
        // Index 1 is the second binding, which has not yet had its turn in this press.
        keys->getHotKeyList()->remove(1);
        keys->appendHotKey(zuKey::KEY_X, noting("fourth"));
    };
    EXPECT_TRUE(keys->keyEvent(zuKey::KEY_X, true));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "third"}));
    // The first action gets a harmless body again, so that the next press does not change the list
    // a second time.
    first->fn = [&] { order.push_back("first"); };
    // An action that drops the last reference to the receiver and its own binding.
    order.clear();
    // The member is set to null during the press, so the call needs a pointer of its own. It may
    // not be used after the call returns.
    zuHotKeyEventReceiver* raw = keys;
    third->fn = [&] {
        order.push_back("third");
        // This also removes the fourth binding, which would have been next in line. That is why it
        // is missing from the order checked below.
        keys->removeHotKey(zuKey::KEY_X);
        keys = nullptr;
    };
    // The receiver has to keep itself alive until keyEvent returns, although the last outside
    // reference goes away in the middle of it.
    EXPECT_TRUE(raw->keyEvent(zuKey::KEY_X, true));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(keys, nullptr);
}

TEST_F(HotKeys, HotKeysActOnWhatTheGuiSystemBeforeThemLeaves) {
    zuCore_arkRegister();
    zuGfx_arkRegister();
    zuSmartPointer<zuWindow> window = zuCreate<zuWindow>();
    // Tests without a display are skipped and not failed, since the window is only a means to feed
    // events.
    if (!window) GTEST_SKIP() << "no window can be opened here";
    ASSERT_TRUE(window->open("hot keys", kWidth, kHeight));
    // Events from a real mouse or keyboard could mix with the injected ones and change the focus
    // or the counts.
    if (window->hasDeviceInput()) GTEST_SKIP() << "a real window system adds input of its own";
    zuSmartPointer<CallAction> pressed = makeCallAction();
    zuSmartPointer<zuGuiComponent> button = makeButton(pressed);
    showRow({button});
    keys->appendHotKey(zuKey::KEY_ENTER, noting("enter"));
    keys->appendHotKey(zuKey::KEY_W, zuController::BUTTON_NORTH, noting("w"));
    zuSmartPointer<zuEventDispatcher> dispatcher = zuCreate<zuEventDispatcher>();
    // The GUI system is added before the hot keys and so sees each event first. The hot keys get
    // what it does not take.
    dispatcher->appendReceiver(_gui);
    dispatcher->appendReceiver(keys);
    dispatcher->setWindow(window);
    _gui->setFocusedComponent(button);
    zuSmartPointer<zuController> controller = zuCreate<zuController>();
    // The controller is connected before an event is injected in its name.
    dispatcher->getControllerManager()->connectController(controller);
    // Inside a component: enter presses the focused button; w and north are the GUI's to ignore.
    for (zuKey::KEY_VALUES k : {zuKey::KEY_ENTER, zuKey::KEY_W}) {
        // Injecting only queues the events. Nothing runs until handleEvents is called.
        window->injectEvent(zuInputEvent::key(k, true));
        window->injectEvent(zuInputEvent::key(k, false));
    }
    dispatcher->getControllerManager()->injectEvent(
        zuInputEvent::controllerButton(controller, zuController::BUTTON_NORTH, true));
    dispatcher->handleEvents();
    EXPECT_EQ(pressed->runs, 1);
    // The first "w" comes from the key and the second from the north button, as both belong to one
    // binding. Enter is missing because the focused button took it.
    EXPECT_EQ(order, (std::vector<std::string>{"w", "w"}));
    // Outside any component (no focus) the GUI still takes enter; with the hot keys first they
    // take it.
    order.clear();
    _gui->setFocusedComponent(nullptr);
    // Puts the hot keys ahead of the GUI system, against the order in which the two were added.
    dispatcher->appendReceiverDependency(keys.get(), _gui.get());
    window->injectEvent(zuInputEvent::key(zuKey::KEY_ENTER, true));
    dispatcher->handleEvents();
    EXPECT_EQ(order, std::vector<std::string>{"enter"});
    // The hot keys took the enter, so the button's count stays at the one run from before.
    EXPECT_EQ(pressed->runs, 1);
    // The dispatcher ends with this test while the GUI system and the hot keys belong to the
    // fixture, so they are unhooked while all of them still exist.
    dispatcher->getControllerManager()->disconnectController(controller);
    dispatcher->removeReceiver(keys);
    dispatcher->removeReceiver(_gui);
}

} // namespace
