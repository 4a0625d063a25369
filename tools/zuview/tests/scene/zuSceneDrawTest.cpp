// The scene renderer in the viewer, offscreen: every scene and instance drawn where it belongs, and
// each drawing setting changing the pixels it must.
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/core/zuStatistic.h"
#include "foundation/sg/zuCamera.h"
#include "foundation/sg/zuLod.h"
#include "foundation/sg/zuSwitch.h"
#include "foundation/sg/zuTransformSequence.h"
#include "tools/zuview/tests/scene/fixtures/zuSceneTest.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zuSceneTest;

namespace {

class SceneDraw : public zuSceneViewTest {};

TEST_F(SceneDraw, EverySceneIsDrawnAndTheInstancesOfAFileStandSideBySide) {
    open();
    // Three instances of a 2-unit tile (one name, one after the other) and another scene.
    for (int i = 0; i < 3; ++i) addScene(quad(-1, -1, 1, 1, kRed), "tile");
    addScene(quad(-4.5f, 3, -3, 4.5f, kGreen), "sign");
    lookFromFront();
    frame();
    EXPECT_EQ(manager()->getSceneCount(), 4);
    // The tiles a quarter of their width apart: at 0, 2.5 and 5.
    EXPECT_EQ(at(0, 0), red);
    EXPECT_EQ(at(2.5f, 0), red);
    EXPECT_EQ(at(1.25f, 0), background);
    EXPECT_EQ(at(4.2f, 0), red);
    EXPECT_EQ(at(-3.7f, 3.7f), green);
    EXPECT_EQ(at(-3.7f, 0), background);
    EXPECT_EQ(renderer()->getStatistic(ZU_SCENE_STATISTIC_TRIANGLES), 8);
    expectMatchesReference(fixtures(), "scenesSideBySide.png");
}

TEST_F(SceneDraw, TheStatisticsOfTheFrameArePublished) {
    open();
    addScene(group({quad(-1, -1, 1, 1, kRed), transform(translation(40, 0), quad(-1, -1, 1, 1, kRed))}));
    lookFromFront();
    frame();
    int64_t triangles = -1, culled = -1;
    ASSERT_TRUE(
        zuGetStatisticContext()->getValue(kSceneStatisticGroup, ZU_SCENE_STATISTIC_TRIANGLES, triangles));
    ASSERT_TRUE(
        zuGetStatisticContext()->getValue(kSceneStatisticGroup, ZU_SCENE_STATISTIC_NODES_CULLED, culled));
    EXPECT_EQ(triangles, 2); // the far one is culled
    EXPECT_EQ(culled, 1);
    EXPECT_EQ(zuGetStatisticContext()->getStatisticName(kSceneStatisticGroup, ZU_SCENE_STATISTIC_TRIANGLES),
              "ZU_SCENE_STATISTIC_TRIANGLES");
}

} // namespace
