// Lights and planar shadows, offscreen. The camera is orthographic over -1..1 looking down -z on
// 64 x 64 pixels, so pixel (x, y) from the top left shows the world point ((x + 0.5) / 32 - 1,
// 1 - (y + 0.5) / 32). Lit surfaces use GL's default material (diffuse 0.8, ambient 0.2 under a
// scene ambient of 0.2), so a light of colour c falling straight on adds 0.8 c to 0.04.
#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/attrs/zuLightStateAttr.h"
#include "foundation/attrs/zuRenderStateAttr.h"
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/gfx/tests/fixtures/zuHeapWatch.h"
#include "foundation/gfx/tests/fixtures/zuOffscreenTest.h"
#include "foundation/sg/zuCamera.h"
#include "foundation/sg/zuDrawWalk.h"
#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuGraphPath.h"
#include "foundation/sg/zuLightSet.h"
#include "foundation/sg/zuLightStateSet.h"
#include "foundation/sg/zuPlanarShadowShader.h"
#include "foundation/sg/zuSg.h"
#include "foundation/sg/zuTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// A rectangle from (x0, y0) to (x1, y1) at depth z facing +z: lit (normals, no colours, lighting
// on) or unlit in colour c. Fixed-function lighting is reckoned at the vertices, so the rectangle
// is a grid of `cells` x `cells` squares for the light to be sampled finely across it.
zuSmartPointer<zuGeometry> rectangle(float x0, float y0, float x1, float y1, float z, bool lit,
                                     zuVec4f c = zuVec4f(1, 1, 1, 1), int cells = 24) {
    const uint32_t side = uint32_t(cells) + 1;
    zuSmartPointer<zuVertexArray2> va = zuCreate<zuVertexArray2>(zuGetMemoryPool("Geometry"));
    zuVertexArray2Helper::configure(
        va,
        zuVertexFormat(zuVertexFormat::kPositions |
                       (lit ? zuVertexFormat::kNormals : zuVertexFormat::kColors)),
        side * side);
    zuVertexArray2Helper h(va);
    for (uint32_t j = 0; j < side; ++j)
        for (uint32_t i = 0; i < side; ++i) {
            const uint32_t v = j * side + i;
            h.setPosition(v, zuVec3f(x0 + (x1 - x0) * float(i) / float(cells),
                                     y0 + (y1 - y0) * float(j) / float(cells), z));
            if (lit)
                h.setNormal(v, zuVec3f(0, 0, 1));
            else
                h.setColor(v, c);
        }
    std::vector<uint32_t> indices;
    for (uint32_t j = 0; j < side - 1; ++j)
        for (uint32_t i = 0; i < side - 1; ++i) {
            const uint32_t a = j * side + i, b = a + 1, d = a + side, e = d + 1;
            indices.insert(indices.end(), {a, b, e, a, e, d});
        }
    zuSmartPointer<zuIndexArray> ia = zuCreate<zuIndexArray>(zuGetMemoryPool("Geometry"));
    ia->setIndices(indices.data(), uint32_t(indices.size()));
    zuSmartPointer<zuGeometryAttr2> attr = zuCreate<zuGeometryAttr2>(zuGetMemoryPool("Geometry"));
    attr->setVertexArray(va);
    attr->setIndexArray(ia);
    attr->setPrimitives(ZU_PRIMITIVE_TRIANGLES, int(indices.size() / 3));
    zuSmartPointer<zuGeometry> g = zuCreate<zuGeometry>(zuGetMemoryPool("Geometry"));
    if (lit) {
        zuSmartPointer<zuLightingStateAttr> lighting =
            zuCreate<zuLightingStateAttr>(zuGetMemoryPool("Attribute"));
        lighting->setEnable(true);
        g->appendAttr(lighting);
    }
    g->appendAttr(attr);
    g->setAutoBound(true);
    g->updateBound();
    return g;
}

zuSmartPointer<zuLightAttr> makeLight(const char* name, int type, zuVec4f diffuse) {
    zuSmartPointer<zuLightAttr> l = zuCreate<zuLightAttr>(zuGetMemoryPool("Attribute"));
    l->setName(name);
    l->setType(type);
    l->setDiffuse(diffuse);
    l->setSpecular(zuVec4f(0, 0, 0, 1));
    return l;
}

template <class T> zuSmartPointer<T> node(const char* name, std::initializer_list<zuNode*> children = {}) {
    zuSmartPointer<T> n = zuCreate<T>(zuGetMemoryPool("Node"));
    n->setName(name);
    if constexpr (std::is_base_of_v<zuGroup, T>)
        for (zuNode* c : children) n->appendChild(c);
    return n;
}

zuSmartPointer<zuLightStateSet> switching(const char* name,
                                          std::initializer_list<std::pair<zuLightAttr*, bool>> lights,
                                          std::initializer_list<zuNode*> children) {
    zuSmartPointer<zuLightStateSet> set = node<zuLightStateSet>(name, children);
    for (auto [light, on] : lights) {
        zuSmartPointer<zuLightStateAttr> state = zuCreate<zuLightStateAttr>(zuGetMemoryPool("Attribute"));
        state->setLight(light);
        state->setEnable(on);
        set->appendLightStateAttr(state);
    }
    return set;
}

zuSmartPointer<zuTransform> placed(zuVec3f t, zuNode* child) {
    zuSmartPointer<zuTransform> x = node<zuTransform>("placement", {child});
    zuMatrix44f m;
    m.makeTranslation(t);
    x->setMatrix(m);
    return x;
}

class LightDraw : public zuOffscreenTest {
protected:
    void SetUp() override {
        open(&zuSg_arkRegister);
        zuMatrix44f projection;
        projection.makeOrthographicProjection(-1, 1, -1, 1, -10, 10);
        walk.setCamera(zuMatrix44f(), projection);
    }
    void drawFrame(zuNode* root) {
        _context->clear(zuVisualContext::COLOR_BUFFER | zuVisualContext::DEPTH_BUFFER |
                        zuVisualContext::STENCIL_BUFFER);
        ASSERT_TRUE(walk.draw(root, _context));
    }
    uint32_t at(float x, float y) {
        return pixel(int(std::floor((x + 1) * 32)), int(std::floor((1 - y) * 32)));
    }
    static int level(float v) { return int(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255)); }
    // Whether the pixel showing (x, y) has the colour r, g, b (0..1) within `levels`.
    ::testing::AssertionResult shows(float x, float y, float r, float g, float b, int levels = 6) {
        uint32_t p = at(x, y);
        const int want[3] = {level(r), level(g), level(b)};
        for (int c = 0; c < 3; ++c) {
            int got = int(p >> (8 * c) & 0xFF);
            if (std::abs(got - want[c]) > levels)
                return ::testing::AssertionFailure()
                       << "(" << x << ", " << y << ") is " << (p & 0xFF) << " " << (p >> 8 & 0xFF) << " "
                       << (p >> 16 & 0xFF) << ", not " << want[0] << " " << want[1] << " " << want[2];
        }
        return ::testing::AssertionSuccess();
    }
    static std::string fixtures() { return ZU_SG_TEST_FIXTURES; }

    zuReportCapture _capture;
    zuDrawWalk walk;
};

TEST_F(LightDraw, LightSetsAndLightStateSetsLightWhatTheySay) {
    // A green sun lights everything below its set; a red spot, placed by a set of its own that
    // draws nothing, is switched on over the left rectangle and off again over the right one.
    zuSmartPointer<zuLightAttr> sun = makeLight("sun", zuLightAttr::kDirectional, {0, 1, 0, 1});
    sun->setDirection({0, 0, -1});
    zuSmartPointer<zuLightAttr> spot = makeLight("spot", zuLightAttr::kSpot, {1, 0, 0, 1});
    spot->setPosition({0, 0, 1}); // 2 above the rectangles once placed
    spot->setDirection({0, 0, -1});
    spot->setCutoff(60);
    zuSmartPointer<zuLightSet> spotSet = node<zuLightSet>("spot set");
    spotSet->appendLightAttr(spot);
    zuSmartPointer<zuLightSet> sunSet = node<zuLightSet>(
        "sun set",
        {switching("spot on", {{spot, true}},
                   {rectangle(-0.9f, -0.9f, -0.1f, 0.9f, 0, true),
                    switching("spot off", {{spot, false}}, {rectangle(0.1f, -0.9f, 0.9f, 0.9f, 0, true)})})});
    sunSet->appendLightAttr(sun);
    zuSmartPointer<zuGroup> root = node<zuGroup>("root", {placed({0, 0, 1}, spotSet), sunSet});
    drawFrame(root);

    // The spot falls at 2 / sqrt(4 + x^2) on (x, 0).
    EXPECT_TRUE(shows(-0.5f, 0, 0.04f + 0.8f * 2 / std::sqrt(4.25f), 0.84f, 0.04f));
    EXPECT_TRUE(shows(0.5f, 0, 0.04f, 0.84f, 0.04f)) << "the spot is off here";
    EXPECT_TRUE(shows(0, 0, 0, 0, 0)) << "between the rectangles";
    expectMatchesReference(fixtures(), "lightsAndStates.png");
    EXPECT_TRUE(_capture.reports().empty()) << testing::PrintToString(_capture.reports());

    // Without the sun's set above them nothing lights the rectangles but the scene's ambient.
    zuSmartPointer<zuGroup> unlit = node<zuGroup>("unlit", {rectangle(-0.9f, -0.9f, 0.9f, 0.9f, 0, true)});
    drawFrame(unlit);
    EXPECT_TRUE(shows(0, 0, 0.04f, 0.04f, 0.04f));
}

TEST_F(LightDraw, ASpotLightsItsConeWhereItsSetStands) {
    // A narrow spot 2 above the plane: its cone covers 2 tan 15 = 0.54 around the point below it.
    zuSmartPointer<zuLightAttr> spot = makeLight("spot", zuLightAttr::kSpot, {1, 1, 1, 1});
    spot->setPosition({0, 0, 2});
    spot->setDirection({0, 0, -1});
    spot->setCutoff(15);
    zuSmartPointer<zuLightSet> set = node<zuLightSet>("spot set");
    set->appendLightAttr(spot);
    zuSmartPointer<zuTransform> stand = placed({0.5f, 0, 0}, set);
    zuSmartPointer<zuGroup> root =
        node<zuGroup>("root", {stand, switching("on", {{spot, true}}, {rectangle(-1, -1, 1, 1, 0, true)})});
    drawFrame(root);
    EXPECT_FALSE(shows(0.5f, 0, 0.04f, 0.04f, 0.04f, 20)) << "lit below the spot";
    EXPECT_TRUE(shows(-0.5f, 0, 0.04f, 0.04f, 0.04f)) << "outside the cone";

    // Moving the set moves the light, from one frame to the next.
    zuMatrix44f m;
    m.makeTranslation({-0.5f, 0, 0});
    stand->setMatrix(m);
    drawFrame(root);
    EXPECT_TRUE(shows(0.5f, 0, 0.04f, 0.04f, 0.04f));
    EXPECT_FALSE(shows(-0.5f, 0, 0.04f, 0.04f, 0.04f, 20));

    // A soft edge dims the light away from the axis.
    spot->setCutoff(60);
    drawFrame(root);
    uint32_t hard = at(0.1f, 0);
    spot->setFalloff(60);
    drawFrame(root);
    EXPECT_LT(at(0.1f, 0) & 0xFF, hard & 0xFF);
}

TEST_F(LightDraw, LightsBeyondTheUnitsAreLeftOutWithOneWarning) {
    // Eight black lights take every unit; a blue ninth finds none.
    std::vector<zuSmartPointer<zuLightAttr>> lights;
    zuSmartPointer<zuLightStateSet> many = node<zuLightStateSet>("many", {rectangle(-1, -1, 1, 1, 0, true)});
    for (int i = 0; i < 9; ++i) {
        lights.push_back(makeLight(i < 8 ? "black" : "ninth", zuLightAttr::kDirectional,
                                   i < 8 ? zuVec4f(0, 0, 0, 1) : zuVec4f(0, 0, 1, 1)));
        lights.back()->setDirection({0, 0, -1});
        zuSmartPointer<zuLightStateAttr> state = zuCreate<zuLightStateAttr>(zuGetMemoryPool("Attribute"));
        state->setLight(lights.back());
        state->setEnable(true);
        many->appendLightStateAttr(state);
    }
    drawFrame(many);
    drawFrame(many);
    EXPECT_TRUE(shows(0, 0, 0.04f, 0.04f, 0.04f));
    EXPECT_EQ(
        _capture.reports(),
        std::vector<std::string>{
            "warning: The light \"ninth\" is not drawn below \"many\": 8 lights are on there already."});
}

// ---- planar shadows ---------------------------------------------------------------------------

class ShadowDraw : public LightDraw {
protected:
    // A white receiver at z = -0.5 and a red caster at z = 0 spanning x -0.6..-0.2, y -0.2..0.2; a
    // sun travelling along (0.5, 0, -1) throws the caster's shadow 0.25 to the right onto the
    // receiver's plane: x -0.35..0.05, partly behind the caster.
    void build(zuVec4f color, bool hideCaster) {
        sun = makeLight("sun", zuLightAttr::kDirectional, {1, 1, 1, 1});
        sun->setDirection({0.5f, 0, -1});
        zuSmartPointer<zuLightSet> sunSet = node<zuLightSet>("sun set");
        sunSet->appendLightAttr(sun);
        zuSmartPointer<zuGeometry> caster = rectangle(-0.6f, -0.2f, -0.2f, 0.2f, 0, false, {1, 0, 0, 1});
        shader = node<zuPlanarShadowShader>("shadow", {caster});
        shader->setShadowPlane({0, 0, 1}, 0.5f);
        shader->setColor(color);
        shader->setUseColor(color.w < 1 || color.x + color.y + color.z > 0);
        shader->setUseBlending(color.w < 1);
        shader->addLightAttr(sun);
        root = node<zuGroup>("root", {sunSet, rectangle(-0.9f, -0.9f, 0.9f, 0.9f, -0.5f, false)});
        if (!hideCaster) root->appendChild(caster);
        root->appendChild(shader);
    }
    zuSmartPointer<zuLightAttr> sun;
    zuSmartPointer<zuPlanarShadowShader> shader;
    zuSmartPointer<zuGroup> root;
};

TEST_F(ShadowDraw, TheShadowDarkensTheReceiverWhereTheCasterProjects) {
    struct Case {
        const char* what;
        zuVec4f color;
        bool hideCaster;
        zuVec3f shadow; // what the receiver shows in the shadow
    };
    const Case cases[] = {
        {"opaque black", {0, 0, 0, 1}, false, {0, 0, 0}},
        {"half transparent black", {0, 0, 0, 0.5f}, false, {0.5f, 0.5f, 0.5f}},
        {"opaque grey", {0.3f, 0.3f, 0.3f, 1}, false, {0.3f, 0.3f, 0.3f}},
        {"blue at a quarter", {0, 0, 1, 0.25f}, false, {0.75f, 0.75f, 1}},
        {"hidden caster", {0, 0, 0, 1}, true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(c.color, c.hideCaster);
        drawFrame(root);
        const zuVec3f s = c.shadow;
        EXPECT_TRUE(shows(-0.1f, 0, s.x, s.y, s.z)) << "in the shadow";
        EXPECT_TRUE(shows(0.02f, 0.15f, s.x, s.y, s.z)) << "near its corner";
        EXPECT_TRUE(shows(0.2f, 0, 1, 1, 1)) << "beside it";
        EXPECT_TRUE(shows(-0.3f, 0.4f, 1, 1, 1)) << "above it";
        if (c.hideCaster)
            EXPECT_TRUE(shows(-0.5f, 0, 1, 1, 1)) << "no caster, and no shadow where it would be";
        else
            EXPECT_TRUE(shows(-0.3f, 0, 1, 0, 0)) << "the caster hides its own shadow";
        if (c.color == zuVec4f(0, 0, 0, 1) && !c.hideCaster)
            expectMatchesReference(fixtures(), "planarShadow.png");
    }
    EXPECT_TRUE(_capture.reports().empty()) << testing::PrintToString(_capture.reports());
}

TEST_F(ShadowDraw, NoLightThatReachesNoShadow) {
    build({0, 0, 0, 1}, false);
    shader->removeLightAttr(0);
    drawFrame(root);
    EXPECT_TRUE(shows(-0.1f, 0, 1, 1, 1));
    // A light parallel to the plane casts nothing either.
    shader->addLightAttr(sun);
    sun->setDirection({1, 0, 0});
    drawFrame(root);
    EXPECT_TRUE(shows(-0.1f, 0, 1, 1, 1));
}

TEST_F(ShadowDraw, AFrameWithNothingNewAllocatesNothing) {
    // Lights switched by state sets and a shadow, drawn again and again.
    build({0, 0, 0, 0.5f}, false);
    zuSmartPointer<zuLightAttr> lamp = makeLight("lamp", zuLightAttr::kPoint, {1, 1, 1, 1});
    root->appendChild(switching("lamp on", {{lamp, true}}, {rectangle(0.5f, 0.5f, 0.9f, 0.9f, 0.1f, true)}));
    for (int i = 0; i < 5; ++i) drawFrame(root);
    zuHeapWatch::Counts heap = zuHeapWatch::during([&] {
        for (int i = 0; i < 50; ++i) drawFrame(root);
    });
    if (!zuHeapWatch::available()) GTEST_SKIP() << "allocations cannot be watched in this build";
    EXPECT_EQ(heap.ours, 0) << "besides " << heap.driver << " in the driver";
}

TEST_F(LightDraw, AWalkLooksThroughASceneCamera) {
    // A camera 5 in front of the origin looking at it, with a 90-degree view: at the origin the
    // view spans x -5..5, and a rectangle over -5..0 fills its left half.
    zuSmartPointer<zuCamera> camera = node<zuCamera>("eye");
    camera->setHorizontalFieldOfView(90);
    camera->setZNear(1);
    camera->setZFar(100);
    zuSmartPointer<zuTransform> stand = placed({0, 0, 5}, camera);
    zuSmartPointer<zuGroup> root =
        node<zuGroup>("root", {stand, rectangle(-5, -5, 0, 5, 0, false, {0, 1, 0, 1})});
    zuSmartPointer<zuGraphPath> path = zuCreate<zuGraphPath>();
    ASSERT_TRUE(path->configure(root, camera));
    ASSERT_TRUE(walk.setCamera(path, 1.0f));
    drawFrame(root);

    // Left half green, right half clear: the rectangle ends at the view's centre.
    EXPECT_TRUE(shows(-0.9f, 0, 0, 1, 0));
    EXPECT_TRUE(shows(-0.05f, 0.9f, 0, 1, 0));
    EXPECT_TRUE(shows(0.05f, 0, 0, 0, 0));
    path->removeTop();
    EXPECT_FALSE(walk.setCamera(path, 1.0f));
}

} // namespace
