// A camera's projection and view: what a host draws through when it looks through a scene camera.
#include "foundation/sg/zuCamera.h"

#include "foundation/sg/zuGraphPath.h"
#include "foundation/sg/zuSg.h"
#include "foundation/sg/zuTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kDegrees = 3.14159265358979f / 180.0f;

// Each test starts with a new camera from the Node pool, so values set in one test do not reach
// the next.
class Cameras : public ::testing::Test {
protected:
    void SetUp() override {
        zuSg_arkRegister();
        camera = zuCreate<zuCamera>(zuGetMemoryPool("Node"));
    }
    zuSmartPointer<zuCamera> camera;
};

// Normalised device coordinates of an eye-space point.
zuVec3f project(const zuMatrix44f& m, zuVec3f eye) {
    // The point goes in with w = 1, and the division by the resulting w completes the projection.
    // The helper needs a point whose w does not come out as 0, so the tests keep away from the eye
    // itself under a perspective projection.
    zuVec4f c = m.transform(zuVec4f(eye, 1));
    return {c.x / c.w, c.y / c.w, c.z / c.w};
}

// The half width at distance 1 is tan(45 degrees) = 1, and dividing by the aspect of 2 gives a
// half height of 0.5. So the eye point (1, 0.5, -1) has to land exactly on the corner (1, 1). A
// field of view taken as vertical would put it elsewhere.
TEST_F(Cameras, TheFieldOfViewIsHorizontal) {
    camera->setHorizontalFieldOfView(90);
    camera->setZNear(1);
    camera->setZFar(100);
    zuMatrix44f m = camera->getProjectionMatrix(2.0f);
    // At distance 1 a 90-degree horizontal view spans x -1..1, and half that in y at aspect 2.
    zuVec3f corner = project(m, {1, 0.5f, -1});
    EXPECT_NEAR(corner.x, 1, 1e-5);
    EXPECT_NEAR(corner.y, 1, 1e-5);
    EXPECT_NEAR(project(m, {0, 0, -1}).z, -1, 1e-5) << "the near plane";
    EXPECT_NEAR(project(m, {0, 0, -100}).z, 1, 1e-4) << "the far plane";
}

// Each unusable value is replaced on its own while usable ones beside it stay. A missing far plane
// becomes 1000 times the near one, so near 2 gives 2000 and near 10 gives 10000. With near 1e36
// that product would be 1e39, above the largest float, and both planes fall back to 1 and 1000.
TEST_F(Cameras, UnusableValuesTakeTheDefaults) {
    struct Case {
        const char* what;
        float fov, zNear, zFar, aspect;
        float expectFov, expectNear, expectFar, expectAspect;
    };
    const Case cases[] = {
        {"planes left to the camera", 60, -1, -1, 1.5f, 60, 1, 1000, 1.5f},
        {"far plane left to the camera", 60, 2, -1, 1.5f, 60, 2, 2000, 1.5f},
        {"far before near", 60, 10, 5, 1.5f, 60, 10, 10000, 1.5f},
        {"near at the eye", 60, 0, 50, 1.5f, 60, 1, 50, 1.5f},
        {"no field of view", 0, 1, 50, 1.5f, 45, 1, 50, 1.5f},
        {"a half turn of view", 180, 1, 50, 1.5f, 45, 1, 50, 1.5f},
        {"values that are not numbers", kNaN, kNaN, kNaN, kNaN, 45, 1, 1000, 1},
        {"an empty viewport", 60, 1, 50, 0, 60, 1, 50, 1},
        {"a far plane beyond floats", 60, 1e36f, -1, 1, 60, 1, 1000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera->setHorizontalFieldOfView(c.fov);
        camera->setZNear(c.zNear);
        camera->setZFar(c.zFar);
        zuMatrix44f got = camera->getProjectionMatrix(c.aspect);
        zuMatrix44f expected;
        // Converts the horizontal angle to the vertical one the matrix is built from. The tangent
        // of the half angle is divided by the aspect, not the angle itself: 60 degrees at 1.5
        // gives atan(0.577 / 1.5) = 21 degrees, doubled to about 42.
        const float fovY = 2 * std::atan(std::tan(c.expectFov * kDegrees / 2) / c.expectAspect);
        ASSERT_TRUE(expected.makePerspectiveProjection(fovY, c.expectAspect, c.expectNear, c.expectFar));
        EXPECT_TRUE(got.almostEqual(expected, 1e-5f));
        zuMatrix44f inverse;
        // Comparing matrices is not enough for a host that maps screen points back into the scene,
        // so each result must also be invertible.
        EXPECT_TRUE(got.getInverse(inverse));
    }
}

TEST_F(Cameras, OrthographicPlanes) {
    camera->setProjectionMode(zuCamera::kOrthographic);
    camera->setZNear(-1); // in front of the eye and behind it are both fine here
    camera->setZFar(10);
    camera->setLeft(-4), camera->setRight(4), camera->setBottom(-1), camera->setTop(3);
    zuMatrix44f m = camera->getProjectionMatrix(1.0f);
    // The eye looks down -z, so a near plane of -1 lies at z = 1, behind the eye, and maps to -1.
    // The far plane of 10 lies at z = -10.
    EXPECT_TRUE(project(m, {4, 3, 1}).almostEqual({1, 1, -1}, 1e-6f));
    EXPECT_TRUE(project(m, {-4, -1, -10}).almostEqual({-1, -1, 1}, 1e-6f));

    // Planes that span nothing (an exporter's -1 for each) give 2 units of height at the viewport's
    // aspect.
    camera->setLeft(-1), camera->setRight(-1), camera->setBottom(-1), camera->setTop(-1);
    // A height of 2 at aspect 2 means a width of 4, which puts the upper right corner at (2, 1).
    m = camera->getProjectionMatrix(2.0f);
    zuVec3f corner = project(m, {2, 1, -5});
    EXPECT_NEAR(corner.x, 1, 1e-6);
    EXPECT_NEAR(corner.y, 1, 1e-6);
}

TEST_F(Cameras, TheViewIsTheInverseOfThePathToTheCamera) {
    zuSmartPointer<zuGroup> root = zuCreate<zuGroup>(zuGetMemoryPool("Node"));
    zuSmartPointer<zuTransform> place = zuCreate<zuTransform>(zuGetMemoryPool("Node"));
    zuMatrix44f m;
    m.makeRotationRadians(1.5707964f, zuVec3f(0, 1, 0)); // looking down -x
    m.setTranslation({0, 0, 10});
    place->setMatrix(m);
    root->appendChild(place);
    place->appendChild(camera);
    zuSmartPointer<zuGraphPath> path = zuCreate<zuGraphPath>();
    ASSERT_TRUE(path->configure(root, camera));

    zuMatrix44f view;
    ASSERT_TRUE(zuCamera::getViewMatrix(path, view));
    EXPECT_TRUE(view.transformPoint({0, 0, 10}).almostEqual({0, 0, 0}, 1e-5f)) << "the eye";
    // Three units along -x from the eye must come out three units down the camera's own -z.
    EXPECT_TRUE(view.transformPoint({-3, 0, 10}).almostEqual({0, 0, -3}, 1e-5f)) << "ahead of it";

    zuMatrix44f untouched = view;
    EXPECT_FALSE(zuCamera::getViewMatrix(nullptr, view));
    path->removeTop();
    EXPECT_FALSE(zuCamera::getViewMatrix(path, view)) << "a path that ends at no camera";
    // Puts the camera back at the end of the path, so that the next refusal can come only from the
    // matrix.
    path->append(camera);
    // A scale of 0 along x has no inverse, so no view can be made from it.
    m.makeScale({0, 1, 1});
    place->setMatrix(m);
    EXPECT_FALSE(zuCamera::getViewMatrix(path, view)) << "a flattened camera sees nothing";
    // All three refused calls were handed the same matrix, and none may have written to it.
    EXPECT_EQ(view, untouched);
}

} // namespace
