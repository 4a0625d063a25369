// Light sets place their lights; lights, light sets, light state sets, planar-shadow shaders and
// cameras travel through scene files with their values and their sharing.
#include "foundation/sg/zuLightSet.h"

#include "foundation/attrs/zuLightStateAttr.h"
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/core/zuZUBFile.h"
#include "foundation/sg/zuCamera.h"
#include "foundation/sg/zuDOFCamera.h"
#include "foundation/sg/zuLightStateSet.h"
#include "foundation/sg/zuPlanarShadowShader.h"
#include "foundation/sg/zuSg.h"
#include "foundation/sg/zuTransform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class LightSets : public ::testing::Test {
protected:
    void SetUp() override { zuSg_arkRegister(); }
    // The default pool suits nodes; attributes and shaders pass the name of their own pool.
    template <class T> static zuSmartPointer<T> make(const char* name, const char* pool = "Node") {
        zuSmartPointer<T> n = zuCreate<T>(zuGetMemoryPool(pool));
        n->setName(name);
        return n;
    }
    static zuSmartPointer<zuTransform> translated(const char* name, zuVec3f t) {
        zuSmartPointer<zuTransform> x = make<zuTransform>(name);
        zuMatrix44f m;
        m.setTranslation(t);
        x->setMatrix(m);
        return x;
    }
    // A member is built before SetUp runs, so reports are already being collected when the test
    // body starts.
    zuReportCapture _capture;
};

TEST_F(LightSets, ALightSitsWhereItsSetIs) {
    zuSmartPointer<zuTransform> outer = translated("outer", {1, 0, 0});
    zuSmartPointer<zuTransform> inner = translated("inner", {0, 2, 0});
    zuSmartPointer<zuTransform> texture = translated("texture matrix", {0, 0, 50});
    // The expected placement is (1, 0, 0) plus (0, 2, 0), which is (1, 2, 0). If this transform
    // counted as well, z would be 50.
    texture->setTarget(zuTransform::kTargetTexture0);
    zuSmartPointer<zuLightSet> set = make<zuLightSet>("lamp");
    zuSmartPointer<zuLightAttr> light = make<zuLightAttr>("bulb", "Attribute");
    ASSERT_TRUE(set->appendLightAttr(light));
    EXPECT_FALSE(set->appendLightAttr(nullptr));
    outer->appendChild(inner);
    inner->appendChild(texture);
    texture->appendChild(set);

    // Texture-matrix transforms do not move lights.
    EXPECT_EQ(zuLightSet::getLightPlacement(light).getTranslation(), zuVec3f(1, 2, 0));
    EXPECT_EQ(zuLightSet::getLightPlacement(nullptr), zuMatrix44f());

    zuSmartPointer<zuLightAttr> loose = make<zuLightAttr>("no set", "Attribute");
    EXPECT_EQ(zuLightSet::getLightPlacement(loose), zuMatrix44f()) << "a light no set holds sits at the top";

    // A set that goes takes its lights' placement with it; one removed from the set too.
    EXPECT_TRUE(set->removeLightAttr(0));
    EXPECT_EQ(light->getPlacement(), nullptr);
    // The set is empty again, so index 0 is out of range and the call answers false.
    EXPECT_FALSE(set->removeLightAttr(0));
    set->appendLightAttr(light);
    texture->removeAllChildren();
    // The set has two holders, its parent and this pointer, so it is destroyed only once both have
    // let go. The light outlives it through its own pointer, and its placement must then be null
    // instead of pointing at the destroyed set.
    set = nullptr;
    EXPECT_EQ(light->getPlacement(), nullptr);
    EXPECT_EQ(zuLightSet::getLightPlacement(light), zuMatrix44f());
}

TEST_F(LightSets, DirectionalLightsPointTowardsTheLight) {
    zuSmartPointer<zuLightAttr> light = make<zuLightAttr>("sun", "Attribute");
    light->setPosition({1, 2, 3});
    light->setDirection({0, -1, 0});
    struct Case {
        int type;
        zuVec4f expected;
    };
    // A directional light answers its negated direction with w = 0, so (0, -1, 0) becomes (0, 1,
    // 0, 0) and the position plays no part. Point and spot lights answer their position with w = 1
    // and ignore the direction.
    for (Case c : {Case{zuLightAttr::kDirectional, {0, 1, 0, 0}}, Case{zuLightAttr::kPoint, {1, 2, 3, 1}},
                   Case{zuLightAttr::kSpot, {1, 2, 3, 1}}}) {
        light->setType(c.type);
        EXPECT_EQ(light->getHomogeneousPosition(), c.expected) << c.type;
    }
}

TEST_F(LightSets, ASoftEdgeFadesTheSpotFromItsAxis) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float cutoff, falloff, exponent;
    };
    // cos(cutoff) ^ exponent is what is left at the rim: 1 for a hard edge, down to 1/128.
    const Case cases[] = {{45, 0, 0},       {45, 45, 14.0f}, {60, 30, 1.0f}, {90, 9, 0.0260f},
                          {30, 60, 33.73f}, {0, 10, 0},      {kNaN, 5, 0},   {45, kNaN, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(zuLightAttr::spotExponent(c.cutoff, c.falloff), c.exponent, 1e-2)
            << c.cutoff << " " << c.falloff;
    // Narrow cones need the cap. The cosine of 1 degree is so close to 1 that fading to 1/128 at
    // the rim would take an exponent of about 32000, but the result must not pass 128.
    for (float cutoff : {1.0f, 10.0f, 45.0f, 89.9f, 90.0f})
        for (float falloff : {0.1f, 1.0f, cutoff})
            EXPECT_LE(zuLightAttr::spotExponent(cutoff, falloff), 128.0f) << cutoff << " " << falloff;
}

class LightFiles : public LightSets {
protected:
    void SetUp() override {
        LightSets::SetUp();
        std::string tmpl = (fs::temp_directory_path() / "zulights-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs the string's writable
        // buffer. _dir is set only after this succeeds, so TearDown never gets the unfilled
        // template as a path.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        _dir = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code keeps a failed removal from throwing out of TearDown.
        fs::remove_all(_dir, ec);
    }
    // Writes root as the only object of a file, reads it with a second file object and returns the
    // first object found, or null if there is none. The reader goes away on return, so the caller
    // must keep the returned pointer for as long as it uses anything below it.
    zuSmartPointer<zuObject> roundTrip(zuObject* root) {
        zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
        out->appendObject(root);
        std::string file = _dir + "/lights.zub";
        EXPECT_EQ(out->write(file.c_str()), 1);
        zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
        EXPECT_TRUE(in->read(file.c_str()));
        return in->getObjectCount() ? in->getObject(0) : nullptr;
    }
    std::string _dir;
};

// One light is used in three places: the light set, the light state and the shadow shader. After
// reading, all three must refer to the same object, not to three equal copies.
TEST_F(LightFiles, LightsShadowsAndCamerasComeBackShared) {
    zuSmartPointer<zuGroup> root = make<zuGroup>("root");
    zuSmartPointer<zuTransform> place = translated("place", {0, 5, 0});
    zuSmartPointer<zuLightSet> set = make<zuLightSet>("lamp");
    zuSmartPointer<zuLightAttr> light = make<zuLightAttr>("spot", "Attribute");
    light->setType(zuLightAttr::kSpot);
    light->setAmbient({0.1f, 0.2f, 0.3f, 1});
    light->setDiffuse({0.9f, 0.8f, 0.7f, 1});
    light->setSpecular({0.5f, 0.5f, 0.5f, 0.5f});
    light->setPosition({1, 2, 3});
    light->setDirection({0, -1, 0});
    light->setCutoff(30);
    light->setFalloff(10);
    light->setAttenuation({0.5f, 0.25f, 0.125f});
    light->setShadow(true);
    set->appendLightAttr(light);
    place->appendChild(set);
    root->appendChild(place);

    zuSmartPointer<zuLightStateSet> states = make<zuLightStateSet>("lit", "Attribute");
    zuSmartPointer<zuLightStateAttr> on = make<zuLightStateAttr>("on", "Attribute");
    on->setLight(light);
    on->setEnable(true);
    states->appendLightStateAttr(on);
    root->appendChild(states);

    zuSmartPointer<zuPlanarShadowShader> shadow = make<zuPlanarShadowShader>("shadow", "Shader");
    shadow->setShadowPlane({0, 0, 1}, -2);
    shadow->setColor({0.2f, 0.2f, 0.2f, 0.5f});
    shadow->setUseColor(true);
    shadow->setUseBlending(true);
    shadow->addLightAttr(light);
    EXPECT_FALSE(shadow->addLightAttr(light)) << "a light counts once";
    shadow->appendChild(make<zuGroup>("caster"));
    root->appendChild(shadow);

    zuSmartPointer<zuDOFCamera> camera = make<zuDOFCamera>("eye");
    camera->setProjectionMode(zuCamera::kOrthographic);
    // The field of view is kept even though the projection is orthographic, so it has to come back
    // along with the four borders.
    camera->setHorizontalFieldOfView(60);
    camera->setZNear(0.5f);
    camera->setZFar(50);
    camera->setLeft(-4), camera->setRight(4), camera->setBottom(-3), camera->setTop(3);
    camera->setFocusDistance(12);
    camera->setBluriness(3);
    root->appendChild(camera);

    zuSmartPointer<zuObject> readRoot = roundTrip(root);
    auto* read = zuCast<zuGroup>(readRoot.get());
    ASSERT_TRUE(read) << testing::PrintToString(_capture.reports());
    // Children are looked up by index below, in the order they were appended: place, states,
    // shadow, camera.
    ASSERT_EQ(read->getChildCount(), 4);

    auto* readSet = zuCast<zuLightSet>(zuCast<zuGroup>(read->getChild(0))->getChild(0));
    ASSERT_TRUE(readSet);
    ASSERT_EQ(readSet->getLightAttrCount(), 1);
    zuLightAttr* readLight = readSet->getLightAttr(0);
    EXPECT_TRUE(readLight->isAlikeShallow(light));
    EXPECT_EQ(readLight->getPlacement(), readSet) << "a light read back knows its set";
    // This is the translation of place alone. The light's own position (1, 2, 3) is not part of
    // its placement.
    EXPECT_EQ(zuLightSet::getLightPlacement(readLight).getTranslation(), zuVec3f(0, 5, 0));

    auto* readStates = zuCast<zuLightStateSet>(read->getChild(1));
    ASSERT_TRUE(readStates);
    ASSERT_EQ(readStates->getLightStateAttrCount(), 1);
    EXPECT_EQ(readStates->getLightStateAttr(0)->getLight(), readLight);
    EXPECT_TRUE(readStates->getLightStateAttr(0)->isEnabled());

    auto* readShadow = zuCast<zuPlanarShadowShader>(read->getChild(2));
    ASSERT_TRUE(readShadow);
    EXPECT_EQ(readShadow->getShadowPlane(), zuVec4f(0, 0, 1, -2));
    // Compared exactly, without a tolerance, so the floats must come through the file unchanged.
    EXPECT_EQ(readShadow->getColor(), zuVec4f(0.2f, 0.2f, 0.2f, 0.5f));
    EXPECT_TRUE(readShadow->getUseColor());
    EXPECT_TRUE(readShadow->getUseBlending());
    ASSERT_EQ(readShadow->getLightAttrCount(), 1);
    EXPECT_EQ(readShadow->getLightAttr(0), readLight);
    EXPECT_EQ(readShadow->getChildCount(), 1);

    auto* readCamera = zuCast<zuDOFCamera>(read->getChild(3));
    ASSERT_TRUE(readCamera);
    EXPECT_EQ(readCamera->getProjectionMode(), zuCamera::kOrthographic);
    EXPECT_EQ(readCamera->getHorizontalFieldOfView(), 60);
    EXPECT_EQ(readCamera->getZNear(), 0.5f);
    EXPECT_EQ(readCamera->getZFar(), 50);
    EXPECT_EQ(readCamera->getLeft(), -4);
    EXPECT_EQ(readCamera->getRight(), 4);
    EXPECT_EQ(readCamera->getBottom(), -3);
    EXPECT_EQ(readCamera->getTop(), 3);
    EXPECT_EQ(readCamera->getFocusDistance(), 12);
    EXPECT_EQ(readCamera->getBluriness(), 3);
    EXPECT_TRUE(_capture.reports().empty()) << testing::PrintToString(_capture.reports());
}

} // namespace
