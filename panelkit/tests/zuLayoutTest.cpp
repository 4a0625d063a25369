/*
 * Exercises the layout containers (boxes, scalers and pop-up holders) and the field synchronizers
 * through their public calls. A typical test builds a small component tree, changes a model, a
 * leaf's minimum or a component's size, and reads sizes, places and parents straight afterwards,
 * because layout settles inside the changing call and there is no separate update step. Hand-made
 * components get their model, controller and aspect first and are linked last; linking is what
 * starts parenting and layout. The fixture empties the shared log around each test and captures
 * reports, so a test can also require that a change was silent. Many tables of steps run on one
 * living tree, where each row starts from the state the previous row left.
 */
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/math/zuAABox.h"
#include "panelkit/layout/zuActivableHolderAspect.h"
#include "panelkit/layout/zuActivableHolderController.h"
#include "panelkit/layout/zuActivableHolderModel.h"
#include "panelkit/layout/zuBoxController.h"
#include "panelkit/layout/zuFieldSynchronizer.h"
#include "panelkit/layout/zuScalerAspect.h"
#include "panelkit/layout/zuScalerModel.h"
#include "panelkit/layout/zuSimpleChildHolderController.h"
#include "panelkit/system/zuGuiSystem.h"
#include "panelkit/tests/fixtures/zuLayoutTestParts.h"
#include "panelkit/widgets/zuOnOffModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace Tovi::Gui;
using namespace zuGuiTest;

namespace {

using Lines = std::vector<std::string>;
using Rects = std::vector<std::pair<std::string, Rect>>;

// googletest creates a fresh fixture object for each test, so _reports starts anew each time. The
// log is reached through a free function and outlives the fixture, which is why it is cleared both
// before and after a test.
class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before each test of the process, so the registration has to bear being repeated.
        registerLayoutParts();
        log().clear();
    }
    void TearDown() override { log().clear(); }
    // Compares only the components named in `expected`, so a case may leave out those it does not
    // care about. Rectangles are measured against the tree's root and read x, y, width, height,
    // then optionally z and depth. The context string tells which case failed, as many cases share
    // this one line.
    static void expectRects(const Tree& tree, const Rects& expected, const std::string& context) {
        for (const auto& [name, rect] : expected)
            EXPECT_EQ(rectOf(tree[name], tree.root), rect) << context << ": " << name;
    }
    // The cast is unchecked: pass only components whose aspect is a LeafAspect, such as those from
    // makeLeaf. A box or a holder here would be undefined behaviour.
    static LeafAspect* leafAspect(zuGuiComponent* c) { return static_cast<LeafAspect*>(c->getAspect()); }
    zuReportCapture _reports;
};

// Along its axis a box is as long as the sum of its children's minimum lengths; across it is as
// wide as the largest minimum, and each child is stretched to that width unless its maximum stops
// it.
TEST_F(Layout, BoxesPackTheirChildrenAtTheirMinimumSizesAndStretchThemAcross) {
    // In the tree strings H= makes a row, V= a column and S= a stack along the depth; a leaf is
    // name:width x height, with an optional depth and maximum. For a:10x20 b:30x5 the row is 10 +
    // 30 = 40 long and max(20, 5) = 20 high, so b starts at x 10 and grows from 5 to 20 high. The
    // column of the same leaves is max(10, 30) = 30 wide and 20 + 5 = 25 high.
    struct Case {
        const char* tree;
        Rects rects;
    } cases[] = {
        {"H=row(a:10x20 b:30x5)", {{"row", {0, 0, 40, 20}}, {"a", {0, 0, 10, 20}}, {"b", {10, 0, 30, 20}}}},
        {"V=col(a:10x20 b:30x5)", {{"col", {0, 0, 30, 25}}, {"a", {0, 0, 30, 20}}, {"b", {0, 20, 30, 5}}}},
        // The default maximum depth is 1: b keeps its place at depth 1 but is only 1 deep.
        {"S=st(a:10x20x1 b:30x5x2)",
         {{"st", {0, 0, 30, 20, 0, 3}}, {"a", {0, 0, 30, 20, 0, 1}}, {"b", {0, 0, 30, 20, 1, 1}}}},
        {"V=col(H=row(a:10x20 b:30x5) c:5x5)",
         {{"col", {0, 0, 40, 25}},
          {"row", {0, 0, 40, 20}},
          {"a", {0, 0, 10, 20}},
          {"b", {10, 0, 30, 20}},
          {"c", {0, 20, 40, 5}}}},
        // The column is stretched to the row's height; its children keep their own heights.
        {"H=row(V=col(a:10x10 b:20x5) c:5x40)",
         {{"row", {0, 0, 25, 40}},
          {"col", {0, 0, 20, 40}},
          {"a", {0, 0, 20, 10}},
          {"b", {0, 10, 20, 5}},
          {"c", {20, 0, 5, 40}}}},
        {"H=row(a:10x20 b:30x5 max 100x8)", {{"row", {0, 0, 40, 20}}, {"b", {10, 0, 30, 8}}}},
        {"H=row(a:10x10 V=e())", {{"row", {0, 0, 10, 10}}, {"e", {10, 0, 0, 10}}}},
        {"H=row(a:0x10 b:5x5 c:0x0)", {{"a", {0, 0, 0, 10}}, {"b", {0, 0, 5, 10}}, {"c", {5, 0, 0, 10}}}},
        // A maximum below the minimum: the child is no larger than its maximum, and keeps the
        // room of its minimum.
        {"H=row(a:30x30 max 10x10 b:5x40)",
         {{"row", {0, 0, 35, 40}}, {"a", {0, 0, 10, 10}}, {"b", {30, 0, 5, 40}}}},
    };
    for (const Case& k : cases) {
        Tree tree = buildTree(k.tree);
        // A fatal check: it leaves the test when the string gave no tree, before the root is
        // dereferenced below.
        ASSERT_TRUE(tree.root) << k.tree;
        expectRects(tree, k.rects, k.tree);
        // The box's own minimum size is what it took.
        EXPECT_EQ(tree.root->getMinSize(), tree.root->getSize()) << k.tree;
    }
    // Covers all the cases above at once: ordinary packing, even with empty boxes and zero-sized
    // leaves, must not report anything.
    EXPECT_EQ(_reports.reports(), Lines{});
}

TEST_F(Layout, AResizedBoxStretchesItsChildrenAcrossWithinTheirMaximumAndKeepsItsLength) {
    Tree tree = buildTree("H=row(a:10x20 b:30x5 max 100x8)");
    tree.root->setSize(zuVec3f(100, 50, 0));
    // Along its axis a box is as long as its children; across it keeps what it was given.
    expectRects(tree, {{"row", {0, 0, 40, 50}}, {"a", {0, 0, 10, 50}}, {"b", {10, 0, 30, 8}}}, "resized");
    // A box never shrinks across its axis by itself.
    tree.root->setSize(zuVec3f(100, 10, 0));
    // The height of 10 asked for is less than a's minimum of 20, so the row ends at 20. It comes
    // down from 50 because it was told a new size, and b stays at its maximum of 8 in both
    // layouts.
    expectRects(tree, {{"row", {0, 0, 40, 20}}, {"a", {0, 0, 10, 20}}, {"b", {10, 0, 30, 8}}}, "shrunk");
    // The node's bound follows the size, from the origin.
    zuAABox* bound = tree.root->getNode()->getBoundingBox();
    // Fatal, since the two checks below dereference the bound.
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->getMin(), zuVec3f(0, 0, 0));
    EXPECT_EQ(bound->getMax(), zuVec3f(40, 20, 0));
}

// Nested boxes pass changes both ways: a child's new minimum travels up and lengthens the column,
// and the column's width comes back down and stretches the row.
TEST_F(Layout, TheTreeSettlesAfterEveryInsertionRemovalReplacementAndChange) {
    Tree tree = buildTree("V=col(H=row(a:10x20 b:30x5) c:5x5)");
    zuBoxModel* row = static_cast<zuBoxModel*>(tree["row"]->getModel());
    zuSmartPointer<zuGuiComponent> d = makeLeaf("d", zuVec3f(5, 40, 0));
    zuSmartPointer<zuGuiComponent> e = makeLeaf("e", zuVec3f(7, 7, 0));
    // Registers the two loose leaves under their names, so that expectRects can look them up once
    // a step has put them into the row.
    tree.named["d"] = d;
    tree.named["e"] = e;
    // The steps build on each other, so their order matters. Inserting d makes the row 10 + 5 + 30
    // = 45 long and 40 high, and the column 40 + 5 = 45 high. Removing a leaves the row a minimum
    // of 5 + 30 = 35, yet it stays 45 wide, because the column stretches it across. Emptying the
    // row leaves it 60 high, as a box does not shrink across its axis by itself, so c stays at y
    // 60.
    struct Step {
        const char* what;
        std::function<void()> run;
        Rects rects;
    } steps[] = {
        {"insert d in the middle",
         [&] { row->insertChild(1, d); },
         {{"col", {0, 0, 45, 45}},
          {"row", {0, 0, 45, 40}},
          {"a", {0, 0, 10, 40}},
          {"d", {10, 0, 5, 40}},
          {"b", {15, 0, 30, 40}},
          {"c", {0, 40, 45, 5}}}},
        // The column stretches the row across to its own width, whatever the row's minimum.
        {"remove a",
         [&] { row->removeChild(0); },
         {{"col", {0, 0, 45, 45}}, {"row", {0, 0, 45, 40}}, {"d", {0, 0, 5, 40}}, {"b", {5, 0, 30, 40}}}},
        // A replaced child takes the old one's place and keeps it until the next size change.
        {"replace d by e", [&] { row->setChild(0, e); }, {{"e", {0, 0, 7, 7}}, {"b", {5, 0, 30, 40}}}},
        {"e grows",
         [&] { leafAspect(e)->setMinimum(zuVec3f(8, 8, 0)); },
         {{"row", {0, 0, 45, 40}}, {"e", {0, 0, 8, 40}}, {"b", {8, 0, 30, 40}}, {"c", {0, 40, 45, 5}}}},
        {"a child grows taller than the row",
         [&] { leafAspect(tree["b"])->setMinimum(zuVec3f(30, 60, 0)); },
         {{"col", {0, 0, 45, 65}},
          {"row", {0, 0, 45, 60}},
          {"e", {0, 0, 8, 60}},
          {"b", {8, 0, 30, 60}},
          {"c", {0, 60, 45, 5}}}},
        {"empty the row",
         [&] { row->removeAllChildren(); },
         {{"col", {0, 0, 45, 65}}, {"row", {0, 0, 45, 60}}, {"c", {0, 60, 45, 5}}}},
    };
    // The rectangles are read right after the step returns: layout has to be finished by then, not
    // put off to a later frame.
    for (const Step& s : steps) {
        s.run();
        expectRects(tree, s.rects, s.what);
    }
    // d left the row by being replaced and e by removeAllChildren; both ways out must clear the
    // parent.
    EXPECT_EQ(d->getParent(), nullptr);
    EXPECT_EQ(e->getParent(), nullptr);
    EXPECT_EQ(_reports.reports(), Lines{});
}

// The box is put together by hand instead of through buildTree, to give it a size before it is
// linked. A box with no children has nothing to pack, so the link leaves 50 x 60 alone.
TEST_F(Layout, ABoxWithoutChildrenKeepsItsSizeUntilItsLastChildGoes) {
    zuSmartPointer<zuBoxComponent> box = zuCreate<zuBoxComponent>();
    box->setModel(zuCreate<zuBoxModel>());
    // The qualified name calls the base class's setController directly, whatever the box class
    // itself declares under that name.
    box->zuGuiComponent::setController(zuCreate<zuBoxController>());
    box->setAspect(zuCreate<zuBoxAspect>());
    box->getModel()->setSize(zuVec3f(50, 60, 0));
    box->link();
    EXPECT_EQ(box->getSize(), zuVec3f(50, 60, 0)) << "not laid out by its link";
    // The first child triggers a layout: the length drops from 50 to the child's 10, while the
    // height of 60 stays, being larger than the child's 20.
    box->appendChild(makeLeaf("a", zuVec3f(10, 20, 0)));
    EXPECT_EQ(box->getSize(), zuVec3f(10, 60, 0));
    // Losing the last child is a change too, so the box is laid out once more, with a length of 0;
    // an empty box that was merely linked is not.
    box->removeChild(0);
    EXPECT_EQ(box->getSize(), zuVec3f(0, 60, 0)) << "no length along its axis, the same across";
}

// Children appended to an unlinked box are stored but not yet adopted: their parent stays null
// until link() sets it and packs them, here to 10 + 30 = 40 by max(20, 5) = 20.
TEST_F(Layout, ATreeBuiltBeforeItsBoxesAreLinkedGetsParentsAndLayoutAtTheLink) {
    zuSmartPointer<zuBoxComponent> box = zuCreate<zuBoxComponent>();
    box->setModel(zuCreate<zuBoxModel>());
    box->zuGuiComponent::setController(zuCreate<zuBoxController>());
    box->setAspect(zuCreate<zuBoxAspect>());
    zuSmartPointer<zuGuiComponent> a = makeLeaf("a", zuVec3f(10, 20, 0));
    zuSmartPointer<zuGuiComponent> b = makeLeaf("b", zuVec3f(30, 5, 0));
    box->appendChild(a);
    box->appendChild(b);
    EXPECT_EQ(a->getParent(), nullptr);
    box->link();
    EXPECT_EQ(a->getParent(), box.get());
    EXPECT_EQ(b->getParent(), box.get());
    EXPECT_EQ(box->getSize(), zuVec3f(40, 20, 0));
    EXPECT_EQ(b->getSize(), zuVec3f(30, 20, 0));
    // Unlinked again, the box holds its children without being their container.
    box->unlink();
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(box->getNode()->getChildCount(), 0);
}

// A refused call must return false, give exactly one report, and leave the model's children, the
// scene nodes and the layout as they were. Since nothing changes, all cases can share one row of
// two children: a at 10 wide and inner at 5 make it 15 x 10.
TEST_F(Layout, BoxChildrenThatCannotBeHeldAreRefusedAndChangeNothing) {
    Tree tree = buildTree("H=row(a:10x10 H=inner(b:5x5))");
    Tree other = buildTree("H=other(x:1x1)");
    zuBoxModel* row = static_cast<zuBoxModel*>(tree.root->getModel());
    zuBoxModel* inner = static_cast<zuBoxModel*>(tree["inner"]->getModel());
    zuSmartPointer<zuGuiComponent> free = makeLeaf("free", zuVec3f(1, 1, 0));
    // The limits differ by call. With 2 children an insertion is refused at -1 and 3, index 2
    // meaning append, while setChild refuses 2 already, because it needs an existing child to
    // replace.
    struct Case {
        const char* what;
        std::function<bool()> run;
        const char* report;
    } cases[] = {
        {"insert before the start", [&] { return row->insertChild(-1, free); },
         "warning: A box cannot insert a child at -1: it has 2 children."},
        {"insert past the end", [&] { return row->insertChild(3, free); },
         "warning: A box cannot insert a child at 3: it has 2 children."},
        {"insert null", [&] { return row->appendChild(nullptr); },
         "warning: A container cannot hold a null component."},
        {"insert a child again", [&] { return row->appendChild(tree["a"]); },
         "warning: A component is already a child of this box."},
        {"steal another box's child", [&] { return row->appendChild(other["x"]); },
         "warning: A component that is already in a container cannot be put into another one."},
        {"put a box inside its own child", [&] { return inner->appendChild(tree.root); },
         "warning: A component cannot be placed inside its own subtree."},
        {"replace a child that is not there", [&] { return row->setChild(2, free); },
         "warning: A box cannot replace child 2: it has 2 children."},
        {"replace by null", [&] { return row->setChild(0, nullptr); },
         "warning: A container cannot hold a null component."},
        {"remove a child that is not there", [&] { return row->removeChild(7); },
         "warning: A box cannot remove child 7: it has 2 children."},
    };
    for (const Case& k : cases) {
        // Cleared for each case, so that the exact comparison below sees this case's report and
        // not the earlier ones.
        _reports.clear();
        EXPECT_FALSE(k.run()) << k.what;
        // reports() gives each entry with its severity in front, here "warning: "; texts(), used
        // further down, gives the bare message.
        EXPECT_EQ(_reports.reports(), Lines{k.report}) << k.what;
        EXPECT_EQ(row->getChildCount(), 2) << k.what;
        EXPECT_EQ(tree.root->getNode()->getChildCount(), 2) << k.what;
        expectRects(tree, {{"row", {0, 0, 15, 10}}, {"inner", {10, 0, 5, 10}}}, k.what);
    }
    _reports.clear();
    // Removal by pointer differs from removal by index: a component that is not a child is
    // answered with false and no report.
    EXPECT_FALSE(row->removeChild(free.get())) << "not a child: nothing, and nothing said";
    EXPECT_EQ(_reports.reports(), Lines{});
    EXPECT_EQ(free->getParent(), nullptr);
    // The failed attempt to take x must not have loosened it from the box that holds it.
    EXPECT_EQ(other["x"]->getParent(), other.root.get());
}

// getNextChild(nullptr, dir) asks where to enter the box; with a child it asks for that child's
// neighbour, and null means there is none in that direction.
TEST_F(Layout, BoxNavigationGoesAlongTheChildrenAndEntersAtTheFirstEnabledOne) {
    Tree tree = buildTree("H=row(a:1x1 b:1x1! c:1x1)");
    Tree other = buildTree("H=o(x:1x1)");
    zuGuiComponent* row = tree.root;
    zuGuiComponent *a = tree["a"], *b = tree["b"], *c = tree["c"], *x = other["x"];
    // Entering leftwards starts at the last child, c, and entering rightwards at the first, a.
    // Stepping from a to b works although b is disabled (the "!"), so plain steps do not skip
    // disabled children. Directions off the row's axis, the ends of the row and x, a child of
    // another box, all give null.
    struct Case {
        zuGuiComponent* from;
        ZU_DIRECTION dir;
        zuGuiComponent* to;
    } cases[] = {
        {nullptr, ZU_DIRECTION_LEFT, c}, {nullptr, ZU_DIRECTION_RIGHT, a}, {nullptr, ZU_DIRECTION_UP, a},
        {a, ZU_DIRECTION_RIGHT, b},      {b, ZU_DIRECTION_RIGHT, c},       {c, ZU_DIRECTION_RIGHT, nullptr},
        {c, ZU_DIRECTION_LEFT, b},       {a, ZU_DIRECTION_LEFT, nullptr},  {a, ZU_DIRECTION_DOWN, nullptr},
        {a, ZU_DIRECTION_NEXT, nullptr}, {x, ZU_DIRECTION_RIGHT, nullptr}, {x, ZU_DIRECTION_LEFT, nullptr},
    };
    for (const Case& k : cases) EXPECT_EQ(row->getNextChild(k.from, k.dir), k.to) << "direction " << k.dir;

    // Entering from an unrelated direction skips disabled children; the directions can be changed.
    Tree first = buildTree("V=col(p:1x1! q:1x1)");
    EXPECT_EQ(first.root->getNextChild(nullptr, ZU_DIRECTION_NEXT), first["q"]);
    auto* controller = static_cast<zuBoxController*>(first.root->getController());
    // Replaces the pair of directions the controller follows: UP and DOWN now step through the
    // column, and RIGHT from p leads nowhere. The step up from q still reaches p, which is
    // disabled.
    controller->setPrevDirection(ZU_DIRECTION_UP);
    controller->setNextDirection(ZU_DIRECTION_DOWN);
    EXPECT_EQ(first.root->getNextChild(first["p"], ZU_DIRECTION_DOWN), first["q"]);
    EXPECT_EQ(first.root->getNextChild(first["q"], ZU_DIRECTION_UP), first["p"]);
    EXPECT_EQ(first.root->getNextChild(first["p"], ZU_DIRECTION_RIGHT), nullptr);
    EXPECT_EQ(buildTree("H=empty()").root->getNextChild(nullptr, ZU_DIRECTION_RIGHT), nullptr);
}

// A scaler component holding `child`.
zuSmartPointer<zuGuiComponent> makeScaler(zuGuiComponent* child, zuVec3f scale) {
    zuSmartPointer<zuGuiComponent> s = zuCreate<zuGuiComponent>();
    zuSmartPointer<zuScalerModel> model = zuCreate<zuScalerModel>();
    model->setScale(scale);
    s->setModel(model);
    s->setController(zuCreate<zuSimpleChildHolderController>());
    s->setAspect(zuCreate<zuScalerAspect>());
    // Scale and child are both in place before the link, so the parent and the scaled size are
    // settled when the component is returned; the tests read them at once.
    model->setChild(child);
    s->link();
    return s;
}

// The relation holds both ways: a child's size multiplied by the scale gives the scaler's size,
// and a size given to the scaler is divided by the scale for the child. Here 10 x 2 = 20.
TEST_F(Layout, AScalersSizeIsItsChildsSizeTimesTheScaleBothWays) {
    zuSmartPointer<zuGuiComponent> child = makeLeaf("a", zuVec3f(10, 10, 0));
    zuSmartPointer<zuGuiComponent> scaler = makeScaler(child, zuVec3f(2, 2, 1));
    auto* model = static_cast<zuScalerModel*>(scaler->getModel());
    EXPECT_EQ(child->getParent(), scaler.get());
    EXPECT_EQ(scaler->getSize(), zuVec3f(20, 20, 0));
    EXPECT_EQ(model->getChildSize(), zuVec3f(10, 10, 0));
    const zuMatrix44f& m =
        static_cast<zuScalerAspect*>(scaler->getAspect())->getChildTransform()->getMatrix();
    // The child's far corner has to land on the scaler's far corner, so the drawn size agrees with
    // the one the layout uses.
    EXPECT_EQ(m.transformPoint(zuVec3f(10, 10, 0)), zuVec3f(20, 20, 0));

    // Each step starts from the sizes left by the one before. Resizing to 40 x 20 at scale 2 gives
    // the child 20 x 10; a child minimum of 30 x 5 makes the scaler 60 x 10; scale (4, 1) then
    // makes it 30 * 4 = 120 by 5. With x scaled by zero the scaler accepts a width of 50 while the
    // child keeps its 30, and y still passes through: 30 / 1 = 30.
    struct Step {
        const char* what;
        std::function<void()> run;
        zuVec3f scalerSize, childSize;
    } steps[] = {
        {"resize the scaler", [&] { scaler->setSize(zuVec3f(40, 20, 0)); }, {40, 20, 0}, {20, 10, 0}},
        {"the child grows",
         [&] { leafAspect(child)->setMinimum(zuVec3f(30, 5, 0)); },
         {60, 10, 0},
         {30, 5, 0}},
        {"re-scale", [&] { model->setScale(zuVec3f(4, 1, 1)); }, {120, 5, 0}, {30, 5, 0}},
        // An axis scaled by nothing cannot tell the child a size: the child keeps its own there.
        {"scale x by zero", [&] { model->setScale(zuVec3f(0, 1, 1)); }, {0, 5, 0}, {30, 5, 0}},
        {"resize with x scaled by zero",
         [&] { scaler->setSize(zuVec3f(50, 30, 0)); },
         {50, 30, 0},
         {30, 30, 0}},
    };
    for (const Step& s : steps) {
        s.run();
        EXPECT_EQ(scaler->getSize(), s.scalerSize) << s.what;
        EXPECT_EQ(child->getSize(), s.childSize) << s.what;
    }

    // Taken out, the child is no longer drawn by the scaler nor tied to its size.
    model->setChild(nullptr);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(static_cast<zuScalerAspect*>(scaler->getAspect())->getChildTransform()->getChildCount(), 0);
    // The former child still has 30 x 30 from the last step; a link left behind would have resized
    // it to match this 8 x 8.
    scaler->setSize(zuVec3f(8, 8, 0));
    EXPECT_EQ(child->getSize(), zuVec3f(30, 30, 0));
}

// The row must see the scaled minimum, 10 * 2 = 20 by 10 * 3 = 30, and not the leaf's own 10 x 10.
// At scale 1 the scaler needs only 10, so b moves from x 20 to x 10 and the row shortens to 15;
// its height stays 30, since a box does not shrink across by itself.
TEST_F(Layout, ABoxPacksAScalerByItsScaledMinimumSize) {
    zuSmartPointer<zuGuiComponent> scaler = makeScaler(makeLeaf("a", zuVec3f(10, 10, 0)), zuVec3f(2, 3, 1));
    Tree tree = buildTree("H=row(b:5x5)");
    auto* row = static_cast<zuBoxModel*>(tree.root->getModel());
    row->insertChild(0, scaler);
    tree.named["scaler"] = scaler;
    expectRects(tree, {{"row", {0, 0, 25, 30}}, {"scaler", {0, 0, 20, 30}}, {"b", {20, 0, 5, 30}}}, "packed");
    static_cast<zuScalerModel*>(scaler->getModel())->setScale(zuVec3f(1, 1, 1));
    expectRects(tree, {{"row", {0, 0, 15, 30}}, {"b", {10, 0, 5, 30}}}, "re-scaled");
}

TEST_F(Layout, ASynchronizerCopiesTheNewestPairAtOnceAndEveryChangeAfterwards) {
    zuSmartPointer<zuGuiComponentModel> a = zuCreate<zuGuiComponentModel>();
    zuSmartPointer<zuOnOffModel> b = zuCreate<zuOnOffModel>();
    zuSmartPointer<RecordingView> viewA = zuCreate<RecordingView>(), viewB = zuCreate<RecordingView>();
    viewA->name = "A";
    viewB->name = "B";
    viewA->setModel(a);
    viewB->setModel(b);
    // Not needed until the _pushed pair near the end of the test, where it must show up in a.
    b->setPushed(true);
    b->setValue(true);
    // Drops what the set-up above logged, so the later comparisons hold only what the
    // synchronizer's pairs cause.
    log().clear();

    zuSmartPointer<zuFieldSynchronizer> sync = zuCreate<zuFieldSynchronizer>();
    EXPECT_TRUE(sync->appendModelAndField(a, zuGuiComponentModel::getk_enabled()));
    EXPECT_TRUE(sync->appendModelAndField(b, zuOnOffModel::getk_value()));
    EXPECT_EQ(sync->getCount(), 2);
    // a's _enabled is true already, as b's _value: nothing to copy, nobody told.
    EXPECT_EQ(log(), Lines{});
    // One change gives one notification per model: B for its own change, then A for the copy. The
    // setEnabled below runs the other way, A then B, and the copy must not echo back to its
    // source.
    b->setValue(false);
    EXPECT_FALSE(a->getEnabled());
    a->setEnabled(true);
    EXPECT_TRUE(b->getValue());
    EXPECT_EQ(log(), (Lines{"B: changed _value", "A: changed _enabled", "A: changed _enabled",
                            "B: changed _value"}));

    // Fields that cannot be copied into each other are refused.
    {
        // The three refusals are, in order: a field of another kind than those already kept equal,
        // a field that the model's class does not have, and a null model.
        zuReportCapture reports;
        EXPECT_FALSE(sync->appendModelAndField(a, zuGuiComponentModel::getk_size()));
        EXPECT_FALSE(sync->appendModelAndField(a, zuOnOffModel::getk_value()));
        EXPECT_FALSE(sync->appendModelAndField(nullptr, zuOnOffModel::getk_value()));
        EXPECT_EQ(
            reports.texts(),
            (Lines{"The field \"_size\" cannot be kept equal to the field \"_enabled\": their kinds differ.",
                   "The field \"_value\" does not belong to a model of class zuGuiComponentModel.",
                   "A field synchronizer needs a model and a field."}));
    }

    // The pair's newest member wins when appended: (a, _pushed) then (b, _pushed).
    zuSmartPointer<zuFieldSynchronizer> pushed = zuCreate<zuFieldSynchronizer>();
    pushed->appendModelAndField(a, zuGuiComponentModel::getk_pushed());
    pushed->appendModelAndField(b, zuGuiComponentModel::getk_pushed());
    EXPECT_TRUE(a->getPushed());

    // With b out of the group its changes no longer reach a, so _enabled stays true after the
    // setValue(false) below.
    sync->removeModelAndField(b, zuOnOffModel::getk_value());
    EXPECT_EQ(sync->getCount(), 1);
    b->setValue(false);
    EXPECT_TRUE(a->getEnabled());
    // Index 5 lies beyond the one pair that is left, and the call must simply return.
    sync->removeModelAndField(5);
    sync = nullptr;
    pushed = nullptr;
    // Releasing a synchronizer has to detach it from its models, including a, which was still a
    // member; the one view left on each model is the RecordingView.
    EXPECT_EQ(a->getAttachedViewCount(), 1);
    EXPECT_EQ(b->getAttachedViewCount(), 1);
}

// The two groups hold the same fields in opposite order, so each answers the other's copies. The
// chain ends because a value that is already equal is not copied again, and b's view hears of one
// change only.
TEST_F(Layout, SynchronizersThatShareAPairSettleInsteadOfPassingTheValueRound) {
    zuSmartPointer<zuGuiComponentModel> a = zuCreate<zuGuiComponentModel>(),
                                        b = zuCreate<zuGuiComponentModel>();
    zuSmartPointer<zuFieldSynchronizer> one = zuCreate<zuFieldSynchronizer>(),
                                        two = zuCreate<zuFieldSynchronizer>();
    one->appendModelAndField(a, zuGuiComponentModel::getk_size());
    one->appendModelAndField(b, zuGuiComponentModel::getk_size());
    two->appendModelAndField(b, zuGuiComponentModel::getk_size());
    two->appendModelAndField(a, zuGuiComponentModel::getk_size());
    // Declared before the view, so it outlives the view whose lambda holds a reference to it.
    int told = 0;
    zuSmartPointer<RecordingView> view = zuCreate<RecordingView>();
    view->onNotify = [&](const zuNotifyEvent&) { ++told; };
    view->setModel(b);
    // Forgets whatever attaching the view to b may have reported.
    told = 0;
    a->setSize(zuVec3f(3, 4, 5));
    EXPECT_EQ(b->getSize(), zuVec3f(3, 4, 5));
    EXPECT_EQ(told, 1);
    // Not a number stays not a number, once.
    a->setSize(zuVec3f(NAN, 0, 0));
    // isnan is needed because NaN compares unequal even to itself. For the same reason a plain
    // "differs, so copy" test would pass the value round without end; the count of 2 shows it
    // travelled once.
    EXPECT_TRUE(std::isnan(b->getSize().x));
    EXPECT_EQ(told, 2);
}

// A pop-up component: `activer` with `child` beside it.
zuSmartPointer<zuGuiComponent> makeHolder(zuGuiComponent* activer, zuGuiComponent* child) {
    // Both parts are set before the link, so the returned holder has its size and its children's
    // parents in place. `child` may be null, which gives a pop-up with just its activer.
    zuSmartPointer<zuGuiComponent> h = zuCreate<zuGuiComponent>();
    zuSmartPointer<zuActivableHolderModel> model = zuCreate<zuActivableHolderModel>();
    h->setModel(model);
    h->setController(zuCreate<zuActivableHolderController>());
    h->setAspect(zuCreate<zuActivableHolderAspect>());
    model->setActiver(activer);
    model->setChild(child);
    h->link();
    return h;
}

zuActivableHolderAspect* holderAspect(zuGuiComponent* h) {
    return static_cast<zuActivableHolderAspect*>(h->getAspect());
}
zuActivableHolderModel* holderModel(zuGuiComponent* h) {
    return static_cast<zuActivableHolderModel*>(h->getModel());
}

// The placement decides one axis and the alignments the other two, so the alignment along the
// placement's own axis has no effect: LEFT gives x -100 with ALIGN_RIGHT as well as with
// ALIGN_LEFT.
TEST_F(Layout, APopUpsChildIsPlacedBesideItsActiverAsPlacementAndAlignmentsSay) {
    using A = zuActivableHolderAspect;
    zuSmartPointer<zuGuiComponent> activer = makeLeaf("act", zuVec3f(40, 12, 1));
    zuSmartPointer<zuGuiComponent> child = makeLeaf("panel", zuVec3f(100, 30, 0.5f));
    zuSmartPointer<zuGuiComponent> holder = makeHolder(activer, child);
    // The holder takes the activer's size and minimum size.
    EXPECT_EQ(holder->getSize(), zuVec3f(40, 12, 1));
    EXPECT_EQ(holder->getMinSize(), zuVec3f(40, 12, 1));
    EXPECT_EQ(holderModel(holder)->getChildSize(), zuVec3f(100, 30, 0.5f));
    EXPECT_EQ(activer->getParent(), holder.get());
    EXPECT_EQ(child->getParent(), holder.get());

    // Offsets are relative to the activer, 40 x 12 x 1, for a child of 100 x 30 x 0.5, with y
    // growing downwards. Centred gives (40 - 100) / 2 = -30, right-aligned 40 - 100 = -60,
    // bottom-aligned 12 - 30 = -18 and front-aligned 1 - 0.5 = 0.5. BELOW and RIGHT move by the
    // activer's own size, ABOVE and LEFT by minus the child's. OVER uses the activer's depth, 1,
    // and UNDER minus the child's, -0.5.
    struct Case {
        A::PLACEMENT placement;
        A::HORIZONTAL_ALIGNMENT h;
        A::VERTICAL_ALIGNMENT v;
        A::DEPTH_ALIGNMENT d;
        zuVec3f offset;
    } cases[] = {
        {A::BELOW, A::CENTER_HORIZONTAL, A::ALIGN_TOP, A::ALIGN_BACK, {-30, 12, 0}},
        {A::BELOW, A::ALIGN_LEFT, A::ALIGN_TOP, A::ALIGN_FRONT, {0, 12, 0.5f}},
        {A::BELOW, A::ALIGN_RIGHT, A::ALIGN_TOP, A::CENTER_DEPTH, {-60, 12, 0.25f}},
        {A::ABOVE, A::ALIGN_LEFT, A::ALIGN_BOTTOM, A::ALIGN_BACK, {0, -30, 0}},
        {A::LEFT, A::ALIGN_RIGHT, A::ALIGN_TOP, A::ALIGN_BACK, {-100, 0, 0}},
        {A::LEFT, A::ALIGN_LEFT, A::ALIGN_BOTTOM, A::ALIGN_BACK, {-100, -18, 0}},
        {A::RIGHT, A::ALIGN_LEFT, A::CENTER_VERTICAL, A::ALIGN_FRONT, {40, -9, 0.5f}},
        {A::OVER, A::CENTER_HORIZONTAL, A::CENTER_VERTICAL, A::ALIGN_FRONT, {-30, -9, 1}},
        {A::UNDER, A::ALIGN_RIGHT, A::ALIGN_BOTTOM, A::ALIGN_FRONT, {-60, -18, -0.5f}},
        // Centred on a screen it is not on: that axis stays at 0.
        {A::BELOW, A::CENTER_SCREEN_HORIZONTAL, A::ALIGN_TOP, A::ALIGN_BACK, {0, 12, 0}},
        {A::RIGHT, A::ALIGN_LEFT, A::CENTER_SCREEN_VERTICAL, A::ALIGN_BACK, {40, 0, 0}},
    };
    A* aspect = holderAspect(holder);
    for (const Case& k : cases) {
        // All four settings are written for each case, as the aspect is shared and would otherwise
        // keep values from the case before.
        aspect->setHorizontalAlignment(k.h);
        aspect->setVerticalAlignment(k.v);
        aspect->setDepthAlignment(k.d);
        aspect->setPlacement(k.placement);
        EXPECT_EQ(aspect->getChildTransform()->getMatrix().getTranslation(), k.offset)
            << "placement " << k.placement << " h " << k.h << " v " << k.v << " d " << k.d;
    }
}

TEST_F(Layout, APopUpShowsItsChildOnlyWhileActiveAndTakesEverythingAwayWhenUnlinked) {
    zuSmartPointer<zuGuiComponent> activer = makeLeaf("act", zuVec3f(40, 12, 0));
    zuSmartPointer<zuGuiComponent> child = makeLeaf("panel", zuVec3f(100, 30, 0));
    zuSmartPointer<zuGuiComponent> holder = makeHolder(activer, child);
    // This pointer and the node below are fetched once and read to the end of the test, so both
    // objects must stay the same through child changes, unlinking and linking again.
    zuTransform* place = holderAspect(holder)->getChildTransform();
    zuGuiComponentNode* node = holder->getNode();
    // The activer's node and the transform that will carry the child. The transform is there from
    // the start and is empty while the pop-up is closed.
    ASSERT_EQ(node->getChildCount(), 2);
    EXPECT_EQ(node->getChild(0), activer->getNode());
    EXPECT_EQ(place->getChildCount(), 0);
    holderModel(holder)->setActive(true);
    ASSERT_EQ(place->getChildCount(), 1);
    EXPECT_EQ(place->getChild(0), child->getNode());
    // A child taken away does not stay on screen.
    holderModel(holder)->setChild(nullptr);
    EXPECT_EQ(place->getChildCount(), 0);
    // The pop-up is still active, so a new child shows at once without another setActive.
    holderModel(holder)->setChild(child);
    EXPECT_EQ(place->getChildCount(), 1);
    // A new activer replaces the old one's node.
    zuSmartPointer<zuGuiComponent> other = makeLeaf("other", zuVec3f(20, 20, 0));
    holderModel(holder)->setActiver(other);
    ASSERT_EQ(node->getChildCount(), 2);
    EXPECT_EQ(node->getChild(0), other->getNode());
    EXPECT_EQ(activer->getParent(), nullptr);
    EXPECT_EQ(holder->getSize(), zuVec3f(20, 20, 0));

    // Unlinking closes the pop-up as well as emptying the node. That is why, after the link below,
    // both parts are back but the transform holds nothing until the pop-up is activated again.
    holder->unlink();
    EXPECT_FALSE(holderModel(holder)->isActive());
    EXPECT_EQ(node->getChildCount(), 0) << "the activer's node goes too";
    EXPECT_EQ(other->getParent(), nullptr);
    holder->link();
    EXPECT_EQ(node->getChildCount(), 2);
    EXPECT_EQ(place->getChildCount(), 0);
    {
        zuReportCapture reports;
        // `other` is the activer by now, and one component cannot fill both places.
        EXPECT_FALSE(holderModel(holder)->setChild(other));
        EXPECT_EQ(reports.texts(), Lines{"A pop-up's activer cannot also be its child."});
    }
}

// The switch's value and the holder's active state are kept equal both ways, from the link until
// the unlink.
TEST_F(Layout, APopUpWithAnOnOffActiverOpensAndClosesWithIt) {
    zuSmartPointer<zuGuiComponent> toggle = makeLeaf("toggle", zuVec3f(10, 10, 0));
    toggle->setModel(zuCreate<zuOnOffModel>());
    // Fetched after setModel, because the model the leaf was made with has just been replaced.
    auto* value = static_cast<zuOnOffModel*>(toggle->getModel());
    value->setValue(true);
    zuSmartPointer<zuGuiComponent> holder = makeHolder(toggle, makeLeaf("panel", zuVec3f(5, 5, 0)));
    // The switch's value is taken over at once.
    EXPECT_TRUE(holderModel(holder)->isActive());
    value->setValue(false);
    EXPECT_FALSE(holderModel(holder)->isActive());
    holderModel(holder)->setActive(true);
    EXPECT_TRUE(value->getValue());
    // Closing on unlink happens while the two are still tied, so the switch goes back to false
    // with it. The link below ties them again.
    holder->unlink();
    EXPECT_FALSE(value->getValue());
    holder->link();
    value->setValue(true);
    EXPECT_TRUE(holderModel(holder)->isActive());
}

TEST_F(Layout, APopUpNavigatesFromItsActiverIntoItsChildAndBack) {
    zuSmartPointer<zuGuiComponent> activer = makeLeaf("act", zuVec3f(4, 4, 0));
    zuSmartPointer<zuGuiComponent> child = makeLeaf("panel", zuVec3f(4, 4, 0));
    zuSmartPointer<zuGuiComponent> holder = makeHolder(activer, child);
    // The order of the rows matters, because one of them changes the state: stepping RIGHT from
    // the activer opens the pop-up and it stays open afterwards. So entering with LEFT gives the
    // activer in the closed rows, but the child once it is open. Going back from the child to the
    // activer does not close it.
    struct Case {
        zuGuiComponent* from;
        ZU_DIRECTION dir;
        zuGuiComponent* to;
        bool activeAfter;
    } cases[] = {
        {nullptr, ZU_DIRECTION_RIGHT, activer, false}, {nullptr, ZU_DIRECTION_UP, activer, false},
        {nullptr, ZU_DIRECTION_LEFT, activer, false},  {activer, ZU_DIRECTION_LEFT, nullptr, false},
        {activer, ZU_DIRECTION_UP, nullptr, false},    {activer, ZU_DIRECTION_RIGHT, child, true},
        {nullptr, ZU_DIRECTION_LEFT, child, true},     {child, ZU_DIRECTION_LEFT, activer, true},
        {child, ZU_DIRECTION_RIGHT, nullptr, true},    {child, ZU_DIRECTION_DOWN, nullptr, true},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(holder->getNextChild(k.from, k.dir), k.to) << k.dir;
        EXPECT_EQ(holderModel(holder)->isActive(), k.activeAfter) << k.dir;
    }
}

TEST_F(Layout, APopUpInAGuiIsCentredOnScreenAndOpensOnTheSideWithRoom) {
    using A = zuActivableHolderAspect;
    zuSmartPointer<zuGuiSystem> gui = zuCreate<zuGuiSystem>();
    // Gives the screen its 640 x 480, against which the pop-up's room and the centring are
    // measured.
    gui->windowResizeEvent(640, 480);
    Tree tree = buildTree("H=row(spacer:560x10)");
    zuSmartPointer<zuGuiComponent> holder =
        makeHolder(makeLeaf("act", zuVec3f(40, 12, 0)), makeLeaf("panel", zuVec3f(100, 30, 0)));
    static_cast<zuBoxModel*>(tree.root->getModel())->appendChild(holder);
    gui->setRootComponent(tree.root);
    A* aspect = holderAspect(holder);
    zuActivableHolderModel* model = holderModel(holder);
    // A reference, not a copy, so each later read shows the offset as it is at that moment.
    const zuMatrix44f& offset = aspect->getChildTransform()->getMatrix();

    // Right of an activer at x 560 the panel would end at 700, past 640: it opens on the left.
    model->setActive(true);
    EXPECT_EQ(aspect->getPlacement(), A::LEFT);
    EXPECT_EQ(offset.getTranslation(), zuVec3f(-100, 0, 0));
    // The side is chosen when the pop-up opens, so it has to be closed and opened again to make it
    // choose anew. On the left the panel spans 460 to 560 and fits, so nothing changes.
    model->setActive(false);
    model->setActive(true);
    EXPECT_EQ(aspect->getPlacement(), A::LEFT) << "the side found is kept";

    // With the spacer narrower the left side overflows more than the right: back to the right.
    aspect->setPlacement(A::LEFT);
    // The activer now starts at x 50. On the left the panel would span -50 to 50 and stick out, on
    // the right 90 to 190, which fits.
    leafAspect(tree["spacer"])->setMinimum(zuVec3f(50, 10, 0));
    model->setActive(false);
    model->setActive(true);
    EXPECT_EQ(aspect->getPlacement(), A::RIGHT);
    EXPECT_EQ(offset.getTranslation(), zuVec3f(40, 0, 0));

    aspect->setPlacement(A::BELOW);
    aspect->setHorizontalAlignment(A::CENTER_SCREEN_HORIZONTAL);
    // (640 - 100) / 2 - 50
    EXPECT_EQ(offset.getTranslation(), zuVec3f(220, 12, 0));
    aspect->setPlacement(A::RIGHT);
    aspect->setVerticalAlignment(A::CENTER_SCREEN_VERTICAL);
    // The vertical counterpart: (480 - 30) / 2 = 225, less the holder's own y of 0.
    EXPECT_EQ(offset.getTranslation(), zuVec3f(40, 225, 0));
    // gui was created first and is therefore destroyed last; its root is taken out here, while the
    // tree and the holder still exist.
    gui->setRootComponent(nullptr);
}

// Settling must not recurse once per level, or a deep tree could exhaust the call stack. 3000
// nested columns are changed from the bottom and from the top.
TEST_F(Layout, ATreeThousandsDeepSettlesWithoutACallChainAsDeep) {
    const int depth = 3000;
    zuSmartPointer<zuGuiComponent> leaf = makeLeaf("leaf", zuVec3f(10, 20, 0));
    zuSmartPointer<zuGuiComponent> top = leaf;
    // Raw pointers that own nothing: `top` holds the outermost box, and each box holds the one
    // inside it.
    std::vector<zuGuiComponent*> boxes;
    for (int i = 0; i < depth; ++i) {
        zuSmartPointer<zuBoxComponent> box = makeBox(zuBoxAspect::VERTICAL);
        box->appendChild(top);
        boxes.push_back(box);
        // Must come before the end of the loop body, where `box` is destroyed and would otherwise
        // release the new level.
        top = box.get();
    }
    EXPECT_EQ(top->getSize(), zuVec3f(10, 20, 0));
    // A change at the bottom reaches the top, and a change at the top reaches the bottom.
    leafAspect(leaf)->setMinimum(zuVec3f(30, 40, 0));
    EXPECT_EQ(top->getSize(), zuVec3f(30, 40, 0));
    // Columns stretch across (x); along y each keeps the length of what it holds.
    top->setSize(zuVec3f(500, 600, 0));
    EXPECT_EQ(top->getSize(), zuVec3f(500, 40, 0));
    // The width of 500 went down through all the columns to the leaf. The height of 600 did not,
    // since each column is as long as its child's minimum, 40.
    EXPECT_EQ(leaf->getSize(), zuVec3f(500, 40, 0));
    EXPECT_EQ(boxes[depth / 2]->getSize(), zuVec3f(500, 40, 0));
    EXPECT_EQ(_reports.reports(), Lines{});
}

TEST_F(Layout, LayoutThatNeverSettlesIsStoppedWithAWarning) {
    Tree tree = buildTree("H=row(a:10x10 b:10x10)");
    // Each leaf wants to be one pixel taller than the other: the row grows to the taller one,
    // stretches the other, which then grows past it, and so on without end.
    auto chase = [&](const char* self, const char* other) {
        leafAspect(tree[self])->onSize = [&tree, other](LeafAspect& me) {
            const zuVec3f want(10, tree[other]->getSize().y + 1, 0);
            // Asking again only for a different minimum means the chase is driven by real growth,
            // not by repeating the same request.
            if (!(me.getMinSize() == want)) me.setMinimum(want);
        };
    };
    chase("a", "b");
    chase("b", "a");
    // Starts the chase. The row becomes 11 high and stretches b to 11, b then wants 12, the row
    // stretches a to 12, a wants 13, and so on until the layout gives up.
    leafAspect(tree["a"])->setMinimum(zuVec3f(10, 11, 0));
    ASSERT_EQ(_reports.texts().size(), 1u);
    // rfind with position 0 tests for a prefix, so the rest of the message is left open.
    EXPECT_EQ(_reports.texts()[0].rfind("The layout did not settle after ", 0), 0u) << _reports.texts()[0];
    // The tree stays usable: later changes lay it out again.
    leafAspect(tree["a"])->onSize = nullptr;
    leafAspect(tree["b"])->onSize = nullptr;
    _reports.clear();
    leafAspect(tree["a"])->setMinimum(zuVec3f(20, 5, 0));
    // Only x is compared: a is 20 wide now, so b starts there. The heights depend on how far the
    // chase got before it was stopped.
    EXPECT_EQ(rectOf(tree["b"], tree.root).x, 20);
    EXPECT_EQ(_reports.reports(), Lines{});
}

// `kept` and `activer` are held by smart pointers outside the inner block and outlive their
// containers, so a parent pointer left in place would dangle.
TEST_F(Layout, ReleasingContainersLeavesTheirChildrenWithoutAParent) {
    zuSmartPointer<zuGuiComponent> kept = makeLeaf("kept", zuVec3f(1, 1, 0));
    zuSmartPointer<zuGuiComponent> activer = makeLeaf("act", zuVec3f(1, 1, 0));
    {
        Tree tree = buildTree("V=col(H=row())");
        static_cast<zuBoxModel*>(tree["row"]->getModel())->appendChild(kept);
        zuSmartPointer<zuGuiComponent> holder = makeHolder(activer, nullptr);
        static_cast<zuBoxModel*>(tree.root->getModel())->appendChild(holder);
        EXPECT_EQ(kept->getParent(), tree["row"]);
    }
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_EQ(activer->getParent(), nullptr);
    // These counts are per class and not per tree, so a model still held by an earlier test in the
    // same process would show up here as well. They must be read before the next tree is built, as
    // that one has a box model of its own.
    EXPECT_EQ(zuBoxModel::getClassMeta()->getInstanceCount(), 0);
    EXPECT_EQ(zuActivableHolderModel::getClassMeta()->getInstanceCount(), 0);
    // They can join another container.
    Tree other = buildTree("H=row()");
    EXPECT_TRUE(static_cast<zuBoxModel*>(other.root->getModel())->appendChild(kept));
}

} // namespace
