// The debug displays (bounding boxes, normals and their colours, the selected object's triangles)
// and picking what is under a point of the window.
#include "tools/zuview/tests/scene/fixtures/zuSceneTest.h"

#include <gtest/gtest.h>

using namespace zuSceneTest;

namespace {

class SceneDisplay : public zuSceneViewTest {
protected:
    // The triangle (-1, -1), (1, -1), (-1, 1) at z = 0, every corner's normal `normal`: its box's
    // right and top edges lie outside it.
    static zuSmartPointer<zuGeometry> corner(zuVec3f normal = zuVec3f(0, 0, 1)) {
        return makeGeometry(
            {{{-1, -1, 0}, kRed, normal}, {{1, -1, 0}, kRed, normal}, {{-1, 1, 0}, kRed, normal}}, {},
            ZU_PRIMITIVE_TRIANGLES, 1, true);
    }
    // Picks at a world point of the plane z = 0 as the standard camera sees it.
    void pickAt(float x, float y) {
        renderer()->requestPick(x / 5, y / 5);
        frame();
    }
    static uint32_t rgbOf(uint32_t p) { return p & 0xFFFFFF; }
};

TEST_F(SceneDisplay, BoundingBoxesShowOnEveryGeometryUntilOneIsSelected) {
    open();
    addScene(group({corner(), transform(translation(3, 0), corner())}));
    lookFromFront();
    frame();
    // The right edges of both boxes, beside the triangles.
    EXPECT_EQ(at(1, 0.5f), background);
    EXPECT_EQ(at(4, 0.5f), background);
    renderer()->toggle(zuSceneRenderer::kToggleBoundingBoxes);
    frame();
    EXPECT_EQ(at(1, 0.5f), white);
    EXPECT_EQ(at(4, 0.5f), white);
    EXPECT_EQ(at(0.5f, 0.5f), background); // inside the box, outside the triangle
    expectMatchesReference(fixtures(), "boundingBoxes.png");
    // Selected, only the selection's box shows.
    renderer()->getSettings().showTriangles = renderer()->getSettings().showSelection = false;
    pickAt(2.5f, -0.5f);
    ASSERT_NE(renderer()->getSelected(), nullptr);
    frame();
    EXPECT_EQ(at(1, 0.5f), background);
    EXPECT_EQ(at(4, 0.5f), white);
}

TEST_F(SceneDisplay, NormalsShowInTheColourOfWhatIsWrongWithThem) {
    // A normal along +x from the corner at (1, -1) runs a tenth of the drawn box's diagonal to the
    // right: the probe is halfway along it.
    struct Case {
        const char* what;
        zuVec3f normal;
        float scale;
        float precision;
        uint32_t colour;
    } cases[] = {
        {"unit normals", {1, 0, 0}, 1, 0.001f, 0x00FF00},
        {"a stored normal of length 2", {2, 0, 0}, 1, 0.001f, 0x0080FF},
        {"within a coarse precision", {2, 0, 0}, 1, 1.5f, 0x00FF00},
        {"a matrix that scales", {1, 0, 0}, 2, 0.001f, 0x0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open("showNormals = on\ninvalidNormalsPrecision = " + std::to_string(c.precision) + "\n");
        zuMatrix44f m;
        m.makeScale(zuVec3f(c.scale, c.scale, c.scale));
        addScene(transform(m, corner(c.normal)));
        lookFromFront();
        frame();
        float probe = c.scale + 0.5f * 0.1f * 2.8284f * c.scale;
        EXPECT_TRUE(near(rgbOf(at(probe, -c.scale)), c.colour, 2)) << std::hex << at(probe, -c.scale);
        EXPECT_EQ(at(probe, -c.scale + 0.5f), background);
        TearDown();
    }
}

TEST_F(SceneDisplay, APickSelectsTheNearestGeometryDrawnUnderThePoint) {
    open("showTriangles = off\nshowSelection = off\n");
    zuSmartPointer<zuGeometry> left = quad(-3, -1, -1, 1, kRed), right = quad(1, -1, 3, 1, kGreen),
                               front = quad(-2.5f, -0.5f, -1.5f, 0.5f, kBlue, 1);
    // The right quad is drawn twice, along two paths.
    zuSmartPointer<zuTransform> second = transform(translation(0, 2.5f), right);
    addScene(group({left, right, front, second}));
    lookFromFront();
    frame();
    struct Case {
        float x, y;
        zuGeometry* selected;
        zuNode* lastButOne; // the node above it on its path
    } cases[] = {
        {-1.2f, 0, left, nullptr}, {2, 0, right, nullptr},   {-2, 0, front, nullptr}, // the nearer one
        {2, 2.5f, right, second},  {0, 0, nullptr, nullptr},                          // nothing there
    };
    for (const Case& c : cases) {
        pickAt(c.x, c.y);
        EXPECT_EQ(renderer()->getSelected(), c.selected) << c.x << ", " << c.y;
        if (c.lastButOne) {
            const std::vector<zuNode*>& path = renderer()->getSelectedPath();
            ASSERT_GE(path.size(), 2u);
            EXPECT_EQ(path[path.size() - 2], c.lastButOne);
        }
    }
}

TEST_F(SceneDisplay, TheSelectionIsTinted) {
    open("showTriangles = off\n");
    addScene(group({quad(-2, -2, 2, 2, kRed), quad(3, -1, 4, 1, kGreen)}));
    lookFromFront();
    pickAt(1, -1);
    frame();
    // Half the tint (1, 0.85, 0.2) over the red.
    EXPECT_TRUE(near(rgbOf(at(1, -1)), 0x1A6CFF, 4)) << std::hex << at(1, -1);
    EXPECT_EQ(at(3.5f, 0), green);
    expectMatchesReference(fixtures(), "selection.png");
}

TEST_F(SceneDisplay, TheSelectedObjectShowsItsTriangles) {
    open("showSelection = off\n");
    addScene(quad(-2, -2, 2, 2, kRed));
    lookFromFront();
    frame();
    EXPECT_EQ(at(0.1f, 0.1f), red); // on the diagonal the quad's two triangles share
    pickAt(1, -1);
    frame();
    EXPECT_EQ(rgbOf(at(0.1f, 0.1f)), 0x00FFFFu); // yellow edges
    EXPECT_EQ(at(1, -1), red);
    renderer()->clearSelection();
    frame();
    EXPECT_EQ(at(0.1f, 0.1f), red);
}

} // namespace
