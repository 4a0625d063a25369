// The module geometry builder: each module's data in its vertex component, vertex identity over the
// modules that take part (against a plain reference on random meshes), splitting by shader with the
// texture-coordinate sets each shader asks for, visibility and flags decoration, indexed and
// per-corner output, points and lines, transparency, the messages and bad input, patches, and the
// same mesh through both geometry builders.
#include "fixtures/zuSceneBuilderFixture.h"

#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/attrs/zuPatchAttr.h"
#include "foundation/attrs/zuRenderStateAttr.h"
#include "foundation/core/zuZUBFile.h"
#include "foundation/math/zuAABox.h"
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuIterateGraph.h"
#include "foundation/sg/zuLightStateSet.h"
#include "foundation/sg/zuMultiTextureShader.h"
#include "foundation/sg/zuPlanarShadowShader.h"
#include "foundation/sg/zuSwitch.h"
#include "scenesmith/appearance/zuImpMultiTextureShaderBuilder.h"
#include "scenesmith/geometry/zuImpGeometryBuilder.h"
#include "scenesmith/geometry/zuImpGeometryBuilder2.h"
#include "scenesmith/geometry/zuImpGeometryFlags.h"
#include "scenesmith/geometry/zuImpGeometryNormals.h"
#include "scenesmith/geometry/zuImpGeometryPatch.h"
#include "scenesmith/geometry/zuImpGeometryPositions.h"
#include "scenesmith/geometry/zuImpGeometryShaderModule.h"
#include "scenesmith/geometry/zuImpGeometryTextureCoordinates.h"
#include "scenesmith/geometry/zuImpGeometryVertexColors.h"
#include "scenesmith/geometry/zuImpMorpher.h"
#include "scenesmith/geometry/zuImpVertexTable.h"
#include "scenesmith/geometry/zuImpVisibilityModule.h"
#include "scenesmith/rig/zuImpLightBuilder.h"
#include "scenesmith/rig/zuImpShadowBuilder.h"
#include "toolchest/datapump/zuDataPumpBitMaskInterface.h"

#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

// A module whose indices take part in vertex identity without pointing into data of its own (an
// exporter's smoothing groups, say).
#define ZU_FIELDS_zuTestKeyModule(F)

// Both answers are true, so the indices enter the comparison of corners. The module has no data
// behind them, so values such as 7 and 8 are mere labels and cannot be out of range.
class zuTestKeyModule : public zuImpGeometryModule {
    ZU_DECLARE_CLASS(zuTestKeyModule, zuImpGeometryModule)
public:
    bool reindexCompareIndices() const override { return true; }
    bool readsIndices() const override { return true; }
    // Writes the field directly, past the correction in `setWidth`, to produce the width 0 that
    // `appendModule` has to refuse.
    void forceWidth(int width) { _width = width; }
};
ZU_IMPLEMENT_CLASS(zuTestKeyModule)

namespace {

// Helpers that describe a mesh in a few lines and read the built nodes back as plain vectors. A
// test makes a builder, hangs modules on it, passes it to `build`, and compares the vertex arrays,
// the indices and the reported problems with what it expects.
class GeometryBuilder2 : public SceneBuilderTest {
public:
    void SetUp() override {
        SceneBuilderTest::SetUp();
        // The key module is local to these tests, so it is registered here before a test creates
        // one.
        zuTestKeyModule::arkRegister();
    }
    // Size and count are set before a module is added, because a module's index list gets its
    // length from them when it is appended.
    zuSmartPointer<zuImpGeometryBuilder2> builder(const char* name, int entities, int size = 3) {
        auto b = make<zuImpGeometryBuilder2>(name);
        b->setEntitySize(size);
        b->setEntityCount(entities);
        return b;
    }
    // Creates a module, appends it and fills its indices, in that order: the width has to be known
    // when the builder sizes the index list, and the list has to exist before `setIndex`. `width`
    // is the number of consecutive corners that share one index. An empty `indices` sets none of
    // them.
    template <class M>
    static zuSmartPointer<M> module(zuImpGeometryBuilder2* b, const std::vector<int>& indices,
                                    int width = 1) {
        zuSmartPointer<M> m = zuCreate<M>(zuGetMemoryPool("Geometry"));
        m->setWidth(width);
        EXPECT_GE(b->appendModule(m), 0);
        for (size_t i = 0; i < indices.size(); ++i) m->setIndex(int(i), indices[i]);
        return m;
    }
    // One index per corner into `data`. The entries may be shared by corners, and how they are
    // shared decides how many vertices an indexed mesh gets.
    static zuSmartPointer<zuImpGeometryPositions>
    positions(zuImpGeometryBuilder2* b, const std::vector<zuVec3f>& data, const std::vector<int>& indices) {
        auto m = module<zuImpGeometryPositions>(b, indices);
        m->setCount(int(data.size()));
        m->setPositions(0, data.data(), int(data.size()));
        return m;
    }
    // With the width 1 there is an index for each corner; with the entity size there is one for
    // each entity, as for a flat normal.
    static zuSmartPointer<zuImpGeometryNormals> normals(zuImpGeometryBuilder2* b,
                                                        const std::vector<zuVec3f>& data,
                                                        const std::vector<int>& indices, int width = 1) {
        auto m = module<zuImpGeometryNormals>(b, indices, width);
        m->setCount(int(data.size()));
        for (size_t i = 0; i < data.size(); ++i) m->setNormal(int(i), data[i]);
        return m;
    }
    // Takes a width like the normals do: for two triangles, width 3 needs two indices where width
    // 1 needs six.
    static zuSmartPointer<zuImpGeometryVertexColors> colors(zuImpGeometryBuilder2* b,
                                                            const std::vector<zuVec4f>& data,
                                                            const std::vector<int>& indices, int width = 1) {
        auto m = module<zuImpGeometryVertexColors>(b, indices, width);
        m->setCount(int(data.size()));
        for (size_t i = 0; i < data.size(); ++i) m->setVertexColor(int(i), data[i]);
        return m;
    }
    // `uvSet` is the number by which a shader asks for the coordinates. With -1 and no shader,
    // `position` gives the output set they land in, as the first test shows with two modules at
    // the positions 0 and 1.
    static zuSmartPointer<zuImpGeometryTextureCoordinates> uvs(zuImpGeometryBuilder2* b, int uvSet,
                                                               int position, const std::vector<zuVec2f>& data,
                                                               const std::vector<int>& indices) {
        auto m = module<zuImpGeometryTextureCoordinates>(b, indices);
        m->setUVSetIndex(uvSet);
        m->setInternalPosition(position);
        m->setCount(int(data.size()));
        for (size_t i = 0; i < data.size(); ++i) m->setTextureCoordinate(int(i), data[i]);
        return m;
    }
    // The width is the entity size, so `perEntity` holds one shader index for each entity, with -1
    // for an entity without shader.
    static zuSmartPointer<zuImpGeometryShaderModule> shaders(zuImpGeometryBuilder2* b,
                                                             std::vector<zuImpShaderBuilder*> list,
                                                             const std::vector<int>& perEntity) {
        auto m = module<zuImpGeometryShaderModule>(b, perEntity, b->getEntitySize());
        m->setShaderCount(int(list.size()));
        for (size_t i = 0; i < list.size(); ++i) m->setShader(int(i), list[i]);
        return m;
    }
    // A multi-texture shader with a diffuse layer (binding no texture) on each of the UV sets.
    static zuSmartPointer<zuImpMultiTextureShaderBuilder>
    shader(const char* name, std::initializer_list<int> sets = {}, const zuMatrix44f* uvTransform = nullptr) {
        zuSmartPointer<zuImpMultiTextureShaderBuilder> s =
            zuCreate<zuImpMultiTextureShaderBuilder>(zuGetMemoryPool("Shader"));
        s->setName(name);
        // A set of -1 makes a layer that uses no texture coordinates. The order of the list is the
        // order in which the layers ask for their sets.
        for (int set : sets) {
            zuSmartPointer<zuImpDiffuseShaderChannel> layer =
                zuCreate<zuImpDiffuseShaderChannel>(zuGetMemoryPool("Shader"));
            layer->setUVSetIndex(set);
            // The same transform goes to each layer; without one the layer keeps what it was
            // created with.
            if (uvTransform) layer->setUVTransform(*uvTransform);
            s->appendChannel(layer);
        }
        return s;
    }
    // Validates the builder through the scene and answers its geometry nodes.
    std::vector<zuGeometry*> build(zuImpTreeBuilder* b) {
        // The builder is validated first and the scene after it. The node is read only when both
        // are done, since the scene's pass is part of building it.
        sgb->appendChild(b);
        b->validate();
        sgb->validate();
        return geometries(b->getNode());
    }
    // Collects geometry in the order in which the walk meets it. A node that hangs under two
    // parents is listed twice, which the shadow test counts on.
    static std::vector<zuGeometry*> geometries(zuNode* root) {
        std::vector<zuGeometry*> found;
        zuForEachNode(root, [&found](zuNode* n) {
            if (auto* g = zuCast<zuGeometry>(n)) found.push_back(g);
        });
        return found;
    }
    // Null for a missing geometry and for one whose first attribute is of another kind, such as a
    // patch. `array` and `indices` use the result unchecked, so they need a geometry with a vertex
    // array.
    static zuGeometryAttr2* attr(const zuGeometry* g) {
        return g ? zuCast<zuGeometryAttr2>(g->getAttr(0)) : nullptr;
    }
    static zuVertexArray2* array(const zuGeometry* g) { return attr(g)->getVertexArray(); }
    // Answers an empty list when there is no index array, so unindexed geometry needs no special
    // case at this point.
    static std::vector<uint32_t> indices(const zuGeometry* g) {
        std::vector<uint32_t> v;
        const zuIndexArray* ia = attr(g)->getIndexArray();
        for (uint32_t i = 0; ia && i < ia->getCount(); ++i) v.push_back(ia->get(i));
        return v;
    }
    // A component that the vertex array lacks comes back as an empty vector, so a comparison with
    // expected entries fails instead of reading through null.
    template <class T, class L> static std::vector<T> values(const L* list) {
        return list ? std::vector<T>(list->begin(), list->end()) : std::vector<T>();
    }
    // Keeps the reports that start with "warning: " or "error: "; `rfind` with the start position
    // 0 is a prefix test. Other reports do not disturb the comparisons with exact lists.
    std::vector<std::string> problems() const {
        std::vector<std::string> w;
        for (const std::string& r : reports())
            if (r.rfind("warning: ", 0) == 0 || r.rfind("error: ", 0) == 0) w.push_back(r);
        return w;
    }
};

// Two triangles sharing the edge 0-2 of a unit quad.
const std::vector<zuVec3f> kQuad = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
// The corners 0 and 3 use point 0, and the corners 2 and 4 use point 2. Six corners over four
// points therefore leave two places where vertices can be shared or split.
const std::vector<int> kQuadCorners = {0, 1, 2, 0, 2, 3};

// Positions alone would give four vertices. The normals and colours differ between the two
// triangles, so all six corners become vertices of their own, and the order of each component can
// be written down corner by corner.
TEST_F(GeometryBuilder2, EachModuleWritesItsDataIntoItsComponent) {
    auto b = builder("quad", 2);
    b->setForceIndex(true);
    positions(b, kQuad, kQuadCorners);
    normals(b, {{0, 0, 1}, {0, 1, 0}}, {0, 0, 0, 1, 1, 1});
    // One colour per triangle (width 3): every corner of a triangle reads its triangle's entry.
    colors(b, {{1, 0, 0, 1}, {0, 0, 1, 0.5f}}, {0, 1}, 3);
    uvs(b, -1, 0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, kQuadCorners);
    // A single entry that all corners use. As the second output set it must still be written out
    // once for each of the six vertices.
    uvs(b, -1, 1, {{0.5f, 0.25f}}, {0, 0, 0, 0, 0, 0});
    std::vector<zuGeometry*> nodes = build(b);
    ASSERT_EQ(nodes.size(), 1u);
    const zuVertexArray2* va = array(nodes[0]);
    zuVertexFormat expected;
    expected.setPositions(true);
    expected.setNormals(true);
    expected.setColors(true);
    expected.setTextureCoordSetCount(2);
    EXPECT_EQ(va->getFormat(), expected);
    // The shared corners 0 and 2 split: their normals and colours differ between the triangles.
    ASSERT_EQ(va->getVertexCount(), 6u);
    EXPECT_EQ(indices(nodes[0]), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(values<zuVec3f>(va->getPositions()),
              (std::vector<zuVec3f>{kQuad[0], kQuad[1], kQuad[2], kQuad[0], kQuad[2], kQuad[3]}));
    EXPECT_EQ(values<zuVec3f>(va->getNormals()),
              (std::vector<zuVec3f>{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}}));
    // The vertex array stores packed colours, so the expected values go through the same packing,
    // alpha included.
    const unsigned red = zuVec4f(1, 0, 0, 1).packColor(), blue = zuVec4f(0, 0, 1, 0.5f).packColor();
    EXPECT_EQ(values<unsigned>(va->getColors()), (std::vector<unsigned>{red, red, red, blue, blue, blue}));
    EXPECT_EQ(values<zuVec2f>(va->getTextureCoords(0)),
              (std::vector<zuVec2f>{{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}}));
    EXPECT_EQ(values<zuVec2f>(va->getTextureCoords(1)), std::vector<zuVec2f>(6, zuVec2f(0.5f, 0.25f)));
    EXPECT_TRUE(problems().empty());

    // The node: the builder's group, over an attribute set holding the geometry, all named after it.
    zuNode* top = b->getNode();
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->isOfExactType(zuGroup::getClassMeta()));
    EXPECT_STREQ(top->getName(), "quad");
    zuNode* set = zuCast<zuGroup>(top)->getChild(0);
    EXPECT_TRUE(set->isOfExactType(zuAttrSet::getClassMeta()));
    EXPECT_STREQ(nodes[0]->getName(), "quad");
}

// The indices are compared, never the data behind them. In the third case corners 2 and 4 share
// point 2, but their normal indices are 0 and 1, so corner 4 becomes vertex 3 and corner 5 moves
// on to vertex 4. In the fourth case both corners have normal index 1 and stay one vertex.
TEST_F(GeometryBuilder2, VerticesAreTheCornersThatAgreeInEveryComparingModule) {
    struct Case {
        const char* what;
        std::vector<int> normalIndices; // empty: no normals module
        bool keyModule;                 // a comparing module without data: corner 4 differs
        bool flagsAndShader;            // modules that do not compare
        std::vector<uint32_t> cornerVertices;
    } cases[] = {
        {"positions alone share two corners", {}, false, false, {0, 1, 2, 0, 2, 3}},
        {"modules that do not compare split nothing", {}, false, true, {0, 1, 2, 0, 2, 3}},
        {"a normal differing at one shared corner", {0, 0, 0, 0, 1, 0}, false, false, {0, 1, 2, 0, 3, 4}},
        {"normals equal where positions are", {0, 0, 1, 0, 1, 0}, false, false, {0, 1, 2, 0, 2, 3}},
        {"a key differing at one shared corner", {}, true, false, {0, 1, 2, 0, 3, 4}},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so that the scene validated here holds nothing of the case
        // before.
        sgb = zuCreate<zuImpSceneGraphBuilder>();
        auto b = builder("quad", 2);
        b->setForceIndex(true);
        positions(b, kQuad, kQuadCorners);
        if (!c.normalIndices.empty()) normals(b, {{0, 0, 1}, {0, 1, 0}}, c.normalIndices);
        if (c.keyModule) module<zuTestKeyModule>(b, {7, 7, 7, 7, 8, 7});
        if (c.flagsAndShader) {
            // The flags module gets no indices and the shader module has the same one for both
            // triangles; neither may add a vertex.
            module<zuImpGeometryFlags>(b, {});
            shaders(b, {shader("s")}, {0, 0});
        }
        std::vector<zuGeometry*> nodes = build(b);
        ASSERT_EQ(nodes.size(), 1u) << c.what;
        EXPECT_EQ(indices(nodes[0]), c.cornerVertices) << c.what;
        // The last corner is the sole user of point 3, so it is a new vertex in each case, and its
        // number is the highest one.
        EXPECT_EQ(array(nodes[0])->getVertexCount(), c.cornerVertices.back() + 1) << c.what;
    }
}

// Vertex identity against the plain definition: each corner's vertex is numbered after the
// smallest corner with all the same indices. Random meshes over few data entries (so that indices
// repeat), groups of every second entity or all of them, modules of width 1 and of the entity
// size, and a comparing module without data count.
TEST_F(GeometryBuilder2, ReindexingAgreesWithThePlainDefinitionOnRandomMeshes) {
    // A fixed seed: the generator's sequence is laid down by the standard, so a failing round
    // fails again in the next run.
    std::mt19937 random(7);
    for (int round = 0; round < 24; ++round) {
        // The entity size cycles through 1, 2 and 3, and the entity count grows from 50 to 211
        // over the 24 rounds.
        const int size = 1 + round % 3, entities = 50 + round * 7;
        auto b = builder("random", entities, size);
        std::vector<zuSmartPointer<zuImpGeometryModule>> compare;
        const int spread[] = {3 + round % 5, 2, 1 + round % 4};
        auto p = module<zuImpGeometryPositions>(b, {});
        p->setCount(spread[0]);
        // Odd rounds give the normals one index per entity, so the table must map a corner to its
        // entity's index before it compares.
        auto n = module<zuImpGeometryNormals>(b, {}, round % 2 ? size : 1);
        n->setCount(spread[1]);
        auto k = module<zuTestKeyModule>(b, {});
        for (zuImpGeometryModule* m :
             {(zuImpGeometryModule*)p, (zuImpGeometryModule*)n, (zuImpGeometryModule*)k}) {
            // The indices are drawn from 3 to 6 values, depending on the round. With 50 or more
            // entities many corners then agree in all three modules, and merging is truly put to
            // work.
            for (int i = 0; i < m->getIndexCount(); ++i)
                m->setIndex(i, int(random() % uint32_t(spread[2] + 2)));
            compare.push_back(m);
        }
        // The positions module first: its pass is the one made over the whole mesh at once.
        if (round % 4 == 3) std::swap(compare[0], compare[2]);
        zuSmartPointer<zuImpGeometryModuleList> list = zuCreate<zuImpGeometryModuleList>();
        for (zuImpGeometryModule* m : compare) list->append(m);

        zuSmartPointer<zuImpVertexGroup> group = zuCreate<zuImpVertexGroup>();
        // Even rounds take the entities 1, 3, 5 and so on. A corner's place in the group then
        // differs from its place in the mesh, which catches code that mixes up the two.
        const bool everySecond = round % 2 == 0;
        for (int e = everySecond ? 1 : 0; e < entities; e += everySecond ? 2 : 1) group->appendIndex(e);
        zuSmartPointer<zuImpVertexTable> table = zuCreate<zuImpVertexTable>();
        table->setGeometryBuilder(b);
        table->setVertexGroup(group);
        // Before the reindexing the table admits that it has no result and counts no vertices.
        EXPECT_FALSE(table->isReindexed());
        EXPECT_EQ(table->getVertexCount(), 0);
        ASSERT_TRUE(table->reindexVertices(list));

        // The reference: corners are visited in order, and a combination of indices not met before
        // gets the next vertex number. It is slow but plain, with no sorting or passes that could
        // share a mistake with the table.
        std::map<std::vector<int>, int> first; // indices -> vertex
        std::vector<int> vertices, reverse;
        for (int c = 0; c < group->getIndexCount() * size; ++c) {
            // From a corner of the group to a corner of the mesh. With size 3 and every second
            // entity, c = 4 is corner 1 of the group's entity 1, which is entity 3 of the mesh: 3
            // * 3 + 1 = 10.
            const int g = group->getIndex(c / size) * size + c % size;
            std::vector<int> key;
            // `getCornerIndex` takes the width into account, so the key has one index per module
            // whatever the widths are.
            for (zuImpGeometryModule* m : compare) key.push_back(m->getCornerIndex(g));
            auto found = first.find(key);
            if (found == first.end()) {
                found = first.emplace(key, int(vertices.size())).first;
                vertices.push_back(g);
            }
            reverse.push_back(found->second);
        }
        // The vertices list, for each vertex, the mesh corner that it was first met at; the
        // reverse indices list, for each corner of the group, its vertex. Together they are the
        // whole result.
        EXPECT_EQ(values<int>(table->getVertices()), vertices) << "round " << round;
        EXPECT_EQ(values<int>(table->getReverseIndices()), reverse) << "round " << round;
    }
}

// Entities with the same shader index form one geometry, even when they are not neighbours: 0, 1,
// 0 puts the triangles 0 and 2 together. In the last case there are two shaders, so index 2 is out
// of range; that triangle joins the one with -1 in the group without shader.
TEST_F(GeometryBuilder2, ShaderIndicesSplitTheEntitiesIntoGroups) {
    struct Case {
        const char* what;
        std::vector<int> shaderIndices;
        std::vector<std::vector<zuVec3f>> groupPositions; // per geometry node, its first corners' positions
        std::vector<std::string> messages;
    } cases[] = {
        {"indices 0, 1, 0", {0, 1, 0}, {{{0, 0, 0}, {2, 0, 0}}, {{1, 0, 0}}}, {}},
        {"all 0: no split", {0, 0, 0}, {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}}, {}},
        {"one past the shaders counts as none, and comes first",
         {1, 2, -1},
         {{{1, 0, 0}, {2, 0, 0}}, {{0, 0, 0}}},
         {"error: Shader index out of range (2/2) for geometry tri3"}},
    };
    for (const Case& c : cases) {
        sgb = zuCreate<zuImpSceneGraphBuilder>();
        // The messages are compared as a complete list, so those of the previous case have to go
        // first.
        _capture.clear();
        // Three triangles, each made of its own three positions at x = its number.
        auto b = builder("tri3", 3);
        b->setForceIndex(true);
        std::vector<zuVec3f> points;
        // x tells the triangle and y the corner within it, so a position found in the output can
        // be traced back to where it came from.
        for (int t = 0; t < 3; ++t)
            for (int k = 0; k < 3; ++k) points.push_back(zuVec3f(float(t), float(k), 0));
        positions(b, points, {0, 1, 2, 3, 4, 5, 6, 7, 8});
        shaders(b, {shader("s0"), shader("s1")}, c.shaderIndices);
        std::vector<zuGeometry*> nodes = build(b);
        ASSERT_EQ(nodes.size(), c.groupPositions.size()) << c.what;
        for (size_t g = 0; g < nodes.size(); ++g) {
            const zuVec3fList* p = array(nodes[g])->getPositions();
            // Each triangle has a single corner with y = 0. Picking those gives one point per
            // triangle, and its x is the triangle's number.
            std::vector<zuVec3f> firsts;
            for (uint32_t i : indices(nodes[g]))
                if (p->get(i).y == 0) firsts.push_back(p->get(i));
            EXPECT_EQ(firsts, c.groupPositions[g]) << c.what << ", group " << g;
            EXPECT_EQ(attr(nodes[g])->getPrimitiveCount(), int(c.groupPositions[g].size())) << c.what;
        }
        EXPECT_EQ(problems(), c.messages) << c.what;
    }
}

TEST_F(GeometryBuilder2, AShaderGetsTheTextureCoordinateSetsItAsksFor) {
    // The coordinates are made to tell their origin: u is the UV set and v the corner. An output
    // set that starts with (2, 0) was therefore filled from UV set 2. `shaderSets` is what the
    // layers ask for, in order, and `outputSets` is what the vertex array must then hold.
    struct Case {
        const char* what;
        std::initializer_list<int> shaderSets; // UV set of each output set
        std::vector<std::vector<zuVec2f>> outputSets;
        std::vector<std::string> messages;
    } cases[] = {
        {"UV set 2 as output set 0", {2}, {{{2, 0}, {2, 1}, {2, 2}}}, {}},
        {"both sets, swapped", {2, 0}, {{{2, 0}, {2, 1}, {2, 2}}, {{0, 0}, {0, 1}, {0, 2}}}, {}},
        {"a set no module supplies",
         {3},
         {},
         {"warning: Shader \"textured\" is asking for texture coordinate set 3 which is not found in the "
          "geometry "
          "modules."}},
        {"a channel without coordinates", {-1, 0}, {{{0, 0}, {0, 1}, {0, 2}}}, {}},
        {"two channels on one UV set", {2, 2}, {{{2, 0}, {2, 1}, {2, 2}}}, {}},
    };
    for (const Case& c : cases) {
        sgb = zuCreate<zuImpSceneGraphBuilder>();
        _capture.clear();
        auto b = builder("textured", 1);
        b->setForceIndex(true);
        positions(b, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
        uvs(b, 0, 0, {{0, 0}, {0, 1}, {0, 2}}, {0, 1, 2});
        // Both modules have the internal position 0; which output set they fill must follow from
        // the shader and its UV sets.
        uvs(b, 2, 0, {{2, 0}, {2, 1}, {2, 2}}, {0, 1, 2});
        shaders(b, {shader("textured", c.shaderSets)}, {0});
        std::vector<zuGeometry*> nodes = build(b);
        ASSERT_EQ(nodes.size(), 1u) << c.what;
        const zuVertexArray2* va = array(nodes[0]);
        // The count shows three rules: a set that is not found leaves no output set, a layer with
        // -1 takes up none, and two layers on the same UV set share one.
        ASSERT_EQ(va->getFormat().getTextureCoordSetCount(), int(c.outputSets.size())) << c.what;
        for (size_t k = 0; k < c.outputSets.size(); ++k)
            EXPECT_EQ(values<zuVec2f>(va->getTextureCoords(int(k))), c.outputSets[k])
                << c.what << ", set " << k;
        EXPECT_EQ(problems(), c.messages) << c.what;
    }

    // A shader's static UV transform is baked into its set's coordinates; entities without shader
    // carry none.
    sgb = zuCreate<zuImpSceneGraphBuilder>();
    auto b = builder("moved", 2);
    b->setForceIndex(true);
    positions(b, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 1, 2});
    uvs(b, 0, 0, {{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2, 0, 1, 2});
    zuMatrix44f shift;
    // The shift is added to each coordinate: (1, 0) becomes (1.5, 0.25) and (0, 1) becomes (0.5,
    // 1.25).
    shift.makeTranslation(zuVec3f(0.5f, 0.25f, 0));
    // The second triangle has no shader. Its group comes first, so `nodes[0]` is the one without
    // coordinates and `nodes[1]` the one with shifted ones.
    shaders(b, {shader("shifted", {0}, &shift)}, {0, -1});
    std::vector<zuGeometry*> nodes = build(b);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(array(nodes[0])->getFormat().getTextureCoordSetCount(), 0); // without shader
    EXPECT_EQ(values<zuVec2f>(array(nodes[1])->getTextureCoords(0)),
              (std::vector<zuVec2f>{{0.5f, 0.25f}, {1.5f, 0.25f}, {0.5f, 1.25f}}));
}

// Shader groups are wrapped in their shader's state from the scene's caches, as on the geometry
// builder's road: colour (without vertex colours), material (with the shader's material mode for
// vertex colours), the layer's texture, the multi-texture node for two layers, blending for vertex
// alpha.
TEST_F(GeometryBuilder2, AShaderWrapsItsGroupInItsState) {
    // The cases differ in what must end up in the attribute set. `vertexAlpha` serves two ends: a
    // negative value leaves the colour module out, and otherwise it is the alpha that decides
    // about blending.
    struct Case {
        const char* what;
        int layers;        // on UV set 0, binding "wood"
        float vertexAlpha; // -1: no colour module
        bool multi;        // a multi-texture node above the set
    } cases[] = {
        {"no layer", 0, -1, false},
        {"one layer", 1, -1, false},
        {"two layers", 2, -1, true},
        {"opaque vertex colours", 1, 1, false},
        {"clear vertex colours", 1, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sgb = zuCreate<zuImpSceneGraphBuilder>();
        zuImpTextureMapBuilder* textures = sgb->getTextureMapPool();
        const unsigned char texel[4] = {200, 100, 50, 255};
        zuImpTexture wood;
        wood.width = wood.height = 1, wood.pixels = texel;
        wood.setName("wood");
        // The texture is added under the name that the layers refer to, before the geometry is
        // built and its binding looked up.
        ASSERT_TRUE(textures->addTextureMap(wood, "wood"));
        auto b = builder("board", 2);
        b->setForceIndex(true);
        positions(b, kQuad, kQuadCorners);
        uvs(b, 0, 0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, kQuadCorners);
        if (c.vertexAlpha >= 0) colors(b, {{1, 1, 1, c.vertexAlpha}}, {0, 0, 0, 0, 0, 0});
        zuSmartPointer<zuImpMultiTextureShaderBuilder> s = zuCreate<zuImpMultiTextureShaderBuilder>();
        s->setName("paint");
        // Asks for the vertex colours as the diffuse colour. The matching attribute is expected
        // below only in the cases that have vertex colours.
        s->setLocalMaterialMode(zuImpShaderBuilder::UseVertexAsDiffuseColor);
        for (int i = 0; i < c.layers; ++i) {
            zuSmartPointer<zuImpDiffuseShaderChannel> layer = zuCreate<zuImpDiffuseShaderChannel>();
            layer->setTextureIdentifier(id("wood"));
            layer->setUVSetIndex(0);
            s->appendChannel(layer);
        }
        shaders(b, {s}, {0, 0});
        std::vector<zuGeometry*> nodes = build(b);
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_EQ(array(nodes[0])->getFormat().getTextureCoordSetCount(), c.layers ? 1 : 0);
        // With one layer or none the attribute set hangs directly under the builder's group; with
        // two the multi-texture node comes between them.
        zuNode* shaped = zuCast<zuGroup>(b->getNode())->getChild(0);
        ASSERT_NE(shaped, nullptr);
        EXPECT_EQ(shaped->isOfExactType(zuMultiTextureShader::getClassMeta()), c.multi);
        zuAttrSet* set = zuCast<zuAttrSet>(c.multi ? zuCast<zuGroup>(shaped)->getChild(0) : shaped);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->getChild(0), nodes[0]);
        // The expected attributes are fetched from the scene's pools and compared by address and
        // in order. This works because a pool answers the same object when it is asked for the
        // same thing again; equal copies would fail here.
        std::vector<zuAttribute*> expected;
        // The shader's colour and the vertex colours exclude each other: the colour attribute is
        // expected only when the mesh has none of its own.
        if (c.vertexAlpha < 0) expected.push_back(sgb->getColorPool()->getColor(s->getMaterial()));
        expected.push_back(sgb->getMaterialPool()->getMaterial(s->getMaterial()));
        if (c.vertexAlpha >= 0) expected.push_back(sgb->getAttributePool()->getAmbientDiffuseMaterialMode());
        // Below a multi-texture node the set holds no texture attributes at all. Otherwise it
        // either binds and enables the one texture or switches texturing off.
        if (!c.multi) {
            if (c.layers) {
                expected.push_back(textures->getTexBind(id("wood")));
                expected.push_back(textures->getTextureEnable(0));
            } else {
                expected.push_back(textures->getTextureDisable());
            }
        }
        // Alpha 1 adds nothing and alpha 0.5 adds the blend function and its enable, in that
        // order.
        if (c.vertexAlpha >= 0 && c.vertexAlpha < 1) {
            zuSmartPointer<zuImpBlendType> normal = zuCreate<zuImpBlendType>();
            expected.push_back(textures->getBlendFunction(normal));
            expected.push_back(textures->getBlendEnable());
        }
        std::vector<zuAttribute*> got;
        for (int i = 0; i < set->getAttrCount(); ++i) got.push_back(set->getAttr(i));
        EXPECT_EQ(got, expected);
    }
}

// Without force each corner is written out, so n triangles give 3n vertices. With force the fan
// shares its points, and n triangles give n + 2.
TEST_F(GeometryBuilder2, OutputIsIndexedOnlyWhenForced) {
    struct Case {
        // The two large cases sit on either side of the switch to 32-bit indices. 21845 triangles
        // have only 21847 vertices, which would fit into 16 bits, so the size follows the number
        // of corners and not that of the vertices.
        int triangles;
        bool forced;
        int indexSize; // 0: no index array
        uint32_t vertices;
    } cases[] = {
        {2, true, 2, 4},
        {2, false, 0, 6},
        {21844, true, 2, 21844 + 2}, // 65532 corners
        {21845, true, 4, 21845 + 2}, // 65535 corners: 32-bit indices
        {21845, false, 0, 65535},
    };
    for (const Case& c : cases) {
        sgb = zuCreate<zuImpSceneGraphBuilder>();
        // A fan of triangles over a strip of points: triangle t uses points 0, t + 1, t + 2.
        auto b = builder("fan", c.triangles);
        b->setForceIndex(c.forced);
        std::vector<zuVec3f> points;
        std::vector<int> corners;
        for (int i = 0; i < c.triangles + 2; ++i) points.push_back(zuVec3f(float(i), float(i % 2), 0));
        // Neighbouring triangles share two points: triangle 0 uses 0, 1, 2 and triangle 1 uses 0,
        // 2, 3. All of them meet in point 0.
        for (int t = 0; t < c.triangles; ++t) corners.insert(corners.end(), {0, t + 1, t + 2});
        auto p = positions(b, points, corners);
        std::vector<zuGeometry*> nodes = build(b);
        ASSERT_EQ(nodes.size(), 1u);
        const zuGeometryAttr2* a = attr(nodes[0]);
        // The index size is given in bytes, with 0 standing for no index array in this comparison.
        EXPECT_EQ(a->getIndexArray() ? a->getIndexArray()->getIndexSize() : 0, c.indexSize) << c.triangles;
        EXPECT_EQ(a->getVertexArray()->getVertexCount(), c.vertices) << c.triangles;
        EXPECT_EQ(a->getPrimitiveType(), ZU_PRIMITIVE_TRIANGLES);
        EXPECT_EQ(a->getPrimitiveCount(), c.triangles);
        EXPECT_TRUE(a->primitivesFit());
        // Either way every corner draws its own position.
        const zuVec3fList* out = a->getVertexArray()->getPositions();
        // The large meshes are checked at their first 12 corners, four triangles, while the small
        // ones are checked in full.
        const int checked = c.triangles < 4 ? c.triangles * 3 : 12;
        for (int k = 0; k < checked; ++k) {
            // Without indices the corner k is drawn from vertex k, so both kinds of output are
            // compared with the same source point.
            const uint32_t v = a->getIndexArray() ? a->getIndexArray()->get(uint32_t(k)) : uint32_t(k);
            EXPECT_EQ(out->get(v), points[size_t(corners[size_t(k)])]) << c.triangles << ", corner " << k;
        }
        EXPECT_TRUE(b->getIndexed() == c.forced);
    }
}

// Each case spreads the same six points over 6 / size entities, so the positions stay alike and
// only the primitive type and count change. Size 6 has no primitive of its own and falls back to
// six points with a warning.
TEST_F(GeometryBuilder2, PointsAndLinesAreBuiltAsTheirPrimitives) {
    struct Case {
        int size;
        ZU_PRIMITIVE_TYPE type;
        int primitives;
        std::vector<std::string> messages;
    } cases[] = {
        {1, ZU_PRIMITIVE_POINTS, 6, {}},
        {2, ZU_PRIMITIVE_LINES, 3, {}},
        {3, ZU_PRIMITIVE_TRIANGLES, 2, {}},
        {6, ZU_PRIMITIVE_POINTS, 6, {"warning: Unable to handle this primitive type, using points."}},
    };
    for (const Case& c : cases) {
        sgb = zuCreate<zuImpSceneGraphBuilder>();
        _capture.clear();
        auto b = builder("shape", 6 / c.size, c.size);
        std::vector<zuVec3f> points;
        for (int i = 0; i < 6; ++i) points.push_back(zuVec3f(float(i), 0, 0));
        positions(b, points, {0, 1, 2, 3, 4, 5});
        std::vector<zuGeometry*> nodes = build(b);
        ASSERT_EQ(nodes.size(), 1u) << c.size;
        EXPECT_EQ(attr(nodes[0])->getPrimitiveType(), c.type) << c.size;
        EXPECT_EQ(attr(nodes[0])->getPrimitiveCount(), c.primitives) << c.size;
        // The output is unindexed here, so the positions must come out one for one in the order of
        // the corners.
        EXPECT_EQ(values<zuVec3f>(array(nodes[0])->getPositions()), points) << c.size;
        EXPECT_EQ(problems(), c.messages) << c.size;
    }
    // An entity size that gives no corner builds nothing.
    for (int size : {0, -2}) {
        sgb = zuCreate<zuImpSceneGraphBuilder>();
        _capture.clear();
        // Neither 0 nor a negative size may reach an allocation or a division as it is. The
        // builder reports it and leaves its node null.
        auto b = builder("none", 4, size);
        positions(b, {{0, 0, 0}}, {});
        EXPECT_TRUE(build(b).empty());
        EXPECT_EQ(b->getNode(), nullptr);
        EXPECT_EQ(problems(),
                  std::vector<std::string>{"warning: Geometry none: the entity size " + std::to_string(size) +
                                           " gives no corners; it builds no node."});
    }
}

// What counts is the colours that the corners use, not the table: the first case has an entry with
// alpha 0.5 that no corner refers to, and the result stays opaque.
TEST_F(GeometryBuilder2, AlphaBelowOneInAUsedColourMakesTheTableTransparent) {
    struct Case {
        const char* what;
        std::vector<zuVec4f> colors; // corners use entries 0, 1, 2
        bool alpha;
    } cases[] = {
        {"opaque", {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0.5f}}, false}, // entry 3 unused
        {"one alpha of 0.5", {{1, 0, 0, 1}, {0, 1, 0, 0.5f}, {0, 0, 1, 1}}, true},
        {"alpha 0", {{1, 0, 0, 0}, {0, 1, 0, 1}, {0, 0, 1, 1}}, true},
    };
    for (const Case& c : cases) {
        auto b = builder("alpha", 1);
        positions(b, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
        colors(b, c.colors, {0, 1, 2});
        zuSmartPointer<zuImpVertexGroup> group = zuCreate<zuImpVertexGroup>();
        // The vertex table is driven directly, without the builder's own pass, so the group is put
        // together by hand: the one entity, and the modules that the table is to read.
        group->makeIdentity(1);
        for (int i = 0; i < b->getModuleCount(); ++i) group->appendModule(b->getModule(i));
        zuSmartPointer<zuImpVertexTable> table = zuCreate<zuImpVertexTable>();
        table->setGeometryBuilder(b);
        table->setVertexGroup(group);
        EXPECT_FALSE(table->hasAlpha()) << c.what << ": not reindexed yet";
        // The modules of the builder serve as the list to compare. Only after this call does the
        // table know which colours are in use, and `hasAlpha` can answer true.
        ASSERT_TRUE(table->reindexVertices(b->getModules()));
        EXPECT_EQ(table->hasAlpha(), c.alpha) << c.what;
        EXPECT_TRUE(table->hasVertexColor());
        EXPECT_FALSE(table->hasNormal());
        EXPECT_FALSE(table->hasTextureCoordinates());
    }
}

// `describe` spoils a good mesh of three triangles in one place. A fault in one entity costs that
// entity, and a fault in a module as a whole costs the module; the remaining geometry is still
// built and the message names the place.
TEST_F(GeometryBuilder2, BadInputIsReportedAndTheRestIsBuilt) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        // Runs after the positions are in and before the build, so module 0 is the positions
        // module in all of the cases.
        std::function<void(zuImpGeometryBuilder2*)> describe; // three triangles of its own positions
        int triangles;                                        // built
        std::vector<std::string> messages;
    } cases[] = {
        {"an index past the positions",
         [](zuImpGeometryBuilder2* b) { b->getModule(0)->setIndex(4, 9); },
         2,
         {"warning: Geometry bad: entity 1 is left out: module zuImpGeometryPositions \"points\" has no data "
          "at "
          "index 9."}},
        {"a negative index",
         [](zuImpGeometryBuilder2* b) { b->getModule(0)->setIndex(0, -1); },
         2,
         {"warning: Geometry bad: entity 0 is left out: module zuImpGeometryPositions \"points\" has no data "
          "at "
          "index -1."}},
        {"a NaN position",
         [nan](zuImpGeometryBuilder2* b) {
             // Point 7 is used by corner 7 alone, which belongs to entity 7 / 3 = 2, the one named
             // in the message.
             zuCast<zuImpGeometryPositions>(b->getModule(0))->setPosition(7, zuVec3f(0, nan, 0));
         },
         2,
         {"warning: Geometry bad: entity 2 is left out: module zuImpGeometryPositions \"points\" has data "
          "that is "
          "not finite at index 7."}},
        {"an index past the normals",
         [](zuImpGeometryBuilder2* b) {
             // The ninth index belongs to corner 8, so entity 2 is the one left out. With one
             // normal in the module, 5 has no data behind it and the zeros are fine.
             auto n = module<zuImpGeometryNormals>(b, {0, 0, 0, 0, 0, 0, 0, 0, 5});
             n->setName("up");
             n->setCount(1);
         },
         2,
         {"warning: Geometry bad: entity 2 is left out: module zuImpGeometryNormals \"up\" has no data at "
          "index "
          "5."}},
        {"a second positions module",
         [](zuImpGeometryBuilder2* b) { module<zuImpGeometryPositions>(b, {}); },
         3,
         {"warning: Geometry bad: module zuImpGeometryPositions is a second module of its kind; it is "
          "ignored."}},
        {"indices short of the entity count",
         [](zuImpGeometryBuilder2* b) {
             // The index list is sized when the module is appended: two triangles give 6 indices.
             // Raising the count back to three then asks for 9, and the module is too short.
             b->setEntityCount(2);
             module<zuImpGeometryNormals>(b, {})->setCount(1);
             b->setEntityCount(3);
         },
         3,
         {"warning: Geometry bad: module zuImpGeometryNormals holds 6 indices where 9 are needed; it is "
          "ignored."}},
    };
    for (const Case& c : cases) {
        sgb = zuCreate<zuImpSceneGraphBuilder>();
        _capture.clear();
        auto b = builder("bad", 3);
        b->setForceIndex(true);
        std::vector<zuVec3f> points;
        for (int i = 0; i < 9; ++i) points.push_back(zuVec3f(float(i), float(i % 3), 0));
        positions(b, points, {0, 1, 2, 3, 4, 5, 6, 7, 8})->setName("points");
        c.describe(b);
        std::vector<zuGeometry*> nodes = build(b);
        ASSERT_EQ(nodes.size(), 1u) << c.what;
        EXPECT_EQ(attr(nodes[0])->getPrimitiveCount(), c.triangles) << c.what;
        // The triangles share no points, so an entity that is left out takes exactly its three
        // vertices with it: 6 remain where 2 triangles are built.
        EXPECT_EQ(array(nodes[0])->getVertexCount(), uint32_t(3 * c.triangles)) << c.what;
        EXPECT_TRUE(attr(nodes[0])->primitivesFit()) << c.what;
        EXPECT_EQ(problems(), c.messages) << c.what;
    }
}

TEST_F(GeometryBuilder2, TheBuilderReportsWhatItCannotTake) {
    // Without root: nothing is deferred.
    zuSmartPointer<zuImpGeometryBuilder2> lost = zuCreate<zuImpGeometryBuilder2>();
    // Created directly and given no root, unlike the builders made through the fixture, so
    // validating it must end in a report and not in a null access.
    lost->validate();
    EXPECT_EQ(problems(), std::vector<std::string>{"error: The scene builder should not be NULL."});
    _capture.clear();

    // A module of width 0 (setWidth keeps it from that, a subclass or a file may not) cannot be
    // appended, nor can a null one.
    auto b = builder("widths", 1);
    zuSmartPointer<zuTestKeyModule> zero = zuCreate<zuTestKeyModule>();
    zero->setName("k");
    // The setter corrects 0 to 1, so the refusal can be tested only after the field has been
    // forced.
    zero->setWidth(0);
    EXPECT_EQ(zero->getWidth(), 1);
    zero->forceWidth(0);
    // -1 means that nothing was appended; otherwise the answer is not negative, as the helper
    // `module` checks.
    EXPECT_EQ(b->appendModule(zero), -1);
    EXPECT_EQ(b->appendModule(nullptr), -1);
    EXPECT_EQ(b->getModuleCount(), 0);
    EXPECT_EQ(problems(),
              std::vector<std::string>{"error: Geometry widths: module zuTestKeyModule \"k\" has the "
                                       "width 0; a width must be at least 1."});
    _capture.clear();
    b->setEntityCount(-3);
    // The refused count leaves the earlier one in place instead of being taken as 0.
    EXPECT_EQ(b->getEntityCount(), 1);
    EXPECT_EQ(problems(),
              std::vector<std::string>{"warning: Geometry widths: the entity count -3 is negative; it is "
                                       "ignored."});

    // More than 64K vertices warn; exactly 64K do not.
    for (int n : {65536, 65537}) {
        sgb = zuCreate<zuImpSceneGraphBuilder>();
        _capture.clear();
        // Points of size 1 with a position each give exactly n vertices, which puts the limit of
        // 65536 right between the two rounds.
        auto points = builder("cloud", n, 1);
        std::vector<zuVec3f> p(static_cast<size_t>(n));
        std::vector<int> corners(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) p[size_t(i)] = zuVec3f(float(i), 0, 0), corners[size_t(i)] = i;
        auto m = module<zuImpGeometryPositions>(points, {});
        // The arrays are handed over in one call each, as 64K single calls are not needed here.
        m->setCount(n);
        m->setPositions(0, p.data(), n);
        m->setIndices(0, corners.data(), n);
        EXPECT_EQ(build(points).size(), 1u);
        EXPECT_EQ(problems(),
                  n > 65536 ? std::vector<std::string>{"warning: Vertex array in geometry cloud has more "
                                                       "than 64K vertices"}
                            : std::vector<std::string>{})
            << n;
    }

    // The dump: the module builder writes and reads nothing, successfully.
    EXPECT_TRUE(b->writeXMLFile(sgb));
    EXPECT_TRUE(b->readXMLFile(sgb, "mesh"));
}

// Two builders share one data pump interface. This checks the node flags, the switch put above the
// geometry, and that the pumps of both builders are gathered in a single info of the scene.
TEST_F(GeometryBuilder2, FlagsAndVisibilityDecorateTheGeometry) {
    auto b = builder("lamp", 1);
    positions(b, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    auto flags = module<zuImpGeometryFlags>(b, {});
    flags->setCollidable(false);
    flags->setInvisible(true);
    flags->setDynamicGeometry(true);
    auto blink = module<zuImpVisibilityModule>(b, {});
    blink->setName("blink");
    zuSmartPointer<Tovi::Utils::zuDataPumpBitMaskInterface> dpi =
        zuCreate<Tovi::Utils::zuDataPumpBitMaskInterface>(zuGetMemoryPool("AnimationData"));
    blink->setDataPumpInterface(dpi);
    // A second builder with visibility: its pump goes to the same info.
    auto other = builder("lamp2", 1);
    positions(other, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    module<zuImpVisibilityModule>(other, {})->setDataPumpInterface(dpi);
    sgb->appendChild(other);
    // The other builder is validated before `b`, so the info already exists when the pump of `b`
    // is added to it.
    other->validate();
    std::vector<zuGeometry*> nodes = build(b);
    ASSERT_EQ(nodes.size(), 1u);
    // Only the bits 4 to 7 are compared, so other flags of the node do not matter. Within them
    // just the two requested flags may be set, since the geometry was made not collidable.
    EXPECT_EQ(nodes[0]->getFlags() & 0xF0u, unsigned(zuNode::kInvisible | zuNode::kDynamicGeometry));

    // group -> switch -> attribute set -> geometry; the pump drives the switch's child mask.
    zuSwitch* visibility = zuCast<zuSwitch>(zuCast<zuGroup>(b->getNode())->getChild(0));
    ASSERT_NE(visibility, nullptr);
    EXPECT_STREQ(visibility->getName(), "blink");
    EXPECT_TRUE(visibility->getChild(0)->isOfExactType(zuAttrSet::getClassMeta()));
    Tovi::Utils::zuDataPump* pump = blink->getDataPump();
    ASSERT_NE(pump, nullptr);
    // The pump has to aim at the switch that was actually built and name the field that selects
    // its children; one of the two alone would animate nothing.
    EXPECT_EQ(pump->getDestObj(), visibility);
    EXPECT_STREQ(pump->getDestMetaFieldName(), "_childMask");
    EXPECT_EQ(pump->getDataPumpInterface(), dpi.get());
    // One info named "zuGeometry" in the scene holds both builders' pumps.
    ASSERT_NE(b->getDataPumps(), nullptr);
    EXPECT_EQ(b->getDataPumps(), other->getDataPumps());
    EXPECT_STREQ(b->getDataPumps()->getName(), "zuGeometry");
    EXPECT_EQ(b->getDataPumps()->getList()->getCount(), 2u);
    // Counts how often this very info is in the scene's list, as adding it once per builder would
    // run each pump twice.
    int infos = 0;
    for (zuInfo* info : *sgb->getInfoList()) infos += info == b->getDataPumps();
    EXPECT_EQ(infos, 1);
    // Validating the scene again replaces the builders' pumps in the info instead of adding more.
    zuSmartPointer<Tovi::Utils::zuDataPump> earlier = pump;
    // The scene's pass builds the pumps anew. Without removing the earlier ones the list would
    // grow to four after this call.
    sgb->validate();
    EXPECT_EQ(b->getDataPumps()->getList()->getCount(), 2u);
    EXPECT_TRUE(b->getDataPumps()->getList()->contains(blink->getDataPump()));
    // `earlier` holds the old pump in a smart pointer, so its address cannot be given to a new
    // pump, and not finding it in the list truly means that it was replaced.
    EXPECT_FALSE(b->getDataPumps()->getList()->contains(earlier));

    // Without an interface the visibility module changes nothing.
    sgb = zuCreate<zuImpSceneGraphBuilder>();
    // The module alone must not bring a switch: the attribute set hangs directly under the group,
    // and no info for pumps is made.
    auto plain = builder("plain", 1);
    positions(plain, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    module<zuImpVisibilityModule>(plain, {});
    build(plain);
    EXPECT_TRUE(zuCast<zuGroup>(plain->getNode())->getChild(0)->isOfExactType(zuAttrSet::getClassMeta()));
    EXPECT_EQ(plain->getDataPumps(), nullptr);
}

// Two shaders make two groups, and the wishes set once on the builder must show up in both. A
// setting applied to just the first group would fail in the second round of the loop.
TEST_F(GeometryBuilder2, TheTreeBuildersWishesDecorateEachGroup) {
    // Face culling and lighting from the builder go into every group's attribute set; a shadow
    // builder wraps the decoration with the geometry's shadow.
    auto b = builder("caster", 2);
    positions(b, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 1, 2});
    shaders(b, {shader("a"), shader("b")}, {0, 1});
    b->setFaceCulling(zuImpTreeBuilder::BackFaceCulling);
    b->setLightingState(zuImpTreeBuilder::DisableLighting);
    zuSmartPointer<zuImpPlanarShadowBuilder> shadow = zuCreate<zuImpPlanarShadowBuilder>();
    // The builder describes a caster together with the plane that receives the shadow.
    shadow->setCasterState(true);
    shadow->setReceiverPlane(zuVec4f(0, 1, 0, 0));
    b->setShadow(shadow);
    std::vector<zuGeometry*> nodes = build(b);
    ASSERT_EQ(nodes.size(), 4u); // each geometry is met again under its shadow
    const zuGroup* top = zuCast<zuGroup>(b->getNode());
    ASSERT_EQ(top->getChildCount(), 2);
    for (int g = 0; g < 2; ++g) {
        const zuGroup* wrapped = zuCast<zuGroup>(top->getChild(g));
        ASSERT_NE(wrapped, nullptr);
        // The attribute set and the shadow are looked for among all children, so their order below
        // the wrapping group is left open.
        const zuAttrSet* set = nullptr;
        bool shadowed = false;
        for (int i = 0; i < wrapped->getChildCount(); ++i) {
            if (auto* s = zuCast<zuAttrSet>(wrapped->getChild(i))) set = s;
            shadowed = shadowed || wrapped->getChild(i)->isOfExactType(zuPlanarShadowShader::getClassMeta());
        }
        ASSERT_NE(set, nullptr) << g;
        EXPECT_TRUE(shadowed) << g;
        // `findAttr` answers the position of the attribute in the set, and 0 is a valid one, hence
        // the comparison with at least 0.
        EXPECT_GE(set->findAttr(zuCullFaceAttr::getClassMeta()), 0) << g;
        EXPECT_GE(set->findAttr(zuLightingStateAttr::getClassMeta()), 0) << g;
    }
}

// The question whether a light applies has three answers. Without an identifier the geometry does
// not care; with one, the answer depends on whether the light's node list holds that name, as it
// does for "lit" and not for "dark".
TEST_F(GeometryBuilder2, LightListsNameTheGeometryByItsIdentifier) {
    auto b = builder("lit", 1);
    positions(b, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    auto light = make<zuImpLightBuilder>("lamp");
    light->addNode(id("lit"));
    EXPECT_EQ(b->isInLightList(light), zuImpTreeBuilder::kNoCare);
    b->setLightIdentifier(id("dark"));
    EXPECT_EQ(b->isInLightList(light), zuImpTreeBuilder::kNoInLightList);
    b->setLightIdentifier(id("lit"));
    EXPECT_EQ(b->isInLightList(light), zuImpTreeBuilder::kInLightList);
    // The light joins the scene and is validated ahead of the geometry. The top node is then a
    // light state set and no longer the plain group of the other tests.
    sgb->appendChild(light);
    light->validate();
    build(b);
    ASSERT_NE(b->getNode(), nullptr);
    EXPECT_TRUE(b->getNode()->isOfExactType(zuLightStateSet::getClassMeta()));
}

// The patches take their points one after the other from the front: 2 x 2 takes the points 0 to 3,
// and 2 x 1 takes 4 and 5. The third asks for four where two are left, so it is dropped whole and
// not filled in part.
TEST_F(GeometryBuilder2, PatchesTakeTheirControlPointsInOrder) {
    // Eight points as entities of size 1: a 2 x 2 patch, then a 2 x 1, then one asking for 2 x 2
    // where two points are left.
    auto b = builder("surface", 8, 1);
    b->setForceIndex(true);
    std::vector<zuVec3f> points;
    for (int i = 0; i < 8; ++i) points.push_back(zuVec3f(float(i), 0, 0));
    positions(b, points, {0, 1, 2, 3, 4, 5, 6, 7});
    auto patch = module<zuImpGeometryPatch>(b, {});
    patch->setName("patches");
    patch->setNumPatches(3);
    const int u[] = {2, 2, 2}, v[] = {2, 1, 2};
    for (int p = 0; p < 3; ++p) {
        patch->setCvsInU(p, u[p]);
        patch->setCvsInV(p, v[p]);
        // Type and flags differ for each patch, so values that were mixed up between patches would
        // be noticed.
        patch->setPatchType(p, 10 + p);
        patch->setPatchFlags(p, 0x100u + unsigned(p));
    }
    patch->setCvsInU(3, 9); // outside: ignored
    std::vector<zuGeometry*> nodes = build(b);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_STREQ(nodes[0]->getName(), "patches");
    ASSERT_EQ(nodes[0]->getAttrCount(), 2);
    // Keeps the place of the next unused point, and so repeats the order in which the builder has
    // to hand them out.
    int first = 0;
    for (int p = 0; p < 2; ++p) {
        const zuPatchAttr* a = zuCast<zuPatchAttr>(nodes[0]->getAttr(p));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->getCvsInU(), u[p]);
        EXPECT_EQ(a->getCvsInV(), v[p]);
        EXPECT_EQ(a->getPatchType(), 10 + p);
        EXPECT_EQ(a->getPatchFlags(), 0x100u + unsigned(p));
        const std::vector<zuVec3f> expected(points.begin() + first, points.begin() + first + u[p] * v[p]);
        EXPECT_EQ(values<zuVec3f>(a->getControlPoints()->getPositions()), expected) << p;
        first += u[p] * v[p];
    }
    EXPECT_EQ(problems(),
              std::vector<std::string>{"error: Geometry surface: patch 2 asks for 2 x 2 control points "
                                       "where 2 vertices are left; it and the patches after it are left "
                                       "out."});
    // The patches' bound is their control points'.
    zuSmartPointer<zuAABox> box = zuCreate<zuAABox>();
    ASSERT_TRUE(nodes[0]->computeBound(box));
    EXPECT_EQ(box->getMin(), zuVec3f(0, 0, 0));
    // The largest x is 5 and not 7: the points 6 and 7 belong to the patch that was left out and
    // may not widen the bound.
    EXPECT_EQ(box->getMax(), zuVec3f(5, 0, 0));

    // The patches read back from a scene file as they were built.
    const std::string file =
        (std::filesystem::temp_directory_path() / ("patches_" + std::to_string(getpid()) + ".zub")).string();
    // The process number in the file name keeps test runs that go on at the same time from
    // overwriting each other's file.
    zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
    out->appendObject(nodes[0]);
    ASSERT_EQ(out->write(file.c_str()), 1);
    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    ASSERT_TRUE(in->read(file.c_str()));
    // Removed as soon as it is read, so the checks that follow leave no file behind when one of
    // them fails.
    std::filesystem::remove(file);
    const zuGeometry* read = in->getObjectCount() ? zuCast<zuGeometry>(in->getObject(0)) : nullptr;
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->getAttrCount(), 2);
    // The second patch is the telling one, since its points start at 4 and not at the beginning of
    // the list.
    const zuPatchAttr* second = zuCast<zuPatchAttr>(read->getAttr(1));
    EXPECT_EQ(second->getCvsInU(), 2);
    EXPECT_EQ(values<zuVec3f>(second->getControlPoints()->getPositions()),
              (std::vector<zuVec3f>{points[4], points[5]}));
}

// Morph targets must not cost the mesh itself: the triangle is built as if the module were absent,
// and a warning says what is missing from it.
TEST_F(GeometryBuilder2, AMorpherWithTargetsIsBuiltAsPlainGeometryForNow) {
    auto b = builder("face", 1);
    positions(b, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    auto morpher = module<zuImpMorpher>(b, {});
    morpher->getTargetData()->append(zuCreate<zuImpMorphTarget>());
    std::vector<zuGeometry*> nodes = build(b);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(attr(nodes[0])->getPrimitiveCount(), 1);
    EXPECT_EQ(problems(),
              std::vector<std::string>{"warning: Geometry face: morph targets are not built yet; the mesh "
                                       "is built without them."});
}

// Random descriptions with every kind of bad input at once (indices past the data or negative,
// NaN and infinite data, widths of 1 to 3, short index lists, repeated modules, shader indices past
// the shaders, entity sizes of 0 to 4): whatever is built draws only what its arrays hold, and
// (under the sanitizers) nothing reads outside a list.
TEST_F(GeometryBuilder2, RandomBadInputNeverBuildsWhatItsArraysDoNotHold) {
    // A fixed seed, so a round that fails can be run again with the same descriptions.
    std::mt19937 random(2024);
    // A number from 0 to n - 1; n must be at least 1, because the remainder by 0 is undefined.
    auto pick = [&random](int n) { return static_cast<int>(random() % uint32_t(n)); };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Without this count the test would also pass if each round built nothing and the loop over
    // the nodes never ran.
    int built = 0; // the rounds that built geometry at all, so that the check above bites
    for (int round = 0; round < 150; ++round) {
        sgb = zuCreate<zuImpSceneGraphBuilder>();
        _capture.clear();
        // The size runs from 0 to 4. Size 0 gives no corners and so must build nothing, and 4 has
        // no primitive of its own; both are mixed with the other faults.
        const int size = pick(5), entities = 1 + pick(40);
        auto b = builder("random", entities, size);
        b->setForceIndex(pick(2) == 0);
        const int modules = 1 + pick(6);
        for (int m = 0; m < modules; ++m) {
            zuSmartPointer<zuImpGeometryModule> module;
            const int data = pick(12);
            // The entries 3 and 10 have a chance of one in three to be NaN or infinite. All others
            // are plain numbers, so a mesh usually keeps some usable entities.
            auto value = [&](int i) { return i % 7 == 3 && pick(3) == 0 ? (pick(2) ? nan : inf) : float(i); };
            switch (pick(5)) {
            case 0: {
                // Each module is created on its own and not through the helper, since the helper
                // checks that the module was accepted.
                auto p = zuCreate<zuImpGeometryPositions>();
                p->setCount(data);
                for (int i = 0; i < data; ++i) p->setPosition(i, zuVec3f(value(i), 0, float(pick(3))));
                module = p;
                break;
            }
            case 1: {
                auto n = zuCreate<zuImpGeometryNormals>();
                n->setCount(data);
                for (int i = 0; i < data; ++i) n->setNormal(i, zuVec3f(0, value(i), 1));
                module = n;
                break;
            }
            case 2: {
                auto c = zuCreate<zuImpGeometryVertexColors>();
                c->setCount(data);
                for (int i = 0; i < data; ++i) c->setVertexColor(i, zuVec4f(value(i) / 12, 0, 0, 0.5f));
                module = c;
                break;
            }
            case 3: {
                auto t = zuCreate<zuImpGeometryTextureCoordinates>();
                t->setCount(data);
                // The UV set and the internal position are drawn separately, so several modules
                // may claim the same place, and a shader may ask for a set that none supplies.
                t->setUVSetIndex(pick(2));
                t->setInternalPosition(pick(3));
                for (int i = 0; i < data; ++i) t->setTextureCoordinate(i, zuVec2f(value(i), 0));
                module = t;
                break;
            }
            default: {
                auto sm = zuCreate<zuImpGeometryShaderModule>();
                sm->setShaderCount(pick(3));
                // About one shader in three stays unset, so an index within the range can still
                // lead to no shader.
                for (int i = 0; i < sm->getShaderCount(); ++i)
                    if (pick(3)) sm->setShader(i, shader("s", {pick(3) - 1, pick(2)}));
                module = sm;
                break;
            }
            }
            // Set before the module is appended, as the width takes part in the length of its
            // index list.
            module->setWidth(1 + pick(3));
            // Lowers the count to somewhere between 0 and entities - 1 for the moment of
            // appending. Once the full count is back, the module's list is too short for the mesh.
            if (pick(6) == 0) b->setEntityCount(entities - 1 - pick(entities)); // a short index list
            b->appendModule(module);
            b->setEntityCount(entities);
            // The index runs from -1 to `data`: one below the first entry and one past the last
            // are both possible, and with no data at all neither value is valid.
            for (int i = 0; i < module->getIndexCount(); ++i) module->setIndex(i, pick(data + 2) - 1);
        }
        const std::vector<zuGeometry*> nodes = build(b);
        built += !nodes.empty();
        for (zuGeometry* g : nodes) {
            const zuGeometryAttr2* a = attr(g);
            ASSERT_NE(a, nullptr) << "round " << round;
            // Indices and counts of the primitives have to stay within the vertex array, whatever
            // the description was.
            EXPECT_TRUE(a->primitivesFit()) << "round " << round;
            const zuVertexArray2* va = a->getVertexArray();
            // Each component must have an entry for each vertex. A shorter one would be read past
            // its end when the geometry is drawn.
            for (int k = 0; k < va->getDataCount(); ++k)
                EXPECT_GE(va->getData(k)->getCount(), va->getVertexCount()) << "round " << round;
        }
    }
    EXPECT_GT(built, 50);
}

// The same meshes through the geometry builder (tables and triangle objects) and the module
// builder (modules with the same tables and the triangles' corner indices): equal vertex arrays,
// per corner (unindexed) and through the indices (indexed).
TEST_F(GeometryBuilder2, BothBuildersMakeTheSameVertexArrays) {
    // The description that both builders are fed from. The corner's four numbers index `points`,
    // `normals`, `colors` and `uv`; where one of these tables is empty, its number is not used.
    struct Mesh {
        const char* what;
        std::vector<zuVec3f> points, normals;
        std::vector<zuVec4f> colors;
        std::vector<zuVec2f> uv;
        // per triangle corner: point, normal, colour and uv index
        std::vector<std::array<int, 4>> corners;
    };
    const std::vector<zuVec3f> cube = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                       {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    std::vector<std::array<int, 4>> cubeCorners;
    // The points of each face in order around it, in the same sequence as the normals below: face
    // 0 has the points with x = 1 and the normal (1, 0, 0).
    const int faces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3},
                             {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
    // Cuts each face into the triangles 0, 1, 2 and 0, 2, 3. Face 0 gives the points 1, 3, 7 and
    // 1, 7, 5, all with normal 0. Six faces make 36 corners, and a point gets a different normal
    // on each of its three faces.
    for (int f = 0; f < 6; ++f)
        for (int k : {0, 1, 2, 0, 2, 3}) cubeCorners.push_back({faces[f][k], f, 0, k % 4});
    const Mesh meshes[] = {
        {"a quad of positions",
         kQuad,
         {},
         {},
         {},
         {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {0, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}}},
        {"a cube with a normal per face",
         cube,
         {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}},
         {},
         {},
         cubeCorners},
        {"colours with a seam",
         kQuad,
         {},
         {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}},
         {},
         {{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 0, 0}, {0, 0, 2, 0}, {2, 0, 0, 0}, {3, 0, 1, 0}}},
        {"textured with a coordinate seam",
         kQuad,
         {{0, 0, 1}},
         {},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 0.5f}},
         {{0, 0, 0, 0}, {1, 0, 0, 1}, {2, 0, 0, 2}, {0, 0, 0, 4}, {2, 0, 0, 2}, {3, 0, 0, 3}}},
        {"a triangle indexing past the positions",
         kQuad,
         {},
         {},
         {},
         {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {0, 0, 0, 0}, {2, 0, 0, 0}, {9, 0, 0, 0}}},
    };
    for (const Mesh& m : meshes) {
        // Unindexed output shows that the corners are written alike, and indexed output that they
        // are also merged alike.
        for (bool forced : {false, true}) {
            sgb = zuCreate<zuImpSceneGraphBuilder>();
            const int triangles = int(m.corners.size() / 3);
            // One of the four numbers of each corner as a list, which is the form in which a
            // module takes its indices.
            auto column = [&m](int k) {
                std::vector<int> v;
                for (const auto& c : m.corners) v.push_back(c[size_t(k)]);
                return v;
            };

            auto one = make<zuImpGeometryBuilder>("mesh");
            one->setForceIndexGeometry(forced);
            // The tables get their sizes before their entries. A table that the mesh does not have
            // is not sized at all, so that the component stays out of the format.
            one->setVerticesCount(int(m.points.size()));
            for (size_t i = 0; i < m.points.size(); ++i) one->setVertex(int(i), m.points[i]);
            if (!m.normals.empty()) one->setNormalCount(int(m.normals.size()));
            for (size_t i = 0; i < m.normals.size(); ++i) one->setNormal(int(i), m.normals[i]);
            if (!m.colors.empty()) one->setVertexColorCount(int(m.colors.size()));
            for (size_t i = 0; i < m.colors.size(); ++i) one->setVertexColor(int(i), m.colors[i]);
            if (!m.uv.empty()) {
                one->setUVSetCount(1);
                one->setTextureCoordCount(0, int(m.uv.size()));
                for (size_t i = 0; i < m.uv.size(); ++i)
                    one->setTextureCoord(0, int(i), zuVec3f(m.uv[i].x, m.uv[i].y, 0));
                // Texture coordinates reach the output through a shader that asks for UV set 0, so
                // a textured mesh gets one here, and the module builder gets its equal below.
                one->setShaderCount(1);
                one->setShader(0, shader("uv", {0}));
            }
            for (int t = 0; t < triangles; ++t) {
                zuSmartPointer<zuImpTriangle> tri = zuCreate<zuImpTriangle>(zuGetMemoryPool("Geometry"));
                // The three corners of triangle t: c[1][2], for example, is the colour index of
                // its second corner.
                const auto* c = &m.corners[size_t(t) * 3];
                tri->setPointIndices(c[0][0], c[1][0], c[2][0]);
                tri->setNormalIndices(c[0][1], c[1][1], c[2][1]);
                tri->setColorIndices(c[0][2], c[1][2], c[2][2]);
                if (!m.uv.empty()) tri->appendTextureCoords(0, c[0][3], c[1][3], c[2][3]);
                one->addTriangle(tri);
            }

            auto two = builder("mesh", triangles);
            two->setForceIndex(forced);
            positions(two, m.points, column(0));
            if (!m.normals.empty()) normals(two, m.normals, column(1));
            if (!m.colors.empty()) colors(two, m.colors, column(2));
            if (!m.uv.empty()) {
                uvs(two, 0, 0, m.uv, column(3));
                // The other builder has one shader for the whole mesh; here the same is said by
                // index 0 for each triangle.
                shaders(two, {shader("uv", {0})}, std::vector<int>(size_t(triangles), 0));
            }

            // Both builders are brought into the same scene and validated there, so the two
            // results arise under the same conditions.
            for (zuImpTreeBuilder* t : {(zuImpTreeBuilder*)one, (zuImpTreeBuilder*)two}) {
                sgb->appendChild(t);
                t->validate();
            }
            sgb->validate();
            std::vector<zuGeometry*> a = geometries(one->getNode()), b = geometries(two->getNode());
            ASSERT_EQ(a.size(), 1u) << m.what;
            ASSERT_EQ(b.size(), 1u) << m.what;
            const zuVertexArray2 *va = array(a[0]), *vb = array(b[0]);
            EXPECT_EQ(va->getFormat(), vb->getFormat()) << m.what;
            // Equal counts show that both merge the same corners. In the mesh with the index 9
            // they also show that both treat the triangle past the four positions alike.
            EXPECT_EQ(va->getVertexCount(), vb->getVertexCount()) << m.what;
            EXPECT_EQ(attr(a[0])->getPrimitiveCount(), attr(b[0])->getPrimitiveCount()) << m.what;
            const std::vector<uint32_t> ia = indices(a[0]), ib = indices(b[0]);
            EXPECT_EQ(ia.size(), ib.size()) << m.what;
            const size_t corners = size_t(attr(a[0])->getPrimitiveCount()) * 3;
            // The helper takes an array that may be changed, so the const is cast away; it is used
            // for reading only.
            zuVertexArray2Helper ha(const_cast<zuVertexArray2*>(va)), hb(const_cast<zuVertexArray2*>(vb));
            for (size_t k = 0; k < corners; ++k) {
                // The builders may number their vertices differently. So the comparison goes
                // corner by corner, each through its own indices, and not vertex by vertex;
                // without indices the corner is the vertex.
                const uint32_t x = forced ? ia[k] : uint32_t(k), y = forced ? ib[k] : uint32_t(k);
                EXPECT_EQ(ha.getPosition(x), hb.getPosition(y)) << m.what << ", corner " << k;
                EXPECT_EQ(ha.getNormal(x), hb.getNormal(y)) << m.what << ", corner " << k;
                EXPECT_EQ(ha.getColor(x), hb.getColor(y)) << m.what << ", corner " << k;
                EXPECT_EQ(ha.getTextureCoord(0, x), hb.getTextureCoord(0, y)) << m.what << ", corner " << k;
            }
            if (!forced) {
                // One vertex per corner: the arrays are equal entry by entry.
                EXPECT_EQ(values<zuVec3f>(va->getPositions()), values<zuVec3f>(vb->getPositions())) << m.what;
                EXPECT_EQ(values<unsigned>(va->getColors()), values<unsigned>(vb->getColors())) << m.what;
            }
        }
    }
}

} // namespace
