// World time in the viewer: transform sequences, time switches and data pumps follow it, looping
// over the scenes' animation range; levels of detail follow the eye's distance.
#include "foundation/sg/zuCamera.h"
#include "foundation/sg/zuLod.h"
#include "foundation/sg/zuSwitch.h"
#include "foundation/sg/zuTransformSequence.h"
#include "toolchest/datapump/zuDataPumpFloatLinearInterface.h"
#include "toolchest/datapump/zuDataPumpInfo.h"
#include "toolchest/tests/fixtures/zuDataPumpFixtures.h"
#include "tools/zuview/tests/scene/fixtures/zuSceneTest.h"

#include <gtest/gtest.h>

using namespace zuSceneTest;

namespace {

// World times passed to frame() and getAnimationTime() count microseconds, while scene ranges and
// key times count nanoseconds, so one tick is 1000 scene units. Mixing the two constants shifts a
// time a thousandfold.
constexpr int64_t kSecond = 1000000;      // core timer ticks
constexpr int64_t kSecondNs = 1000000000; // scene time

class SceneTime : public zuSceneViewTest {};

TEST(SceneAnimationTime, WorldTimeLoopsOverTheScenesRange) {
    zuSceneTestRegister();
    zuSmartPointer<zuSceneManager> manager = zuCreate<zuSceneManager>();
    // Without a range, scene time is world time.
    EXPECT_EQ(manager->getAnimationTime(3 * kSecond), 3 * kSecondNs);
    // Two scenes, 1 s to 2 s and 1.5 s to 3 s: together 1 s to 3 s.
    for (auto [start, end] :
         {std::pair<int64_t, int64_t>{kSecondNs, 2 * kSecondNs}, {kSecondNs * 3 / 2, 3 * kSecondNs}}) {
        // The manager's range is the union of its scenes' ranges: the earliest start, 1 s from the
        // first, and the latest end, 3 s from the second.
        zuSmartPointer<zuSceneInfo> scene = zuCreate<zuSceneInfo>();
        scene->setStartTime(start);
        scene->setEndTime(end);
        manager->addScene(scene);
    }
    EXPECT_EQ(manager->getStartTime(), kSecondNs);
    EXPECT_EQ(manager->getEndTime(), 3 * kSecondNs);
    // The expected value is the range's start plus the world time modulo its 2 s length. World 2.5
    // s leaves 0.5 s and gives 1.5 s; world -0.5 s wraps to 1.5 s and gives 2.5 s. INT64_MAX ticks
    // times 1000 does not fit in 64 bits, so the nanosecond value is held at INT64_MAX before the
    // modulo.
    struct Case {
        int64_t world, scene;
    } cases[] = {
        {0, kSecondNs},
        {kSecond / 2, kSecondNs * 3 / 2},
        {2 * kSecond, kSecondNs},             // the range's length on: back to its start
        {5 * kSecond / 2, kSecondNs * 3 / 2}, //
        {-kSecond / 2, kSecondNs * 5 / 2},    // a world time running backwards loops backwards
        {INT64_MAX, kSecondNs + (INT64_MAX % (2 * kSecondNs))}, // saturated, never overflowed
    };
    for (const Case& c : cases) EXPECT_EQ(manager->getAnimationTime(c.world), c.scene) << c.world;
}

TEST_F(SceneTime, ATimeSwitchShowsTheChildOfTheWorldTime) {
    open();
    zuSmartPointer<zuTimeSwitch> signal = zuCreate<zuTimeSwitch>();
    signal->appendChild(quad(-1, -1, 1, 1, kRed), 0.0);
    signal->appendChild(quad(-1, -1, 1, 1, kGreen), 1.0);
    zuSmartPointer<zuSceneInfo> scene = addScene(signal);
    // The 2 s end is what makes the last case loop: world 2.5 s becomes scene time 0.5 s, before
    // the green child's 1.0, so red returns.
    scene->setEndTime(2 * kSecondNs);
    lookFromFront();
    struct Case {
        int64_t world;
        uint32_t colour;
    } cases[] = {{kSecond / 2, red}, {3 * kSecond / 2, green}, {5 * kSecond / 2, red}};
    for (const Case& c : cases) {
        frame(c.world);
        EXPECT_EQ(at(0, 0), c.colour) << c.world;
    }
    // The loop ended on a red frame, so the green one is drawn again before the comparison.
    frame(3 * kSecond / 2);
    expectMatchesReference(fixtures(), "timeSwitchAt1.5s.png");
}

TEST_F(SceneTime, AnAnimatedTransformMovesWithTheWorldTime) {
    open();
    zuSmartPointer<zuTransformSequence> sequence = zuCreate<zuTransformSequence>();
    sequence->setComponentMask(zuTransformSequence::kTranslation);
    sequence->setKeyCount(2);
    sequence->setKeyTime(0, 0);
    sequence->setKeyTranslation(0, zuVec3f(-3, 0, 0));
    // Six units in 2 s is 3 units per second: x = -3 + 3t, which puts the quad at -1.5 after 0.5
    // s. The cases stay below this last key, so clamping plays no part in them.
    sequence->setKeyTime(1, 2 * kSecondNs);
    sequence->setKeyTranslation(1, zuVec3f(3, 0, 0));
    sequence->setPlayMode(ZU_SG_PLAY_MODE_CLAMP);
    zuSmartPointer<zuTransform> moving = transform(zuMatrix44f(), quad(-0.5f, -0.5f, 0.5f, 0.5f, kRed));
    moving->setTransformSource(sequence);
    addScene(moving)->updateAnimationTime();
    lookFromFront();
    struct Case {
        int64_t world;
        float x; // where the quad is
    } cases[] = {{0, -3}, {kSecond / 2, -1.5f}, {kSecond, 0}, {kSecond * 3 / 2, 1.5f}};
    for (const Case& c : cases) {
        frame(c.world);
        SCOPED_TRACE(c.world);
        EXPECT_EQ(at(c.x, 0), red);
        // The quad reaches 0.5 to either side of its centre, so points 1 unit away must show
        // background; a stretched or smeared quad would fail here.
        EXPECT_EQ(at(c.x - 1, 0), background);
        EXPECT_EQ(at(c.x + 1, 0), background);
    }
    frame(kSecond / 2);
    expectMatchesReference(fixtures(), "animatedTransformAt0.5s.png");
}

TEST_F(SceneTime, DataPumpsDriveTheirFieldsWithTheWorldTime) {
    using namespace zuDataPumpFixtures;
    open();
    // The scene camera's field of view from 90 degrees at 0 s to 30 at 2 s.
    zuSmartPointer<zuCamera> camera = zuCreate<zuCamera>();
    // This equals the value of the first key, so the case at 0 s would pass even with an idle
    // pump; the later cases show that the field is driven.
    camera->setHorizontalFieldOfView(90);
    zuSmartPointer<zuDataPumpFloatLinearInterface> dpi = zuCreate<zuDataPumpFloatLinearInterface>();
    dpi->setDataPumpSource(makeFloatSource({0, 2 * kSecondNs}, {90, 30}, ZU_UTILS_PLAY_MODE_CLAMP));
    zuSmartPointer<zuDataPump> pump = zuCreate<zuDataPump>();
    // The field is found by its name as a string, so renaming it in the camera breaks this at run
    // time, not when compiling.
    ASSERT_TRUE(pump->setDestByFieldName(camera, "_horizontalFieldOfView"));
    pump->setDataPumpInterface(dpi);
    zuSmartPointer<zuDataPumpInfo> pumps = zuCreate<zuDataPumpInfo>();
    pumps->append(pump);
    zuSmartPointer<zuSceneInfo> scene =
        addScene(group({quad(-1, -1, 1, 1, kRed), transform(translation(0, 0, 5), camera)}));
    // The range runs past the last key at 2 s. Were it to end there, the case at 2 s would loop to
    // 0 s and see 90 degrees instead of 30. World 5 s loops to 1 s, halfway between the keys at 60
    // degrees, hence 22 pixels again.
    scene->setEndTime(4 * kSecondNs);
    core->appendInfo(pumps);
    // The quad spans 64 / (5 tan(fov / 2)) pixels.
    struct Case {
        int64_t world;
        int pixels;
    } cases[] = {{0, 13}, {kSecond, 22}, {2 * kSecond, 48}, {5 * kSecond, 22}};
    for (const Case& c : cases) {
        frame(c.world);
        // No eye is set by hand in this test, and the pixel counts hold only for the view from the
        // scene camera, 5 units from the quad.
        ASSERT_TRUE(renderer()->isLookingThroughSceneCamera());
        zuSmartPointer<zuImage> image = readBack();
        int n = 0;
        // Counts the red pixels of the middle row; the mask drops alpha, and red is the low byte.
        for (int x = 0; x < 64; ++x) n += (image->getPixelRGBA(x, 32) & 0xFFFFFF) == 0x0000FF;
        EXPECT_NEAR(n, c.pixels, 1) << c.world;
    }
}

TEST_F(SceneTime, LevelsOfDetailFollowTheEyesDistance) {
    open();
    zuSmartPointer<zuLod> lod = zuCreate<zuLod>();
    lod->appendChild(quad(-1, -1, 1, 1, kRed));
    lod->appendChild(quad(-1, -1, 1, 1, kGreen));
    // Ranges are squared distances, in the order of the children. At distance 20, 400 is past 100
    // but within 10000, so the second child shows; at 200, 40000 is past both.
    zuSmartPointer<zuFloatList> ranges = zuCreate<zuFloatList>();
    ranges->append(10 * 10);   // red nearer than 10
    ranges->append(100 * 100); // green nearer than 100, nothing beyond
    lod->setRangeList(ranges);
    addScene(lod);
    // Going back to 8 after 20 checks that the nearer level returns when the eye approaches again.
    struct Case {
        float distance;
        uint32_t colour;
    } cases[] = {{5, red}, {20, green}, {8, red}, {200, background}};
    for (const Case& c : cases) {
        lookFromFront(c.distance);
        frame();
        // The quad shrinks with distance, so the test looks at the image's centre, which it still
        // covers from 20 units away.
        EXPECT_EQ(pixel(32, 32), c.colour) << c.distance;
    }
}

} // namespace
