// The draw walk, offscreen: geometry lands where it must; transforms, attribute sets, switches,
// levels of detail, culling and transparency choose what is drawn and how; a frame with nothing
// new allocates and uploads nothing. The camera is orthographic over -1..1 on 64 x 64 pixels, so
// pixel (x, y) from the top left shows the world point ((x + 0.5) / 32 - 1, 1 - (y + 0.5) / 32).
#include "foundation/sg/zuDrawWalk.h"

#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/attrs/zuRenderStateAttr.h"
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/gfx/tests/fixtures/zuHeapWatch.h"
#include "foundation/gfx/tests/fixtures/zuOffscreenTest.h"
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuLod.h"
#include "foundation/sg/zuSg.h"
#include "foundation/sg/zuSwitch.h"
#include "foundation/sg/zuTransform.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Blending with the source alpha, for the transparency tests.
#define ZU_FIELDS_zuTestBlendAttr(F)

class zuTestBlendAttr : public zuAttribute {
    ZU_DECLARE_CLASS(zuTestBlendAttr, zuAttribute)
public:
    int getDrawSlot() const override {
        // The function static registers the slot on the first call and gives the same number from
        // then on. The callback passed with it undoes what apply switches on.
        static const int slot =
            zuDrawState::registerSlot("test.blend", [](zuDrawState&, int) { glDisable(GL_BLEND); });
        return slot;
    }
    void apply(zuDrawState&) const override {
        // The result is source x alpha + frame x (1 - alpha), so red at alpha 0.5 over black gives
        // about 128. Alpha passes through the same factors: 0.5 over 1 leaves 0.75.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
    }
    // The sorting test depends on this answer: it is what sets geometry under this attribute apart
    // from the opaque quad beside it.
    bool isBlending() const override { return true; }
};
ZU_IMPLEMENT_CLASS(zuTestBlendAttr)

namespace {

const zuVec4f kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1), kBlue(0, 0, 1, 1), kWhite(1, 1, 1, 1);

// One vertex as the tests write it; makeGeometry splits it into the array's separate position and
// colour components.
struct Vertex {
    zuVec3f position;
    zuVec4f color;
};

// Geometry of one attribute: vertex colours, indexed when indices are given; its bound is set.
zuSmartPointer<zuGeometry> makeGeometry(const std::vector<Vertex>& vertices,
                                        const std::vector<uint32_t>& indices, ZU_PRIMITIVE_TYPE type,
                                        int count) {
    zuSmartPointer<zuVertexArray2> va = zuCreate<zuVertexArray2>(zuGetMemoryPool("Geometry"));
    // Sizes the array for all vertices before the helper writes entries by index.
    zuVertexArray2Helper::configure(va, zuVertexFormat(zuVertexFormat::kPositions | zuVertexFormat::kColors),
                                    unsigned(vertices.size()));
    zuVertexArray2Helper h(va);
    for (uint32_t i = 0; i < vertices.size(); ++i) {
        h.setPosition(i, vertices[i].position);
        h.setColor(i, vertices[i].color);
    }
    zuSmartPointer<zuGeometryAttr2> attr = zuCreate<zuGeometryAttr2>(zuGetMemoryPool("Geometry"));
    attr->setVertexArray(va);
    // Without indices the attribute gets no index array at all, so the vertices are drawn in the
    // order given.
    if (!indices.empty()) {
        zuSmartPointer<zuIndexArray> ia = zuCreate<zuIndexArray>(zuGetMemoryPool("Geometry"));
        ia->setIndices(indices.data(), uint32_t(indices.size()));
        attr->setIndexArray(ia);
    }
    // `count` is the number of primitives, not of vertices: six indices make 2 triangles, and a
    // line strip of three makes 2 lines.
    attr->setPrimitives(type, count);
    zuSmartPointer<zuGeometry> g = zuCreate<zuGeometry>(zuGetMemoryPool("Geometry"));
    g->appendAttr(attr);
    // The bound is computed once the attribute is in place, so that it covers the vertices; the
    // culling test depends on it.
    g->setAutoBound(true);
    g->updateBound();
    return g;
}

// A rectangle of one colour from (x0, y0) to (x1, y1) at depth z, front facing (counter-clockwise).
zuSmartPointer<zuGeometry> quad(float x0, float y0, float x1, float y1, zuVec4f c, float z = 0) {
    // Corners run lower left, lower right, upper right, upper left, and both triangles share the
    // diagonal 0-2. The winding is counter-clockwise only while x0 < x1 and y0 < y1.
    return makeGeometry({{{x0, y0, z}, c}, {{x1, y0, z}, c}, {{x1, y1, z}, c}, {{x0, y1, z}, c}},
                        {0, 1, 2, 0, 2, 3}, ZU_PRIMITIVE_TRIANGLES, 2);
}

zuMatrix44f translation(float x, float y, float z = 0) {
    zuMatrix44f m;
    m.makeTranslation(zuVec3f(x, y, z));
    return m;
}

// Wraps one child under a matrix. The bound is updated after both the matrix and the child are
// set, so that it describes the child where the transform puts it.
zuSmartPointer<zuTransform> transform(const zuMatrix44f& m, zuNode* child) {
    zuSmartPointer<zuTransform> t = zuCreate<zuTransform>(zuGetMemoryPool("Attribute"));
    t->setMatrix(m);
    t->appendChild(child);
    t->setAutoBound(true);
    t->updateBound();
    return t;
}

// Takes raw pointers, so a node passed as a temporary must last until appendChild has run; a smart
// pointer made within the call expression does. Unlike transform, it does not update a bound.
zuSmartPointer<zuGroup> group(std::initializer_list<zuNode*> children) {
    zuSmartPointer<zuGroup> g = zuCreate<zuGroup>(zuGetMemoryPool("Node"));
    for (zuNode* c : children) g->appendChild(c);
    return g;
}

// Fixture for the tests below. GoogleTest builds a new one for each test, so camera, culling,
// sorting and override settings made on `walk` last from frame to frame within a test but do not
// reach the next.
class DrawWalk : public zuOffscreenTest {
protected:
    void SetUp() override {
        open(&zuSg_arkRegister);
        zuMatrix44f projection;
        projection.makeOrthographicProjection(-1, 1, -1, 1, -10, 10);
        // An identity view puts the eye at the origin looking down -z, so a smaller z is farther
        // away.
        walk.setCamera(zuMatrix44f(), projection);
    }
    // Clears the frame and draws the graph.
    void drawFrame(zuNode* root) {
        clearFrame();
        // A failed ASSERT leaves only this helper, not the calling test, which goes on to its own
        // checks.
        ASSERT_TRUE(walk.draw(root, _context));
    }
    // The pixel showing world point (x, y).
    uint32_t at(float x, float y) {
        // Inverse of the pixel mapping given at the top: (0.5, 0) becomes pixel (48, 32). Points
        // must stay inside the frame, since x = 1 or y = -1 would give 64, one past the last
        // pixel.
        return pixel(int(std::floor((x + 1) * 32)), int(std::floor((1 - y) * 32)));
    }
    // Compares the four bytes one by one, so that a small difference in one channel is not
    // mistaken for a large one in the packed value. `levels` is inclusive: 126 and 128 are near at
    // 2.
    static bool near(uint32_t a, uint32_t b, int levels) {
        for (int c = 0; c < 4; ++c) {
            int d = int(a >> (8 * c) & 0xFF) - int(b >> (8 * c) & 0xFF);
            if (d > levels || d < -levels) return false;
        }
        return true;
    }
    static std::string fixtures() { return ZU_SG_TEST_FIXTURES; }

    zuDrawWalk walk;
    const uint32_t black = rgb(0, 0, 0), red = rgb(255, 0, 0), green = rgb(0, 255, 0), blue = rgb(0, 0, 255);
};

TEST_F(DrawWalk, AColouredTriangleLandsWhereItMust) {
    zuSmartPointer<zuGeometry> triangle =
        makeGeometry({{{-0.5f, -0.5f, 0}, kRed}, {{0.5f, -0.5f, 0}, kRed}, {{0, 0.5f, 0}, kRed}}, {},
                     ZU_PRIMITIVE_TRIANGLES, 1);
    drawFrame(triangle);
    EXPECT_EQ(walk.getState().getDrawCalls(), 1);
    EXPECT_EQ(walk.getState().getTriangles(), 1);
    // At height y the triangle reaches (0.5 - y) / 2 to either side of the middle. At y = -0.45
    // that is 0.475, so x = 0.4 is inside; at y = 0.2 it is 0.15, so x = 0.4 is outside.
    struct Probe {
        float x, y;
        bool inside;
    } probes[] = {{0, -0.2f, true},    {-0.4f, -0.45f, true}, {0.4f, -0.45f, true},
                  {0, 0.4f, true},     {0, 0.6f, false},      {-0.4f, 0.2f, false},
                  {0.4f, 0.2f, false}, {0, -0.6f, false},     {-0.9f, 0.9f, false}};
    for (const Probe& p : probes) EXPECT_EQ(at(p.x, p.y), p.inside ? red : black) << p.x << ", " << p.y;
    expectMatchesReference(fixtures(), "triangle.png");
}

TEST_F(DrawWalk, AQuadWithVertexColoursBlendsThemAcrossItsFace) {
    zuSmartPointer<zuGeometry> q = makeGeometry({{{-0.75f, -0.75f, 0}, kRed},
                                                 {{0.75f, -0.75f, 0}, kGreen},
                                                 {{0.75f, 0.75f, 0}, kBlue},
                                                 {{-0.75f, 0.75f, 0}, kWhite}},
                                                {0, 1, 2, 0, 2, 3}, ZU_PRIMITIVE_TRIANGLES, 2);
    drawFrame(q);
    EXPECT_EQ(walk.getState().getTriangles(), 2);
    // Near each corner its own colour; outside the quad the clear colour.
    EXPECT_TRUE(near(at(-0.73f, -0.73f), red, 12));
    // The pixel centre lies about 0.016 inside the corner, where green still weighs about 0.98.
    // That gives about 250 rather than 255, hence a tolerance instead of an exact match.
    EXPECT_TRUE(near(at(0.73f, -0.73f), green, 12));
    EXPECT_TRUE(near(at(0.73f, 0.73f), blue, 12));
    EXPECT_TRUE(near(at(-0.73f, 0.73f), rgb(255, 255, 255), 12));
    // The quad ends at 0.75 and this pixel's centre is near 0.797, so an exact match with the
    // background is expected.
    EXPECT_EQ(at(0.8f, 0), black);
    EXPECT_EQ(at(0, -0.8f), black);
    // Along the diagonal both triangles share, halfway between red and blue.
    EXPECT_TRUE(near(at(0.01f, 0.01f), rgb(128, 0, 128), 12)) << std::hex << at(0.01f, 0.01f);
    expectMatchesReference(fixtures(), "vertexColoredQuad.png");
}

TEST_F(DrawWalk, IndexedAndPlainArraysDrawTrianglesLinesAndPoints) {
    // The positions 0.01, 0.26 and 0.51 avoid pixel borders. A line at y = 0 would run exactly
    // between rows 31 and 32, while 0.01 falls inside row 31, the row that at() reads.
    struct Case {
        const char* name;
        std::vector<Vertex> vertices;
        std::vector<uint32_t> indices;
        ZU_PRIMITIVE_TYPE type;
        int count;
        float x, y; // a point drawn green
    } cases[] = {
        {"triangles",
         {{{-1, -1, 0}, kGreen}, {{0, -1, 0}, kGreen}, {{-1, 0, 0}, kGreen}},
         {},
         ZU_PRIMITIVE_TRIANGLES,
         1,
         -0.8f,
         -0.8f},
        {"indexed triangles",
         {{{-1, -1, 0}, kGreen}, {{-1, 0, 0}, kGreen}, {{0, -1, 0}, kGreen}},
         {0, 2, 1},
         ZU_PRIMITIVE_TRIANGLES,
         1,
         -0.8f,
         -0.8f},
        {"lines",
         {{{-1, 0.01f, 0}, kGreen}, {{1, 0.01f, 0}, kGreen}},
         {},
         ZU_PRIMITIVE_LINES,
         1,
         0.5f,
         0.01f},
        {"indexed line strip",
         {{{-0.5f, 0.51f, 0}, kGreen}, {{0.5f, 0.51f, 0}, kGreen}, {{0.5f, -0.5f, 0}, kGreen}},
         {2, 1, 0},
         ZU_PRIMITIVE_LINE_STRIP,
         2,
         0.0f,
         0.51f},
        {"points", {{{0.26f, 0.26f, 0}, kGreen}}, {}, ZU_PRIMITIVE_POINTS, 1, 0.26f, 0.26f},
        {"indexed points",
         {{{0, 0, 0}, kRed}, {{-0.26f, 0.26f, 0}, kGreen}},
         {1},
         ZU_PRIMITIVE_POINTS,
         1,
         -0.26f,
         0.26f},
    };
    for (const Case& c : cases) {
        // The geometry is a temporary that lives until drawFrame returns; the checks below read
        // only the frame and the walk's counters.
        drawFrame(makeGeometry(c.vertices, c.indices, c.type, c.count));
        EXPECT_EQ(at(c.x, c.y), green) << c.name;
        EXPECT_EQ(at(0.9f, 0.9f), black) << c.name;
        EXPECT_EQ(walk.getState().getDrawCalls(), 1) << c.name;
    }
    // Reads the frame of the last case, whose red vertex 0 sits at the centre.
    EXPECT_EQ(at(0, 0), black); // the index array left vertex 0 out
}

TEST_F(DrawWalk, TransformsPlaceTheirChildrenInsideEachOther) {
    zuMatrix44f quarterTurn, half;
    // A quarter turn counter-clockwise about z takes (0.5, 0) to (0, 0.5).
    quarterTurn.makeRotationRadians(float(M_PI / 2), zuVec3f(0, 0, 1));
    half.makeScale(zuVec3f(0.5f, 0.5f, 0.5f));
    struct Case {
        const char* name;
        // The first matrix belongs to the outermost transform and is applied last. For a move of
        // 0.5 with a halving inside it, x = 0.5 is halved to 0.25 and then moved to 0.75.
        std::vector<zuMatrix44f> outerToInner;
        float x, y; // where the small quad at (0.5, 0) lands
    } cases[] = {
        {"none", {}, 0.5f, 0},
        {"moved", {translation(-1, 0.5f)}, -0.5f, 0.5f},
        {"turned", {quarterTurn}, 0, 0.5f},
        // The inner move happens inside the halved frame: (0.5 + 0.5) / 2.
        {"halved, then moved inside", {half, translation(0.5f, 0)}, 0.5f, 0},
        {"moved, then halved inside", {translation(0.5f, 0), half}, 0.75f, 0},
    };
    for (const Case& c : cases) {
        zuSmartPointer<zuNode> node = quad(0.45f, -0.05f, 0.55f, 0.05f, kRed);
        // Wraps from the inside out, hence the reverse order. `node` takes hold of each new
        // transform before the temporary that made it goes away, and that transform holds the
        // previous node as its child.
        for (auto m = c.outerToInner.rbegin(); m != c.outerToInner.rend(); ++m)
            node = transform(*m, node).get();
        drawFrame(node);
        EXPECT_EQ(at(c.x, c.y), red) << c.name;
        EXPECT_EQ(walk.getState().getDrawCalls(), 1) << c.name;
    }
    // A texture-matrix transform leaves the geometry where it is.
    zuSmartPointer<zuTransform> texture =
        transform(translation(-1, 0), quad(0.45f, -0.05f, 0.55f, 0.05f, kRed));
    // Applied to the geometry, the move by -1 would put the quad at x = -0.5; finding it still at
    // 0.5 shows that the target matters.
    texture->setTarget(zuTransform::kTargetTexture0 + 1);
    drawFrame(texture);
    EXPECT_EQ(at(0.5f, 0), red);
}

TEST_F(DrawWalk, AnAttributeSetsStateHoldsForItsSubgraphOnly) {
    // Both quads face away (clockwise): culled under back-face culling, drawn without.
    zuSmartPointer<zuGeometry> left =
        makeGeometry({{{-0.9f, -0.4f, 0}, kRed}, {{-0.1f, 0.4f, 0}, kRed}, {{-0.1f, -0.4f, 0}, kRed}}, {},
                     ZU_PRIMITIVE_TRIANGLES, 1);
    // Same winding as the left one. Its first two edges are (0.8, 0.8) and (0, -0.8), whose cross
    // product is -0.64, and a negative value means clockwise.
    zuSmartPointer<zuGeometry> right =
        makeGeometry({{{0.1f, -0.4f, 0}, kRed}, {{0.9f, 0.4f, 0}, kRed}, {{0.9f, -0.4f, 0}, kRed}}, {},
                     ZU_PRIMITIVE_TRIANGLES, 1);
    zuSmartPointer<zuCullFaceAttr> cull = zuCreate<zuCullFaceAttr>();
    cull->setEnable(true);
    zuSmartPointer<zuAttrSet> culled = zuCreate<zuAttrSet>(zuGetMemoryPool("Attribute"));
    culled->appendAttr(cull);
    culled->appendChild(left);
    // `right` is a sibling drawn after the set, so it shows up only if the set's culling is undone
    // on the way out.
    zuSmartPointer<zuGroup> root = group({culled, right});
    drawFrame(root);
    EXPECT_EQ(at(-0.2f, -0.3f), black);
    EXPECT_EQ(at(0.8f, -0.3f), red);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE)); // the walk ends at the defaults

    // Lighting on with no light: the vertex colours no longer show.
    zuSmartPointer<zuLightingStateAttr> lit = zuCreate<zuLightingStateAttr>();
    lit->setEnable(true);
    // Culling has to go first: with it the left triangle would be black again, whatever the
    // lighting did.
    culled->removeAllAttrs();
    culled->appendAttr(lit);
    drawFrame(root);
    // Fixed-function lighting keeps the global ambient term even without lights. At OpenGL's
    // default values that is 0.2 x 0.2 = 0.04, a very dark grey, so the pixel is neither red nor
    // black.
    EXPECT_NE(at(-0.2f, -0.3f), red);
    EXPECT_NE(at(-0.2f, -0.3f), black);
    EXPECT_EQ(at(0.8f, -0.3f), red);

    // A host override wins: forced culling off draws the culled quad.
    zuSmartPointer<zuCullFaceAttr> noCulling = zuCreate<zuCullFaceAttr>();
    culled->removeAllAttrs();
    culled->appendAttr(cull);
    // Overrides are kept by draw slot, so this one takes the place of whatever cull-face attribute
    // the graph applies. `noCulling` stays as created, without setEnable.
    walk.getState().setOverride(cull->getDrawSlot(), noCulling);
    drawFrame(root);
    EXPECT_EQ(at(-0.2f, -0.3f), red);
    // Withdrawn before the test ends, because `walk` belongs to the fixture and outlives the local
    // `noCulling`.
    walk.getState().setOverride(cull->getDrawSlot(), nullptr);
}

TEST_F(DrawWalk, SwitchesDrawTheChildrenThatAreOn) {
    zuSmartPointer<zuSwitch> sw = zuCreate<zuSwitch>(zuGetMemoryPool("Node"));
    sw->appendChild(quad(-0.9f, -0.1f, -0.5f, 0.1f, kRed));
    sw->appendChild(quad(-0.2f, -0.1f, 0.2f, 0.1f, kGreen));
    sw->appendChild(quad(0.5f, -0.1f, 0.9f, 0.1f, kBlue));
    struct Case {
        // Indices of the children to switch off; the three flags after it say which quads should
        // then be visible.
        std::vector<int> off;
        bool left, middle, right;
    } cases[] = {{{}, true, true, true},
                 {{0}, false, true, true},
                 {{0, 2}, false, true, false},
                 {{0, 1, 2}, false, false, false}};
    for (const Case& c : cases) {
        // All children go on again first, so that a case does not inherit what the one before
        // switched off.
        for (int i = 0; i < 3; ++i) sw->setChildOn(i, true);
        for (int i : c.off) sw->setChildOn(i, false);
        drawFrame(sw);
        EXPECT_EQ(at(-0.7f, 0), c.left ? red : black);
        EXPECT_EQ(at(0, 0), c.middle ? green : black);
        EXPECT_EQ(at(0.7f, 0), c.right ? blue : black);
    }
    zuSmartPointer<zuTimeSwitch> ts = zuCreate<zuTimeSwitch>(zuGetMemoryPool("Node"));
    ts->appendChild(quad(-0.9f, -0.1f, -0.5f, 0.1f, kRed), 0.0);
    ts->appendChild(quad(0.5f, -0.1f, 0.9f, 0.1f, kBlue), 1.0);
    // This is past the second child's time of 1.0, and the checks expect the second child to
    // replace the first rather than join it.
    ts->animate(1500000000);
    drawFrame(ts);
    EXPECT_EQ(at(-0.7f, 0), black);
    EXPECT_EQ(at(0.7f, 0), blue);
}

TEST_F(DrawWalk, ALevelOfDetailDrawsTheLevelForTheEyeDistanceInItsFrame) {
    zuSmartPointer<zuLod> lod = zuCreate<zuLod>(zuGetMemoryPool("Node"));
    lod->appendChild(quad(-0.5f, -0.5f, 0.5f, 0.5f, kRed));
    lod->appendChild(quad(-0.5f, -0.5f, 0.5f, 0.5f, kGreen));
    zuSmartPointer<zuFloatList> ranges = zuCreate<zuFloatList>();
    // Ranges are squared distances: the first level holds up to 10, the second up to 20, and
    // nothing is drawn beyond. An eye at 15 gives 225, between 100 and 400, and so the green
    // level.
    ranges->append(10 * 10);
    ranges->append(20 * 20);
    lod->setRangeList(ranges);
    // The fixture's depth range of -10..10 would cut off a quad 15 or 25 away. With -100..100 a
    // black pixel can come only from the level choice.
    zuMatrix44f projection;
    projection.makeOrthographicProjection(-1, 1, -1, 1, -100, 100);
    zuMatrix44f half;
    half.makeScale(zuVec3f(0.5f, 0.5f, 0.5f));
    struct Case {
        float eyeZ;
        bool inHalvedFrame;
        uint32_t drawn;
    } cases[] = {{5, false, red},
                 {15, false, green},
                 {25, false, black},
                 // Distances in the node's frame: a halved frame doubles them.
                 {4, true, red},
                 {7.5f, true, green},
                 {12, true, black}};
    for (const Case& c : cases) {
        // The view matrix moves the world by -eyeZ, which puts the eye at z = +eyeZ.
        walk.setCamera(translation(0, 0, -c.eyeZ), projection);
        // The cast gives both branches one pointer type. `root` takes hold of the transform within
        // the same full expression, before the temporary returned by transform() is destroyed.
        zuSmartPointer<zuNode> root =
            c.inHalvedFrame ? static_cast<zuNode*>(transform(half, lod).get()) : lod.get();
        drawFrame(root);
        // (0.1, 0.1) lies inside the quad at full size and also when halved to 0.25, so one probe
        // serves both frames.
        EXPECT_EQ(at(0.1f, 0.1f), c.drawn) << c.eyeZ;
        EXPECT_EQ(walk.getEyePosition(), zuVec3f(0, 0, c.eyeZ));
    }
}

TEST_F(DrawWalk, SkipsWhatCannotBeSeen) {
    zuSmartPointer<zuGeometry> inside = quad(-0.2f, -0.2f, 0.2f, 0.2f, kRed);
    zuSmartPointer<zuGeometry> outside = quad(1.1f, -0.2f, 1.3f, 0.2f, kGreen);
    zuSmartPointer<zuGeometry> hidden = quad(-0.9f, -0.9f, -0.7f, -0.7f, kBlue);
    hidden->setFlag(zuNode::kInvisible, true);
    // Outside too once its transform moves it.
    zuSmartPointer<zuTransform> away =
        transform(translation(0, 2.5f), quad(-0.2f, -0.2f, 0.2f, 0.2f, kGreen));
    zuSmartPointer<zuGroup> root = group({inside, outside, hidden, away});
    drawFrame(root);
    // The two are `outside` and the transform `away`; the quad below `away` is not counted again,
    // since the walk does not go down to it. The invisible quad appears in neither count.
    EXPECT_EQ(walk.getNodesCulled(), 2);
    EXPECT_EQ(walk.getNodesDrawn(), 2); // the group and the inside quad
    EXPECT_EQ(walk.getState().getDrawCalls(), 1);
    EXPECT_EQ(at(-0.8f, -0.8f), black);

    // A comfort zone of twice the frustum keeps the quad just outside.
    walk.setCullScale(2);
    drawFrame(root);
    // The doubled zone reaches 2: the quad starting at 1.1 is kept, while the one that `away`
    // moves up starts at 2.3 and stays culled.
    EXPECT_EQ(walk.getNodesCulled(), 1);
    EXPECT_EQ(walk.getState().getDrawCalls(), 2);
    walk.setCulling(false);
    drawFrame(root);
    EXPECT_EQ(walk.getNodesCulled(), 0);
    // Inside, outside and moved quads are all submitted now. The invisible one still is not, so
    // its flag works independently of culling.
    EXPECT_EQ(walk.getState().getDrawCalls(), 3);

    // A graph deeper than the walk goes: one warning, nothing drawn below the limit.
    zuSmartPointer<zuNode> chain = quad(-0.2f, -0.2f, 0.2f, 0.2f, kRed).get();
    // Puts more groups above the quad than the walk will descend. Culling is still off from the
    // step above, so the missing draw calls below come from the depth limit alone.
    for (int i = 0; i < zuDrawWalk::kMaxDepth + 10; ++i) chain = group({chain}).get();
    // Catches the reports made from here on. Two frames follow, to show that the warning comes
    // again with the second walk but is not repeated within one.
    zuReportCapture reports;
    drawFrame(chain);
    drawFrame(chain);
    EXPECT_EQ(walk.getState().getDrawCalls(), 0);
    EXPECT_EQ(at(0, 0), black);
    // An ASSERT rather than an EXPECT, because the next line reads the first report.
    ASSERT_EQ(reports.reports().size(), 2u); // once per walk
    // rfind from position 0 can match only at the very start, so this tests the beginning of the
    // message and leaves its ending free.
    EXPECT_EQ(reports.reports()[0].rfind("warning: The draw walk stops at a depth of 256 nodes", 0), 0u);
}

TEST_F(DrawWalk, SortedTransparentGeometryIsDrawnFarthestFirstWithItsState) {
    zuSmartPointer<zuTestBlendAttr> blend = zuCreate<zuTestBlendAttr>();
    zuSmartPointer<zuAttrSet> transparent = zuCreate<zuAttrSet>(zuGetMemoryPool("Attribute"));
    transparent->appendAttr(blend);
    // The near one first in the scene: unsorted, the far one then fails the depth test.
    transparent->appendChild(quad(-0.5f, -0.5f, 0.5f, 0.5f, zuVec4f(1, 0, 0, 0.5f), -1));
    // Both quads have z = -1 in their own frame; the transform puts this one at -3. The order
    // comes out right only if the sort uses depth after transforms.
    transparent->appendChild(
        transform(translation(0, 0, -2), quad(-0.5f, -0.5f, 0.5f, 0.5f, zuVec4f(0, 1, 0, 0.5f), -1)));
    zuSmartPointer<zuGroup> root = group({transparent, quad(0.6f, 0.6f, 0.9f, 0.9f, kBlue)});
    // Colours only: the frame's alpha is blended too.
    auto colour = [this] { return at(0, 0) | 0xFF000000u; };
    drawFrame(root);
    EXPECT_TRUE(near(colour(), rgb(128, 0, 0), 2)) << std::hex << colour();
    walk.setSortTransparent(true);
    drawFrame(root);
    // Green first gives (0, 128, 0). Red over it adds 128 of red and halves the green to 64. The
    // reverse order would leave more green than red.
    EXPECT_TRUE(near(colour(), rgb(128, 64, 0), 2)) << std::hex << colour();
    EXPECT_EQ(at(0.75f, 0.75f), blue); // opaque geometry is drawn where it is met
    EXPECT_EQ(walk.getState().getDrawCalls(), 3);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(DrawWalk, AFrameWithNothingNewAllocatesAndUploadsNothing) {
    zuSmartPointer<zuCullFaceAttr> cull = zuCreate<zuCullFaceAttr>();
    // The quads are front facing, so culling changes the state without removing anything from the
    // 13 draw calls expected below.
    cull->setEnable(true);
    zuSmartPointer<zuAttrSet> root = zuCreate<zuAttrSet>(zuGetMemoryPool("Attribute"));
    root->appendAttr(cull);
    zuSmartPointer<zuSwitch> sw = zuCreate<zuSwitch>(zuGetMemoryPool("Node"));
    zuSmartPointer<zuLod> lod = zuCreate<zuLod>(zuGetMemoryPool("Node"));
    zuSmartPointer<zuFloatList> ranges = zuCreate<zuFloatList>();
    // A squared distance of 100 reaches 10 units, and the eye is at the origin, so the single
    // level is drawn in every frame.
    ranges->append(100);
    lod->setRangeList(ranges);
    lod->appendChild(quad(0.5f, 0.5f, 0.9f, 0.9f, kGreen));
    std::vector<zuSmartPointer<zuGeometry>> quads;
    // The twelve quads climb to the right. The last spans x 0.75 to 0.85 and is raised by 0.55 to
    // y 0.05 at most, so all stay in view and clear of the green quad.
    for (int i = 0; i < 12; ++i) {
        float x = -0.9f + 0.15f * float(i);
        quads.push_back(quad(x, -0.9f, x + 0.1f, -0.5f, i % 2 ? kRed : kBlue));
        sw->appendChild(transform(translation(0, 0.05f * float(i)), quads.back()));
    }
    root->appendChild(sw);
    root->appendChild(lod);
    walk.setSortTransparent(true);
    // Warm-up: first uploads and storage that grows to its working size must be over before the
    // baselines are taken.
    for (int i = 0; i < 20; ++i) drawFrame(root);
    const uint64_t uploads = _context->getUploadCount();
    const char* poolNames[] = {"Default", "Node", "Geometry", "Attribute", "Temporary"};
    auto poolCounts = [&poolNames] {
        std::vector<int64_t> counts;
        for (const char* name : poolNames) counts.push_back(zuGetMemoryPool(name)->getTotalCount());
        return counts;
    };
    // Taken outside the watched block, since building this vector allocates on the heap itself.
    std::vector<int64_t> before = poolCounts();
    zuHeapWatch::Counts heap = zuHeapWatch::during([&] {
        for (int i = 0; i < 200; ++i) {
            // Calls clear and draw directly instead of drawFrame, so that no test assertion runs
            // inside the watched loop.
            _context->clear(zuVisualContext::COLOR_BUFFER | zuVisualContext::DEPTH_BUFFER);
            walk.draw(root, _context);
        }
    });
    EXPECT_EQ(poolCounts(), before);
    EXPECT_EQ(_context->getUploadCount(), uploads);
    // The heap check applies only where the watch works. Allocations made in the driver are
    // reported with a failure but do not cause one.
    if (zuHeapWatch::available()) {
        EXPECT_EQ(heap.ours, 0) << "heap allocations in 200 frames (besides " << heap.driver
                                << " in the driver)";
    }
    // Twelve quads under the switch and one under the level of detail, counted for the last frame
    // alone.
    EXPECT_EQ(walk.getState().getDrawCalls(), 13);
    EXPECT_EQ(at(0.7f, 0.7f), green);

    // One changed array: one upload, once.
    auto* attr = static_cast<zuGeometryAttr2*>(quads[3]->getAttr(0));
    // Nothing tells the walk about this edit; it has to notice the changed array by itself.
    zuVertexArray2Helper(attr->getVertexArray()).setColor(0, kGreen);
    drawFrame(root);
    drawFrame(root);
    // The first frame uploads the changed array and the second must find it current. A total of
    // uploads + 2 would mean that the change was not marked as dealt with.
    EXPECT_EQ(_context->getUploadCount(), uploads + 1);
}

} // namespace
