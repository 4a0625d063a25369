/*
 * Exercises how the scene graph is held together: children in a group, the parent entries each
 * child keeps in return, and the attributes attached to sets. The two directions must agree after
 * every change, so the tests alter a group and then look at it from both ends. They also go
 * through the less direct ways a link comes or goes: copying, resetting fields, reading from a
 * file and destroying a group. Refused operations are checked by their return value, and for
 * cycles and null children by the report they leave too.
 */
#include "foundation/core/zuReport.h"
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuLightStateSet.h"
#include "foundation/sg/zuSg.h"
#include "foundation/sg/zuTransform.h"

#include "foundation/attrs/zuFogAttr.h"

#include "foundation/core/tests/fixtures/zuReportCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Graph : public ::testing::Test {
protected:
    void SetUp() override { zuSg_arkRegister(); }
    template <class T> zuSmartPointer<T> make(const char* name) {
        zuSmartPointer<T> n = zuCreate<T>(zuGetMemoryPool("Node"));
        n->setName(name);
        return n;
    }
    // Lists a child once for each time it appears, so both duplicates and order show up in a
    // comparison.
    static std::vector<std::string> names(const zuGroup* g) {
        std::vector<std::string> v;
        for (int i = 0; i < g->getChildCount(); ++i) v.push_back(g->getChild(i)->getNameRef().text());
        return v;
    }
    // Keeps the order in which the node was added to its parents. The comparisons below rely on
    // that order.
    static std::vector<const zuNode*> parents(const zuNode* n) {
        std::vector<const zuNode*> v;
        for (int i = 0; i < n->getParentCount(); ++i) v.push_back(n->getParent(i));
        return v;
    }
    // Must stay declared before `_reports`, which refers to its list. Members are initialised in
    // the order they are declared.
    zuReportCapture _capture;
    const std::vector<std::string>& _reports = _capture.texts();
};

TEST_F(Graph, ChildrenKeepTheirOrderAndKnowTheirParents) {
    zuSmartPointer<zuGroup> a = make<zuGroup>("a"), b = make<zuGroup>("b");
    zuSmartPointer<zuNode> x = make<zuNode>("x"), y = make<zuNode>("y"), z = make<zuNode>("z");
    EXPECT_TRUE(a->appendChild(x));
    EXPECT_TRUE(a->appendChild(z));
    EXPECT_TRUE(a->insertChild(y, 1));
    EXPECT_TRUE(a->insertChild(y, 99)); // clamped to the end: y appears twice
    EXPECT_EQ(names(a), (std::vector<std::string>{"x", "y", "z", "y"}));
    // With y at 1 and at 3, the first position is the one given.
    EXPECT_EQ(a->findChild(y), 1);
    EXPECT_EQ(a->getChild(4), nullptr);
    EXPECT_EQ(a->getChild(-1), nullptr);

    // A node under two groups has both as parents, one entry per appearance.
    b->appendChild(y);
    EXPECT_EQ(parents(y), (std::vector<const zuNode*>{a, a, b}));
    // One reference is the local pointer and the other is the group's child list. Being a parent
    // adds none.
    EXPECT_EQ(x->getRefCount(), 2);

    // Removing by pointer takes out only the first appearance, and just one of the two entries for
    // `a` goes with it.
    EXPECT_TRUE(a->removeChild(y.get()));
    EXPECT_EQ(names(a), (std::vector<std::string>{"x", "z", "y"}));
    EXPECT_EQ(parents(y), (std::vector<const zuNode*>{a, b}));
    EXPECT_FALSE(a->removeChild(7));
    EXPECT_FALSE(a->removeChild(-1));
    EXPECT_FALSE(b->removeChild(x.get()));
    a->removeAllChildren();
    EXPECT_EQ(a->getChildCount(), 0);
    // Emptying `a` must not disturb the entry that y has for its other group.
    EXPECT_EQ(parents(y), (std::vector<const zuNode*>{b}));
    EXPECT_EQ(x->getParentCount(), 0);
    EXPECT_EQ(x->getRefCount(), 1);
    EXPECT_EQ(a->getChildList()->getMemoryPool(), zuGetMemoryPool("Node"));
}

TEST_F(Graph, CyclesAndNullChildrenAreRefused) {
    zuSmartPointer<zuGroup> top = make<zuGroup>("top"), mid = make<zuGroup>("mid"),
                            low = make<zuGroup>("low");
    // The chain is top, mid, low. Adding either of the upper two below low, or low below itself,
    // would close a loop that a walk could never leave.
    top->appendChild(mid);
    mid->appendChild(low);
    EXPECT_FALSE(low->appendChild(top));
    EXPECT_FALSE(low->insertChild(mid, 0));
    EXPECT_FALSE(low->appendChild(low));
    EXPECT_FALSE(low->appendChild(nullptr));
    EXPECT_EQ(low->getChildCount(), 0);
    // Each of the four refusals leaves exactly one report, in the order of the calls, which is
    // what makes the indices below meaningful.
    ASSERT_EQ(_reports.size(), 4u);
    EXPECT_EQ(_reports[0],
              "The node \"top\" cannot become a child of \"low\": it would be its own ancestor.");
    EXPECT_EQ(_reports[3], "The group \"low\" cannot take a null child.");
    // Sharing is not a cycle.
    zuSmartPointer<zuGroup> side = make<zuGroup>("side");
    top->appendChild(side);
    // low can now be reached through mid, side and top itself. Several ways down to a node are
    // allowed as long as none leads back up.
    EXPECT_TRUE(side->appendChild(low));
    EXPECT_TRUE(top->appendChild(low));
}

TEST_F(Graph, ParentsNeverOutliveTheirGroups) {
    zuSmartPointer<zuNode> leaf = make<zuNode>("leaf");
    {
        zuSmartPointer<zuGroup> g = make<zuGroup>("g");
        g->appendChild(leaf);
        g->appendChild(leaf);
        EXPECT_EQ(leaf->getParentCount(), 2);
    }
    // The group died at the end of the block while the leaf lived on. Entries that stayed behind
    // would point at a destroyed group.
    EXPECT_EQ(leaf->getParentCount(), 0);

    // Resetting a group's fields drops its old child list, and with it the parent entries.
    zuSmartPointer<zuGroup> g = make<zuGroup>("g");
    g->appendChild(leaf);
    g->resetFields();
    EXPECT_EQ(g->getChildCount(), 0);
    EXPECT_EQ(leaf->getParentCount(), 0);
}

TEST_F(Graph, CopiesHaveTheirOwnChildrenAndAttributes) {
    zuSmartPointer<zuAttrSet> set = make<zuAttrSet>("set");
    zuSmartPointer<zuNode> leaf = make<zuNode>("leaf");
    zuSmartPointer<zuGroup> parent = make<zuGroup>("parent");
    parent->appendChild(set);
    set->appendChild(leaf);
    set->appendAttr(zuCreate<zuFogStateAttr>());
    set->setFlag(zuNode::kCollidable, true);

    zuSmartPointer<zuObject> c = set->createCopy();
    auto* copy = zuCast<zuAttrSet>(c.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getChildList(), set->getChildList());
    // The list is new but its contents are shared: the copy holds the same leaf, and the leaf
    // gains a second parent.
    EXPECT_EQ(copy->getChild(0), leaf.get());
    EXPECT_EQ(parents(leaf), (std::vector<const zuNode*>{set, copy}));
    // The original sits under `parent`, but the copy does not take over that place and starts with
    // no parent.
    EXPECT_EQ(copy->getParentCount(), 0);
    EXPECT_EQ(copy->getFlags(), unsigned(zuNode::kCollidable));
    EXPECT_NE(copy->getAttrList(), set->getAttrList());
    EXPECT_EQ(copy->getAttr(0), set->getAttr(0));
    copy->appendChild(make<zuNode>("extra"));
    copy->appendAttr(zuCreate<zuFogAttr>());
    EXPECT_EQ(set->getChildCount(), 1);
    EXPECT_EQ(set->getAttrCount(), 1);
    // `c` holds the only reference to the copy, so this destroys it and `copy` must not be used
    // afterwards. The leaf has to lose that parent entry.
    c = nullptr;
    EXPECT_EQ(parents(leaf), (std::vector<const zuNode*>{set}));
}

TEST_F(Graph, ReadChildrenLearnTheirParents) {
    // What a file reader does: fill the fields (parents are never written), then run postRead.
    zuSmartPointer<zuNode> leaf = make<zuNode>("leaf");
    zuSmartPointer<zuChildList> list = zuCreate<zuChildList>();
    list->append(leaf);
    list->append(leaf);
    // The null entry is there to be dropped: after postRead only the two leaves are left.
    list->append(nullptr);
    EXPECT_FALSE(zuNode::k_parentList->isWritten());

    zuSmartPointer<zuGroup> a = make<zuGroup>("a"), b = make<zuGroup>("b");
    // The field is set from the address of a pointer, as it would be from a value in memory. Both
    // groups are given the same list on purpose, so that postRead has to separate them.
    zuChildList* raw = list;
    zuGroup::k_childList->setFromMemory(a, &raw);
    zuGroup::k_childList->setFromMemory(b, &raw);
    a->postRead();
    a->postRead(); // running it again changes nothing
    b->postRead();
    EXPECT_EQ(names(a), (std::vector<std::string>{"leaf", "leaf"}));
    // The groups read with one list each got their own.
    EXPECT_NE(a->getChildList(), b->getChildList());
    EXPECT_EQ(parents(leaf), (std::vector<const zuNode*>{a, a, b, b}));
    b = nullptr;
    EXPECT_EQ(parents(leaf), (std::vector<const zuNode*>{a, a}));
}

TEST_F(Graph, NodeFlagsAreIndependentBits) {
    zuSmartPointer<zuGeometry> g = make<zuGeometry>("g");
    g->setFlag(zuNode::kCollidable, true);
    g->setFlag(zuNode::kInvisible, true);
    g->setFlag(zuNode::kDynamicGeometry, true);
    // The bits are 16 for collidable, 32 for invisible and 128 for dynamic geometry. Further down,
    // 32 is cleared and 64, for dynamic, is set, with the other two untouched.
    EXPECT_EQ(g->getFlags(), 16u | 32u | 128u);
    g->setFlag(zuNode::kInvisible, false);
    g->setFlag(zuNode::kDynamic, true);
    EXPECT_EQ(g->getFlags(), 16u | 64u | 128u);
    EXPECT_TRUE(g->isFlagSet(zuNode::kDynamic));
    EXPECT_FALSE(g->isFlagSet(zuNode::kInvisible));
}

TEST_F(Graph, AttributeSetsKeepAttributeOrder) {
    zuSmartPointer<zuAttrSet> root = make<zuAttrSet>("FileName");
    zuSmartPointer<zuFogStateAttr> state = zuCreate<zuFogStateAttr>(zuGetMemoryPool("Attribute"));
    zuSmartPointer<zuFogAttr> fog = zuCreate<zuFogAttr>(zuGetMemoryPool("Attribute"));
    state->setEnable(true);
    fog->setMode(ZU_GFX_FOG_MODE_EXP2);
    EXPECT_FALSE(root->appendAttr(nullptr));
    root->appendAttr(state);
    root->appendAttr(fog);
    ASSERT_EQ(root->getAttrCount(), 2);
    EXPECT_EQ(root->getAttr(0), state.get());
    EXPECT_EQ(root->getAttr(1), fog.get());
    EXPECT_EQ(root->findAttr(zuFogAttr::getClassMeta()), 1);
    // The search is for the more general class and finds the fog state at 0, so a derived class
    // counts as a match.
    EXPECT_EQ(root->findAttr(zuStateAttr::getClassMeta()), 0);
    // The fog mode is an enum field named through its meta enum.
    EXPECT_EQ(zuFogAttr::k_mode->getAsString(fog), "ZU_GFX_FOG_MODE_EXP2");
    EXPECT_TRUE(zuFogAttr::k_mode->setByString(fog, "ZU_GFX_FOG_MODE_LINEAR"));
    EXPECT_EQ(fog->getMode(), ZU_GFX_FOG_MODE_LINEAR);
    EXPECT_TRUE(root->removeAttr(state.get()));
    EXPECT_FALSE(root->removeAttr(5));
    // The remaining attribute moves down from 1 to 0. Indices kept from before a removal no longer
    // hold.
    EXPECT_EQ(root->getAttr(0), fog.get());
}

TEST_F(Graph, LightStateSetsFindTheStateOfALight) {
    zuSmartPointer<zuLightStateSet> set = make<zuLightStateSet>("lights");
    zuSmartPointer<zuAttribute> sun = zuCreate<zuAttribute>(), lamp = zuCreate<zuAttribute>();
    for (zuAttribute* light : {sun.get(), lamp.get()}) {
        zuSmartPointer<zuLightStateAttr> s = zuCreate<zuLightStateAttr>(zuGetMemoryPool("Attribute"));
        s->setLight(light);
        // Only the first state, the sun's, is enabled, so the flags read back below show which
        // state sits at which index.
        s->setEnable(light == sun.get());
        EXPECT_TRUE(set->appendLightStateAttr(s));
    }
    EXPECT_FALSE(set->appendLightStateAttr(nullptr));
    EXPECT_EQ(set->findLightStateAttr(lamp), 1);
    EXPECT_EQ(set->findLightStateAttr(nullptr), -1);
    EXPECT_TRUE(set->getLightStateAttr(0)->isEnabled());
    EXPECT_FALSE(set->getLightStateAttr(1)->isEnabled());
    EXPECT_TRUE(set->removeLightStateAttr(0));
    // With the sun's state gone from index 0, the lamp's moves from 1 to 0.
    EXPECT_EQ(set->findLightStateAttr(lamp), 0);
    EXPECT_EQ(set->findLightStateAttr(sun), -1);
    EXPECT_EQ(set->getLightStateAttr(3), nullptr);
}

} // namespace
