/*
 * Checks how a GUI component ties a model, a controller and an optional aspect together, and what
 * it does when linked, changed, copied, moved in a tree or released. The recording parts write
 * their calls into one shared log, and the tests compare that log with exact sequences, so the
 * order of calls is part of what is checked. Tests clear the log after their setup so that only
 * the step under study shows. A second fixture builds a linked three-level tree with a GUI system
 * on its root. The last two tests need no fixture and check what the library registers with the
 * type system.
 */
#include "panelkit/framework/zuGuiComponent.h"
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/core/zuCore.h"
#include "foundation/core/zuLibrary.h"
#include "foundation/math/zuAABox.h"
#include "foundation/sg/zuGraphPath.h"
#include "foundation/sg/zuTransform.h"
#include "panelkit/framework/zuGuiEnumerations.h"
#include "panelkit/panelkitLibrary.h"
#include "panelkit/system/zuGuiSystem.h"
#include "panelkit/tests/fixtures/zuGuiTestParts.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

using namespace Tovi::Gui;
using namespace zuGuiTest;

namespace {

using Lines = std::vector<std::string>;

// Fixture for single components. A name such as "a" given to makeComponent shows up in the log as
// "a.c" for the controller and "a.x" for the aspect, which is how the expected lines below are
// read.
class Components : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration comes first because the tests create objects of these types. The log is
        // shared between tests, so it is emptied here and not left to the test before.
        registerAll();
        log().clear();
    }
    // The cast is unchecked: use it just for components whose controller is a RecordingController,
    // as makeComponent gives them, and not after that controller was replaced or removed.
    static RecordingController* controllerOf(zuGuiComponent* c) {
        return static_cast<RecordingController*>(c->getController());
    }
};

TEST_F(Components, LinkAttachesTheControllerThenTheAspectWithItsNodeSet) {
    zuSmartPointer<zuGuiComponent> c = makeComponent("a");
    EXPECT_FALSE(c->isLinked());
    // The model learns its component through link(), not when it is set on the component.
    EXPECT_EQ(c->getModel()->getComponent(), nullptr);
    c->link();
    // The second call must be a no-op; a repeated attach would show up as extra lines in the log.
    c->link();
    // The controller comes before the aspect, and "with node" shows that the aspect already had
    // its node while it was being initialized.
    EXPECT_EQ(log(), (Lines{"a.c.attached", "a.x.initialize with node"}));
    EXPECT_TRUE(c->isLinked());
    EXPECT_EQ(c->getModel()->getComponent(), c.get());
    EXPECT_EQ(c->getController()->getModel(), c->getModel());
    EXPECT_EQ(c->getAspect()->getNode(), c->getNode());
    EXPECT_EQ(c->getController()->getGuiComponent(), c.get());

    log().clear();
    c->unlink();
    c->unlink();
    // Unlinking runs in the reverse order. The aspect still has its node during uninitialize and
    // loses it afterwards, as the null checks below show.
    EXPECT_EQ(log(), (Lines{"a.x.uninitialize with node", "a.c.detached"}));
    EXPECT_FALSE(c->isLinked());
    EXPECT_EQ(c->getAspect()->getNode(), nullptr);
    EXPECT_EQ(c->getAspect()->getModel(), nullptr);
    EXPECT_EQ(c->getController()->getModel(), nullptr);
    EXPECT_EQ(c->getModel()->getComponent(), nullptr);
}

// The second argument of makeComponent leaves the aspect out. Linking then succeeds with the
// controller alone, so an aspect must not be assumed on a linked component.
TEST_F(Components, TheAspectIsOptional) {
    zuSmartPointer<zuGuiComponent> c = makeComponent("a", false);
    c->link();
    EXPECT_TRUE(c->isLinked());
    EXPECT_EQ(log(), Lines{"a.c.attached"});
}

// A refused link gives exactly one warning and touches no part. The third case lacks both parts
// and expects the controller's message, which fixes the order of the two checks: controller first,
// then model.
TEST_F(Components, ComponentsWithoutControllerOrModelAreNotLinked) {
    struct Case {
        bool controller, model;
        const char* report;
    } cases[] = {{false, true, "warning: A component without a controller cannot be linked."},
                 {true, false, "warning: A component without a model cannot be linked."},
                 {false, false, "warning: A component without a controller cannot be linked."}};
    for (const Case& k : cases) {
        zuSmartPointer<zuGuiComponent> c = makeComponent("a");
        if (!k.controller) c->setController(nullptr);
        if (!k.model) c->setModel(nullptr);
        // Cleared after the parts were taken away, so that the empty log below speaks for link()
        // alone.
        log().clear();
        zuReportCapture reports;
        c->link();
        EXPECT_FALSE(c->isLinked());
        EXPECT_EQ(reports.reports(), Lines{k.report});
        EXPECT_EQ(log(), Lines{});
        c->unlink(); // nothing to undo
    }
}

// Each flag change that takes effect reaches the controller's hook first and the aspect second,
// the order in which link() attached them. Setting a flag to the value it already has reaches
// neither.
TEST_F(Components, TheControllerHearsEachStateChangeOnce) {
    zuSmartPointer<zuGuiComponent> c = makeComponent("a");
    c->link();
    log().clear();
    c->setEnabled(true);  // already enabled: nobody hears
    c->setEnabled(false); // once
    c->setEnabled(false);
    c->setEnabled(true);
    c->setHasFocus(true);
    c->setHasFocus(false);
    c->setMouseOver(true);
    c->setMouseOver(false);
    c->setPushed(true);
    c->setPushed(false);
    c->setSize(zuVec3f(4, 5, 0)); // no hook for the size, the aspect hears it
    // Set on the model directly. Like the size, this flag has no controller hook, so the aspect's
    // line stands alone.
    c->getModel()->setChildHasFocus(true);
    // Eight flag changes take effect and give two lines each, a hook and a modelChanged; the size
    // and the child focus give one each. That makes 18 lines, with nothing from the two repeated
    // setEnabled calls.
    EXPECT_EQ(
        log(),
        (Lines{"a.c.onDisable", "a.x.modelChanged changed _enabled", "a.c.onEnable",
               "a.x.modelChanged changed _enabled", "a.c.onGetFocus", "a.x.modelChanged changed _hasFocus",
               "a.c.onLoseFocus", "a.x.modelChanged changed _hasFocus", "a.c.onMouseEnter",
               "a.x.modelChanged changed _mouseOver", "a.c.onMouseLeave",
               "a.x.modelChanged changed _mouseOver", "a.c.onPush", "a.x.modelChanged changed _pushed",
               "a.c.onPull", "a.x.modelChanged changed _pushed", "a.x.modelChanged changed _size",
               "a.x.modelChanged changed _childHasFocus"}));
    EXPECT_FALSE(c->isPushed());
    EXPECT_TRUE(c->isEnabled());
    EXPECT_EQ(c->getSize(), zuVec3f(4, 5, 0));
}

// The model stores the new state with or without a link, but the controller and the aspect become
// its views through link(), so here nobody is told.
TEST_F(Components, AnUnlinkedComponentsPartsHearNothing) {
    zuSmartPointer<zuGuiComponent> c = makeComponent("a");
    c->setPushed(true);
    EXPECT_TRUE(c->isPushed());
    EXPECT_EQ(log(), Lines{});
}

// Swapping one part takes the whole component through unlink and link again, so the parts that
// stay are detached and attached once more as well.
TEST_F(Components, ReplacingAPartOfALinkedComponentRelinksIt) {
    zuSmartPointer<zuGuiComponent> c = makeComponent("a");
    c->link();
    // Holds on to the replaced model, so that its view count and its component can still be read
    // after the swap.
    zuSmartPointer<zuGuiComponentModel> old = c->getModel();
    zuSmartPointer<zuGuiComponentModel> fresh = zuCreate<zuGuiComponentModel>();
    log().clear();
    c->setModel(fresh);
    EXPECT_EQ(log(), (Lines{"a.x.uninitialize with node", "a.c.detached", "a.c.attached",
                            "a.x.initialize with node"}));
    EXPECT_TRUE(c->isLinked());
    // The old model must be left with no views and no component, otherwise later changes to it
    // would still reach this component's parts.
    EXPECT_EQ(old->getAttachedViewCount(), 0);
    EXPECT_EQ(old->getComponent(), nullptr);
    EXPECT_EQ(fresh->getAttachedViewCount(), 2);
    EXPECT_EQ(fresh->getComponent(), c.get());

    zuSmartPointer<RecordingAspect> aspect = zuCreate<RecordingAspect>();
    // A name of its own tells the new aspect from the old one: "a.x" is uninitialized and "y" is
    // initialized in its place.
    aspect->name = "y";
    log().clear();
    c->setAspect(aspect);
    EXPECT_EQ(log(), (Lines{"a.x.uninitialize with node", "a.c.detached", "a.c.attached",
                            "y.initialize with node"}));
    // Two views, not three: the controller came back and the new aspect took the old one's place.
    EXPECT_EQ(fresh->getAttachedViewCount(), 2);
}

TEST_F(Components, ReleasingALinkedComponentUnlinksItAndLeavesNothingBehind) {
    // Models are compared with the count at the start, so that models already alive do not matter.
    // The counts of the other three classes must drop to zero, which also fails if something
    // created earlier is still alive.
    const int64_t before = zuGuiComponentModel::getClassMeta()->getInstanceCount();
    // Declared outside the inner block, so the node survives the component and its back reference
    // can be checked.
    zuSmartPointer<zuGuiComponentNode> node;
    {
        zuSmartPointer<zuGuiComponent> c = makeComponent("a");
        c->link();
        node = c->getNode();
        // The node also sits in a scene that outlives the component.
        zuSmartPointer<zuTransform> scene = zuCreate<zuTransform>();
        scene->appendChild(node);
        log().clear();
    }
    // Nobody called unlink(); the release of the last reference at the end of the block did it, in
    // the usual order.
    EXPECT_EQ(log(), (Lines{"a.x.uninitialize with node", "a.c.detached"}));
    // The back reference holds no count, so it has to be cleared when the component goes, or the
    // surviving node would point at a destroyed object.
    EXPECT_EQ(node->getComponent(), nullptr);
    EXPECT_EQ(zuGuiComponentModel::getClassMeta()->getInstanceCount(), before);
    EXPECT_EQ(zuGuiComponent::getClassMeta()->getInstanceCount(), 0);
    EXPECT_EQ(RecordingController::getClassMeta()->getInstanceCount(), 0);
    EXPECT_EQ(RecordingAspect::getClassMeta()->getInstanceCount(), 0);
}

TEST_F(Components, APushReleasedByAnActionThatDropsTheComponentEndsCleanly) {
    // A button whose action closes the panel it sits in: the last reference to the component goes
    // while its model is still telling its views about the release.
    zuSmartPointer<zuGuiComponentList> panel = zuCreate<zuGuiComponentList>();
    panel->append(makeComponent("button"));
    // A plain pointer on purpose for this case: the list holds the one reference, so that removing
    // the entry really destroys the component.
    zuGuiComponent* button = panel->get(0);
    button->link();
    // Runs inside onPull, while setPushed(false) is still on the stack. Whatever the component and
    // its model do after telling the controller has to cope with the component being gone.
    controllerOf(button)->onPullAction = [&] { panel->remove(0); };
    button->setPushed(true);
    log().clear();
    // After this call button points to a destroyed object, so the checks below use the log and the
    // instance counts and not the pointer.
    button->setPushed(false);
    // The aspect, detached while the controller was told, hears no more of the release.
    EXPECT_EQ(log(), (Lines{"button.c.onPull", "button.x.uninitialize with node", "button.c.detached"}));
    EXPECT_EQ(zuGuiComponent::getClassMeta()->getInstanceCount(), 0);
    EXPECT_EQ(RecordingController::getClassMeta()->getInstanceCount(), 0);
}

// The node comes with the component, before any part is set, and refers back to it. Its bounding
// box exists from the start with both corners at the origin, so callers need no null check for a
// new component.
TEST_F(Components, ANewComponentOwnsANodeThatKnowsIt) {
    zuSmartPointer<zuGuiComponent> c = zuCreate<zuGuiComponent>();
    ASSERT_NE(c->getNode(), nullptr);
    EXPECT_EQ(c->getNode()->getComponent(), c.get());
    zuAABox* box = c->getNode()->getBoundingBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getMin(), zuVec3f(0, 0, 0));
    EXPECT_EQ(box->getMax(), zuVec3f(0, 0, 0));
    EXPECT_FALSE(c->getNode()->isAutoBound());
    // Without parts: the defaults of a new model, nothing to forward to.
    EXPECT_TRUE(c->isEnabled());
    EXPECT_FALSE(c->hasFocus());
    // There is no model to keep the flag, so the call is dropped without failing and the getter
    // goes on giving the default.
    c->setPushed(true);
    EXPECT_FALSE(c->isPushed());
    EXPECT_EQ(c->getNextChild(nullptr, ZU_DIRECTION_NEXT), nullptr);
}

// Without an aspect the limits are zero and FLT_MAX on all three axes. A new aspect differs in its
// largest depth, which is 1, and once sizes are set on it the component passes them on unchanged.
TEST_F(Components, SizesComeFromTheAspectOrTheDefaults) {
    zuSmartPointer<zuGuiComponent> bare = makeComponent("bare", false);
    EXPECT_EQ(bare->getMinSize(), zuVec3f(0, 0, 0));
    EXPECT_EQ(bare->getMaxSize(), zuVec3f(FLT_MAX, FLT_MAX, FLT_MAX));
    zuSmartPointer<zuGuiComponent> c = makeComponent("a");
    EXPECT_EQ(c->getMinSize(), zuVec3f(0, 0, 0));
    EXPECT_EQ(c->getMaxSize(), zuVec3f(3.4028235e38f, 3.4028235e38f, 1.0f));
    static_cast<RecordingAspect*>(c->getAspect())->setSizes(zuVec3f(1, 2, 0), zuVec3f(10, 20, 1));
    EXPECT_EQ(c->getMinSize(), zuVec3f(1, 2, 0));
    EXPECT_EQ(c->getMaxSize(), zuVec3f(10, 20, 1));
}

TEST_F(Components, NavigationAsksTheController) {
    zuSmartPointer<zuGuiComponent> c = makeComponent("a"), other = makeComponent("b");
    // The recording controller hands out whatever is stored in next, so getting it back shows that
    // the component passes the question to its controller.
    controllerOf(c)->next = other;
    EXPECT_EQ(c->getNextChild(nullptr, ZU_DIRECTION_DOWN), other.get());
    // The base controller has no children and consumes no navigation.
    zuSmartPointer<zuGuiComponentController> base = zuCreate<zuGuiComponentController>();
    EXPECT_EQ(base->getNextChild(other, ZU_DIRECTION_NEXT), nullptr);
    EXPECT_FALSE(base->userMove(ZU_DIRECTION_LEFT));
    // The base controller accepts a component model and turns down a plain zuModel and null.
    EXPECT_TRUE(base->isCompatible(c->getModel()));
    EXPECT_FALSE(base->isCompatible(zuCreateRef<zuModel>()));
    EXPECT_FALSE(base->isCompatible(nullptr));
}

// Fixture for components in a tree. Parent references hold no count, so the members below are what
// keeps the three components alive during a test.
class Trees : public Components {
protected:
    // root > middle > leaf, each linked; the GUI system sits on the root.
    void SetUp() override {
        Components::SetUp();
        root = makeComponent("root");
        middle = makeComponent("middle");
        leaf = makeComponent("leaf");
        for (zuGuiComponent* c : {root.get(), middle.get(), leaf.get()}) c->link();
        EXPECT_TRUE(middle->setParent(root));
        EXPECT_TRUE(leaf->setParent(middle));
        system = zuCreate<zuGuiSystem>();
        // Set on the root alone; middle and leaf have to find it by way of their parents.
        root->setGuiSystem(system);
    }
    zuSmartPointer<zuGuiComponent> root, middle, leaf;
    zuSmartPointer<zuGuiSystem> system;
};

// The lookup goes up the parents to the root and gives null for a component without a tree. A
// controller asks through its component, so it needs to be linked as well.
TEST_F(Trees, EveryComponentFindsTheGuiSystemOfItsRoot) {
    EXPECT_EQ(leaf->getGuiSystem(), system.get());
    EXPECT_EQ(root->getGuiSystem(), system.get());
    EXPECT_EQ(controllerOf(leaf)->getGuiSystem(), system.get());
    zuSmartPointer<zuGuiComponent> loose = makeComponent("loose");
    EXPECT_EQ(loose->getGuiSystem(), nullptr);
    loose->link();
    EXPECT_EQ(controllerOf(loose)->getGuiSystem(), nullptr);
    // An unlinked controller has no component to ask.
    EXPECT_EQ(zuCreateRef<zuGuiComponentController>()->getGuiSystem(), nullptr);
}

// Tries the component itself, its child and its grandchild as the new parent. Each attempt is
// refused with one warning and leaves the parent as it was, since a cycle would leave walks up the
// parents without an end.
TEST_F(Trees, AComponentCannotBePlacedInsideItsOwnSubtree) {
    for (zuGuiComponent* inside : {root.get(), middle.get(), leaf.get()}) {
        SCOPED_TRACE(inside == root.get() ? "itself" : "a descendant");
        zuReportCapture reports;
        EXPECT_FALSE(root->setParent(inside));
        EXPECT_EQ(reports.reports(), Lines{"warning: A component cannot be placed inside its own subtree."});
        EXPECT_EQ(root->getParent(), nullptr);
    }
    EXPECT_TRUE(root->isAncestorOf(leaf));
    EXPECT_FALSE(leaf->isAncestorOf(root));
    // Moving a component elsewhere, or out of any tree, is fine.
    EXPECT_TRUE(leaf->setParent(root));
    // Allowed now, although leaf used to be below middle: after the move above both sit directly
    // under root, so no cycle arises.
    EXPECT_TRUE(middle->setParent(leaf));
    EXPECT_TRUE(middle->setParent(nullptr));
    // Out of the tree the component has no root with a system any more, so the lookup gives null
    // at once.
    EXPECT_EQ(middle->getGuiSystem(), nullptr);
}

TEST_F(Trees, ReleasingAWholeTreeLeavesNoComponent) {
    // The chain assigns from right to left, so the leaf is let go first and the root last.
    root = middle = leaf = nullptr;
    system = nullptr;
    EXPECT_EQ(zuGuiComponent::getClassMeta()->getInstanceCount(), 0);
    EXPECT_EQ(zuGuiComponentNode::getClassMeta()->getInstanceCount(), 0);
}

// The path is searched from its end towards the scene, so nodes without a component are passed
// over until one with a component turns up.
TEST_F(Trees, APathFindsItsInnermostComponent) {
    // scene > root node > transform > middle node > leaf node > geometry-less group
    zuSmartPointer<zuGroup> scene = zuCreate<zuGroup>();
    zuSmartPointer<zuTransform> place = zuCreate<zuTransform>();
    zuSmartPointer<zuGroup> deco = zuCreate<zuGroup>();
    scene->appendChild(root->getNode());
    root->getNode()->appendChild(place);
    place->appendChild(middle->getNode());
    middle->getNode()->appendChild(leaf->getNode());
    leaf->getNode()->appendChild(deco);

    zuSmartPointer<zuGraphPath> path = zuCreate<zuGraphPath>();
    ASSERT_TRUE(path->configure(scene, deco));
    // The path ends at deco, one step below the leaf's node, and still yields leaf.
    EXPECT_EQ(zuGuiComponent::getFromPath(path), leaf.get());
    ASSERT_TRUE(path->configure(scene, place));
    // This path stops between the nodes of root and middle, so the nearest component on it is
    // root.
    EXPECT_EQ(zuGuiComponent::getFromPath(path), root.get());
    ASSERT_TRUE(path->configure(scene, scene));
    // A path of the scene alone, a cleared path and a null path all give null and not an error.
    EXPECT_EQ(zuGuiComponent::getFromPath(path), nullptr);
    path->clear();
    EXPECT_EQ(zuGuiComponent::getFromPath(path), nullptr);
    EXPECT_EQ(zuGuiComponent::getFromPath(nullptr), nullptr);
    scene->removeAllChildren();
}

// The original is linked and has a parent, so the copy has something it must not take over. It
// gets its own node, and the original's node goes on referring to the original.
TEST_F(Components, ACopyIsUnlinkedInNoTreeAndHasANodeOfItsOwn) {
    zuSmartPointer<zuGuiComponent> parent = makeComponent("p"), c = makeComponent("a");
    c->setParent(parent);
    c->link();
    zuSmartPointer<zuGuiComponent> copy = static_cast<zuGuiComponent*>(c->createCopy());
    EXPECT_FALSE(copy->isLinked());
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_NE(copy->getNode(), c->getNode());
    EXPECT_EQ(copy->getNode()->getComponent(), copy.get());
    EXPECT_EQ(c->getNode()->getComponent(), c.get());
    copy = nullptr; // the shared parts stay with the original
    EXPECT_TRUE(c->isLinked());
    EXPECT_EQ(c->getModel()->getComponent(), c.get());
    // Still the original's controller and aspect: releasing the unlinked copy must not detach
    // views from the model they share.
    EXPECT_EQ(c->getModel()->getAttachedViewCount(), 2);
}

// Looks types, fields and enumerations up by name, as code working through the type system would.
// Without a fixture it does its own registration, the core first.
TEST(PanelkitLibrary, RegistersTheComponentFrameworkAndItsEnumerations) {
    zuCore_arkRegister();
    Tovi::panelkit_arkRegister();
    for (const char* name :
         {"zuModel", "zuView", "zuGuiComponentModel", "zuGuiComponentController", "zuGuiComponentAspect",
          "zuGuiComponentNode", "zuGuiComponent", "zuViewList", "zuNonRefCountedViewList", "zuModelList",
          "zuNonRefCountedModelList", "zuGuiComponentList", "zuGuiSystem"})
        EXPECT_NE(zuMetaObject::findType(name), nullptr) << name;
    EXPECT_TRUE(zuMetaObject::findType("zuView")->isAbstract());
    EXPECT_TRUE(zuMetaObject::findType("zuGuiComponentAspect")->isAbstract());
    EXPECT_FALSE(zuMetaObject::findType("zuGuiComponentController")->isAbstract());

    // Names are compared as a sequence, so a field that is added, renamed or moved fails here even
    // if the rest still works.
    struct FieldOrder {
        const char* type;
        std::vector<std::string> fields;
    } orders[] = {
        {"zuGuiComponentModel",
         {"_views", "_component", "_enabled", "_hasFocus", "_mouseOver", "_pushed", "_size",
          "_childHasFocus"}},
        {"zuGuiComponent", {"_controller", "_model", "_aspect", "_parent", "_guiSystem", "_node", "_linked"}},
        {"zuGuiComponentAspect", {"_model", "_node", "_minSize", "_maxSize"}},
    };
    for (const FieldOrder& o : orders) {
        zuMetaObject* m = zuMetaObject::findType(o.type);
        std::vector<std::string> names;
        for (zuMetaField* f : m->getMetaFields()) names.push_back(f->getName().c_str());
        EXPECT_EQ(names, o.fields) << o.type;
    }
    // Back references hold no count.
    for (zuMetaField* f : {zuGuiComponent::getk_parent(), zuGuiComponent::getk_guiSystem(),
                           zuGuiComponentModel::getk_component(), zuGuiComponentAspect::getk_node(),
                           zuView::getk_model(), zuGuiComponentNode::getk_component()})
        EXPECT_FALSE(f->isCounted()) << f->getName().c_str();
    // This is why a new component already has a node without anyone setting one.
    EXPECT_TRUE(zuGuiComponent::getk_node()->isCreatedWithOwner());

    struct EnumCase {
        zuMetaEnum* meta;
        const char* name;
        std::vector<std::pair<std::string, int>> entries;
    } enums[] = {
        {getZU_DIRECTIONMetaEnum(),
         "ZU_DIRECTION",
         {{"ZU_DIRECTION_LEFT", 0},
          {"ZU_DIRECTION_RIGHT", 1},
          {"ZU_DIRECTION_UP", 2},
          {"ZU_DIRECTION_DOWN", 3},
          {"ZU_DIRECTION_NEXT", 4},
          {"ZU_DIRECTION_PREV", 5}}},
        {getZU_HORIZONTAL_ALIGNMENTMetaEnum(),
         "ZU_HORIZONTAL_ALIGNMENT",
         {{"ZU_HORIZONTAL_ALIGNMENT_LEFT", 0},
          {"ZU_HORIZONTAL_ALIGNMENT_RIGHT", 1},
          {"ZU_HORIZONTAL_ALIGNMENT_CENTER", 2}}},
        {getZU_VERTICAL_ALIGNMENTMetaEnum(),
         "ZU_VERTICAL_ALIGNMENT",
         {{"ZU_VERTICAL_ALIGNMENT_TOP", 0},
          {"ZU_VERTICAL_ALIGNMENT_BOTTOM", 1},
          {"ZU_VERTICAL_ALIGNMENT_MIDDLE", 2}}},
    };
    for (const EnumCase& e : enums) {
        ASSERT_NE(e.meta, nullptr);
        EXPECT_STREQ(e.meta->getName().c_str(), e.name);
        // Finding the enumeration by name must give the very object the getter returns, not an
        // equal second one.
        EXPECT_EQ(zuMetaEnum::findMetaEnum(e.name), e.meta);
        std::vector<std::pair<std::string, int>> entries;
        for (int i = 0; i < e.meta->getCount(); ++i)
            entries.emplace_back(e.meta->getEntry(i).name.c_str(), e.meta->getEntry(i).value);
        EXPECT_EQ(entries, e.entries) << e.name;
    }
    // Repeated calls share one object, so pointers to it can be compared.
    EXPECT_EQ(getZU_DIRECTIONMetaEnum(), getZU_DIRECTIONMetaEnum());
}

// Goes through the library's exported entry point instead of calling the register function
// directly.
TEST(PanelkitLibrary, TheLibraryObjectRegistersTheClasses) {
    zuObject* library = nullptr;
    createLibraryObject(&library);
    ASSERT_NE(library, nullptr);
    zuLibrary* lib = zuCast<zuLibrary>(library);
    ASSERT_NE(lib, nullptr);
    EXPECT_STREQ(lib->getMemoryPool()->getName(), "MetaData");
    EXPECT_TRUE(lib->registerClasses());
    EXPECT_TRUE(Tovi::panelkit_isInitialized());
    EXPECT_NE(zuMetaObject::findType("zuGuiComponent"), nullptr);
    // Gives back the reference received through the out parameter. lib is the same object seen
    // through a cast and must not be released as well.
    library->decrementRefCount();
}

} // namespace
