/*
 * Checks which nodes depth-first walks over a node graph visit, in what order and at what depth,
 * and also tests bounding boxes and node paths. The fixture builds a small graph in which one
 * group has two parents. A recording visitor turns a walk into a list of strings, and what its
 * visit returns steers that walk. Tests compare the whole list, so a wrong order, a wrong depth or
 * a missing leave call all fail.
 */
#include "foundation/sg/zuIterateGraph.h"
#include "foundation/sg/tests/fixtures/zuTestAttrs.h"
#include "foundation/sg/zuBoundingBoxesMaker.h"
#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuGraphPath.h"
#include "foundation/sg/zuSg.h"
#include "foundation/sg/zuTransform.h"

#include "foundation/math/zuAABox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Walks : public ::testing::Test {
protected:
    // Because shared hangs under both a and b, leaf has two paths from root: six nodes, but eight
    // visits when each path counts. Google Test builds a new fixture for each test, so a test may
    // alter this graph freely.
    void SetUp() override {
        zuSg_arkRegister();
        // root { a { x, shared }, b { shared { leaf } } }
        root = group("root");
        a = group("a");
        b = group("b");
        shared = group("shared");
        x = node("x");
        leaf = node("leaf");
        root->appendChild(a);
        root->appendChild(b);
        a->appendChild(x);
        a->appendChild(shared);
        b->appendChild(shared);
        shared->appendChild(leaf);
    }
    static zuSmartPointer<zuGroup> group(const char* name) {
        zuSmartPointer<zuGroup> g = zuCreate<zuGroup>(zuGetMemoryPool("Node"));
        g->setName(name);
        return g;
    }
    static zuSmartPointer<zuNode> node(const char* name) {
        zuSmartPointer<zuNode> n = zuCreate<zuNode>(zuGetMemoryPool("Node"));
        n->setName(name);
        return n;
    }
    zuSmartPointer<zuGroup> root, a, b, shared;
    zuSmartPointer<zuNode> x, leaf;
};

// Records visits and leaves as "+name" and "-name", and the path depth of each visit.
struct Recorder : zuIterateGraph {
    std::vector<std::string> log;
    std::string skip, stop;
    Visit visit(zuNode* n) override {
        std::string name = n->getNameRef().text();
        // Logged before the answer is chosen, so a skipped or stopping node still shows up as
        // visited.
        log.push_back("+" + name + "@" + std::to_string(getDepth()));
        if (name == stop) return kStop;
        return name == skip ? kSkipChildren : kContinue;
    }
    void leave(zuNode* n) override { log.push_back(std::string("-") + n->getNameRef().text()); }
};

TEST_F(Walks, DepthFirstInChildOrderOncePerPath) {
    Recorder r;
    EXPECT_TRUE(r.apply(root));
    EXPECT_EQ(r.log, (std::vector<std::string>{"+root@0", "+a@1", "+x@2", "-x", "+shared@2", "+leaf@3",
                                               "-leaf", "-shared", "-a", "+b@1", "+shared@2", "+leaf@3",
                                               "-leaf", "-shared", "-b", "-root"}));
    Recorder once;
    // With this set, meeting shared again through b yields neither a visit nor a leave, and leaf
    // below it is not reached a second time.
    once.setVisitSharedOnce(true);
    EXPECT_TRUE(once.apply(root));
    EXPECT_EQ(once.log, (std::vector<std::string>{"+root@0", "+a@1", "+x@2", "-x", "+shared@2", "+leaf@3",
                                                  "-leaf", "-shared", "-a", "+b@1", "-b", "-root"}));
}

TEST_F(Walks, SkippingAndStopping) {
    Recorder skip;
    skip.skip = "a";
    EXPECT_TRUE(skip.apply(root));
    EXPECT_EQ(skip.log, (std::vector<std::string>{"+root@0", "+a@1", "-a", "+b@1", "+shared@2", "+leaf@3",
                                                  "-leaf", "-shared", "-b", "-root"}));
    Recorder stop;
    stop.stop = "shared";
    EXPECT_FALSE(stop.apply(root));
    // After a stop, none of the open nodes (shared, a and root) gets its leave call, unlike a
    // skipped node. A visitor that undoes in leave what it did in visit has to allow for this.
    EXPECT_EQ(stop.log, (std::vector<std::string>{"+root@0", "+a@1", "+x@2", "-x", "+shared@2"}));
    EXPECT_EQ(stop.getDepth(), -1); // the walk holds nothing once it is over

    EXPECT_TRUE(zuIsInSubGraph(root, leaf));
    EXPECT_TRUE(zuIsInSubGraph(shared, shared));
    EXPECT_FALSE(zuIsInSubGraph(a, b));
    EXPECT_FALSE(zuIsInSubGraph(leaf, shared));
    int count = 0;
    EXPECT_TRUE(zuForEachNode(root, [&](zuNode*) { ++count; }));
    // One call per path: root, a, x, shared, leaf, b, shared, leaf.
    EXPECT_EQ(count, 8);
}

TEST_F(Walks, ACycleFromADamagedFileIsNotEnteredTwice) {
    // Groups refuse cycles, but a file can describe one: build it the way a reader would.
    zuSmartPointer<zuChildList> list = zuCreate<zuChildList>();
    list->append(root);
    zuChildList* raw = list;
    zuGroup::k_childList->setFromMemory(shared, &raw); // root { a { x, shared { root } }, b { shared } }
    Recorder r;
    EXPECT_TRUE(r.apply(root));
    // root is passed over below shared because it is already on the current path. shared is still
    // visited twice, since the way through b does not contain it yet. The walk counts as complete
    // and returns true.
    EXPECT_EQ(r.log, (std::vector<std::string>{"+root@0", "+a@1", "+x@2", "-x", "+shared@2", "-shared", "-a",
                                               "+b@1", "+shared@2", "-shared", "-b", "-root"}));
    // Break the cycle again so that the graph can be released.
    zuChildList* none = nullptr;
    zuGroup::k_childList->setFromMemory(shared, &none);
}

TEST_F(Walks, ATenThousandLevelGraphIsWalkedBoundedAndReleased) {
    constexpr int kDepth = 10000;
    int64_t before = zuGroup::getClassMeta()->getInstanceCount();
    {
        zuSmartPointer<zuGroup> top = group("top");
        zuGroup* tail = top;
        for (int i = 0; i < kDepth; ++i) {
            zuSmartPointer<zuGroup> next = zuCreate<zuGroup>(zuGetMemoryPool("Node"));
            // next gives up its reference at the end of each pass, so the parent must hold the new
            // group before tail, a plain pointer, moves on to it.
            tail->appendChild(next);
            tail = next;
        }
        zuSmartPointer<zuGeometry> g = zuCreate<zuGeometry>(zuGetMemoryPool("Geometry"));
        zuSmartPointer<zuTestPointsAttr> pts = zuCreate<zuTestPointsAttr>();
        pts->add({1, 2, 3});
        pts->add({-1, 0, 0});
        g->appendAttr(pts);
        tail->appendChild(g);

        int deepest = 0, visits = 0;
        struct Depth final : zuIterateGraph {
            int* deepest;
            int* visits;
            Visit visit(zuNode*) override {
                ++*visits;
                if (getDepth() > *deepest) *deepest = getDepth();
                return kContinue;
            }
        } walk;
        walk.deepest = &deepest;
        walk.visits = &visits;
        EXPECT_TRUE(walk.apply(top));
        // top is at depth 0, the chain fills depths 1 to 10000 and the geometry sits at 10001,
        // which makes 10002 visits.
        EXPECT_EQ(deepest, kDepth + 1);
        EXPECT_EQ(visits, kDepth + 2);

        zuSmartPointer<zuBoundingBoxesMaker> maker = zuCreate<zuBoundingBoxesMaker>();
        maker->apply(top);
        ASSERT_NE(top->getBoundingBox(), nullptr);
        EXPECT_EQ(top->getBoundingBox()->getMax(), zuVec3f(1, 2, 3));

        zuSmartPointer<zuGraphPath> path = zuCreate<zuGraphPath>();
        ASSERT_TRUE(path->configure(top, g));
        EXPECT_EQ(path->getNodeCount(), kDepth + 2);
        EXPECT_EQ(path->getTop(), g.get());
        EXPECT_EQ(zuGroup::getClassMeta()->getInstanceCount(), before + kDepth + 1);
    }
    // Leaving the block drops the last outside references to the chain, so all of its groups must
    // be gone and only the fixture's own remain.
    EXPECT_EQ(zuGroup::getClassMeta()->getInstanceCount(), before);
}

TEST_F(Walks, PathsFindNodesAndComposeTheirTransforms) {
    zuSmartPointer<zuTransform> t1 = zuCreate<zuTransform>(), t2 = zuCreate<zuTransform>();
    zuMatrix44f m1, m2;
    m1.makeTranslation({10, 0, 0});
    m2.makeRotationRadians(1.5707963f, {0, 0, 1});
    t1->setMatrix(m1);
    t2->setMatrix(m2);
    b->appendChild(t1);
    t1->appendChild(t2);
    zuSmartPointer<zuNode> eye = node("eye");
    t2->appendChild(eye);

    zuSmartPointer<zuGraphPath> path = zuCreate<zuGraphPath>();
    // The path runs root, b, t1, t2, eye. Both ends count, and getTop means the end farthest from
    // the root.
    ASSERT_TRUE(path->configure(root, eye));
    ASSERT_EQ(path->getNodeCount(), 5);
    EXPECT_EQ(path->getRoot(), root.get());
    EXPECT_EQ(path->getNode(1), b.get());
    EXPECT_EQ(path->getTop(), eye.get());
    // The inner transform applies first: (1, 0, 0) turns to (0, 1, 0), then moves to (10, 1, 0).
    EXPECT_TRUE(path->getInclusiveMatrix().transformPoint({1, 0, 0}).almostEqual({10, 1, 0}, 1e-5f));

    // The first path in walk order wins for a shared node.
    ASSERT_TRUE(path->configure(root, leaf));
    EXPECT_EQ(path->getNode(1), a.get());
    // eye hangs below b, not a, so there is no path. The failed call also empties the earlier path
    // to leaf.
    EXPECT_FALSE(path->configure(a, eye));
    EXPECT_EQ(path->getNodeCount(), 0);

    zuSmartPointer<zuGraphPath> other = zuCreate<zuGraphPath>();
    ASSERT_TRUE(other->configure(root, eye));
    path->copyFrom(other);
    EXPECT_EQ(path->getNodeCount(), 5);
    // Only eye leaves this path, so t2 becomes its end. other keeps five nodes, which shows that
    // the copy has its own list.
    path->removeTop();
    EXPECT_EQ(path->getTop(), t2.get());
    EXPECT_EQ(other->getNodeCount(), 5);
}

} // namespace
