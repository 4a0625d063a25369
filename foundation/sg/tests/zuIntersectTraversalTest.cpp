/*
 * Shoots rays through small scene graphs and checks which nodes are met, in what order and how far
 * away. The fixture puts one ray into a probe and the probe into a traversal; each test then
 * builds a graph, aims the ray and applies the traversal to the root. Every reported hit goes
 * through the `record` callback into a list shared by the whole program, and the tests compare
 * that list. Because it only grows, it has to be cleared between two walks whose results are
 * compared separately.
 */
#include "foundation/sg/zuIntersectTraversal.h"
#include "foundation/core/zuBitMask.h"
#include "foundation/sg/tests/fixtures/zuTestAttrs.h"
#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuSg.h"
#include "foundation/sg/zuSwitch.h"
#include "foundation/sg/zuTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// What the tests need from a hit, copied out of it during the callback. `depth` counts the nodes
// on the path, with the root and the geometry included.
struct Seen {
    std::string node;
    float distance;
    int depth;
};
std::vector<Seen>& seen() {
    static std::vector<Seen> s;
    return s;
}
// The number of hits after which `record` asks the walk to end. A negative value lets it run to
// its end.
int stopAfter = -1;

// The traversal is handed a plain function, which cannot carry state of its own, so the list and
// the limit live outside the fixture. With a limit of 2, the first hit answers 0 and the second
// answers 1.
int record(zuHit* h) {
    seen().push_back({h->getNode()->getName(), h->getDistance(), h->getPath()->getNodeCount()});
    return stopAfter >= 0 && static_cast<int>(seen().size()) >= stopAfter ? 1 : 0;
}

class Picking : public ::testing::Test {
protected:
    void SetUp() override {
        zuSg_arkRegister();
        // The list and the limit outlive a single test, so they are put back before each one.
        seen().clear();
        stopAfter = -1;
        _ray = zuCreate<zuRay>();
        _probe = zuCreate<zuProbe>();
        // The probe refers to this same ray. Aiming `_ray` later is enough, and the probe does not
        // have to be filled again.
        _probe->appendRay(_ray, zuProbe::kGeometry);
        _pick = zuCreate<zuIntersectTraversal>();
        _pick->setProbe(_probe);
        _pick->setOptions(zuIntersectTraversal::kAllHits);
        _pick->setHitCallback(&record);
    }
    // A flat rectangle x0..x1, y0..y1 at depth z.
    static zuSmartPointer<zuGeometry> rect(const char* name, float x0, float y0, float x1, float y1,
                                           float z = 0) {
        zuSmartPointer<zuGeometry> g = zuCreate<zuGeometry>();
        g->setName(name);
        zuSmartPointer<zuTestPointsAttr> a = zuCreate<zuTestPointsAttr>();
        // Two opposite corners are enough, since the rectangle is given by the extent of its
        // points.
        a->add({x0, y0, z});
        a->add({x1, y1, z});
        g->appendAttr(a);
        return g;
    }
    static zuSmartPointer<zuTransform> moved(zuVec3f by, zuNode* child) {
        zuSmartPointer<zuTransform> t = zuCreate<zuTransform>();
        zuMatrix44f m;
        m.makeTranslation(by);
        t->setMatrix(m);
        // A null child leaves the transform empty, for a caller that fills it later.
        if (child) t->appendChild(child);
        return t;
    }
    // A ray straight down the z axis through (x, y), from z = 20 to z = -20.
    void aimAt(float x, float y) { _ray->make({x, y, 20}, {x, y, -20}); }
    std::vector<std::string> names() const {
        std::vector<std::string> v;
        for (const Seen& s : seen()) v.push_back(s.node);
        return v;
    }

    zuSmartPointer<zuRay> _ray;
    zuSmartPointer<zuProbe> _probe;
    zuSmartPointer<zuIntersectTraversal> _pick;
};

using Names = std::vector<std::string>;

TEST_F(Picking, RaysMeetGeometryPlacedByNestedTransformsInDrawingOrder) {
    zuSmartPointer<zuGroup> root = zuCreate<zuGroup>();
    root->appendChild(rect("back", 0, 0, 100, 100));
    // front: 10..30 inside a transform by (5, 5) inside one by (10, 0): 25..45, 5..25.
    root->appendChild(moved({10, 0, 0}, moved({5, 5, 0}, rect("front", 10, 0, 30, 20))));
    root->appendChild(rect("raised", 40, 40, 60, 60, 1));

    // The points lie on both sides of the edges. The front rectangle spans x 25..45, so 30 meets
    // it while 20 and 46 pass it by on the left and on the right.
    struct Case {
        float x, y;
        Names hits;
    } cases[] = {
        {30, 10, {"back", "front"}},  {20, 10, {"back"}}, {46, 10, {"back"}},
        {50, 50, {"back", "raised"}}, {150, 50, {}},      {-1, -1, {}},
    };
    for (const Case& k : cases) {
        seen().clear();
        aimAt(k.x, k.y);
        _pick->reset();
        EXPECT_TRUE(_pick->apply(root));
        EXPECT_EQ(names(), k.hits) << k.x << ", " << k.y;
    }
    // Distances run along the ray: z = 0 is 20 away, the raised rectangle at z = 1 is nearer.
    seen().clear();
    aimAt(50, 50);
    _pick->apply(root);
    ASSERT_EQ(seen().size(), 2u);
    EXPECT_FLOAT_EQ(seen()[0].distance, 20);
    // The nearer rectangle comes second, because with all hits asked for they arrive in drawing
    // order and are not sorted by distance.
    EXPECT_FLOAT_EQ(seen()[1].distance, 19);
    // The path runs from the root to the geometry: root, transform, transform, geometry.
    seen().clear();
    aimAt(30, 10);
    _pick->apply(root);
    ASSERT_EQ(seen().size(), 2u);
    EXPECT_EQ(seen()[1].depth, 4);
}

TEST_F(Picking, WithoutAllHitsOnlyTheNearestIsReportedAndTheLaterOfEqualOnesWins) {
    zuSmartPointer<zuGroup> root = zuCreate<zuGroup>();
    root->appendChild(rect("raised", 0, 0, 10, 10, 2));
    root->appendChild(rect("first", 0, 0, 10, 10));
    root->appendChild(rect("second", 0, 0, 10, 10));
    // Clears the all-hits option set by the fixture. The raised rectangle is drawn first but lies
    // at distance 18 against 20 for the others, so nearness has to win over order.
    _pick->setOptions(0);
    aimAt(5, 5);
    _pick->apply(root);
    EXPECT_EQ(names(), Names{"raised"});

    // Leaves two rectangles at exactly the same distance, where the one drawn later is expected.
    root->removeChild(0);
    seen().clear();
    _pick->reset();
    _pick->apply(root);
    EXPECT_EQ(names(), Names{"second"});
    // Both hits are counted although the callback heard of only one.
    EXPECT_EQ(_pick->getHitCount(), 2);
}

TEST_F(Picking, InvisibleNodesAndSwitchedOffChildrenAreNotMet) {
    zuSmartPointer<zuGroup> root = zuCreate<zuGroup>();
    zuSmartPointer<zuGroup> hidden = zuCreate<zuGroup>();
    // The flag is set on the group and not on the rectangle, so this also shows that it hides
    // everything below.
    hidden->setFlag(zuNode::kInvisible, true);
    hidden->appendChild(rect("under hidden", 0, 0, 10, 10));
    root->appendChild(hidden);
    zuSmartPointer<zuSwitch> sw = zuCreate<zuSwitch>();
    sw->appendChild(rect("off", 0, 0, 10, 10));
    sw->appendChild(rect("on", 0, 0, 10, 10));
    sw->setChildOn(0, false);
    root->appendChild(sw);
    aimAt(5, 5);
    _pick->apply(root);
    EXPECT_EQ(names(), Names{"on"});
}

TEST_F(Picking, BoundsAreMetInTheirParentsFrameWhenTheRayAsksForThem) {
    zuSmartPointer<zuGroup> root = zuCreate<zuGroup>();
    zuSmartPointer<zuGroup> panel = zuCreate<zuGroup>();
    panel->setName("panel");
    zuSmartPointer<zuAABox> box = zuCreate<zuAABox>();
    // The bound is given in the frame of the panel's parent, the transform by 100, so in the scene
    // it covers x 100..150.
    box->set({0, 0, 0}, {50, 20, 0});
    panel->setBound(box);
    root->appendChild(moved({100, 0, 0}, panel));

    aimAt(120, 10);
    _pick->apply(root);
    EXPECT_EQ(names(), Names{}) << "geometry rays do not meet bounds";

    // The ray stays the same, but it is put in again with the option that asks for bounds.
    _probe->removeAllRays();
    _probe->appendRay(_ray, zuProbe::kBounds);
    // At 120 the ray is at 20 within the parent's frame and meets the box. At 20 it would only
    // meet a box whose transform had been left out.
    for (float x : {120.0f, 20.0f}) {
        seen().clear();
        aimAt(x, 10);
        _pick->apply(root);
        EXPECT_EQ(names(), x > 100 ? Names{"panel"} : Names{}) << x;
    }
}

TEST_F(Picking, RotatedAndScaledBoxesAreMetExactly) {
    // A 10 x 10 square turned 45 degrees about its corner at the origin: its corners are (0, 0),
    // (7.07, 7.07), (0, 14.1) and (-7.07, 7.07). The box around it would also hold (6, 1).
    zuSmartPointer<zuTransform> turn = zuCreate<zuTransform>();
    zuMatrix44f m;
    m.makeRotationRadians(float(M_PI / 4), {0, 0, 1});
    turn->setMatrix(m);
    turn->appendChild(rect("square", 0, 0, 10, 10));
    zuSmartPointer<zuTransform> scaled = zuCreate<zuTransform>();
    zuMatrix44f s;
    s.makeScale({2, 2, 2});
    scaled->setMatrix(s);
    scaled->appendChild(rect("scaled", 0, 0, 10, 10));
    zuSmartPointer<zuTransform> flat = zuCreate<zuTransform>();
    zuMatrix44f zero;
    // A scale of 0 cannot be inverted, so the ray has no counterpart in this frame. The node must
    // give no hit and must not end the walk for those after it.
    zero.makeScale({0, 1, 1});
    flat->setMatrix(zero);
    flat->appendChild(rect("flattened", 0, 0, 10, 10));
    // The same turned square moved by (100, 0): turned about its corner first, then moved.
    zuSmartPointer<zuTransform> turnedAgain = zuCreate<zuTransform>();
    turnedAgain->setMatrix(m);
    turnedAgain->appendChild(rect("moved square", 0, 0, 10, 10));
    // Mirrored: 0..10 becomes -10..0.
    zuSmartPointer<zuTransform> mirrored = zuCreate<zuTransform>();
    zuMatrix44f mirror;
    mirror.makeScale({-1, 1, 1});
    mirrored->setMatrix(mirror);
    mirrored->appendChild(rect("mirrored", 0, 0, 10, 10));
    zuSmartPointer<zuGroup> root = zuCreate<zuGroup>();
    root->appendChild(turn);
    root->appendChild(scaled);
    root->appendChild(flat);
    root->appendChild(moved({100, 0, 0}, turnedAgain));
    // Ends up at x -60..-50, away from all the rays below, so its name must not appear in any
    // list.
    root->appendChild(moved({-50, 0, 0}, mirrored));

    // At height 1 the turned square reaches only from -1 to 1 in x, so (6, 1) misses it though the
    // box around it would not. The scaled one covers 0..20, which takes in 19 and leaves out 21.
    // The last two points repeat the first two, moved by 100.
    struct Case {
        float x, y;
        Names hits;
    } cases[] = {{0.5f, 7, {"square", "scaled"}}, {6, 1, {"scaled"}}, {19, 19, {"scaled"}}, {21, 5, {}},
                 {100.5f, 7, {"moved square"}},   {106, 1, {}}};
    for (const Case& k : cases) {
        seen().clear();
        aimAt(k.x, k.y);
        _pick->apply(root);
        EXPECT_EQ(names(), k.hits) << k.x << ", " << k.y;
    }
    // The scale changes where the rectangle is, not how far along the ray it is met.
    seen().clear();
    aimAt(19, 19);
    _pick->apply(root);
    ASSERT_EQ(seen().size(), 1u);
    // In the frame of the scaled rectangle the same stretch measures only 10, so the distance has
    // to be given in the scene's units.
    EXPECT_NEAR(seen()[0].distance, 20, 1e-4);
}

TEST_F(Picking, ACallbackThatAnswersNonZeroEndsTheWalk) {
    zuSmartPointer<zuGroup> root = zuCreate<zuGroup>();
    for (const char* n : {"a", "b", "c"}) root->appendChild(rect(n, 0, 0, 10, 10));
    stopAfter = 2;
    aimAt(5, 5);
    // A false result means that the walk was cut short. The third rectangle was never reported.
    EXPECT_FALSE(_pick->apply(root));
    EXPECT_EQ(names(), (Names{"a", "b"}));
    // The next walk starts afresh.
    seen().clear();
    stopAfter = -1;
    // The same traversal is used again without a reset, and the earlier stop must leave no trace.
    EXPECT_TRUE(_pick->apply(root));
    EXPECT_EQ(names(), (Names{"a", "b", "c"}));
}

TEST_F(Picking, AGraphTensOfThousandsDeepIsWalkedWithoutRecursion) {
    zuSmartPointer<zuGroup> root = zuCreate<zuGroup>();
    // A plain pointer will do here, since each transform is kept alive by the parent it was
    // appended to.
    zuGroup* at = root;
    for (int i = 0; i < 20000; ++i) {
        zuSmartPointer<zuTransform> t = moved({0.001f, 0, 0}, nullptr);
        at->appendChild(t);
        at = t;
    }
    at->appendChild(rect("deepest", 0, 0, 10, 10));
    aimAt(25, 5); // 20000 steps of 0.001 put the rectangle at 20..30
    _pick->apply(root);
    ASSERT_EQ(names(), Names{"deepest"});
    // The root, 20000 transforms and the geometry make 20002 nodes.
    EXPECT_EQ(seen()[0].depth, 20002);
}

TEST_F(Picking, NoProbeNoRaysOrNoRootMeetNothing) {
    zuSmartPointer<zuGroup> root = zuCreate<zuGroup>();
    root->appendChild(rect("r", 0, 0, 10, 10));
    aimAt(5, 5);
    // True only says that nothing ended the walk early, not that anything was met, so an empty
    // walk answers true as well.
    EXPECT_TRUE(_pick->apply(nullptr));
    _probe->removeAllRays();
    EXPECT_TRUE(_pick->apply(root));
    _pick->setProbe(nullptr);
    EXPECT_TRUE(_pick->apply(root));
    // A ray that is not a number meets nothing (rather than everything).
    _probe->appendRay(_ray, zuProbe::kGeometry);
    _pick->setProbe(_probe);
    // Comparisons with NaN are false, so a test written as "outside if beyond an edge" would let
    // this ray meet every box.
    aimAt(NAN, 5);
    EXPECT_TRUE(_pick->apply(root));
    EXPECT_TRUE(seen().empty());
}

} // namespace
