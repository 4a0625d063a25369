/*
 * Checks how a tree of builders becomes a scene graph: which nodes a builder wraps around its own,
 * in which order children appear, and where light states end up. The tests assemble builders, run
 * validateTransform where keys are involved, and then call createOrreryGraph and read the node the
 * builder holds. Children are kept in pools sorted by distance or start time, and shared render
 * states come from the root scene builder. A second fixture builds a small lit tree and checks how
 * include and exclude lists place a light on the root or on a group.
 */
#include "fixtures/zuSceneBuilderFixture.h"
#include "fixtures/zuTestLitLeaf.h"

#include "foundation/sg/zuHashedUserInfo.h"
#include "foundation/sg/zuLod.h"
#include "foundation/sg/zuSegment.h"
#include "foundation/sg/zuSwitch.h"
#include "scenesmith/scene/zuImpAnimatedGroupBuilder.h"
#include "scenesmith/scene/zuImpLodBuilder.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using TreeBuilders = SceneBuilderTest;

// A null group gives an empty list, so a failed cast shows up as a mismatch of names instead of a
// crash.
std::vector<std::string> childNames(const zuGroup* g) {
    std::vector<std::string> names;
    for (int i = 0; g && i < g->getChildCount(); ++i) names.push_back(g->getChild(i)->getName());
    return names;
}

zuMatrix44f translation(float x, float y, float z) {
    zuMatrix44f m;
    m.setTranslation(zuVec3f(x, y, z));
    return m;
}

TEST_F(TreeBuilders, AChildThatFailsIsDropped) {
    auto group = make<zuImpGroupBuilder>("group");
    group->appendChild(make<zuImpGroupBuilder>("a"));
    group->appendChild(make<zuImpLodBuilder>("empty lod")); // no levels: builds nothing
    group->appendChild(make<zuImpGroupBuilder>("c"));
    // The parent succeeds although one child fails. The failed child is also taken out of the
    // builder's own list, so the count below is 2 and not 3.
    ASSERT_TRUE(group->createOrreryGraph());
    EXPECT_EQ(group->getChildCount(), 2);
    EXPECT_EQ(childNames(zuCast<zuGroup>(group->getNode())), (std::vector<std::string>{"a", "c"}));
    // The second call must not append the child nodes again, which would leave four of them under
    // the group.
    EXPECT_TRUE(group->createOrreryGraph()) << "building again changes nothing";
    EXPECT_EQ(zuCast<zuGroup>(group->getNode())->getChildCount(), 2);
}

TEST_F(TreeBuilders, LevelsOfDetailSortByDistanceWithSquaredRanges) {
    for (bool hysteresis : {false, true}) {
        auto lod = make<zuImpLodBuilder>("lod");
        lod->appendChild(30, 3, make<zuImpGroupBuilder>("far"));
        lod->appendChild(10, 1, make<zuImpGroupBuilder>("near"));
        lod->appendChild(20, 2, make<zuImpGroupBuilder>("middle"));
        // This overload takes no hysteresis value. Its distance is already taken, so the level is
        // dropped and "near" stays.
        lod->appendChild(10, make<zuImpGroupBuilder>("ignored")); // equal distance keeps the first
        lod->useHysteresis(hysteresis);
        ASSERT_TRUE(lod->createOrreryGraph());
        auto* node = zuCast<zuLod>(lod->getNode());
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(childNames(node), (std::vector<std::string>{"near", "middle", "far"}));
        zuFloatList* ranges = node->getRangeList();
        ASSERT_EQ(ranges->getCount(), 3u);
        // The ranges hold squared distances in ascending order: 10, 20 and 30 become 100, 400 and
        // 900.
        EXPECT_EQ(std::vector<float>(ranges->begin(), ranges->end()), (std::vector<float>{100, 400, 900}));
        if (hysteresis) {
            ASSERT_NE(node->getHysteresisList(), nullptr);
            // The 3 was given together with distance 30 and is found at index 2, so the hysteresis
            // values were sorted along with their levels. Unlike the ranges they are not squared.
            EXPECT_EQ(node->getHysteresisList()->get(2), 3);
        } else {
            EXPECT_EQ(node->getHysteresisList(), nullptr);
        }
    }
}

// The buffer is split into lines at either kind of line end, and each line at its first equals
// sign, so "name = a = b" gives the value "a = b". Spaces around key and value are removed, a line
// without the sign gets an empty value, and blank lines give nothing.
TEST_F(TreeBuilders, UserPropertiesBecomeAUserInformationNode) {
    struct Case {
        const char* buffer;
        std::vector<std::pair<std::string, std::string>> properties;
    };
    const Case cases[] = {
        {"speed = 12\r\ncolor = red", {{"speed", "12"}, {"color", "red"}}},
        {"\n\n\r\n", {}},
        {"flag\nname = a = b", {{"flag", ""}, {"name", "a = b"}}},
        {"   \nkey = value\n", {{"key", "value"}}},
        {nullptr, {}}, // filled below: a value longer than any line buffer stays whole
    };
    const std::string longValue(2000, 'x');
    const std::string longLine = "note = " + longValue;
    // The case is copied because the entry with a null buffer is replaced in the loop. The text it
    // then points to belongs to longLine, which outlives the loop.
    for (Case c : cases) {
        if (!c.buffer) c = {longLine.c_str(), {{"note", longValue}}};
        auto tree = make<zuImpGroupBuilder>("props");
        tree->setUserPropertyBuffer(c.buffer);
        ASSERT_TRUE(tree->createOrreryGraph());
        auto* info = zuCast<zuHashedUserInfo>(tree->getNode());
        if (c.properties.empty()) {
            // A buffer without any property adds no wrapper, so the builder's node is the plain
            // group and the cast gives null.
            EXPECT_EQ(info, nullptr) << c.buffer;
            continue;
        }
        ASSERT_NE(info, nullptr) << c.buffer;
        ASSERT_EQ(info->getPropertyCount(), static_cast<int>(c.properties.size())) << c.buffer;
        for (int i = 0; i < info->getPropertyCount(); ++i) {
            EXPECT_EQ(info->getProperty(i)->getKeyText(), c.properties[static_cast<size_t>(i)].first);
            EXPECT_EQ(info->getProperty(i)->getValueText(), c.properties[static_cast<size_t>(i)].second);
        }
        // Building empties the buffer once its properties have gone into the node.
        EXPECT_STREQ(tree->getUserPropertyBuffer(), "");
        EXPECT_EQ(childNames(info), std::vector<std::string>{"props"});
    }
}

// Not-a-number compares false with everything, itself included, so it could be neither ordered nor
// found again; each of the two is refused with a report. The repeated 5 is an ordinary duplicate
// and is dropped without one.
TEST_F(TreeBuilders, KeysThatEqualNothingAreNotFiled) {
    auto lod = make<zuImpLodBuilder>("lod");
    for (float d : {5.0f, std::nanf(""), 1.0f, std::nanf(""), 6.0f, 5.0f})
        lod->appendChild(d, make<zuImpGroupBuilder>("x"));
    impLodChildrenPool* pool = lod->getChildrenPool();
    std::vector<float> order;
    for (int i = 0; i < pool->getCount(); ++i) order.push_back(pool->get(i)->getDistance());
    EXPECT_EQ(order, (std::vector<float>{1, 5, 6}));
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_EQ(reports()[0], "warning: An identifier that equals nothing (not a number) is not filed in the "
                            "impLodChildrenPool.");
}

TEST_F(TreeBuilders, ChildrenOfTheSceneBuilderKnowTheirRoot) {
    zuSmartPointer<zuImpGroupBuilder> child = zuCreate<zuImpGroupBuilder>();
    sgb->appendChild(child);
    EXPECT_EQ(child->getSceneGraphBuilder(), sgb.get());
    child->getTransformBuilder()->addKeyFrame(0, translation(1, 0, 0));
    child->getTransformBuilder()->addKeyFrame(3, translation(2, 0, 0));
    // The keys must be in place before this call, which passes their time range up to the root;
    // there the animation end grows to 3.
    child->validateTransform();
    EXPECT_EQ(sgb->getAnimationEnd(), 3.0) << "the range follows the keys";
    zuSmartPointer<zuImpGroupBuilder> orphan = zuCreate<zuImpGroupBuilder>();
    // The orphan was never appended to a scene builder. Shared attributes come from the root's
    // pool, so its face culling cannot be inserted: the set stays empty and an error is reported.
    orphan->setFaceCulling(zuImpTreeBuilder::BackFaceCulling);
    zuSmartPointer<zuAttrSet> set = zuCreate<zuAttrSet>();
    orphan->insertBackFace(set);
    EXPECT_EQ(set->getAttrCount(), 0);
    EXPECT_EQ(reports(), std::vector<std::string>{"error: The scene builder should not be NULL."});
}

// The line break goes only between properties. The first one is added to an empty buffer without
// it, and the second starts a line of its own so that it is parsed separately.
TEST_F(TreeBuilders, AppendingUserProperties) {
    auto tree = make<zuImpGroupBuilder>("t");
    tree->appendUserProperty("a = 1");
    EXPECT_STREQ(tree->getUserPropertyBuffer(), "a = 1");
    tree->appendUserProperty("b = 2");
    EXPECT_STREQ(tree->getUserPropertyBuffer(), "a = 1\nb = 2");
}

// The builder starts with its own level of detail node and wraps transform, light states, segment
// and user information around it in turn. The walk below begins at the outermost node, so the
// expected list runs the other way.
TEST_F(TreeBuilders, TheNodeChainWrapsFromInsideOut) {
    auto light = make<zuImpLightBuilder>("lamp");
    light->validate();
    auto lod = make<zuImpLodBuilder>("chain");
    lod->appendChild(5, make<zuImpGroupBuilder>("level"));
    lod->getTransformBuilder()->addKeyFrame(0, translation(1, 0, 0));
    lod->validateTransform();
    lod->appendLightStateAttr(light, true);
    lod->setIsSegment(true);
    lod->appendUserProperty("k = v");
    ASSERT_TRUE(lod->createOrreryGraph());
    std::vector<std::string> chain;
    for (zuNode* n = lod->getNode(); n;) {
        chain.push_back(n->getMeta()->getName().text());
        auto* g = zuCast<zuGroup>(n);
        // The walk follows the first child and stops at the level of detail node, whose children
        // are its levels and no longer part of the chain.
        n = g && !zuCast<zuLod>(n) && g->getChildCount() ? g->getChild(0) : nullptr;
    }
    EXPECT_EQ(chain, (std::vector<std::string>{"zuHashedUserInfo", "zuSegment", "zuLightStateSet",
                                               "zuTransform", "zuLod"}));
}

TEST_F(TreeBuilders, NodesKeepTheirNamesAndTakeTheDynamicFlag) {
    auto named = make<zuImpExternalObjectBuilder>("outer");
    named->setDynamic(true);
    ASSERT_TRUE(named->createOrreryGraph());
    // The node keeps the name it was made with instead of taking the builder's "outer".
    EXPECT_STREQ(named->getNode()->getName(), "ExternalDummy");
    EXPECT_TRUE(named->getNode()->isFlagSet(zuNode::kDynamic));
    auto empty = make<zuImpEmptyObjectBuilder>("nothing");
    ASSERT_TRUE(empty->createOrreryGraph());
    EXPECT_EQ(empty->getNode(), nullptr) << "a bare placeholder has no node";
    auto placed = make<zuImpEmptyObjectBuilder>("placed");
    // A transform key is what gives the placeholder something to build: its node is the transform
    // itself, and that one does take the builder's name.
    placed->getTransformBuilder()->addKeyFrame(0, translation(0, 2, 0));
    placed->validateTransform();
    ASSERT_TRUE(placed->createOrreryGraph());
    EXPECT_STREQ(placed->getNode()->getName(), "placed");
    EXPECT_NE(zuCast<zuTransform>(placed->getNode()), nullptr);
}

// Setting the same light twice leaves one entry, and the later value wins, so the light ends up
// disabled.
TEST_F(TreeBuilders, OneLightStatePerLightWithTheLastValue) {
    auto light = make<zuImpLightBuilder>("lamp");
    light->validate();
    auto tree = make<zuImpGroupBuilder>("lit");
    tree->appendLightStateAttr(light, true);
    tree->appendLightStateAttr(light, false);
    ASSERT_TRUE(tree->createOrreryGraph());
    auto* set = zuCast<zuLightStateSet>(tree->getNode());
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->getLightStateAttrCount(), 1);
    EXPECT_FALSE(set->getLightStateAttr(0)->isEnabled());
    EXPECT_EQ(set->getLightStateAttr(0)->getLight(), light->getLight());
}

// insertBelow hands all children of the group to the new node and makes it the group's only child.
// insertAbove puts the new node in the place of one child, which moves beneath it, so the
// neighbours keep their order.
TEST_F(TreeBuilders, GraphEditsAboveAndBelow) {
    zuSmartPointer<zuGroup> group = zuCreate<zuGroup>();
    for (const char* n : {"A", "B", "C"}) {
        zuSmartPointer<zuGroup> c = zuCreate<zuGroup>();
        c->setName(n);
        group->appendChild(c);
    }
    zuSmartPointer<zuGroup> below = zuCreate<zuGroup>();
    below->setName("new");
    zuImpTreeBuilder::insertBelow(group, below);
    EXPECT_EQ(childNames(group), std::vector<std::string>{"new"});
    EXPECT_EQ(childNames(below), (std::vector<std::string>{"A", "B", "C"}));

    zuSmartPointer<zuGroup> above = zuCreate<zuGroup>();
    above->setName("above");
    zuImpTreeBuilder::insertAbove(below->getChild(1), above);
    EXPECT_EQ(childNames(below), (std::vector<std::string>{"A", "above", "C"}));
    EXPECT_EQ(childNames(above), std::vector<std::string>{"B"});
}

TEST_F(TreeBuilders, SharedRenderStatesComeFromTheRootPool) {
    struct Case {
        zuImpTreeBuilder::FaceCullingState culling;
        zuImpTreeBuilder::LigtingState lighting;
        zuImpTreeBuilder::MaterialMode material;
        // The attributes expected in the set: one for each of the three settings that is
        // specified. A setting left at its "DontSpecify" value adds nothing.
        int attrs;
    };
    const Case cases[] = {
        {zuImpTreeBuilder::DontSpecifyFaceCulling, zuImpTreeBuilder::DontSpecifyLighting,
         zuImpTreeBuilder::DontSpecifyMaterialMode, 0},
        {zuImpTreeBuilder::BackFaceCulling, zuImpTreeBuilder::DisableLighting,
         zuImpTreeBuilder::UseMaterialOnly, 3},
        {zuImpTreeBuilder::CullFrontFace, zuImpTreeBuilder::EnableLighting,
         zuImpTreeBuilder::UseVertexAsEmissiveColor, 3},
    };
    zuImpAttrBuilder* pool = sgb->getAttributePool();
    for (const Case& c : cases) {
        auto tree = make<zuImpGroupBuilder>("state");
        tree->setFaceCulling(c.culling);
        tree->setLightingState(c.lighting);
        tree->setMaterialMode(c.material);
        zuSmartPointer<zuAttrSet> set = zuCreate<zuAttrSet>();
        tree->insertBackFace(set);
        tree->insertLightingState(set);
        tree->insertMaterialMode(set);
        EXPECT_EQ(set->getAttrCount(), c.attrs);
    }
    zuSmartPointer<zuAttrSet> a = zuCreate<zuAttrSet>(), b = zuCreate<zuAttrSet>();
    auto tree = make<zuImpGroupBuilder>("shared");
    tree->setFaceCulling(zuImpTreeBuilder::BackFaceCulling);
    tree->insertBackFace(a);
    tree->insertBackFace(b);
    // Both sets must hold the very same object, taken from the root's pool, so changing that
    // attribute would affect each set that uses it.
    EXPECT_EQ(a->getAttr(0), b->getAttr(0)) << "one shared attribute";
    EXPECT_EQ(a->getAttr(0), pool->getBackFaceCullingEnable());
    EXPECT_EQ(pool->getBackFaceCullingEnable()->getFace(), zuCullFaceAttr::kBack);
    EXPECT_FALSE(pool->getFaceCullingDisable()->isEnabled());
    EXPECT_EQ(pool->getEmissiveMaterialMode()->getMode(), 5);
}

// Children are ordered by start time, not by insertion. The one at 1 second has no levels and
// builds nothing, so it is removed from the switch and from the builder's pool.
TEST_F(TreeBuilders, AnimatedGroupsSwitchChildrenByStartTime) {
    auto anim = make<zuImpAnimatedGroupBuilder>("frames");
    anim->appendChild(2, make<zuImpGroupBuilder>("two"));
    anim->appendChild(0, make<zuImpGroupBuilder>("zero"));
    anim->appendChild(1, make<zuImpLodBuilder>("fails"));
    ASSERT_TRUE(anim->createOrreryGraph());
    auto* sw = zuCast<zuTimeSwitch>(anim->getNode());
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(childNames(sw), (std::vector<std::string>{"zero", "two"}));
    int64_t start = 0;
    // Index 1 is now "two" with 2 seconds. Had the failed child left its time behind, this would
    // answer 1 second.
    ASSERT_TRUE(sw->getStartTime(1, start));
    EXPECT_EQ(start, 2000000000LL);
    EXPECT_EQ(anim->getChildrenPool()->getCount(), 2);
}

// ---- lights ---------------------------------------------------------------------------------------

class LightLists : public SceneBuilderTest {
protected:
    // Root children: group "g" holding "named" (identifier "n") and "plain" (none), and "other"
    // (identifier "o").
    void build(zuImpLightBuilder::listBehavior behaviour) {
        light = make<zuImpLightBuilder>("lamp");
        switch (behaviour) {
        case zuImpLightBuilder::kInclude:
            light->listInclude();
            break;
        case zuImpLightBuilder::kExclude:
            light->listExclude();
            break;
        default:
            light->listAll();
            break;
        }
        // Only "n" is listed. Whether that means lit or unlit depends on the list behaviour chosen
        // above.
        light->addNode(id("n"));
        g = make<zuImpGroupBuilder>("g");
        named = make<zuTestLitLeaf>("named");
        named->setLightIdentifier(id("n"));
        plain = make<zuTestLitLeaf>("plain");
        other = make<zuTestLitLeaf>("other");
        other->setLightIdentifier(id("o"));
        g->appendChild(named);
        g->appendChild(plain);
        sgb->appendChild(g);
        sgb->appendChild(other);
        // The list, the identifiers and the tree must be complete by now, because the validate
        // calls turn them into the light states that the tests read from the nodes.
        light->validate();
        sgb->validate();
    }
    // -1 when the node has no state for the light, else 0 or 1.
    int stateAt(zuImpTreeBuilder* tree) const {
        auto* set = zuCast<zuLightStateSet>(tree->getNode());
        if (!set) return -1;
        int i = set->findLightStateAttr(light->getLight());
        // The flag converts to int here, so an enabled state gives 1 and a disabled one 0.
        return i < 0 ? -1 : set->getLightStateAttr(i)->isEnabled();
    }
    // The scene builder's own light state set wraps the root attribute set.
    int stateAtRoot() const {
        auto* set = zuCast<zuLightStateSet>(sgb->getNode());
        if (!set) return -1;
        int i = set->findLightStateAttr(light->getLight());
        return i < 0 ? -1 : set->getLightStateAttr(i)->isEnabled();
    }
    zuSmartPointer<zuImpLightBuilder> light;
    zuSmartPointer<zuImpGroupBuilder> g;
    zuSmartPointer<zuTestLitLeaf> named, plain, other;
};

// A group ignores children that do not care: "g" holds one listed leaf and one without identifier
// and counts as listed. The root also holds "other", whose identifier is not listed, and that
// outweighs the group.
TEST_F(LightLists, GroupsAggregateTheirChildrenAnswers) {
    build(zuImpLightBuilder::kInclude);
    EXPECT_EQ(named->isInLightList(light), zuImpTreeBuilder::kInLightList);
    EXPECT_EQ(plain->isInLightList(light), zuImpTreeBuilder::kNoCare);
    EXPECT_EQ(g->isInLightList(light), zuImpTreeBuilder::kInLightList);
    EXPECT_EQ(other->isInLightList(light), zuImpTreeBuilder::kNoInLightList);
    EXPECT_EQ(sgb->isInLightList(light), zuImpTreeBuilder::kNoInLightList)
        << "one child not in the list decides";
    EXPECT_TRUE(light->isTreeLighted(named));
    // A leaf without identifier does not care about the list, yet for an included light it counts
    // as unlit.
    EXPECT_FALSE(light->isTreeLighted(plain));
}

TEST_F(LightLists, BehavioursPlaceTheLight) {
    struct Case {
        zuImpLightBuilder::listBehavior behaviour;
        // Coded as in stateAt: 1 for switched on, 0 for switched off and -1 for no state.
        // Excluding thus means on at the root and off again at the group, while including leaves
        // the root without a state and switches the light on at the group.
        int root, group, named;
    };
    // The root has a child outside the list, so an included or excluded light goes down to the
    // children; the group's children are all named or without identifier, so it takes the light.
    for (Case c : {Case{zuImpLightBuilder::kAll, 1, -1, -1}, Case{zuImpLightBuilder::kExclude, 1, 0, -1},
                   Case{zuImpLightBuilder::kInclude, -1, 1, -1}}) {
        // Googletest runs SetUp only once before the test body, so it is called again here to
        // start each case from the fixture's initial state.
        SetUp();
        build(c.behaviour);
        EXPECT_EQ(stateAtRoot(), c.root) << c.behaviour;
        EXPECT_EQ(stateAt(g), c.group) << c.behaviour;
        // The leaf gets no state of its own in any of the cases, because the one at the root or
        // the group above already covers it.
        EXPECT_EQ(stateAt(named), c.named) << c.behaviour;
        // The unlisted leaf has none either: an excluded light reaches it from the root, and an
        // included one is simply never switched on for it.
        EXPECT_EQ(stateAt(other), -1) << c.behaviour;
    }
}

} // namespace
