// The scene renderer in the viewer, offscreen: every scene and instance drawn where it belongs, and
// each drawing setting changing the pixels it must.
#include "foundation/attrs/zuBlendFunctionAttr.h"
#include "foundation/attrs/zuTextureAttr.h"
#include "foundation/attrs/zuTextureStateAttr.h"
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

TEST_F(SceneDraw, TransparentGeometryIsSortedBackToFrontWhenAsked) {
    // Half-transparent quads, the near red one first in the scene, the far blue one behind it.
    auto blended = [](zuNode* child) {
        zuSmartPointer<zuBlendStateAttr> on = zuCreate<zuBlendStateAttr>();
        on->setEnable(true);
        return attrSet({on, zuCreate<zuBlendFunctionAttr>()}, child);
    };
    struct Case {
        bool sort;
        uint32_t overlap; // where the red quad covers the blue one
    } cases[] = {
        {false, 0x191999}, // the blue one fails the depth test behind the red one: red over grey
        {true, 0x4C0C8C},  // blue over grey, then red over that
    };
    open();
    addScene(group({blended(quad(-2, -1, 1, 1, zuVec4f(1, 0, 0, 0.5f), 0)),
                    blended(quad(-1, -1, 2, 1, zuVec4f(0, 0, 1, 0.5f), -1))}));
    lookFromFront();
    for (const Case& c : cases) {
        renderer()->getSettings().sortTransparent = c.sort;
        frame();
        EXPECT_TRUE(near(at(0, 0) & 0xFFFFFF, c.overlap, 3)) << c.sort << " " << std::hex << at(0, 0);
    }
}

// A quad showing a 2 x 2 texture (red, green / blue, white) through its texture coordinates, the
// texture and its image made anew for every call, as every reading of a file makes them.
zuSmartPointer<zuNode> texturedQuad(zuSmartPointer<zuTextureAttr>& texture) {
    const unsigned char texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    zuSmartPointer<zuImage> image = zuCreate<zuImage>(zuGetMemoryPool("ImageObject"));
    image->loadFromMemory(zuImage::FORMAT_RGBA8, 2, 2, texels);
    texture = zuCreate<zuTextureAttr>();
    texture->setImage(image);
    texture->setMinFilter(ZU_GFX_TEXTURE_FILTER_NEAREST);
    texture->setMagFilter(ZU_GFX_TEXTURE_FILTER_NEAREST);
    zuSmartPointer<zuTextureBindAttr> bind = zuCreate<zuTextureBindAttr>();
    bind->setTexture(texture);
    zuSmartPointer<zuTextureStateAttr> on = zuCreate<zuTextureStateAttr>();
    on->setEnable(true);
    zuSmartPointer<zuVertexArray2> va = zuCreate<zuVertexArray2>(zuGetMemoryPool("Geometry"));
    zuVertexFormat format(zuVertexFormat::kPositions);
    format.setTextureCoordSetCount(1);
    zuVertexArray2Helper::configure(va, format, 4);
    zuVertexArray2Helper h(va);
    const zuVec3f p[] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const zuVec2f uv[] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (uint32_t i = 0; i < 4; ++i) {
        h.setPosition(i, p[i]);
        h.setTextureCoord(0, i, uv[i]);
    }
    zuSmartPointer<zuGeometryAttr2> attr = zuCreate<zuGeometryAttr2>();
    attr->setVertexArray(va);
    attr->setPrimitives(ZU_PRIMITIVE_TRIANGLE_FAN, 2);
    zuSmartPointer<zuGeometry> g = zuCreate<zuGeometry>();
    g->appendAttr(attr);
    g->setAutoBound(true);
    g->updateBound();
    return attrSet({bind, on}, g);
}

TEST_F(SceneDraw, EqualTexturesAreSharedAtLoadTimeWhenAsked) {
    for (bool share : {true, false}) {
        SCOPED_TRACE(share ? "sharing" : "not sharing");
        open(share ? "" : "optimizeTextures = off\n");
        zuSmartPointer<zuTextureAttr> first, second;
        addScene(texturedQuad(first), "tile");
        addScene(texturedQuad(second), "tile");
        lookFromFront();
        frame();
        EXPECT_EQ(first->getImage() == second->getImage(), share);
        EXPECT_EQ(manager()->getSharedImageCount(), share ? 1 : 0);
        // Both instances still show the texture: red top left, white bottom right.
        for (float x : {0.0f, 2.5f}) {
            EXPECT_EQ(at(x - 0.5f, 0.5f), red) << x;
            EXPECT_EQ(at(x + 0.5f, -0.5f), white) << x;
        }
        TearDown();
    }
}

} // namespace
