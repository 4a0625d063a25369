/*
 * Checks how a zuGuiComponentModel tells its attached views about changes. A setter sends an
 * event, each RecordingView that hears it writes a line to the shared log(), and the tests compare
 * that log in exact order. Attaching is logged too, so tests that care only about later events
 * clear the log first. Several tests change the set of views, or release the model, while a
 * notification is still walking over them.
 */
#include "panelkit/framework/zuModel.h"
#include "panelkit/framework/zuGuiComponentModel.h"
#include "panelkit/tests/fixtures/zuGuiTestParts.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace Tovi::Gui;
using namespace zuGuiTest;

namespace {

using Lines = std::vector<std::string>;

class Models : public ::testing::Test {
protected:
    void SetUp() override {
        registerAll();
        // The log outlives each test, and views write a detach line even while they are being
        // released, so lines from the end of one test would show up in the next.
        log().clear();
        model = zuCreate<zuGuiComponentModel>();
    }
    // The tests' callbacks capture locals of the test body, which are gone by now.
    void TearDown() override {
        for (RecordingView* v : views) v->onNotify = nullptr;
    }
    zuSmartPointer<RecordingView> watch(const char* name, zuModel* m = nullptr) {
        zuSmartPointer<RecordingView> v = zuCreate<RecordingView>();
        // The name goes in before setModel, because attaching is logged at once under that name.
        v->name = name;
        v->setModel(m ? m : model.get());
        views.push_back(v);
        return v;
    }
    zuSmartPointer<zuGuiComponentModel> model;
    // Keeps a watched view alive when the test drops the returned pointer. A test that wants a
    // view to die has to clear this first.
    std::vector<zuSmartPointer<RecordingView>> views;
};

struct FlagCase {
    const char* field;
    bool initial;
    void (zuGuiComponentModel::*set)(bool);
    bool (zuGuiComponentModel::*get)() const;
};

// All rows run against one model, so initial must still hold after the earlier rows have flipped
// their own flags.
const FlagCase kFlags[] = {
    {"_enabled", true, &zuGuiComponentModel::setEnabled, &zuGuiComponentModel::getEnabled},
    {"_hasFocus", false, &zuGuiComponentModel::setHasFocus, &zuGuiComponentModel::getHasFocus},
    {"_mouseOver", false, &zuGuiComponentModel::setMouseOver, &zuGuiComponentModel::getMouseOver},
    {"_pushed", false, &zuGuiComponentModel::setPushed, &zuGuiComponentModel::getPushed},
    {"_childHasFocus", false, &zuGuiComponentModel::setChildHasFocus, &zuGuiComponentModel::getChildHasFocus},
};

TEST_F(Models, EveryFlagTellsTheViewsOnlyWhenItChanges) {
    watch("a");
    for (const FlagCase& f : kFlags) {
        SCOPED_TRACE(f.field);
        log().clear();
        EXPECT_EQ((model.get()->*f.get)(), f.initial);
        (model.get()->*f.set)(f.initial);
        EXPECT_EQ(log(), Lines{});
        (model.get()->*f.set)(!f.initial);
        (model.get()->*f.set)(!f.initial);
        EXPECT_EQ((model.get()->*f.get)(), !f.initial);
        // Three set calls leave one line: the first repeats the initial value, the second flips
        // it, the third repeats the flipped value.
        EXPECT_EQ(log(), Lines{std::string("a: changed ") + f.field});
    }
}

TEST_F(Models, TheEventNamesTheFieldKeyAndNoSource) {
    std::vector<zuNotifyEvent> heard;
    watch("a")->onNotify = [&](const zuNotifyEvent& e) { heard.push_back(e); };
    heard.clear();
    model->setPushed(true);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].type, zuNotifyEvent::FIELD_CHANGED);
    EXPECT_EQ(heard[0].field, zuGuiComponentModel::getk_pushed());
    EXPECT_EQ(heard[0].source, nullptr);
    EXPECT_EQ(heard[0].index, -1);
}

TEST_F(Models, SizeIsComparedComponentByComponent) {
    watch("a");
    log().clear();
    // Starting from the zero size, only the second, fourth and fifth entries change anything, in
    // z, x and y in turn, so six calls give three lines.
    const zuVec3f sizes[] = {{0, 0, 0}, {0, 0, 1}, {0, 0, 1}, {2, 0, 1}, {2, 3, 1}, {2, 3, 1}};
    for (const zuVec3f& s : sizes) model->setSize(s);
    EXPECT_EQ(log(), Lines(3, "a: changed _size"));
    EXPECT_EQ(model->getSize(), zuVec3f(2, 3, 1));
}

TEST_F(Models, ASizeThatIsNotANumberIsToldOnce) {
    // Otherwise a layout that hears its own NaN size again would never settle.
    watch("a");
    log().clear();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is unequal even to itself, so a plain comparison of components would report the second,
    // identical call as a change too.
    model->setSize(zuVec3f(nan, 1, 0));
    model->setSize(zuVec3f(nan, 1, 0));
    EXPECT_EQ(log(), Lines{"a: changed _size"});
}

TEST_F(Models, AttachAndDetachAreToldToTheViewAlone) {
    watch("a");
    zuSmartPointer<RecordingView> b = watch("b");
    b->setModel(nullptr);
    EXPECT_EQ(log(), (Lines{"a: attached", "b: attached", "b: detached"}));
    EXPECT_EQ(b->getModel(), nullptr);
    EXPECT_EQ(model->getAttachedViewCount(), 1);
}

TEST_F(Models, ADetachedViewLeavesAHoleTheNextAttachFills) {
    zuSmartPointer<RecordingView> first = watch("first"), second = watch("second"), third = watch("third");
    second->setModel(nullptr);
    // The slot of second becomes null instead of closing up, so third keeps index 2 and the count
    // stays 3.
    EXPECT_EQ(model->getViewCount(), 3);
    EXPECT_EQ(model->getView(1), nullptr);
    zuSmartPointer<RecordingView> fourth = watch("fourth");
    EXPECT_EQ(model->getViewCount(), 3);
    EXPECT_EQ(model->getView(1), fourth.get());
    log().clear();
    model->setPushed(true);
    // Views are told in slot order, not in order of attaching: fourth took slot 1 and so hears
    // before third.
    EXPECT_EQ(log(), (Lines{"first: changed _pushed", "fourth: changed _pushed", "third: changed _pushed"}));
}

TEST_F(Models, MovingAViewToAnotherModelDetachesItFirst) {
    std::vector<zuModel*> modelWhenDetached;
    zuSmartPointer<zuGuiComponentModel> other = zuCreate<zuGuiComponentModel>();
    zuSmartPointer<RecordingView> a = watch("a");
    a->onNotify = [&](const zuNotifyEvent& e) {
        if (e.type == zuNotifyEvent::DETACHED) modelWhenDetached.push_back(a->getModel());
    };
    a->setModel(other);
    EXPECT_EQ(log(), (Lines{"a: attached", "a: detached", "a: attached"}));
    // The view still knows the model it leaves while it hears that it leaves.
    EXPECT_EQ(modelWhenDetached, std::vector<zuModel*>{model.get()});
    EXPECT_EQ(model->getAttachedViewCount(), 0);
    EXPECT_EQ(other->getView(0), a.get());
}

TEST_F(Models, TheViewThatCausedAChangeIsNotToldOfIt) {
    zuSmartPointer<RecordingView> a = watch("a");
    watch("b");
    watch("c");
    log().clear();
    // setPushed names no source, so the event is sent by hand here with a as its cause.
    model->notifyFieldChanged(zuGuiComponentModel::getk_size(), a);
    EXPECT_EQ(log(), (Lines{"b: changed _size", "c: changed _size"}));
}

TEST_F(Models, AChangeMadeWhileViewsAreToldIsToldAtOnceInsideTheOuterOne) {
    zuSmartPointer<RecordingView> a = watch("a");
    watch("b");
    a->onNotify = [&](const zuNotifyEvent& e) {
        if (e.field == zuGuiComponentModel::k_pushed) model->setSize(zuVec3f(1, 1, 0));
    };
    log().clear();
    model->setPushed(true);
    // The callback of a runs after its own line is logged, and the nested setSize walks both views
    // before the outer walk gets to b. So b hears of the size first, and the model already has
    // that size when b hears of _pushed.
    EXPECT_EQ(log(),
              (Lines{"a: changed _pushed", "a: changed _size", "b: changed _size", "b: changed _pushed"}));
}

TEST_F(Models, AViewAttachedDuringTheWalkHearsTheSameEvent) {
    zuSmartPointer<RecordingView> late;
    watch("a")->onNotify = [&](const zuNotifyEvent& e) {
        if (e.type == zuNotifyEvent::FIELD_CHANGED && !late) late = watch("late");
    };
    log().clear();
    model->setHasFocus(true);
    // The new view lands in the slot behind a and is still reached, so the end of the walk is not
    // fixed when it starts.
    EXPECT_EQ(log(), (Lines{"a: changed _hasFocus", "late: attached", "late: changed _hasFocus"}));
}

TEST_F(Models, ListChangesCarryTheirKindAndIndex) {
    std::vector<zuNotifyEvent> heard;
    watch("a")->onNotify = [&](const zuNotifyEvent& e) { heard.push_back(e); };
    log().clear();
    heard.clear();
    const zuMetaField* list = zuGuiComponentModel::getk_size(); // any key stands for a list field here
    model->notifyInserted(list, 2);
    model->notifyFieldChanged(list, nullptr, 1);
    model->notifyRemoved(list, 0);
    EXPECT_EQ(log(), (Lines{"a: inserted _size at 2", "a: changed _size at 1", "a: removed _size at 0"}));
    for (const zuNotifyEvent& e : heard) EXPECT_EQ(e.field, list);
}

TEST_F(Models, ReleasingAModelDetachesEveryView) {
    zuSmartPointer<RecordingView> a = watch("a"), b = watch("b");
    b->setModel(nullptr);
    zuSmartPointer<RecordingView> c = watch("c");
    log().clear();
    // Attached views do not keep their model alive, so dropping the fixture's reference ends it.
    // The view b has already left and hears nothing more.
    model = nullptr;
    EXPECT_EQ(log(), (Lines{"a: detached", "c: detached"}));
    EXPECT_EQ(a->getModel(), nullptr);
    EXPECT_EQ(c->getModel(), nullptr);
}

TEST_F(Models, ReleasingAViewDetachesItFromItsModel) {
    zuSmartPointer<RecordingView> a = watch("a");
    // With the second reference in views still there, clearing a would not release the view.
    views.clear();
    log().clear();
    a = nullptr;
    EXPECT_EQ(log(), Lines{"a: detached"});
    EXPECT_EQ(model->getAttachedViewCount(), 0);
    model->setPushed(true); // nobody left to tell: no call through a stale entry
    EXPECT_EQ(log(), Lines{"a: detached"});
}

TEST_F(Models, AViewMayReleaseTheModelThatIsTellingIt) {
    zuSmartPointer<RecordingView> a = watch("a"), b = watch("b");
    // The callback empties model, so the call goes through a bare pointer, which must not be used
    // once setPushed has returned.
    zuGuiComponentModel* raw = model.get();
    a->onNotify = [&](const zuNotifyEvent& e) {
        if (e.type == zuNotifyEvent::FIELD_CHANGED) model = nullptr;
    };
    log().clear();
    raw->setPushed(true);
    // The walk finished on the model it started with; the model went after it.
    EXPECT_EQ(log(), (Lines{"a: changed _pushed", "b: changed _pushed", "a: detached", "b: detached"}));
    EXPECT_EQ(a->getModel(), nullptr);
    EXPECT_EQ(b->getModel(), nullptr);
}

TEST_F(Models, AViewMayReleaseItselfOrTheNextViewWhileTold) {
    zuSmartPointer<RecordingView> a = watch("a"), b = watch("b"), c = watch("c");
    views.clear();
    a->onNotify = [&](const zuNotifyEvent& e) {
        // Both last references go while a is being told. The log shows b ending at once but a only
        // afterwards, so the walk itself holds on to the view it is telling.
        if (e.type == zuNotifyEvent::FIELD_CHANGED) a = nullptr, b = nullptr;
    };
    log().clear();
    model->setPushed(true);
    EXPECT_EQ(log(), (Lines{"a: changed _pushed", "b: detached", "a: detached", "c: changed _pushed"}));
    EXPECT_EQ(model->getAttachedViewCount(), 1);
}

TEST_F(Models, ACopyHasNoViewsAndTheOriginalKeepsItsOwn) {
    zuSmartPointer<RecordingView> a = watch("a");
    zuSmartPointer<zuObject> copy = model->createCopy();
    EXPECT_EQ(static_cast<zuModel*>(copy.get())->getAttachedViewCount(), 0);
    // Had the copy taken over the view pointers, its end would detach a from the original model.
    copy = nullptr;
    EXPECT_EQ(a->getModel(), model.get());
    EXPECT_EQ(model->getAttachedViewCount(), 1);
    zuSmartPointer<zuObject> viewCopy = a->createCopy();
    EXPECT_EQ(static_cast<zuView*>(viewCopy.get())->getModel(), nullptr);
    EXPECT_EQ(model->getAttachedViewCount(), 1);
}

} // namespace
