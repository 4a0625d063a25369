// The default aspect: colour changers, element placement by fit mode, sizes and colours that follow
// the component.
#include "panelkit/elements/zuDefaultAspect.h"
#include "foundation/core/zuCore.h"
#include "panelkit/layout/zuBoxAspect.h"
#include "panelkit/layout/zuBoxComponent.h"
#include "panelkit/layout/zuBoxController.h"
#include "panelkit/panelkitLibrary.h"
#include "panelkit/tests/fixtures/zuGuiTestParts.h"
#include "panelkit/tests/fixtures/zuTestFont.h"
#include "panelkit/tests/fixtures/zuWidgetTestParts.h"
#include "panelkit/text/zuTextElement.h"
#include "panelkit/widgets/zuOnOffModel.h"

#include <gtest/gtest.h>

using namespace Tovi::Gui;
using namespace zuGuiTest;

namespace {

using FIT = zuDefaultAspectElement;
// The depth expected in natural, minimum and component sizes; places and drawn sizes are compared
// with a depth of 0.
constexpr float kZ = zuGeometryElement::MIN_Z;

class DefaultAspect : public ::testing::Test {
protected:
    void SetUp() override {
        zuCore_arkRegister();
        Tovi::panelkit_arkRegister();
    }
};

// Each row sets a model's state and names the colour index expected from it. For a switch that is
// on, focused and pushed, the push previews "off", so the index is 0 + 1 = 1; the same switch when
// off previews "on" and gives 2 + 1 = 3.
TEST_F(DefaultAspect, ChangersPickTheColourOfTheState) {
    struct Case {
        bool onOffChanger, onOffModel, enabled, focused, pushed, value;
        int index; // 4: the disabled colour
    } cases[] = {
        // The basic rule: (focused ? 1 : 0) + (pushed ? 2 : 0), disabled before anything.
        {false, false, true, false, false, false, 0},
        {false, false, true, true, false, false, 1},
        {false, false, true, false, true, false, 2},
        {false, false, true, true, true, false, 3},
        {false, false, false, true, true, false, 4},
        {false, true, true, true, false, true, 1}, // a switch's value means nothing to it
        // A switch: (on ? 2 : 0) + (focused ? 1 : 0); a focused push previews the other state.
        {true, true, true, false, false, false, 0},
        {true, true, true, true, false, false, 1},
        {true, true, true, false, false, true, 2},
        {true, true, true, true, false, true, 3},
        {true, true, true, true, true, true, 1},
        {true, true, true, true, true, false, 3},
        {true, true, true, false, true, true, 2}, // pushed without the focus: no preview
        {true, true, false, true, false, true, 4},
        // An on/off changer on a model that is no switch colours by the basic rule.
        {true, false, true, true, true, false, 3},
        {true, false, true, false, false, false, 0},
    };
    for (const Case& k : cases) {
        // The first arm is cast to the base class so that both arms of the choice can meet in one
        // type; the changer below is chosen in the same way.
        zuSmartPointer<zuGuiComponentModel> m =
            k.onOffModel ? static_cast<zuGuiComponentModel*>(zuCreate<zuOnOffModel>())
                         : zuCreate<zuGuiComponentModel>();
        m->setEnabled(k.enabled);
        m->setHasFocus(k.focused);
        m->setPushed(k.pushed);
        // A plain model has no value to set, so that column of the table has no effect in its
        // rows.
        if (k.onOffModel) static_cast<zuOnOffModel*>(m.get())->setValue(k.value);
        zuSmartPointer<zuBasicColorChanger> changer =
            k.onOffChanger ? zuSmartPointer<zuBasicColorChanger>(makeOnOffIndexChanger().get())
                           : makeIndexChanger();
        // The test changers give each state a colour of its own, which indexOfColor turns back
        // into the index; the message spells out the row, as the index alone would not tell which
        // one failed.
        EXPECT_EQ(indexOfColor(changer->getColor(m)), k.index)
            << "switch changer " << k.onOffChanger << ", switch " << k.onOffModel << ", enabled " << k.enabled
            << ", focused " << k.focused << ", pushed " << k.pushed << ", on " << k.value;
    }
    // The base changer: transparent black whatever the state; a null model counts as a new one.
    zuSmartPointer<zuColorChanger> base = zuCreate<zuColorChanger>();
    EXPECT_EQ(base->getColor(nullptr), zuVec4f(0, 0, 0, 0));
    // A new model is enabled, without focus and not pushed, hence index 0.
    EXPECT_EQ(indexOfColor(makeIndexChanger()->getColor(nullptr)), 0);
}

// The first call raises all three flags, yet the four state colours stay at transparent black: the
// disabled flag overrides the other two. In the second call the first flag alone selects state 1,
// the focused one.
TEST_F(DefaultAspect, SettingAColourWithDisabledSetsOnlyTheDisabledOne) {
    zuSmartPointer<zuBasicColorChanger> c = zuCreate<zuBasicColorChanger>();
    c->setColor(true, true, true, zuVec4f(1, 1, 1, 1));
    EXPECT_EQ(c->getDisabledColor(), zuVec4f(1, 1, 1, 1));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c->getStateColor(i), zuVec4f(0, 0, 0, 0)) << i;
    c->setColor(true, false, false, zuVec4f(0, 1, 0, 1));
    EXPECT_EQ(c->getStateColor(1), zuVec4f(0, 1, 0, 1));
}

// Margins count on both sides, so the minimum is 40 + 2 * 4 = 48 by 12 + 2 * 2 = 16. Centring
// gives (100 - 40) / 2 = 30 across and (30 - 12) / 2 = 9 down. Fitting starts at the margins and
// leaves 100 - 8 = 92 by 30 - 4 = 26.
TEST_F(DefaultAspect, ElementsArePlacedByTheirFitMode) {
    // A component of (100, 30); elements of natural size (40, 12) with margins (4, 2).
    struct Case {
        FIT::FIT_MODE fit;
        zuVec3f place, size;
    } cases[] = {
        {FIT::LEFT_ALIGN, {4, 9, 0}, {40, 12, 0}},
        {FIT::CENTER, {30, 9, 0}, {40, 12, 0}},
        {FIT::RIGHT_ALIGN, {60, 9, 0}, {40, 12, 0}},
        {FIT::FIT_TO_PARENT, {4, 2, 0}, {92, 26, 0}},
    };
    for (const Case& k : cases) {
        zuSmartPointer<zuDefaultAspectElement> e = makeRectangle(zuVec2f(40, 12), k.fit, 4, 2);
        EXPECT_EQ(e->getMinSize(), zuVec3f(48, 16, kZ));
        e->setSize(zuVec3f(100, 30, 1));
        EXPECT_EQ(placeOf(e), k.place) << k.fit;
        EXPECT_EQ(drawnSizeOf(e), k.size) << k.fit;
        // Stretching must not alter the natural size, because the minimum size is built from it;
        // otherwise an element once stretched could never be measured small again.
        EXPECT_EQ(e->getGeometryElement()->getDefaultSize(), zuVec3f(40, 12, kZ)) << "natural size kept";
    }
    // Text keeps its natural size: stretching it only moves it.
    zuSmartPointer<zuTextElement> text = zuCreate<zuTextElement>();
    text->setFont(makeTestFont());
    // Four characters of step 10 make the natural width of 40.
    text->setText("AAAA");
    zuSmartPointer<zuDefaultAspectElement> label = zuCreate<zuDefaultAspectElement>();
    label->setGeometryElement(text);
    label->setFitMode(FIT::FIT_TO_PARENT);
    label->setHMargin(4);
    label->setVMargin(2);
    label->setSize(zuVec3f(100, 30, 1));
    // The text sits at the margins, as a fitted rectangle does, but remains 40 wide where a
    // rectangle would grow to 92.
    EXPECT_EQ(placeOf(label), zuVec3f(4, 2, 0));
    EXPECT_EQ(text->getDefaultSize(), zuVec3f(40, 16, kZ));
}

// The element's transform holds the geometry of its current picture and nothing else. Setting the
// same picture again must not add it twice, and setting null empties the transform and brings the
// minimum size to zero, depth included.
TEST_F(DefaultAspect, AReplacedElementIsNoLongerShown) {
    zuSmartPointer<zuDefaultAspectElement> e = makeRectangle(zuVec2f(10, 10), FIT::LEFT_ALIGN);
    zuSmartPointer<zuGeometryElement> first = e->getGeometryElement();
    zuSmartPointer<zuPlainElement> second = zuCreate<zuPlainElement>();
    e->setGeometryElement(second);
    ASSERT_EQ(e->getTransform()->getChildCount(), 1);
    EXPECT_EQ(e->getTransform()->getChild(0), second->getGeometry());
    e->setGeometryElement(second);
    EXPECT_EQ(e->getTransform()->getChildCount(), 1);
    e->setGeometryElement(nullptr);
    EXPECT_EQ(e->getTransform()->getChildCount(), 0);
    EXPECT_EQ(e->getMinSize(), zuVec3f(0, 0, 0));
    e->setSize(zuVec3f(5, 5, 0)); // nothing to place
}

// Width and height are taken separately, each from the element that needs more: 48 comes from the
// first with its margins, 30 from the second. Linking does the measuring, so sizes are read after
// it.
TEST_F(DefaultAspect, TheComponentTakesTheLargestElementPlusMargins) {
    zuSmartPointer<zuGuiComponent> one = makeWidget({makeRectangle(zuVec2f(40, 12), FIT::LEFT_ALIGN, 4, 2)});
    one->link();
    EXPECT_EQ(one->getSize(), zuVec3f(48, 16, kZ));
    EXPECT_EQ(one->getMinSize(), zuVec3f(48, 16, kZ));

    zuSmartPointer<zuGuiComponent> two = makeWidget(
        {makeRectangle(zuVec2f(40, 12), FIT::LEFT_ALIGN, 4, 2), makeRectangle(zuVec2f(10, 30), FIT::CENTER)});
    two->link();
    EXPECT_EQ(two->getSize(), zuVec3f(48, 30, kZ));
    // Both elements hang under the node in list order, the second one on top.
    zuDefaultAspect* a = defaultAspectOf(two);
    ASSERT_EQ(two->getNode()->getChildCount(), 2);
    EXPECT_EQ(two->getNode()->getChild(0), a->getElement(0)->getTransform());
    EXPECT_EQ(two->getNode()->getChild(1), a->getElement(1)->getTransform());
    // Placed inside that size.
    EXPECT_EQ(placeOf(a->getElement(0)), zuVec3f(4, 9, 0));
    // The placing uses the shared size of 48 by 30: the first element is centred in height at (30
    // - 12) / 2 = 9, the second in width at (48 - 10) / 2 = 19.
    EXPECT_EQ(placeOf(a->getElement(1)), zuVec3f(19, 0, 0));
}

// The given size of 100 by 30 is larger than the 48 by 16 the elements need, so the fitted one
// shows the stretching: 100 - 8 = 92 by 30 - 4 = 26.
TEST_F(DefaultAspect, EverySizeTheComponentIsGivenPlacesTheElementsAgain) {
    zuSmartPointer<zuGuiComponent> c = makeWidget({makeRectangle(zuVec2f(1, 1), FIT::FIT_TO_PARENT, 4, 2),
                                                   makeRectangle(zuVec2f(40, 12), FIT::RIGHT_ALIGN, 4, 2)});
    c->link();
    c->setSize(zuVec3f(100, 30, kZ));
    zuDefaultAspect* a = defaultAspectOf(c);
    EXPECT_EQ(placeOf(a->getElement(0)), zuVec3f(4, 2, 0));
    EXPECT_EQ(drawnSizeOf(a->getElement(0)), zuVec3f(92, 26, 0));
    EXPECT_EQ(placeOf(a->getElement(1)), zuVec3f(60, 9, 0));
    // Measuring again tells the size even when it stays.
    int told = 0;
    zuSmartPointer<RecordingView> watcher = zuCreate<RecordingView>();
    watcher->onNotify = [&](const zuNotifyEvent& e) {
        if (e.field == zuGuiComponentModel::k_size) ++told;
    };
    // Attached after the size was set, so the counter sees the two measurements below and not the
    // earlier change.
    watcher->setModel(c->getModel());
    // The first call shrinks the component from 100 by 30 to 48 by 16; the second finds the same
    // size and is still told.
    a->updateSize();
    a->updateSize();
    EXPECT_EQ(told, 2);
    EXPECT_EQ(c->getSize(), zuVec3f(48, 16, kZ));
    // The callback refers to the local counter, so the watcher is taken off the model before that
    // counter goes away.
    watcher->setModel(nullptr);
}

// The state is changed through the component and read back from both elements, which share one
// changer. Focus gives 1 and a push adds 2, making 3; disabling shows 4. Enabling again returns to
// 3, so focus and push outlive the disabled time.
TEST_F(DefaultAspect, ColoursFollowTheComponentsState) {
    zuSmartPointer<zuBasicColorChanger> changer = makeIndexChanger();
    zuSmartPointer<zuDefaultAspectElement> back =
        makeRectangle(zuVec2f(1, 1), FIT::FIT_TO_PARENT, 0, 0, changer);
    zuSmartPointer<zuDefaultAspectElement> front = makeRectangle(zuVec2f(5, 5), FIT::CENTER, 0, 0, changer);
    zuSmartPointer<zuGuiComponent> c = makeWidget({back, front});
    c->link();
    auto indices = [&] {
        return std::vector<int>{indexOfColor(back->getGeometryElement()->getColor()),
                                indexOfColor(front->getGeometryElement()->getColor())};
    };
    EXPECT_EQ(indices(), (std::vector<int>{0, 0}));
    c->setHasFocus(true);
    EXPECT_EQ(indices(), (std::vector<int>{1, 1}));
    c->setPushed(true);
    EXPECT_EQ(indices(), (std::vector<int>{3, 3}));
    c->setEnabled(false);
    EXPECT_EQ(indices(), (std::vector<int>{4, 4}));
    c->setEnabled(true);
    EXPECT_EQ(indices(), (std::vector<int>{3, 3}));
    // The colour is in the vertices, not only in the element.
    const zuPlainElement* rect = static_cast<const zuPlainElement*>(front->getGeometryElement());
    // The colour of index 3, the state the component was left in, in the packed form that vertices
    // use.
    EXPECT_EQ(rect->getGeometryAttr()->getVertexArray()->getColors()->get(0),
              zuVec4f(0.3f, 0, 0, 1).packColor());
    // A switch's value recolours too.
    zuSmartPointer<zuOnOffModel> onOff = zuCreate<zuOnOffModel>();
    zuSmartPointer<zuDefaultAspectElement> mark =
        makeRectangle(zuVec2f(1, 1), FIT::LEFT_ALIGN, 0, 0, makeOnOffIndexChanger());
    zuSmartPointer<zuGuiComponent> s = makeWidget({mark}, onOff);
    s->link();
    EXPECT_EQ(indexOfColor(mark->getGeometryElement()->getColor()), 0);
    // Set on the model directly, without going through the component; an unfocused switch goes
    // from 0 to 2.
    onOff->setValue(true);
    EXPECT_EQ(indexOfColor(mark->getGeometryElement()->getColor()), 2);
}

// The node has one element of its own, then a foreign child as well. An element appended while
// linked leaves the count at 2, and unlinking removes what linking added and spares the foreign
// child.
TEST_F(DefaultAspect, UnlinkingTakesTheElementsAwayAndZeroesTheSize) {
    zuSmartPointer<zuGuiComponent> c = makeWidget({makeRectangle(zuVec2f(10, 10), FIT::LEFT_ALIGN)});
    c->link();
    // Appended while linked: shown from the next link on, and no other child of the node is taken
    // for it.
    zuSmartPointer<zuGroup> other = zuCreate<zuGroup>();
    c->getNode()->appendChild(other);
    defaultAspectOf(c)->appendElement(makeRectangle(zuVec2f(20, 5), FIT::LEFT_ALIGN));
    EXPECT_EQ(c->getNode()->getChildCount(), 2);
    c->unlink();
    ASSERT_EQ(c->getNode()->getChildCount(), 1);
    EXPECT_EQ(c->getNode()->getChild(0), other.get());
    EXPECT_EQ(c->getModel()->getSize(), zuVec3f(0, 0, 0));
    // Taken out so that the count of 2 after the next link stands for the two elements alone.
    c->getNode()->removeChild(other.get());
    c->link();
    EXPECT_EQ(c->getNode()->getChildCount(), 2);
    // Both elements are measured now: the width of 20 comes from the new one, the height of 10
    // from the old.
    EXPECT_EQ(c->getSize(), zuVec3f(20, 10, kZ));
    c->unlink();
    EXPECT_EQ(c->getNode()->getChildCount(), 0);
}

// With margins of 50 and 5, a rectangle of 1 by 1 needs 101 by 11; with margins of 10 and 10 it
// needs 21 by 21. The vertical box takes the larger width, 101, and the sum of the heights, 11 +
// 21 = 32.
TEST_F(DefaultAspect, ABoxLinesUpDefaultAspectsAtTheirMinimumSizesAndStretchesThemAcross) {
    zuSmartPointer<zuBoxComponent> box = zuCreate<zuBoxComponent>();
    box->setModel(zuSmartPointer<zuBoxModel>(zuCreate<zuBoxModel>()).get());
    box->setController(zuSmartPointer<zuBoxController>(zuCreate<zuBoxController>()).get());
    zuSmartPointer<zuBoxAspect> boxAspect = zuCreate<zuBoxAspect>();
    boxAspect->setOrientation(zuBoxAspect::VERTICAL);
    box->setAspect(boxAspect);
    box->link();
    zuSmartPointer<zuGuiComponent> wide =
        makeWidget({makeRectangle(zuVec2f(1, 1), FIT::FIT_TO_PARENT, 50, 5)});
    zuSmartPointer<zuGuiComponent> narrow =
        makeWidget({makeRectangle(zuVec2f(1, 1), FIT::FIT_TO_PARENT, 10, 10)});
    // Both are linked before they join the box, so each already has its measured size when the box
    // lines them up.
    wide->link();
    narrow->link();
    box->appendChild(wide);
    box->appendChild(narrow);
    EXPECT_EQ(box->getSize(), zuVec3f(101, 32, kZ));
    // The narrow one is stretched to the box's width; its rectangle fills it inside its margins.
    EXPECT_EQ(narrow->getSize(), zuVec3f(101, 21, kZ));
    // Stretching changed the width alone: 101 - 2 * 10 = 81, while the height is still 21 - 2 * 10
    // = 1.
    EXPECT_EQ(drawnSizeOf(defaultAspectOf(narrow)->getElement(0)), zuVec3f(81, 1, 0));
    // The second child starts where the first one's height of 11 ends.
    EXPECT_EQ(boxAspect->getTransform(1)->getMatrix().getTranslation(), zuVec3f(0, 11, 0));
    box->removeChild(narrow.get());
    box->removeChild(wide.get());
}

} // namespace
