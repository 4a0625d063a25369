// Light builders: the light they make, where the scene builder switches it on, and what reaches
// the written file.
#include "fixtures/zuSceneBuilderFixture.h"
#include "fixtures/zuTestLitLeaf.h"

#include "foundation/core/zuZUBFile.h"
#include "foundation/sg/zuGraphPath.h"
#include "foundation/sg/zuIterateGraph.h"
#include "scenesmith/rig/zuImpLightBuilder.h"
#include "scenesmith/scene/zuImpLodBuilder.h"
#include "toolchest/datapump/zuDataPump.h"
#include "toolchest/datapump/zuDataPumpInfo.h"
#include "toolchest/datapump/zuDataPumpVec4fLinearInterface.h"

#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The light tests share one pattern: make a builder, set its fields, call validate(), then inspect
// the light that getLight() returns. Before validate() there is no finished result to look at, so
// setters come first. The scene builder sgb is shared within a test, so lights validated one after
// another add to the same light list and info list.
class LightBuilders : public SceneBuilderTest {
protected:
    // Sets the name and type and leaves validate() to the caller, because the tests still have to
    // set cones, colours or light lists that validate() turns into the light.
    zuSmartPointer<zuImpLightBuilder> light(const char* name, zuImpLightBuilder::LightType type) {
        auto l = make<zuImpLightBuilder>(name);
        l->setType(type);
        return l;
    }
};

// A spot's cut-off is capped at 90 degrees, so 120 and 180 both become 90 while 45 is kept. Point
// and directional lights keep 180.
TEST_F(LightBuilders, TypesAndSpotConesInTheLightAttribute) {
    struct Case {
        zuImpLightBuilder::LightType type;
        float cutoff;
        int foundationType;
        float expectCutoff;
    };
    // The 180 rows matter as a pair: the same value is lowered for a spot and left alone for the
    // other two types, so the cap has to depend on the type.
    const Case cases[] = {
        {zuImpLightBuilder::kSpot, 120, zuLightAttr::kSpot, 90},
        {zuImpLightBuilder::kSpot, 180, zuLightAttr::kSpot, 90},
        {zuImpLightBuilder::kSpot, 45, zuLightAttr::kSpot, 45},
        {zuImpLightBuilder::kPoint, 180, zuLightAttr::kPoint, 180},
        {zuImpLightBuilder::kDirectional, 180, zuLightAttr::kDirectional, 180},
    };
    for (const Case& c : cases) {
        auto l = light("lamp", c.type);
        l->setCutOff(c.cutoff);
        l->validate();
        ASSERT_TRUE(l->getLight());
        EXPECT_EQ(l->getLight()->getType(), c.foundationType) << c.type;
        EXPECT_EQ(l->getLight()->getCutoff(), c.expectCutoff) << c.type << " " << c.cutoff;
    }
    // Lowering a cone that is too wide is silent. A cut-off of zero, a negative one or one that is
    // not a number does bring a warning, see BadValuesAreReportedAndReplaced.
    EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
}

// validate() must be safe to repeat: the second call may not enter the light a second time. The
// builder's node is the light set itself, which holds the one light attribute that getLight()
// returns.
TEST_F(LightBuilders, ALightBecomesItsLightSetOnceAndJoinsTheLightList) {
    auto l = light("lamp", zuImpLightBuilder::kPoint);
    l->validate();
    l->validate();
    EXPECT_EQ(sgb->getLightList()->getCount(), 1u) << "validated once";
    EXPECT_EQ(sgb->getLightList()->get(0), l.get());
    // The cast yields null if the builder made some other kind of node, so it is asserted before
    // the set is used.
    auto* set = zuCast<zuLightSet>(l->getNode());
    ASSERT_TRUE(set);
    EXPECT_EQ(set, l->getLightNode());
    EXPECT_STREQ(set->getName(), "lamp");
    ASSERT_EQ(set->getLightAttrCount(), 1);
    EXPECT_EQ(set->getLightAttr(0), l->getLight());
    EXPECT_EQ(l->getLight()->getMemoryPool(), zuGetMemoryPool("Attribute"));
}

// Static colours are set through the light builder and copied to the light at validate(). Animated
// ones come from the material's pumps: validate() makes a pump info named after the light, with a
// pump that writes into the light attribute.
TEST_F(LightBuilders, ColoursComeFromTheMaterialAndAnimateThroughItsPumps) {
    using namespace Tovi::Utils;
    auto still = light("still", zuImpLightBuilder::kPoint);
    still->setDiffuse({1, 0.5f, 0.25f, 1});
    still->setAmbient({0.1f, 0.1f, 0.1f, 1});
    still->setSpecular({0.5f, 0.5f, 0.5f, 1});
    still->setShininess(40);
    // The shininess is read back from the material before validate(), which shows that the light's
    // setters store into the material.
    EXPECT_EQ(still->getMaterial()->getShininess(), 40);
    still->validate();
    EXPECT_EQ(still->getLight()->getDiffuse(), zuVec4f(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(still->getLight()->getAmbient(), zuVec4f(0.1f, 0.1f, 0.1f, 1));
    EXPECT_EQ(still->getLight()->getSpecular(), zuVec4f(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(sgb->getInfoList()->getCount(), 0u) << "a light without pumps gets no info";

    // A diffuse pump drives the light's diffuse colour; an emission pump has nothing to drive.
    auto source = zuCreate<zuDataPumpVec4fSource>();
    // Two keys, at times 0 and 1000, run from (0, 0, 0, 1) to (1, 1, 0, 1). The times and colours
    // are matched by position, so both lists need the same length.
    zuSmartPointer<zuLongList> times = zuCreate<zuLongList>();
    times->append(0);
    times->append(1000);
    zuSmartPointer<zuVec4fList> colours = zuCreate<zuVec4fList>();
    colours->append(zuVec4f(0, 0, 0, 1));
    colours->append(zuVec4f(1, 1, 0, 1));
    source->setVec4fList(colours);
    source->setTimeList(times);
    zuSmartPointer<zuDataPumpVec4fLinearInterface> dpi = zuCreate<zuDataPumpVec4fLinearInterface>();
    dpi->setDataPumpSource(source);
    auto flicker = light("flicker", zuImpLightBuilder::kPoint);
    // The same interface feeds both the diffuse and the emission slot, so the one pump found below
    // can be told apart by its destination field alone.
    flicker->getMaterial()->setDiffuseDatapump(dpi);
    flicker->getMaterial()->setEmissionDatapump(dpi);
    flicker->validate();
    ASSERT_EQ(sgb->getInfoList()->getCount(), 1u);
    // Index 0 is the info of "flicker", since "still" was checked above to have added none.
    auto* info = zuCast<zuDataPumpInfo>(sgb->getInfoList()->get(0));
    ASSERT_TRUE(info);
    EXPECT_STREQ(info->getName(), "flicker");
    ASSERT_EQ(info->getList()->getCount(), 1u);
    zuDataPump* pump = info->getList()->get(0);
    // The pump finds its target by object and field name. The object must be the light's own
    // attribute, or the animation would run without changing the light.
    EXPECT_EQ(pump->getDestObj(), flicker->getLight());
    EXPECT_STREQ(pump->getDestMetaFieldName(), "_diffuse");
    // Time 500 is halfway between the keys, so linear interpolation gives (0.5, 0.5, 0, 1).
    ASSERT_TRUE(pump->update(500));
    EXPECT_EQ(flicker->getLight()->getDiffuse(), zuVec4f(0.5f, 0.5f, 0, 1));
    EXPECT_EQ(reports(),
              std::vector<std::string>{"warning: The light builder \"flicker\" animates _emission, which "
                                       "a light does not have; the animation is left out."});
}

// A light casts shadows when its name contains "_shadow", at the start, in the middle or at the
// end. The match needs the underscore and is case-sensitive, so "sunshadow" and "sun_Shadow" do
// not count.
TEST_F(LightBuilders, TheShadowSettingFollowsTheName) {
    struct Case {
        const char* name;
        bool shadow;
    };
    for (Case c : {Case{"sun_shadow", true}, Case{"_shadow", true}, Case{"key_shadow_light", true},
                   Case{"sunshadow", false}, Case{"sun_Shadow", false}, Case{"sun", false}}) {
        auto l = light(c.name, zuImpLightBuilder::kDirectional);
        l->validate();
        EXPECT_EQ(l->getLight()->getShadow(), c.shadow) << c.name;
    }
}

// In the default mode the vector from setAttenuation() is used as given, and type and value are
// ignored. In ASP mode the vector is ignored and built from type and value instead: linear 2 gives
// (0, 2, 0), quadratic 0.5 gives (0, 0, 0.5), and constant gives (1, 0, 0) even with a value of 3.
TEST_F(LightBuilders, AttenuationByExportMode) {
    struct Case {
        zuImpSceneGraphBuilder::EXPORT_MODE mode;
        zuImpLightBuilder::AttenuationType type;
        float value;
        zuVec3f expected;
    };
    // Three different non-zero components, so that a result taken from this vector cannot be
    // confused with one built from type and value.
    const zuVec3f given(0.5f, 0.25f, 0.125f);
    const Case cases[] = {
        {zuImpSceneGraphBuilder::ExportDefault, zuImpLightBuilder::kQuadratic, 0.5f, given},
        {zuImpSceneGraphBuilder::ExportASP, zuImpLightBuilder::kQuadratic, 0.5f, {0, 0, 0.5f}},
        {zuImpSceneGraphBuilder::ExportASP, zuImpLightBuilder::kLinear, 2, {0, 2, 0}},
        {zuImpSceneGraphBuilder::ExportASP, zuImpLightBuilder::kConstant, 3, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        // The mode belongs to the shared scene builder and stays set between cases, so each case
        // sets it before its light is validated.
        sgb->setExportMode(c.mode);
        auto l = light("lamp", zuImpLightBuilder::kPoint);
        l->setAttenuation(given);
        l->setAttenuationType(c.type);
        l->setAttenuationValue(c.value);
        l->validate();
        EXPECT_EQ(l->getLight()->getAttenuation(), c.expected) << c.mode << " " << c.type;
    }
}

// Bad input does not stop validate(): it puts a usable value in place and reports one warning per
// case. A spot's cut-off falls back to 90, its fall-off is clamped to 0 up to the cut-off, and an
// attenuation that is all zero or has a negative component becomes (1, 0, 0).
TEST_F(LightBuilders, BadValuesAreReportedAndReplaced) {
    // NaN makes every ordered comparison false, so a check written as "cutoff <= 0" would let it
    // pass. Its row below keeps that case covered.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        zuImpLightBuilder::LightType type;
        float cutoff, falloff;
        zuVec3f attenuation;
        float expectCutoff, expectFalloff;
        zuVec3f expectAttenuation;
        std::vector<std::string> reports;
    };
    // Serves both as a valid input that must pass through unchanged and as the expected
    // replacement for a bad attenuation.
    const zuVec3f one(1, 0, 0);
    const Case cases[] = {
        {"a spot without a cone",
         zuImpLightBuilder::kSpot,
         0,
         0,
         one,
         90,
         0,
         one,
         {"warning: The light builder \"lamp\" has a cut-off of 0 degrees; the spot uses 90."}},
        {"a spot with a negative cone",
         zuImpLightBuilder::kSpot,
         -10,
         0,
         one,
         90,
         0,
         one,
         {"warning: The light builder \"lamp\" has a cut-off of -10 degrees; the spot uses 90."}},
        {"a spot cone that is not a number",
         zuImpLightBuilder::kSpot,
         kNaN,
         0,
         one,
         90,
         0,
         one,
         {"warning: The light builder \"lamp\" has a cut-off of nan degrees; the spot uses 90."}},
        {"a fall-off beyond the cone",
         zuImpLightBuilder::kSpot,
         40,
         50,
         one,
         40,
         40,
         one,
         {"warning: The light builder \"lamp\" has a fall-off of 50 degrees, outside 0 to its cut-off of 40; "
          "the spot uses 40."}},
        {"a negative fall-off",
         zuImpLightBuilder::kSpot,
         40,
         -5,
         one,
         40,
         0,
         one,
         {"warning: The light builder \"lamp\" has a fall-off of -5 degrees, outside 0 to its cut-off of 40; "
          "the spot uses 0."}},
        {"a point light ignores its cone", zuImpLightBuilder::kPoint, 0, 50, one, 0, 50, one, {}},
        {"no attenuation at all",
         zuImpLightBuilder::kPoint,
         180,
         0,
         {0, 0, 0},
         180,
         0,
         one,
         {"warning: The light builder \"lamp\" has an attenuation of (0, 0, 0); the light uses (1, 0, 0)."}},
        {"a negative attenuation",
         zuImpLightBuilder::kPoint,
         180,
         0,
         {1, -1, 0},
         180,
         0,
         one,
         {"warning: The light builder \"lamp\" has an attenuation of (1, -1, 0); the light uses (1, 0, 0)."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole report list is compared at the end of the case, so warnings from the case
        // before have to be dropped first.
        _capture.clear();
        auto l = light("lamp", c.type);
        l->setCutOff(c.cutoff);
        l->setFallOff(c.falloff);
        l->setAttenuation(c.attenuation);
        l->validate();
        EXPECT_EQ(l->getLight()->getCutoff(), c.expectCutoff);
        // For a spot with a cut-off of 40, a fall-off of 50 becomes 40 and one of -5 becomes 0.
        // The point light keeps its 50, although its cut-off is 0.
        EXPECT_EQ(l->getLight()->getFalloff(), c.expectFalloff);
        EXPECT_EQ(l->getLight()->getAttenuation(), c.expectAttenuation);
        // An exact match of the list: it checks the wording, and for the point light, whose list
        // is empty, that nothing was reported.
        EXPECT_EQ(reports(), c.reports);
    }
    // The ASP mode's linear attenuation of 0 is no attenuation either.
    _capture.clear();
    sgb->setExportMode(zuImpSceneGraphBuilder::ExportASP);
    auto l = light("lamp", zuImpLightBuilder::kPoint);
    l->setAttenuationType(zuImpLightBuilder::kLinear);
    // The vector built for linear is (0, value, 0), so a value of 0 makes it (0, 0, 0). The check
    // for bad attenuation must therefore run on the built vector, not just on the one passed to
    // setAttenuation().
    l->setAttenuationValue(0);
    l->validate();
    EXPECT_EQ(l->getLight()->getAttenuation(), one);
    EXPECT_EQ(reports(), std::vector<std::string>{"warning: The light builder \"lamp\" has an attenuation of "
                                                  "(0, 0, 0); the light uses (1, 0, 0)."});
}

// ---- where the scene builder switches a light on ---------------------------------------------

class LitParts : public LightBuilders {
protected:
    // The tree of every case:
    //   root: A { a1 (id a1), a2 }, b (id b), C { c1 (id c1), D { d1 (id d1) } }, e
    void buildTree() {
        A = make<zuImpGroupBuilder>("A");
        C = make<zuImpGroupBuilder>("C");
        D = make<zuImpGroupBuilder>("D");
        for (const char* name : {"a1", "a2", "b", "c1", "d1", "e"}) {
            leaves[name] = make<zuTestLitLeaf>(name);
            // a2 and e stay without an identifier, one inside a group and one directly below the
            // root. No light list can name them, so they show what happens to unnamed nodes in
            // each place.
            if (std::string(name) != "a2" && std::string(name) != "e")
                leaves[name]->setLightIdentifier(id(name));
        }
        A->appendChild(leaves["a1"]);
        A->appendChild(leaves["a2"]);
        D->appendChild(leaves["d1"]);
        C->appendChild(leaves["c1"]);
        C->appendChild(D);
        sgb->appendChild(A);
        sgb->appendChild(leaves["b"]);
        sgb->appendChild(C);
        sgb->appendChild(leaves["e"]);
    }
    // Whether the light is on at the leaf: the innermost light state for it on the path down.
    bool isLit(zuImpLightBuilder* l, zuImpTreeBuilder* leaf) {
        // The path runs from the scene's root node to the leaf's node, so the scene must have been
        // validated before this is called.
        zuSmartPointer<zuGraphPath> path = zuCreate<zuGraphPath>();
        EXPECT_TRUE(path->configure(sgb->getNode(), leaf->getNode())) << leaf->getName();
        bool lit = false;
        for (int i = 0; i < path->getNodeCount(); ++i)
            if (auto* states = zuCast<zuLightStateSet>(path->getNode(i))) {
                // A negative index means this state set says nothing about the light, and the
                // value from further up stays in force. Otherwise the deeper set wins: on at the
                // root and off at the leaf gives false. A light that no set mentions counts as
                // off.
                int s = states->findLightStateAttr(l->getLight());
                if (s >= 0) lit = states->getLightStateAttr(s)->isEnabled();
            }
        return lit;
    }
    zuSmartPointer<zuImpGroupBuilder> A, C, D;
    std::map<std::string, zuSmartPointer<zuTestLitLeaf>> leaves;
};

// An include list lights what it names and an exclude list lights the rest, so an empty include
// lights nothing and an empty exclude lights everything. With {"a1"}, group A is treated as a
// whole and a2 follows a1. With {"d1"}, c1 has an identifier that is not listed, so C is not taken
// whole and D's leaf alone is lit.
TEST_F(LitParts, IncludeExcludeAndAllOverATree) {
    struct Case {
        zuImpLightBuilder::listBehavior behaviour;
        std::vector<const char*> list;
        std::set<std::string> lit;
    };
    const Case cases[] = {
        {zuImpLightBuilder::kInclude, {}, {}},
        // A group whose children are all named or unnamed takes the light for all of them.
        {zuImpLightBuilder::kInclude, {"a1"}, {"a1", "a2"}},
        {zuImpLightBuilder::kInclude, {"d1"}, {"d1"}},
        {zuImpLightBuilder::kInclude, {"b", "c1"}, {"b", "c1"}},
        // The root is no such group: its unnamed child stays out of an include list and in an
        // exclude list.
        {zuImpLightBuilder::kInclude, {"a1", "b", "c1", "d1"}, {"a1", "a2", "b", "c1", "d1"}},
        {zuImpLightBuilder::kExclude, {"a1", "b", "c1", "d1"}, {"e"}},
        {zuImpLightBuilder::kExclude, {}, {"a1", "a2", "b", "c1", "d1", "e"}},
        {zuImpLightBuilder::kExclude, {"b"}, {"a1", "a2", "c1", "d1", "e"}},
        {zuImpLightBuilder::kExclude, {"a1"}, {"b", "c1", "d1", "e"}},
        {zuImpLightBuilder::kExclude, {"c1", "d1"}, {"a1", "a2", "b", "e"}},
        {zuImpLightBuilder::kAll, {"b"}, {"a1", "a2", "b", "c1", "d1", "e"}},
    };
    for (const Case& c : cases) {
        // Each case needs a scene of its own, without the tree and lamp of the case before, so the
        // fixture's set-up is run again by hand.
        SetUp();
        leaves.clear();
        buildTree();
        auto l = light("lamp", zuImpLightBuilder::kPoint);
        // There is no call for kInclude, because a new light builder starts out with that
        // behaviour.
        if (c.behaviour == zuImpLightBuilder::kExclude) l->listExclude();
        if (c.behaviour == zuImpLightBuilder::kAll) l->listAll();
        for (const char* name : c.list) l->addNode(id(name));
        sgb->appendChild(l);
        // The light goes first: its validate() creates the light attribute and enters it in the
        // scene's light list. The scene is validated after that, when it can place light states
        // for it.
        l->validate();
        sgb->validate();
        std::set<std::string> lit;
        // Collecting the names of all lit leaves and comparing whole sets catches a leaf lit by
        // mistake as well as one left dark.
        for (auto& [name, leaf] : leaves)
            if (isLit(l, leaf)) lit.insert(name);
        EXPECT_EQ(lit, c.lit) << "behaviour " << c.behaviour << ", list of " << c.list.size();
        EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
    }
}

// Names in a list that match nothing reachable bring one warning each, and the remaining names
// still take effect. The list mixes both kinds: "b" and "d1" are reached, the other three are not.
TEST_F(LitParts, ALightListNamingWhatNoReachableNodeCarriesIsReported) {
    buildTree();
    // "hidden" sits below a level-of-detail group, which light lists do not go into; "A" is a
    // group's own identifier, which the rule does not match either.
    auto lod = make<zuImpLodBuilder>("lod");
    auto hidden = make<zuTestLitLeaf>("hidden");
    hidden->setLightIdentifier(id("hidden"));
    lod->appendChild(10, hidden);
    sgb->appendChild(lod);
    A->setLightIdentifier(id("A"));
    auto l = light("lamp", zuImpLightBuilder::kPoint);
    for (const char* name : {"ghost", "b", "hidden", "A", "d1"}) l->addNode(id(name));
    auto all = light("everywhere", zuImpLightBuilder::kPoint);
    all->listAll();
    all->addNode(id("nobody")); // an all-light reads no list
    sgb->appendChild(l);
    l->validate();
    all->validate();
    sgb->validate();
    std::vector<std::string> expected;
    // The names were added as ghost, b, hidden, A, d1 but are reported sorted, with the upper-case
    // "A" ahead of the lower-case names. "nobody" from the all-light must not show up here.
    for (const char* name : {"A", "ghost", "hidden"}) // in the list's sorted order
        expected.push_back(
            std::string("warning: The light builder \"lamp\" names \"") + name +
            "\" in its light list, but no node that light lists reach carries that identifier.");
    EXPECT_EQ(reports(), expected);
    EXPECT_TRUE(isLit(l, leaves["b"])) << "the names that are reached still count";
    EXPECT_TRUE(isLit(l, leaves["d1"]));
    // a2 lies in group A, whose own identifier is in the list. If that identifier were matched, a2
    // would be lit.
    EXPECT_FALSE(isLit(l, leaves["a2"]));
}

// ---- the written file ----------------------------------------------------------------------------

TEST_F(LightBuilders, TheFileCarriesTheLightsAndTheirStates) {
    fs::path dir = fs::path(::testing::TempDir()) / "zulights_file";
    // An ASSERT that fails returns from the test before the clean-up at its end, so files from an
    // earlier run may still be here. Removing them makes sure the file read below was written by
    // this run.
    fs::remove_all(dir);
    fs::create_directories(dir);
    sgb->setName("scene");
    auto sun = light("sun_shadow", zuImpLightBuilder::kDirectional);
    sun->setDirection({0, -1, 0});
    sun->listAll();
    auto spot = light("spot", zuImpLightBuilder::kSpot);
    spot->setPosition({1, 2, 3});
    spot->setDirection({0, 0, -1});
    spot->setCutOff(30);
    spot->setFallOff(5);
    spot->setAttenuation({1, 0.5f, 0});
    spot->setDiffuse({1, 0.9f, 0.8f, 1});
    spot->listExclude();
    // Excluding one leaf forces two kinds of state into the file for the same light: on at the
    // root and off at "dark".
    spot->addNode(id("dark"));
    auto dark = make<zuTestLitLeaf>("dark");
    dark->setLightIdentifier(id("dark"));
    sgb->appendChild(sun);
    sgb->appendChild(spot);
    sgb->appendChild(dark);
    sun->validate();
    spot->validate();
    sgb->validate();
    // The path is passed without an extension; the file is then read back under the same path with
    // ".zub" added.
    const std::string file = (dir / "lights").string();
    ASSERT_TRUE(sgb->writeToDisk(file.c_str())) << testing::PrintToString(reports());

    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    ASSERT_TRUE(in->read((file + ".zub").c_str()));
    zuObject* entry = in->findEntryObject("Scene Graph");
    // Falls back to the file's first object when no entry has that name. The cast gives null for
    // any other type, which the assertion below catches.
    auto* info = zuCast<zuSceneInfo>(entry ? entry : in->getObject(0));
    ASSERT_TRUE(info);
    std::map<std::string, zuLightAttr*> lights;
    // States are kept by node name in the order they are met, as pairs of light and on/off, so
    // that order and light identity can both be compared later.
    std::map<std::string, std::vector<std::pair<zuLightAttr*, bool>>> states;
    zuForEachNode(
        info->getSceneGraph(),
        [&](zuNode* n) {
            if (auto* set = zuCast<zuLightSet>(n))
                for (int i = 0; i < set->getLightAttrCount(); ++i)
                    lights[set->getName()] = set->getLightAttr(i);
            if (auto* s = zuCast<zuLightStateSet>(n))
                for (int i = 0; i < s->getLightStateAttrCount(); ++i) {
                    auto* state = s->getLightStateAttr(i);
                    states[s->getName()].push_back(
                        {static_cast<zuLightAttr*>(state->getLight()), state->isEnabled()});
                }
        },
        true);
    // Counted before the lookups below, because operator[] on a map inserts missing keys and would
    // change the size.
    ASSERT_EQ(lights.size(), 2u);
    zuLightAttr* readSun = lights["sun_shadow"];
    zuLightAttr* readSpot = lights["spot"];
    // A name missing from the file would have given a null pointer from operator[], so both are
    // checked before use.
    ASSERT_TRUE(readSun && readSpot);
    EXPECT_EQ(readSun->getType(), zuLightAttr::kDirectional);
    EXPECT_EQ(readSun->getDirection(), zuVec3f(0, -1, 0));
    // The shadow setting derived from the name "sun_shadow" has to survive writing and reading;
    // the spot's name gives it none.
    EXPECT_TRUE(readSun->getShadow());
    EXPECT_EQ(readSpot->getType(), zuLightAttr::kSpot);
    EXPECT_EQ(readSpot->getPosition(), zuVec3f(1, 2, 3));
    EXPECT_EQ(readSpot->getDirection(), zuVec3f(0, 0, -1));
    EXPECT_EQ(readSpot->getCutoff(), 30);
    EXPECT_EQ(readSpot->getFalloff(), 5);
    EXPECT_EQ(readSpot->getAttenuation(), zuVec3f(1, 0.5f, 0));
    EXPECT_EQ(readSpot->getDiffuse(), zuVec4f(1, 0.9f, 0.8f, 1));
    EXPECT_FALSE(readSpot->getShadow());
    // The root switches both on; the excluded node switches the spot off again, sharing its light.
    using States = std::vector<std::pair<zuLightAttr*, bool>>;
    // The pairs compare light pointers, so the states must refer to the very objects held by the
    // light sets, not to equal copies. The sun comes before the spot, the order in which they were
    // added and validated.
    EXPECT_EQ(states[sgb->getName()], (States{{readSun, true}, {readSpot, true}}));
    EXPECT_EQ(states["dark"], (States{{readSpot, false}}));
    fs::remove_all(dir);
}

} // namespace
