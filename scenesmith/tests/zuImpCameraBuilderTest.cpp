// Camera builders: the camera node, depth of field, and the animated field of view.
#include "fixtures/zuSceneBuilderFixture.h"

#include "foundation/sg/zuDOFCamera.h"
#include "foundation/sg/zuDOFShader.h"
#include "scenesmith/rig/zuImpCameraBuilder.h"
#include "toolchest/datapump/zuDataPump.h"
#include "toolchest/datapump/zuDataPumpFloatLinearInterface.h"
#include "toolchest/datapump/zuDataPumpInfo.h"
#include "toolchest/datapump/zuDataPumpVec3fLinearInterface.h"

#include <limits>

using namespace Tovi::Utils;

namespace {

// Checks that the values set on a camera builder reach the camera node it makes, that depth of
// field swaps this camera for another and puts a shader on top of the scene, that an animated
// field of view becomes a pump writing into the camera, and that unusable values are reported.
// Tests set a builder up, validate it, and only then read its camera, the info list of the scene
// graph builder `sgb`, or the captured reports. The helpers make the animation and look up the
// pump info that results from it, so an animation is followed from its two keys to the value the
// camera shows.
class CameraBuilders : public SceneBuilderTest {
protected:
    // A field of view going from `from` to `to` degrees over the first second.
    zuSmartPointer<zuDataPumpFloatLinearInterface> fovAnimation(float from, float to) {
        zuSmartPointer<zuDataPumpFloatSource> source = zuCreate<zuDataPumpFloatSource>();
        zuSmartPointer<zuLongList> times = zuCreate<zuLongList>();
        // Times are in nanoseconds, so the second key lies at one second. Both lists are filled in
        // the same order: time 0 belongs to `from`, time 1000000000 to `to`.
        times->append(0);
        times->append(1000000000);
        zuSmartPointer<zuFloatList> values = zuCreate<zuFloatList>();
        values->append(from);
        values->append(to);
        source->setFloatList(values);
        source->setTimeList(times);
        // Clamping holds the last value after the last key; the pump test reads 90 degrees at two
        // seconds because of it.
        source->setTimeMode(ZU_UTILS_PLAY_MODE_CLAMP);
        zuSmartPointer<zuDataPumpFloatLinearInterface> dpi = zuCreate<zuDataPumpFloatLinearInterface>();
        dpi->setDataPumpSource(source);
        return dpi;
    }
    // The pumps of the info named after the camera builder.
    zuDataPumpInfo* pumpInfo(const char* name) {
        // The list can hold other kinds of infos, so the cast filters first and the name is
        // compared as text. The first match wins.
        for (zuInfo* info : *sgb->getInfoList())
            if (auto* pumps = zuCast<zuDataPumpInfo>(info); pumps && std::string(pumps->getName()) == name)
                return pumps;
        // Null is an answer the tests use: it shows that a builder made no animation.
        return nullptr;
    }
};

TEST_F(CameraBuilders, ACameraCopiesItsViewAndIsNamedAfterItsBuilder) {
    struct Case {
        bool perspective;
        int mode;
    };
    // Both projections get the same numbers, which shows that the field of view is copied to an
    // orthographic camera too, and the four sides to a perspective one.
    for (Case c : {Case{true, zuCamera::kPerspective}, Case{false, zuCamera::kOrthographic}}) {
        auto b = make<zuImpCameraBuilder>("eye");
        b->setIsPerspectiveView(c.perspective);
        b->setFov(60);
        b->setZNear(0.5f);
        b->setZFar(200);
        // Four different values, so that two sides exchanged by mistake would show.
        b->setLeft(-4), b->setRight(4), b->setTop(3), b->setBottom(-3);
        b->validate();
        zuCamera* camera = b->getCamera();
        ASSERT_TRUE(camera);
        EXPECT_EQ(b->getNode(), camera);
        EXPECT_FALSE(zuCast<zuDOFCamera>(camera));
        EXPECT_EQ(camera->getMemoryPool(), zuGetMemoryPool("Node"));
        EXPECT_STREQ(camera->getName(), "eye");
        EXPECT_EQ(camera->getProjectionMode(), c.mode);
        EXPECT_EQ(camera->getHorizontalFieldOfView(), 60);
        EXPECT_EQ(camera->getZNear(), 0.5f);
        EXPECT_EQ(camera->getZFar(), 200);
        EXPECT_EQ(camera->getLeft(), -4);
        EXPECT_EQ(camera->getRight(), 4);
        EXPECT_EQ(camera->getTop(), 3);
        EXPECT_EQ(camera->getBottom(), -3);
    }
    // What the exporter does not give stays -1, for the camera to choose.
    auto plain = make<zuImpCameraBuilder>("plain");
    // Near and far are both -1 here, yet the empty report list below shows that an unset pair does
    // not count as a near plane at its far plane.
    plain->validate();
    EXPECT_EQ(plain->getCamera()->getZNear(), -1);
    EXPECT_EQ(plain->getCamera()->getZFar(), -1);
    EXPECT_EQ(plain->getCamera()->getLeft(), -1);
    EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
}

TEST_F(CameraBuilders, DepthOfFieldReplacesTheCameraAndShadesTheScene) {
    auto b = make<zuImpCameraBuilder>("focus");
    b->setDOFState(true);
    b->setDOFFocusDistance(12);
    b->setDOFBlurinessFactor(3);
    b->setZFar(300);
    // Read before validation, to compare with the camera the builder holds afterwards.
    zuCamera* plainCamera = b->getCamera();
    sgb->appendChild(b);
    // The second call must leave a depth-of-field camera with the same settings; validating has to
    // be repeatable.
    b->validate();
    b->validate();
    auto* dof = zuCast<zuDOFCamera>(b->getCamera());
    ASSERT_TRUE(dof);
    EXPECT_NE(dof, plainCamera);
    EXPECT_EQ(b->getNode(), dof);
    EXPECT_EQ(dof->getFocusDistance(), 12);
    EXPECT_EQ(dof->getBluriness(), 3);
    EXPECT_EQ(dof->getZFar(), 300);
    EXPECT_STREQ(dof->getName(), "focus");

    // The shader is looked for after this call, not after the builder's own validation, and it
    // needs the builder to be a child of `sgb` already.
    sgb->validate();
    // The scene builder finds the camera in the graph and puts the depth-of-field shader on top.
    auto* shader = zuCast<zuDOFShader>(sgb->getNode());
    ASSERT_TRUE(shader);
    EXPECT_EQ(dof->getShader(), shader);
    EXPECT_EQ(shader->getParameter(2), 12) << "the focus distance";
    EXPECT_EQ(shader->getParameter(4), 3) << "the bluriness";
    EXPECT_TRUE(b->createOrreryGraph()) << "built once";
}

TEST_F(CameraBuilders, TheFieldOfViewPumpDrivesThePerspectiveCamera) {
    auto b = make<zuImpCameraBuilder>("zoom");
    b->setFovDatapump(fovAnimation(30, 90));
    b->validate();
    zuDataPumpInfo* info = pumpInfo("zoom");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->getMemoryPool(), zuGetMemoryPool("Node"));
    ASSERT_EQ(info->getList()->getCount(), 1u);
    zuDataPump* pump = info->getList()->get(0);
    EXPECT_EQ(pump->getDestObj(), b->getCamera());
    // The pump finds its target by this text, so it has to match the name of the camera's field
    // exactly.
    EXPECT_STREQ(pump->getDestMetaFieldName(), "_horizontalFieldOfView");
    // Half a second is halfway between the keys: 30 + 0.5 x (90 - 30) = 60 degrees.
    ASSERT_TRUE(pump->update(500000000));
    EXPECT_FLOAT_EQ(b->getCamera()->getHorizontalFieldOfView(), 60);
    ASSERT_TRUE(pump->update(2000000000));
    EXPECT_FLOAT_EQ(b->getCamera()->getHorizontalFieldOfView(), 90);

    // An orthographic camera has no field of view to animate; a camera without a pump gets no info.
    auto flat = make<zuImpCameraBuilder>("flat");
    flat->setIsPerspectiveView(false);
    flat->setFovDatapump(fovAnimation(30, 90));
    flat->validate();
    auto still = make<zuImpCameraBuilder>("still");
    still->validate();
    EXPECT_FALSE(pumpInfo("flat"));
    EXPECT_FALSE(pumpInfo("still"));
    // The one info is that of "zoom". The count also rules out an info made for the other two
    // under some other name.
    EXPECT_EQ(sgb->getInfoList()->getCount(), 1u);
    EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
}

TEST_F(CameraBuilders, BadViewsAreReportedAndLeftToTheCamera) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float fov, zNear, zFar;
        float expectFov, expectNear, expectFar;
        std::vector<std::string> reports;
    };
    // After the description come the field of view, near and far as set, then the three as
    // expected on the camera. A bad pair of planes puts both back to -1, even if one alone would
    // do. A NaN compares false with every number, so a bare near >= far check would let it pass;
    // the case asks for it to be caught. A far plane of -1 is unset, so a near plane of 100 is
    // kept.
    const Case cases[] = {
        {"near beyond far",
         45,
         100,
         10,
         45,
         -1,
         -1,
         {"warning: The camera builder \"eye\" has its near plane (100) at or beyond its far plane (10); the "
          "camera chooses its planes."}},
        {"near at far",
         45,
         10,
         10,
         45,
         -1,
         -1,
         {"warning: The camera builder \"eye\" has its near plane (10) at or beyond its far plane (10); the "
          "camera chooses its planes."}},
        {"a far plane that is not a number",
         45,
         1,
         kNaN,
         45,
         -1,
         -1,
         {"warning: The camera builder \"eye\" has its near plane (1) at or beyond its far plane (nan); the "
          "camera chooses its planes."}},
        {"only a near plane", 45, 100, -1, 45, 100, -1, {}},
        {"no field of view",
         0,
         1,
         10,
         45,
         1,
         10,
         {"warning: The camera builder \"eye\" has a field of view of 0 degrees, outside 0 to 180; it uses "
          "45."}},
        {"a field of view of a half turn",
         180,
         1,
         10,
         45,
         1,
         10,
         {"warning: The camera builder \"eye\" has a field of view of 180 degrees, outside 0 to 180; it uses "
          "45."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The capture gathers reports across builders; without clearing it, a case would also see
        // those of the cases before it.
        _capture.clear();
        auto b = make<zuImpCameraBuilder>("eye");
        b->setFov(c.fov);
        b->setZNear(c.zNear);
        b->setZFar(c.zFar);
        b->validate();
        EXPECT_EQ(b->getCamera()->getHorizontalFieldOfView(), c.expectFov);
        EXPECT_EQ(b->getCamera()->getZNear(), c.expectNear);
        EXPECT_EQ(b->getCamera()->getZFar(), c.expectFar);
        EXPECT_EQ(reports(), c.reports);
    }

    // An orthographic camera does not use its field of view.
    _capture.clear();
    auto flat = make<zuImpCameraBuilder>("flat");
    flat->setIsPerspectiveView(false);
    flat->setFov(0);
    flat->validate();
    EXPECT_TRUE(reports().empty());

    // Animations through no field of view, or of another kind of value.
    auto zoom = make<zuImpCameraBuilder>("zoom");
    // The animation starts at a good 40 degrees and ends on 0, which the open range from 0 to 180
    // leaves out, so one bad key is enough for the warning.
    zoom->setFovDatapump(fovAnimation(40, 0));
    zoom->validate();
    EXPECT_TRUE(pumpInfo("zoom")) << "the pump stays; the camera shows 45 degrees where it is 0";
    auto wrong = make<zuImpCameraBuilder>("wrong");
    wrong->setFovDatapump(zuCreate<zuDataPumpVec3fLinearInterface>());
    wrong->validate();
    EXPECT_FALSE(pumpInfo("wrong"));
    // The capture was last cleared before "flat", so the list holds the two warnings in the order
    // of validation and nothing else.
    EXPECT_EQ(reports(),
              (std::vector<std::string>{
                  "warning: The camera builder \"zoom\" animates its field of view through 0 degrees, "
                  "outside 0 to 180; the camera shows 45 degrees there.",
                  "warning: The camera builder \"wrong\" ignores its field-of-view animation: it does "
                  "not give a float."}));
}

} // namespace
