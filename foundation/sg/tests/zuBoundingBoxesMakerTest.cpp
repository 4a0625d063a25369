/*
 * Builds a small scene graph and checks how its nodes get their bounds. A maker holds bounds by
 * name; setBoundingBoxes() places them on the nodes of that name, and apply() then works upwards
 * from the geometry, merging children into parents but leaving the placed bounds alone. The tests
 * keep to that order, since the root's box depends on what is already in place. optimize() comes
 * after apply(), whose bounds it thins out, and removeAll() takes bounds off the nodes again.
 */
#include "foundation/sg/zuBoundingBoxesMaker.h"
#include "foundation/math/zuAABox.h"
#include "foundation/math/zuSphere.h"
#include "foundation/sg/tests/fixtures/zuTestAttrs.h"
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuCamera.h"
#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuSg.h"
#include "foundation/sg/zuTransform.h"

#include "foundation/core/zuReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The root's children by index are 0 geoA, 1 xf, 2 label, 3 empty and 4 camera. A test reaches the
// camera as child 4, so further nodes belong after it.
class Bounds : public ::testing::Test {
protected:
    void SetUp() override {
        zuSg_arkRegister();
        root = named<zuAttrSet>("root");
        geoA = geometry("geoA", {{0, 0, 0}, {1, 1, 1}});
        xf = named<zuTransform>("xf");
        zuMatrix44f m;
        m.makeTranslation({10, 0, 0});
        xf->setMatrix(m);
        xf->appendChild(geoA); // geoA is shared: under the root and under the transform
        label = named<zuGroup>("label");
        // This point lies far outside the other bounds, so the root's maximum tells whether the
        // geometry or a bound named for `label` was counted.
        label->appendChild(geometry("far", {{100, 100, 100}}));
        empty = named<zuGroup>("empty");
        root->appendChild(geoA);
        root->appendChild(xf);
        root->appendChild(label);
        root->appendChild(empty);
        root->appendChild(named<zuCamera>("camera"));
    }
    template <class T> zuSmartPointer<T> named(const char* name) {
        zuSmartPointer<T> n = zuCreate<T>(zuGetMemoryPool("Node"));
        n->setName(name);
        return n;
    }
    zuSmartPointer<zuGeometry> geometry(const char* name, std::initializer_list<zuVec3f> points) {
        zuSmartPointer<zuGeometry> g = named<zuGeometry>(name);
        zuSmartPointer<zuTestPointsAttr> a = zuCreate<zuTestPointsAttr>();
        for (zuVec3f p : points) a->add(p);
        g->appendAttr(a);
        return g;
    }
    static zuSmartPointer<zuAABox> box(zuVec3f lo, zuVec3f hi) {
        zuSmartPointer<zuAABox> b = zuCreate<zuAABox>();
        b->set(lo, hi);
        return b;
    }
    // A failing ASSERT leaves this helper, not the calling test, and keeps the lines after it from
    // reading through a null pointer.
    static void expectBox(const zuNode* n, zuVec3f lo, zuVec3f hi) {
        const zuAABox* b = n->getBoundingBox();
        ASSERT_NE(b, nullptr) << n->getNameRef().text();
        EXPECT_TRUE(b->getMin().almostEqual(lo, 1e-5f)) << n->getNameRef().text();
        EXPECT_TRUE(b->getMax().almostEqual(hi, 1e-5f)) << n->getNameRef().text();
    }
    zuSmartPointer<zuAttrSet> root;
    zuSmartPointer<zuGeometry> geoA;
    zuSmartPointer<zuTransform> xf;
    zuSmartPointer<zuGroup> label, empty;
};

TEST_F(Bounds, ComputedBottomUpWithNamedBoxesOverriding) {
    zuSmartPointer<zuBoundingBoxesMaker> maker = zuCreate<zuBoundingBoxesMaker>(zuGetMemoryPool("Node"));
    zuSmartPointer<zuAABox> given = box({-5, -5, -5}, {5, 5, 5});
    maker->removeAll(root);
    maker->addBoundingBox("label", given);
    maker->setBoundingBoxes(root);
    maker->apply(root);

    expectBox(geoA, {0, 0, 0}, {1, 1, 1});
    expectBox(xf, {10, 0, 0}, {11, 1, 1}); // its child's box moved by its matrix
    expectBox(label, {-5, -5, -5}, {5, 5, 5});
    EXPECT_NE(label->getBound(), given.get()); // a copy, in the node's pool
    EXPECT_EQ(label->getBound()->getMemoryPool(), zuGetMemoryPool("Node"));
    // The named box stands in for what is below `label`, yet the child still gets its own; from a
    // single point, minimum and maximum are equal.
    expectBox(label->getChild(0), {100, 100, 100}, {100, 100, 100});
    // Nothing to enclose gives no bound at all, rather than an empty box at the origin.
    EXPECT_EQ(empty->getBound(), nullptr);
    EXPECT_EQ(root->getChild(4)->getBound(), nullptr);
    // The root holds its children's boxes, the named one instead of what lies below it.
    expectBox(root, {-5, -5, -5}, {11, 5, 5});

    maker->removeAll(root);
    EXPECT_EQ(root->getBound(), nullptr);
    EXPECT_EQ(label->getBound(), nullptr);
    // Without a named box the far geometry counts.
    maker->addBoundingBox("label", nullptr);
    EXPECT_EQ(maker->getBoundingBoxCount(), 0);
    maker->apply(root);
    expectBox(root, {0, 0, 0}, {100, 100, 100});
}

TEST_F(Bounds, NamedSpheresAndLaterNamesWin) {
    zuSmartPointer<zuBoundingBoxesMaker> maker = zuCreate<zuBoundingBoxesMaker>();
    zuSmartPointer<zuSphere> s = zuCreate<zuSphere>();
    s->set({0, 0, 0}, 2);
    // What a scene builder hands over: a map of names to bounds.
    zuSmartPointer<zuObjectStringMap> map = zuCreate<zuObjectStringMap>(zuGetMemoryPool("Attribute"));
    map->add("label", box({0, 0, 0}, {1, 1, 1}));
    // A plain node is no bound: it is refused with a report and left out of the count checked
    // below.
    map->add("not a bound", zuCreate<zuNode>());
    std::vector<std::string> reports;
    // The sink writes into the local `reports`, so the previous one has to be put back before the
    // test ends.
    zuReportSink previous =
        zuSetReportSink([&](zuReportLevel, const std::string& text) { reports.push_back(text); });
    zuSetReportEcho(false);
    maker->setBoundingBoxList(map);
    zuSetReportEcho(true);
    zuSetReportSink(previous);
    EXPECT_EQ(reports,
              (std::vector<std::string>{"The bounding box \"not a bound\" is not a volume; it is ignored."}));
    maker->addBoundingBox("label", s);
    // One entry remains, as the sphere took the place of the box under the same name.
    EXPECT_EQ(maker->getBoundingBoxCount(), 1);
    EXPECT_EQ(maker->findBoundingBox("label"), s.get());
    EXPECT_EQ(maker->findBoundingBox("nothing by this name"), nullptr);
    maker->setBoundingBoxes(root);
    maker->apply(root);
    ASSERT_NE(label->getBoundingSphere(), nullptr);
    EXPECT_EQ(label->getBoundingSphere()->getRadius(), 2);
    // The sphere of radius 2 counts as the box -2..2; merged with xf's box, 10..11 in x and 0..1
    // in y and z, it gives (-2, -2, -2) to (11, 2, 2).
    expectBox(root, {-2, -2, -2}, {11, 2, 2});
}

TEST_F(Bounds, OptimizeDropsBoxesThatCannotCullMore) {
    zuSmartPointer<zuGroup> wrap = named<zuGroup>("wrap");
    zuSmartPointer<zuGeometry> only = geometry("only", {{3, 3, 3}, {4, 4, 4}});
    wrap->appendChild(only);
    root->appendChild(wrap);
    zuSmartPointer<zuBoundingBoxesMaker> maker = zuCreate<zuBoundingBoxesMaker>();
    maker->apply(root);
    expectBox(only, {3, 3, 3}, {4, 4, 4});
    maker->optimize(root);
    expectBox(wrap, {3, 3, 3}, {4, 4, 4});
    // `only` is the one child of `wrap` and fills the same box, so a test of its own could cull
    // nothing that the parent's had not.
    EXPECT_EQ(only->getBound(), nullptr);
    // geoA has two parents; the transform's child lives in another frame; the root keeps its own.
    EXPECT_NE(geoA->getBound(), nullptr);
    EXPECT_NE(xf->getBound(), nullptr);
    EXPECT_NE(root->getBound(), nullptr);
}

TEST_F(Bounds, NodesUpdateTheirOwnBoundOnlyWhenAsked) {
    zuSmartPointer<zuGeometry> g = geometry("g", {{1, 2, 3}});
    g->updateBound();
    EXPECT_EQ(g->getBound(), nullptr); // auto bound is off by default
    g->setAutoBound(true);
    g->updateBound();
    expectBox(g, {1, 2, 3}, {1, 2, 3});
    g->removeAllAttrs();
    g->updateBound();
    // With no attribute left, the update takes the old bound away instead of keeping a stale one.
    EXPECT_EQ(g->getBound(), nullptr);
}

} // namespace
