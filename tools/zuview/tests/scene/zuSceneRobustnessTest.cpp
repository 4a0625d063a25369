// Scenes from outside drawn as far as they can be: broken values, empty graphs, cameras that cannot
// see, without a crash or a GL error; and the frame path allocating nothing once a scene is loaded.
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/gfx/tests/fixtures/zuHeapWatch.h"
#include "foundation/math/zuAABox.h"
#include "foundation/sg/zuCamera.h"
#include "foundation/sg/zuLod.h"
#include "foundation/sg/zuSwitch.h"
#include "foundation/sg/zuTransformSequence.h"
#include "tools/zuview/tests/scene/fixtures/zuSceneTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace zuSceneTest;

namespace {

// Puts scenes with broken or empty content, and one scene full of moving parts, through the
// viewer's ordinary path of opening, adding a scene and drawing frames. The first test builds each
// graph from a table, draws it from two views and then checks the middle pixel, the navigator's
// numbers and the captured reports. The second warms the viewer up with a few frames and then
// counts heap allocations over a thousand more. Both lean on the fixture's open, addScene and
// frame steps, in that order.
class SceneRobustness : public zuSceneViewTest {};

// Passes its values on as they are, so the table below can ask for planes that coincide or a NaN
// field of view.
zuSmartPointer<zuCamera> camera(float fov, float zNear, float zFar) {
    zuSmartPointer<zuCamera> c = zuCreate<zuCamera>();
    c->setHorizontalFieldOfView(fov);
    c->setZNear(zNear);
    c->setZFar(zFar);
    return c;
}

TEST_F(SceneRobustness, BrokenScenesAreDrawnAsFarAsTheyCanBe) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<zuSmartPointer<zuNode>()> graph;
        bool quadShows; // the good red quad beside the broken part
    } cases[] = {
        {"a matrix of NaNs",
         [nan] {
             // With every element NaN, the green quad's transformed corners and anything derived
             // from them are NaN too; the red sibling must not be affected.
             zuMatrix44f m;
             for (int i = 0; i < 16; ++i) m.m[i] = nan;
             return group({quad(-1, -1, 1, 1, kRed), transform(m, quad(-1, -1, 1, 1, kGreen))});
         },
         true},
        {"a zero-size bound",
         [] {
             zuSmartPointer<zuGeometry> g = quad(-1, -1, 1, 1, kRed);
             zuSmartPointer<zuAABox> point = zuCreate<zuAABox>();
             point->set(zuVec3f(0, 0, 0), zuVec3f(0, 0, 0));
             // The bound has to stop being automatic for the single point to stand in for the
             // quad's real extent of -1 to 1.
             g->setAutoBound(false);
             g->setBound(point);
             return zuSmartPointer<zuNode>(g);
         },
         true},
        {"an infinite vertex",
         [inf] {
             return group({quad(-1, -1, 1, 1, kRed),
                           makeGeometry({{{inf, 0, 0}, kGreen}, {{1, 1, 0}, kGreen}, {{0, 1, 0}, kGreen}}, {},
                                        ZU_PRIMITIVE_TRIANGLES, 1)});
         },
         true},
        {"an empty group", [] { return zuSmartPointer<zuNode>(group({})); }, false},
        {"no graph at all", [] { return zuSmartPointer<zuNode>(); }, false},
        {"geometry without arrays",
         [] {
             // The geometry attribute gets neither vertices nor primitives, and comes before the
             // red quad, so drawing has to carry on past it.
             zuSmartPointer<zuGeometry> g = zuCreate<zuGeometry>();
             g->appendAttr(zuCreate<zuGeometryAttr2>());
             return group({g, quad(-1, -1, 1, 1, kRed)});
         },
         true},
        {"a camera whose planes coincide",
         [] {
             // With near and far both 2, a projection that divides by far minus near would divide
             // by zero.
             return group({quad(-1, -1, 1, 1, kRed), transform(translation(0, 0, 5), camera(90, 2, 2))});
         },
         true},
        {"a camera without a field of view",
         [nan] {
             return group({quad(-1, -1, 1, 1, kRed), transform(translation(0, 0, 5), camera(nan, 1, 100))});
         },
         true},
        {"a camera placed by a singular matrix",
         [] {
             // A scale of zero has no inverse, so no view matrix can be had by inverting the
             // camera's placement.
             zuMatrix44f flat;
             flat.makeScale(zuVec3f(0, 0, 0));
             return group({quad(-1, -1, 1, 1, kRed), transform(flat, camera(90, 1, 100))});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        // Created after open, so that only reports from adding and drawing the scene are judged,
        // not those from start-up.
        zuReportCapture reports;
        addScene(c.graph());
        // This frame uses the view the viewer picks for itself, where a broken bound or scene
        // camera can do harm. Only afterwards does lookFromFront set the known view that the pixel
        // check needs.
        frame();
        lookFromFront();
        frame();
        EXPECT_EQ(at(0, 0), c.quadShows ? red : background);
        EXPECT_TRUE(std::isfinite(navigator()->getEye().x) && std::isfinite(navigator()->getDistance()));
        // A search pinned to position 0 finds only reports that begin with "error"; a warning that
        // merely contains the word passes.
        for (const std::string& r : reports.reports()) EXPECT_EQ(r.rfind("error", 0), std::string::npos) << r;
        // Each case opens a viewer of its own, so the last one is closed here; the framework calls
        // TearDown once more after the test body.
        TearDown();
    }
}

// A scene with something of every kind the frame path moves: an animated transform, a time switch,
// a level of detail, shared geometry.
zuSmartPointer<zuNode> busyScene() {
    zuSmartPointer<zuTransformSequence> sequence = zuCreate<zuTransformSequence>();
    sequence->setComponentMask(zuTransformSequence::kTranslation);
    sequence->setKeyCount(2);
    sequence->setKeyTranslation(0, zuVec3f(-1, 0, 0));
    sequence->setKeyTime(1, 1000000000);
    sequence->setKeyTranslation(1, zuVec3f(1, 0, 0));
    zuSmartPointer<zuTransform> moving = transform(zuMatrix44f(), quad(-0.5f, -0.5f, 0.5f, 0.5f, kRed));
    moving->setTransformSource(sequence);
    zuSmartPointer<zuTimeSwitch> signal = zuCreate<zuTimeSwitch>();
    signal->appendChild(quad(2, 2, 3, 3, kGreen), 0.0);
    signal->appendChild(quad(2, 2, 3, 3, kBlue), 0.5);
    zuSmartPointer<zuLod> lod = zuCreate<zuLod>();
    zuSmartPointer<zuGeometry> shared = quad(-3, -3, -2, -2, kWhite);
    lod->appendChild(shared);
    zuSmartPointer<zuFloatList> ranges = zuCreate<zuFloatList>();
    // One range for the one child, far beyond the few units this scene spans, so that the child
    // stays in range.
    ranges->append(1e6f);
    lod->setRangeList(ranges);
    // The same geometry hangs under both the level of detail and this transform, so it is drawn
    // from two parents.
    return group({moving, signal, lod, transform(translation(0, -3), shared)});
}

TEST_F(SceneRobustness, AThousandFramesAllocateNothingOnceTheSceneIsLoaded) {
    if (!zuHeapWatch::available()) GTEST_SKIP() << "heap allocations are watched in sanitizer builds only";
    open();
    addScene(busyScene())->updateAnimationTime();
    // The plain pass comes first, and the warm-up is repeated for the second because the displays
    // bring work that the plain frames never did.
    for (bool displays : {false, true}) {
        SCOPED_TRACE(displays ? "with bounding boxes and normals" : "plain");
        renderer()->getSettings().showBBox = renderer()->getSettings().showNormals = displays;
        for (int i = 0; i < 10; ++i) { // warm: buffers uploaded, lists grown
            core->handleEvents();
            core->drawFrame();
        }
        zuHeapWatch::Counts counts = zuHeapWatch::during([this] {
            for (int i = 0; i < 1000; ++i) {
                // Runs from 0 to 999 * 16667 = 16650333, so no two frames share a time and nothing
                // animated can rest on the previous frame's result.
                core->setWorldTime(int64_t(i) * 16667); // a world time that moves on every frame
                core->handleEvents();
                core->drawFrame();
            }
        });
        EXPECT_EQ(counts.ours, 0);
    }
}

} // namespace
