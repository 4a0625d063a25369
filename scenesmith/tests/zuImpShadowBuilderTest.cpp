// Planar shadow builders: the shader they wrap a tree's geometry in, and the lights that cast.
#include "fixtures/zuSceneBuilderFixture.h"

#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuPlanarShadowShader.h"
#include "scenesmith/appearance/zuImpMultiTextureShaderBuilder.h"
#include "scenesmith/geometry/zuImpGeometryBuilder.h"
#include "scenesmith/rig/zuImpShadowBuilder.h"

#include <limits>

namespace {

// Each test starts with a group builder called statue that has a planar shadow, and with a small
// hand-made node tree to pass to insertShadow. The node is the whole caster, and geometry, its
// child, is the part the shadow is made from. Lights are added per test through addLight.
class ShadowBuilders : public SceneBuilderTest {
protected:
    void SetUp() override {
        SceneBuilderTest::SetUp();
        tree = make<zuImpGroupBuilder>("statue");
        // This is the same text that addLight puts in a light's list, so a light can name the
        // tree.
        tree->setLightIdentifier(id("statue"));
        shadow = zuCreate<zuImpPlanarShadowBuilder>();
        // A plane with its normal along +Y and no offset, which is the ground at y = 0.
        shadow->setReceiverPlane({0, 1, 0, 0});
        tree->setShadow(shadow);
        node = zuCreate<zuGroup>(zuGetMemoryPool("Node"));
        node->setName("built");
        geometry = zuCreate<zuGroup>(zuGetMemoryPool("Node"));
        // Gives geometry its first parent; the shadow shader later becomes the second.
        node->appendChild(geometry);
    }
    // Sets up a light by how it uses its list of nodes. The list behaviour, the producer flag and
    // the list entry are all in place before validate runs.
    zuImpLightBuilder* addLight(const char* name, zuImpLightBuilder::listBehavior behaviour, bool producer,
                                bool namesTree) {
        auto l = make<zuImpLightBuilder>(name);
        // There is no branch for kInclude: the light is left in its starting mode, which the tests
        // below count on being the including one.
        if (behaviour == zuImpLightBuilder::kExclude) l->listExclude();
        if (behaviour == zuImpLightBuilder::kAll) l->listAll();
        l->setProduceShadow(producer);
        if (namesTree) l->addNode(id("statue"));
        l->validate();
        return l;
    }
    zuSmartPointer<zuImpGroupBuilder> tree;
    zuSmartPointer<zuImpPlanarShadowBuilder> shadow;
    zuSmartPointer<zuGroup> node, geometry;
};

// Covers the two shapes insertShadow can return: a group with the caster and its shadow side by
// side, or the shadow shader alone when the caster is hidden.
TEST_F(ShadowBuilders, TheCasterIsKeptBesideItsShadowOrHidden) {
    for (bool hide : {false, true}) {
        // The framework has already run SetUp once; running it again gives each pass fresh nodes,
        // so the parent count checked below owes nothing to the pass before.
        SetUp();
        shadow->setHideShadowCaster(hide);
        zuSmartPointer<zuNode> result = tree->insertShadow(node, geometry);
        zuPlanarShadowShader* shader = nullptr;
        if (hide) {
            shader = zuCast<zuPlanarShadowShader>(result.get());
        } else {
            auto* group = zuCast<zuGroup>(result.get());
            // The second cast rules out a result that is itself the shadow shader, which would
            // mean the visible caster had been dropped.
            ASSERT_TRUE(group && !zuCast<zuPlanarShadowShader>(group));
            EXPECT_STREQ(group->getName(), "statue");
            EXPECT_EQ(group->getMemoryPool(), zuGetMemoryPool("Node"));
            ASSERT_EQ(group->getChildCount(), 2);
            EXPECT_EQ(group->getChild(0), node.get()) << "the caster first";
            shader = zuCast<zuPlanarShadowShader>(group->getChild(1));
        }
        ASSERT_TRUE(shader) << hide;
        EXPECT_STREQ(shader->getName(), "statue");
        EXPECT_EQ(shader->getMemoryPool(), zuGetMemoryPool("Shader"));
        EXPECT_EQ(shader->getShadowPlane(), zuVec4f(0, 1, 0, 0));
        ASSERT_EQ(shader->getChildCount(), 1);
        EXPECT_EQ(shader->getChild(0), geometry.get());
        // Holds for both passes: the parents are the node and the shader. Hiding the caster leaves
        // it out of the result but does not detach the geometry from it.
        EXPECT_EQ(geometry->getParentCount(), 2) << "the geometry also stays under its node";
    }
    // Without shadows cast, nothing changes.
    shadow->setCasterState(false);
    // The shadow is still the one from the last pass, with its caster set to be hidden. Switching
    // casting off wins over that, and the original node comes back.
    EXPECT_EQ(tree->insertShadow(node, geometry).get(), node.get());
    EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
}

// Opaque black needs neither switch. Any other colour turns on useColor, and an alpha below 1
// turns on blending: black at alpha 0.5 sets both, while opaque grey sets only useColor.
TEST_F(ShadowBuilders, TheColourSetsTheShadersSwitches) {
    struct Case {
        zuVec4f color;
        bool useColor, useBlending;
    };
    for (Case c : {Case{{0, 0, 0, 1}, false, false}, Case{{0, 0, 0, 0.5f}, true, true},
                   Case{{0.3f, 0.3f, 0.3f, 1}, true, false}, Case{{0.3f, 0, 0, 0.25f}, true, true}}) {
        shadow->setColor(c.color);
        shadow->setHideShadowCaster(true);
        // The same shadow builder serves all cases, so each call has to take up the colour set
        // just before it.
        zuSmartPointer<zuNode> result = tree->insertShadow(node, geometry);
        auto* shader = zuCast<zuPlanarShadowShader>(result.get());
        ASSERT_TRUE(shader);
        EXPECT_EQ(shader->getColor(), c.color);
        EXPECT_EQ(shader->getUseColor(), c.useColor) << testing::PrintToString(c.color.w);
        EXPECT_EQ(shader->getUseBlending(), c.useBlending);
    }
}

// Two conditions must both hold: the light produces shadows, and its list lets it reach the tree.
// An including light reaches only what it names, an excluding one all but what it names. Of the
// six lights here, three pass.
TEST_F(ShadowBuilders, OnlyShadowProducingLightsThatReachTheTreeCast) {
    zuImpLightBuilder* sun = addLight("sun", zuImpLightBuilder::kAll, true, false);
    zuImpLightBuilder* named = addLight("named", zuImpLightBuilder::kInclude, true, true);
    addLight("not producing", zuImpLightBuilder::kAll, false, false);
    addLight("excluding", zuImpLightBuilder::kExclude, true, true);
    addLight("including others", zuImpLightBuilder::kInclude, true, false);
    zuImpLightBuilder* sparing = addLight("excluding others", zuImpLightBuilder::kExclude, true, false);
    shadow->setHideShadowCaster(true);
    zuSmartPointer<zuNode> result = tree->insertShadow(node, geometry);
    auto* shader = zuCast<zuPlanarShadowShader>(result.get());
    ASSERT_TRUE(shader);
    ASSERT_EQ(shader->getLightAttrCount(), 3);
    // The casting lights keep the order they were added in, with no gaps for those left out, so
    // the sixth light lands at index 2.
    EXPECT_EQ(shader->getLightAttr(0), sun->getLight());
    EXPECT_EQ(shader->getLightAttr(1), named->getLight());
    EXPECT_EQ(shader->getLightAttr(2), sparing->getLight());
}

// Runs the whole build instead of calling insertShadow directly, to check which node the shadow
// gets when a shader wraps the geometry.
TEST_F(ShadowBuilders, AMeshBuiltThroughAShaderCastsItsShadow) {
    // One triangle above the ground, lit by a sun that makes shadows.
    auto mesh = make<zuImpGeometryBuilder>("crate");
    mesh->setVerticesCount(3);
    mesh->setVertex(0, {0, 1, 0});
    mesh->setVertex(1, {1, 1, 0});
    mesh->setVertex(2, {0, 2, 0});
    zuSmartPointer<zuImpTriangle> t = zuCreate<zuImpTriangle>(zuGetMemoryPool("Geometry"));
    t->setPointIndices(0, 1, 2);
    mesh->addTriangle(t);
    mesh->setShaderCount(1);
    zuSmartPointer<zuImpShaderBuilder> paint =
        zuCreate<zuImpMultiTextureShaderBuilder>(zuGetMemoryPool("Shader"));
    paint->setName("paint");
    mesh->setShader(0, paint);
    // The fixture has already given this shadow to the statue, so one shadow builder is shared by
    // two owners here.
    mesh->setShadow(shadow);
    // The mesh has no light identifier, so the light has to be one that reaches everything.
    zuImpLightBuilder* sun = addLight("sun", zuImpLightBuilder::kAll, true, false);
    sgb->appendChild(mesh);
    mesh->validate();
    sgb->validate();

    // The expected nesting is the mesh's attribute set, then the group that pairs caster and
    // shadow, then the painted set and the shadow shader as its two children.
    auto* set = zuCast<zuAttrSet>(mesh->getNode());
    ASSERT_TRUE(set);
    ASSERT_EQ(set->getChildCount(), 1);
    auto* group = zuCast<zuGroup>(set->getChild(0));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->getChildCount(), 2);
    // The shader's attribute set holding the geometry, and the shadow of the geometry alone.
    auto* painted = zuCast<zuAttrSet>(group->getChild(0));
    auto* shader = zuCast<zuPlanarShadowShader>(group->getChild(1));
    ASSERT_TRUE(painted && shader);
    EXPECT_STREQ(painted->getName(), "paint");
    auto* geometry = zuCast<zuGeometry>(painted->getChild(0));
    ASSERT_TRUE(geometry);
    // Both branches share one geometry node. The shadow hangs on the bare geometry and not on the
    // painted set, so the paint does not apply to it.
    EXPECT_EQ(shader->getChild(0), geometry);
    ASSERT_EQ(shader->getLightAttrCount(), 1);
    EXPECT_EQ(shader->getLightAttr(0), sun->getLight());
    EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
}

// The normal is the first three components. (0, 0, 0, 3) has an offset but no direction, and the
// NaN plane is there because a comparison with zero alone would let it through.
TEST_F(ShadowBuilders, AReceiverPlaneWithoutANormalCastsNothing) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    for (zuVec4f plane : {zuVec4f(0, 0, 0, 0), zuVec4f(0, 0, 0, 3), zuVec4f(kNaN, 1, 0, 0)}) {
        // Cleared on each pass, because exactly one warning is expected per plane.
        _capture.clear();
        shadow->setReceiverPlane(plane);
        // Hiding is on to show that the caster comes back even so; otherwise a bad plane would
        // make the object vanish along with its shadow.
        shadow->setHideShadowCaster(true);
        EXPECT_EQ(tree->insertShadow(node, geometry).get(), node.get()) << "the caster stays as it was";
        EXPECT_EQ(reports(),
                  std::vector<std::string>{"warning: The planar shadow of \"statue\" has a receiver "
                                           "plane without a normal; it casts no shadow."});
    }
    // The builder's own default plane is such a plane.
    zuSmartPointer<zuImpPlanarShadowBuilder> fresh = zuCreate<zuImpPlanarShadowBuilder>();
    // A new builder therefore casts nothing until setReceiverPlane has given it a real normal.
    EXPECT_EQ(fresh->getReceiverPlane(), zuVec4f(0, 0, 0, 0));
}

} // namespace
