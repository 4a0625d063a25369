// The viewer's drawing settings, each checked on the pixels it must change: the clear colour, the
// field of view, the planes, the up vector, the scene camera, back-face culling and the alpha test
// (their modes and forced forms against what the scene says), the window's size and multisampling.
#include "foundation/attrs/zuAlphaTestAttr.h"
#include "foundation/attrs/zuLightAttr.h"
#include "foundation/attrs/zuMaterialAttr.h"
#include "foundation/attrs/zuRenderStateAttr.h"
#include "foundation/sg/zuCamera.h"
#include "foundation/sg/zuLightSet.h"
#include "tools/zuview/tests/scene/fixtures/zuSceneTest.h"

#include <gtest/gtest.h>

using namespace zuSceneTest;

namespace {

class SceneSettings : public zuSceneViewTest {
protected:
    // Red pixels along the row through the middle of the frame.
    int redAcrossTheMiddle() {
        zuSmartPointer<zuImage> image = readBack();
        int n = 0;
        for (int x = 0; x < image->getWidth(); ++x)
            n += (image->getPixelRGBA(x, image->getHeight() / 2) & 0xFFFFFF) == 0x0000FF;
        return n;
    }
    static uint32_t rgbOf(uint32_t pixel) { return pixel & 0xFFFFFF; }
};

TEST_F(SceneSettings, TheClearColourFillsWhatNothingCovers) {
    open("clearColor = <0, 0, 1, 1>\n");
    addScene(quad(-1, -1, 1, 1, kRed));
    lookFromFront();
    frame();
    EXPECT_EQ(at(3, 3), blue);
    EXPECT_EQ(at(0, 0), red);
}

TEST_F(SceneSettings, TheHorizontalFieldOfViewSpansTheWindowsWidth) {
    // A 2-unit quad 5 units away covers 64 / (5 tan(fov / 2)) pixels of the 64.
    struct Case {
        float fov;
        int pixels;
    } cases[] = {{90, 13}, {45, 31}, {20, 64}};
    open();
    addScene(quad(-1, -1, 1, 1, kRed));
    lookFromFront();
    for (const Case& c : cases) {
        renderer()->getSettings().horizontalFieldOfView = c.fov;
        frame();
        EXPECT_NEAR(redAcrossTheMiddle(), c.pixels, 1) << c.fov;
    }
}

TEST_F(SceneSettings, NearAndFarPlanesAreFoundOrTakenFromTheSettings) {
    struct Case {
        bool autoPlanes;
        float nearPlane, farPlane;
        bool visible;
    } cases[] = {
        {false, 0.1f, 3, false}, // the quad lies 5 away: beyond the far plane
        {false, 0.1f, 10, true}, //
        {false, 6, 100, false},  // in front of the near plane
        {true, 6, 3, true},      // automatic planes ignore the defaults
    };
    open();
    addScene(quad(-1, -1, 1, 1, kRed));
    lookFromFront();
    for (const Case& c : cases) {
        renderer()->getSettings().autoPlanes = c.autoPlanes;
        renderer()->getSettings().defaultNearPlane = c.nearPlane;
        renderer()->getSettings().defaultFarPlane = c.farPlane;
        frame();
        EXPECT_EQ(at(0, 0), c.visible ? red : background)
            << c.autoPlanes << " " << c.nearPlane << " " << c.farPlane;
        if (c.autoPlanes) {
            EXPECT_LT(renderer()->getNearPlane(), 5.0f);
            EXPECT_GT(renderer()->getFarPlane(), 5.0f);
            EXPECT_GT(renderer()->getNearPlane(), 0.0f);
        }
    }
}

// A sign standing in the x-z plane, facing -y: red above z = 0, green below.
zuSmartPointer<zuNode> standingSign() {
    zuVec3f n(0, -1, 0);
    return makeGeometry({{{-1, 0, -1}, kGreen},
                         {{1, 0, -1}, kGreen},
                         {{1, 0, 0}, kGreen},
                         {{-1, 0, 0}, kGreen},
                         {{-1, 0, 0}, kRed},
                         {{1, 0, 0}, kRed},
                         {{1, 0, 1}, kRed},
                         {{-1, 0, 1}, kRed}},
                        {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}, ZU_PRIMITIVE_TRIANGLES, 4);
}

TEST_F(SceneSettings, TheUpVectorIsTheScenesUntilTheSettingGivesOne) {
    struct Case {
        const char* setting;
        zuVec3f up;
    } cases[] = {{"", zuVec3f(0, 0, 1)}, {"upVector = <0, 1, 0>\n", zuVec3f(0, 1, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        open(c.setting);
        addScene(standingSign(), "sign", zuVec3f(0, 0, 1));
        frame(); // the view is reset to the world
        EXPECT_TRUE(navigator()->getUp().almostEqual(c.up, 1e-6f));
        // Seen with z up, the red half stands above the green one; with y up the sign lies on the
        // ground seen from a little above, its red half the nearer, below the green one.
        bool zUp = c.up.z == 1;
        EXPECT_EQ(rgbOf(pixel(32, 28)), rgbOf(zUp ? red : green));
        EXPECT_EQ(rgbOf(pixel(32, 36)), rgbOf(zUp ? green : red));
        TearDown();
    }
}

// A camera 2 units right of the standard camera's place, looking down -z across 90 degrees.
zuSmartPointer<zuNode> withCamera(zuNode* scene, float zNear = 1, float zFar = 100) {
    zuSmartPointer<zuCamera> camera = zuCreate<zuCamera>(zuGetMemoryPool("Node"));
    camera->setHorizontalFieldOfView(90);
    camera->setZNear(zNear);
    camera->setZFar(zFar);
    return group({scene, transform(translation(2, 0, 5), camera)});
}

TEST_F(SceneSettings, TheFirstSceneCameraIsLookedThroughUntilTheUserMoves) {
    struct Case {
        bool autoSelect;
        float zNear, zFar;
    } cases[] = {{true, 1, 100}, {true, 3, 3}, {false, 1, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.autoSelect << " " << c.zNear << ".." << c.zFar);
        open(c.autoSelect ? "" : "autoSelectCamera = off\n");
        addScene(withCamera(quad(-1, -1, 1, 1, kRed), c.zNear, c.zFar));
        frame();
        EXPECT_EQ(renderer()->isLookingThroughSceneCamera(), c.autoSelect);
        if (c.autoSelect) {
            // The quad shows 2 units left of the middle (a camera whose planes coincide still
            // sees, with planes of its own).
            EXPECT_EQ(at(-2, 0), red);
            EXPECT_EQ(at(0.5f, 0), background);
            navigator()->orbit(0.1f, 0);
            frame();
            EXPECT_FALSE(renderer()->isLookingThroughSceneCamera());
        }
        TearDown();
    }
}

// Back-facing quads: one the scene says nothing about, one under a disabled cull-face state and
// one under an enabled one, at x = -3, 0 and 3.
zuSmartPointer<zuNode> backFaces() {
    zuSmartPointer<zuCullFaceAttr> off = zuCreate<zuCullFaceAttr>(), on = zuCreate<zuCullFaceAttr>();
    on->setEnable(true);
    return group({quad(-4, -1, -2, 1, kRed, 0, true), attrSet({off}, quad(-1, -1, 1, 1, kRed, 0, true)),
                  attrSet({on}, quad(2, -1, 4, 1, kRed, 0, true))});
}

TEST_F(SceneSettings, BackFaceCullingIsTheDefaultStateAndItsForcedFormWinsOverTheScene) {
    struct Case {
        bool mode, forced;
        bool unsaid, sceneOff, sceneOn; // visible
    } cases[] = {
        {false, false, true, true, false},
        {true, false, false, true, false},
        {true, true, false, false, false},
        {false, true, true, true, true},
    };
    open();
    addScene(backFaces());
    lookFromFront();
    for (const Case& c : cases) {
        renderer()->getSettings().backFaceCullingMode = c.mode;
        renderer()->getSettings().forceBackFaceCulling = c.forced;
        frame();
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", forced " << c.forced);
        EXPECT_EQ(at(-3, 0), c.unsaid ? red : background);
        EXPECT_EQ(at(0, 0), c.sceneOff ? red : background);
        EXPECT_EQ(at(3, 0), c.sceneOn ? red : background);
    }
    // A front face stays whatever culling does.
    TearDown();
    open("forceBackFaceCulling = on\nbackFaceCullingMode = on\n");
    addScene(quad(-1, -1, 1, 1, kRed));
    lookFromFront();
    frame();
    EXPECT_EQ(at(0, 0), red);
}

// Quads whose vertex alpha is 0.05 (x = -3), 0.5 (x = 0), and 0.05 under a disabled alpha test
// (x = 3).
zuSmartPointer<zuNode> translucentQuads() {
    zuSmartPointer<zuAlphaTestAttr> off = zuCreate<zuAlphaTestAttr>();
    return group({quad(-4, -1, -2, 1, zuVec4f(1, 0, 0, 0.05f)), quad(-1, -1, 1, 1, zuVec4f(1, 0, 0, 0.5f)),
                  attrSet({off}, quad(2, -1, 4, 1, zuVec4f(1, 0, 0, 0.05f)))});
}

TEST_F(SceneSettings, TheAlphaTestDropsFragmentsAtOrBelowTheReference) {
    struct Case {
        bool test, forced;
        float reference;
        bool faint, half, sceneOff; // visible
    } cases[] = {
        {false, false, 0.1f, true, true, true},  {true, false, 0.1f, false, true, true},
        {true, false, 0.6f, false, false, true}, {true, false, 0.01f, true, true, true},
        {true, true, 0.1f, false, true, false},  {false, true, 0.1f, true, true, true},
    };
    open();
    addScene(translucentQuads());
    lookFromFront();
    for (const Case& c : cases) {
        renderer()->getSettings().alphaTest = c.test;
        renderer()->getSettings().forceAlphaTest = c.forced;
        renderer()->getSettings().alphaTestReference = c.reference;
        frame();
        SCOPED_TRACE(testing::Message()
                     << "test " << c.test << ", forced " << c.forced << ", reference " << c.reference);
        EXPECT_EQ(rgbOf(at(-3, 0)), rgbOf(c.faint ? red : background));
        EXPECT_EQ(rgbOf(at(0, 0)), rgbOf(c.half ? red : background));
        EXPECT_EQ(rgbOf(at(3, 0)), rgbOf(c.sceneOff ? red : background));
    }
}

// Quads of 2 x 2 at x = -3 (the scene says nothing), 0 (under a filled polygon mode) and 3 (under
// lines).
zuSmartPointer<zuNode> polygonModes() {
    zuSmartPointer<zuPolygonModeAttr> fill = zuCreate<zuPolygonModeAttr>(),
                                      line = zuCreate<zuPolygonModeAttr>();
    line->setMode(zuPolygonModeAttr::kLine);
    return group({quad(-4, -1, -2, 1, kRed), attrSet({fill}, quad(-1, -1, 1, 1, kRed)),
                  attrSet({line}, quad(2, -1, 4, 1, kRed))});
}

TEST_F(SceneSettings, WireframeIsTheDefaultPolygonModeAndItsForcedFormWinsOverTheScene) {
    struct Case {
        bool mode, forced;
        bool unsaid, sceneFill, sceneLine; // filled
    } cases[] = {
        {false, false, true, true, false},
        {true, false, false, true, false},
        {true, true, false, false, false},
        {false, true, true, true, true},
    };
    open();
    addScene(polygonModes());
    lookFromFront();
    for (const Case& c : cases) {
        renderer()->getSettings().wireframeMode = c.mode;
        renderer()->getSettings().forceWireframe = c.forced;
        frame();
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", forced " << c.forced);
        // Inside each quad, away from its edges and its diagonal; and on its left edge, which
        // shows either way.
        EXPECT_EQ(at(-2.5f, -0.5f), c.unsaid ? red : background);
        EXPECT_EQ(at(0.5f, -0.5f), c.sceneFill ? red : background);
        EXPECT_EQ(at(3.5f, -0.5f), c.sceneLine ? red : background);
        EXPECT_EQ(at(-3.95f, 0.3f), red);
    }
    renderer()->getSettings().wireframeMode = true;
    renderer()->getSettings().forceWireframe = false;
    frame();
    expectMatchesReference(fixtures(), "wireframe.png");
}

// A quad facing +z, drawn lit with a material of those diffuse, specular and ambient colours (no
// ambient reflectance by default), under a light set whose green light shines down -z when `light`.
zuSmartPointer<zuNode> litQuad(bool light, zuVec4f diffuse = zuVec4f(1, 1, 1, 1),
                               zuVec4f specular = zuVec4f(0, 0, 0, 1),
                               zuVec4f ambient = zuVec4f(0, 0, 0, 1)) {
    zuSmartPointer<zuLightingStateAttr> lit = zuCreate<zuLightingStateAttr>();
    lit->setEnable(true);
    zuSmartPointer<zuMaterialAttr> material = zuCreate<zuMaterialAttr>();
    material->setDiffuse(diffuse);
    material->setAmbient(ambient);
    material->setSpecular(specular);
    material->setShininess(10);
    zuSmartPointer<zuNode> q = attrSet({lit, material}, quad(-1, -1, 1, 1, kRed, 0, false, true));
    if (!light) return q;
    zuSmartPointer<zuLightAttr> green = zuCreate<zuLightAttr>();
    green->setType(zuLightAttr::kDirectional);
    green->setDirection(zuVec3f(0, 0, -1));
    green->setDiffuse(zuVec4f(0, 1, 0, 1));
    zuSmartPointer<zuLightSet> set = zuCreate<zuLightSet>();
    set->appendLightAttr(green);
    set->appendChild(q);
    set->setAutoBound(true);
    set->updateBound();
    return set;
}

TEST_F(SceneSettings, SceneLightsAndTheHeadLightLightAsTheirSettingsSay) {
    struct Case {
        const char* what;
        bool sceneLight;
        const char* settings;
        uint32_t colour;
        bool reflectsAmbient = false;
    } cases[] = {
        {"nothing lights an unlit scene by default", false, "", 0x000000},
        {"the head light when asked", false, "useHeadLight = on\n", 0xFFFFFF},
        {"in its own colour", false, "useHeadLight = on\nheadLightDiffuse = <1, 0, 0, 1>\n", 0x0000FF},
        // The ambient light and GL's own 0.2 of ambient light, all reflected.
        {"with its ambient colour", false,
         "useHeadLight = on\nheadLightDiffuse = <0, 0, 0, 1>\nheadLightAmbient = <0, 0, 1, 1>\n", 0xFF3333,
         true},
        {"the automatic head light of a scene without lights", false, "autoHeadLight = on\n", 0xFFFFFF},
        {"the scene's lights by default", true, "", 0x00FF00},
        {"no automatic head light beside them", true, "autoHeadLight = on\n", 0x00FF00},
        {"the scene's lights turned off", true, "autoSceneLights = off\nuseSceneLights = off\n", 0x000000},
        {"the head light in their place", true, "autoSceneLights = off\nuseHeadLight = on\n", 0xFFFFFF},
        {"both", true, "useHeadLight = on\nheadLightDiffuse = <1, 0, 0, 1>\n", 0x00FFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.settings);
        addScene(litQuad(c.sceneLight, zuVec4f(1, 1, 1, 1), zuVec4f(0, 0, 0, 1),
                         c.reflectsAmbient ? zuVec4f(1, 1, 1, 1) : zuVec4f(0, 0, 0, 1)));
        lookFromFront();
        frame();
        EXPECT_TRUE(near(rgbOf(at(0, 0)), c.colour, 2)) << std::hex << at(0, 0);
        EXPECT_EQ(at(3, 3), background);
        TearDown();
    }
}

TEST_F(SceneSettings, TheHeadLightsSpecularColourShowsWhenAsked) {
    // Facing the eye, the quad reflects all of the head light's specular colour.
    for (bool specular : {false, true}) {
        SCOPED_TRACE(specular);
        open(std::string("useHeadLight = on\nheadLightSpecular = <0, 0, 1, 1>\nuseHeadLightSpecular = ") +
             (specular ? "on\n" : "off\n"));
        addScene(litQuad(false, zuVec4f(0.5f, 0.5f, 0, 1), zuVec4f(1, 1, 1, 1)));
        lookFromFront();
        frame();
        EXPECT_TRUE(near(rgbOf(at(0, 0)), specular ? 0xFF8080 : 0x008080, 2)) << std::hex << at(0, 0);
        TearDown();
    }
}

TEST_F(SceneSettings, TheWindowTakesItsSizeAndTheProjectionItsShape) {
    open("width = 96\nheight = 48\n");
    ASSERT_EQ(_context->getWidth(), 96);
    ASSERT_EQ(_context->getHeight(), 48);
    addScene(quad(-1, -1, 1, 1, kRed));
    lookFromFront();
    frame();
    // A square stays square on the wide window: as many red pixels across as down.
    zuSmartPointer<zuImage> image = readBack();
    int across = 0, down = 0;
    for (int x = 0; x < 96; ++x) across += rgbOf(image->getPixelRGBA(x, 24)) == rgbOf(red);
    for (int y = 0; y < 48; ++y) down += rgbOf(image->getPixelRGBA(48, y)) == rgbOf(red);
    EXPECT_NEAR(across, 19, 1);
    EXPECT_NEAR(down, across, 1);
}

TEST_F(SceneSettings, TheVisualContextIsSetUpWithTheWindowSettings) {
    open("fullScreen = on\nswapInterval = 2\nmultiSampleType = 4\n");
    const zuVisualContextParameters& p = _context->getParameters();
    EXPECT_TRUE(p.fullScreen);
    EXPECT_EQ(p.swapInterval, 2);
    EXPECT_EQ(p.multiSampleType, 4);
    EXPECT_EQ(_context->getSurfaceRequest().samples, 4);
}

TEST_F(SceneSettings, MultisamplingSoftensTheEdges) {
    // A triangle's slanted edge: without samples every pixel is red or background; with four
    // samples per pixel, those the edge crosses are mixed.
    auto mixedPixels = [this] {
        zuSmartPointer<zuImage> image = readBack();
        int mixed = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                uint32_t p = rgbOf(image->getPixelRGBA(x, y));
                mixed += p != rgbOf(red) && p != rgbOf(background);
            }
        return mixed;
    };
    for (int samples : {0, 4}) {
        SCOPED_TRACE(samples);
        open("multiSampleType = " + std::to_string(samples) + "\n");
        addScene(makeGeometry({{{-3, -3, 0}, kRed}, {{3, -2, 0}, kRed}, {{-1, 3, 0}, kRed}}, {},
                              ZU_PRIMITIVE_TRIANGLES, 1));
        lookFromFront();
        frame();
        if (samples)
            EXPECT_GT(mixedPixels(), 20);
        else
            EXPECT_EQ(mixedPixels(), 0);
        TearDown();
    }
}

} // namespace
