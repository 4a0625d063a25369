/*
 * Checks what a scene graph builder leaves after validate: the root node and its attributes, the
 * scene info with its time range, and the warnings reported on the way. The tests set up the
 * fixture's builder or one of their own, call validate where the node is needed, and then read the
 * node, the scene info or the captured reports. Two tests depend on when a joint is created
 * relative to the builder, and one changes an importer setting that outlives the builder, so it
 * puts the value back.
 */
#include "fixtures/zuSceneBuilderFixture.h"

#include "foundation/attrs/zuFogAttr.h"
#include "foundation/core/zuRegistry.h"
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuJoint.h"

namespace {

using ScenePlain = SceneBuilderTest;

TEST_F(ScenePlain, AnEmptyBuilderValidatesToABareRoot) {
    sgb->validate();
    auto* root = zuCast<zuAttrSet>(sgb->getNode());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildCount(), 0);
    EXPECT_EQ(root->getAttrCount(), 0);
    zuSceneInfo* info = sgb->getSceneInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getSceneGraph(), root);
    EXPECT_EQ(info->getStartTime(), 0);
    EXPECT_EQ(info->getEndTime(), 0);
    // The default up vector points along y with length 0.1, so code that needs a unit vector has
    // to normalise it.
    EXPECT_EQ(info->getUpVector(), zuVec3f(0, 0.1f, 0));
    EXPECT_EQ(info->getMemoryPool(), zuGetMemoryPool("Node"));
}

TEST_F(ScenePlain, AnimationRangeBecomesNanoseconds) {
    sgb->setAnimationTime(2.5, 4.0);
    sgb->validate();
    // Seconds are scaled by 1e9 into 64-bit integers: 2.5 becomes 2500000000, which no longer fits
    // 32 bits.
    EXPECT_EQ(sgb->getSceneInfo()->getStartTime(), 2500000000LL);
    EXPECT_EQ(sgb->getSceneInfo()->getEndTime(), 4000000000LL);
}

TEST_F(ScenePlain, ExtendingTheRange) {
    struct Case {
        double t, begin, end;
    };
    // The range is reset to 2..4 for each time. 1 moves the beginning, 5 moves the end, and 3 or
    // the boundary value 2 changes nothing.
    for (Case c : {Case{1.0, 1, 4}, Case{5.0, 2, 5}, Case{3.0, 2, 4}, Case{2.0, 2, 4}}) {
        sgb->setAnimationTime(2, 4);
        sgb->extendAnimationTime(c.t);
        EXPECT_EQ(sgb->getAnimationBegin(), c.begin) << c.t;
        EXPECT_EQ(sgb->getAnimationEnd(), c.end) << c.t;
    }
}

TEST_F(ScenePlain, TreesRegisteredTwiceKeepTheFirst) {
    auto first = make<zuImpGroupBuilder>("first");
    auto second = make<zuImpGroupBuilder>("second");
    sgb->addTree(first, id("key"));
    sgb->addTree(second, id("key"));
    // A later registration under a used key does not replace the earlier tree, so pointers already
    // handed out for the key stay current.
    EXPECT_EQ(sgb->getTree(id("key")), first.get());
    EXPECT_EQ(sgb->getJoint(id("key")), nullptr) << "a group is not a joint";
    EXPECT_EQ(sgb->getTree(id("other")), nullptr);
}

TEST_F(ScenePlain, FogGoesOnTheRootStateFirst) {
    sgb->validate();
    EXPECT_EQ(zuCast<zuAttrSet>(sgb->getNode())->getAttrCount(), 0);

    auto withFog = zuCreateRef<zuImpSceneGraphBuilder>();
    withFog->setFogEnable(true);
    withFog->setFogColor({0.5f, 0.5f, 0.5f, 1});
    withFog->setFogFar(250);
    withFog->setFogMode(ZU_GFX_FOG_MODE_EXP);
    withFog->appendChild(make<zuImpGroupBuilder>("child"));
    withFog->validate();
    auto* root = zuCast<zuAttrSet>(withFog->getNode());
    ASSERT_EQ(root->getAttrCount(), 2);
    // The enabling state comes before the fog parameters, and both are found by position, so
    // anything put ahead of them breaks these casts.
    auto* state = zuCast<zuFogStateAttr>(root->getAttr(0));
    auto* fog = zuCast<zuFogAttr>(root->getAttr(1));
    ASSERT_TRUE(state && fog);
    EXPECT_TRUE(state->isEnabled());
    EXPECT_EQ(fog->getFar(), 250);
    EXPECT_EQ(fog->getMode(), ZU_GFX_FOG_MODE_EXP);
    EXPECT_EQ(fog->getColor(), zuVec4f(0.5f, 0.5f, 0.5f, 1));
}

TEST_F(ScenePlain, SettingsAndDeprecatedPreviews) {
    sgb->setOptimizationCustomFile("mine.ini");
    // Naming a custom file also switches the target to OptCustom; no separate call is needed.
    EXPECT_EQ(sgb->getOptimizationTarget(), zuImpSceneGraphBuilder::OptCustom);
    EXPECT_STREQ(sgb->getOptimizationFile(), "mine.ini");
    sgb->displayPsx2("a", true, "b");
    sgb->resetGamecube("c");
    EXPECT_EQ(reports(), (std::vector<std::string>{"deprecated: zuImpSceneGraphBuilder::displayPsx2",
                                                   "deprecated: zuImpSceneGraphBuilder::resetGamecube"}));
}

TEST_F(ScenePlain, WritingNeedsAValidatedScene) {
    // A master file name is given so that the absent validate call is what stops the write. The
    // refusal is a plain false without a report.
    sgb->getFileStructure()->setMasterFileName(::testing::TempDir().append("never").c_str());
    EXPECT_FALSE(sgb->writeToDisk());
    EXPECT_TRUE(reports().empty());
}

TEST_F(ScenePlain, JointNodesMadeOutsideActorsAreReported) {
    // Made after the fixture's builder and attached to nothing: the joint's mere existence
    // triggers the warning, not its place in the scene.
    zuSmartPointer<zuJoint> stray = zuCreate<zuJoint>(zuGetMemoryPool("Node"));
    sgb->validate();
    const std::string warning = "warning: A joint graph is being exported. You must convert your skinned "
                                "geometries to actors. Consult the content guide documentation for more "
                                "information.";
    EXPECT_EQ(reports(), std::vector<std::string>{warning});
    _capture.clear();
    // Built while the stray joint is still alive, so that joint belongs to its starting count and
    // does not warn.
    auto clean = zuCreateRef<zuImpSceneGraphBuilder>(); // counts the joint that already exists
    clean->validate();
    EXPECT_TRUE(reports().empty());
}

TEST_F(ScenePlain, TheJointCheckFollowsItsSetting) {
    zuRegistry* registry = zuGetRegistry();
    int section = registry->findSection("Importer", true);
    registry->setValue(section, "warnOnJointGraphs", false);
    // The registry value takes effect once it is read again, and the reader is static, so the
    // setting is not tied to one builder.
    zuImpSceneGraphBuilder::readImporterSettings();
    // Created before the joint, the order that warned in the previous test, so the silence can be
    // credited to the setting.
    auto scene = zuCreateRef<zuImpSceneGraphBuilder>();
    zuSmartPointer<zuJoint> stray = zuCreate<zuJoint>(zuGetMemoryPool("Node"));
    scene->validate();
    EXPECT_TRUE(reports().empty());
    // Both the registry and the value read from it are set back to true; otherwise later tests in
    // this process would lose the warning.
    registry->setValue(section, "warnOnJointGraphs", true);
    zuImpSceneGraphBuilder::readImporterSettings();
}

} // namespace
