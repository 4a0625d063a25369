// The geometry builder: grouping per shader index, indexed and one-vertex-per-corner output, the
// vertex table's exact equality (the same vertices and numbers as a table of vertex objects), the
// vertex format word, texture coordinates through a shader's sets, flags, light lists, the
// messages, bad input, and a built mesh read back from its scene file.
#include "fixtures/zuSceneBuilderFixture.h"

#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/core/zuZUBFile.h"
#include "foundation/math/zuAABox.h"
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuIterateGraph.h"
#include "scenesmith/appearance/zuImpMultiTextureShaderBuilder.h"
#include "scenesmith/geometry/zuImpGeometryBuilder.h"
#include "scenesmith/geometry/zuImpInternalVertexTable.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

// A shader whose layers read the given UV sets of the mesh (output set k from the k-th of them
// when they differ), each with the same static UV transform: what geometry builders ask of shaders.
zuSmartPointer<zuImpMultiTextureShaderBuilder> uvShader(std::initializer_list<int> sets,
                                                        const zuMatrix44f& uv = zuMatrix44f()) {
    // Layers are appended in list order, so the place of a set number in the list is the output
    // set it feeds: {1, 0} sends UV set 1 to output set 0 and UV set 0 to output set 1. An empty
    // list gives a shader without layers, enough for the grouping test, where just the shader
    // index matters.
    zuSmartPointer<zuImpMultiTextureShaderBuilder> shader = zuCreate<zuImpMultiTextureShaderBuilder>();
    for (int set : sets) {
        zuSmartPointer<zuImpDiffuseShaderChannel> layer = zuCreate<zuImpDiffuseShaderChannel>();
        layer->setUVSetIndex(set);
        // With the default argument the layer keeps the state it was created in, so a test without
        // a transform does not depend on how an identity one is handled.
        if (!uv.isIdentity()) layer->setUVTransform(uv);
        shader->appendChannel(layer);
    }
    return shader;
}

// The builder with its texture-coordinate check in reach.
#define ZU_FIELDS_zuTestGeometryProbe(F)

// The using declaration makes uvAreOk callable from a test without changing it. The class adds no
// fields, hence the empty field list above, and SetUp registers it before a test creates one.
class zuTestGeometryProbe : public zuImpGeometryBuilder {
    ZU_DECLARE_CLASS(zuTestGeometryProbe, zuImpGeometryBuilder)
public:
    using zuImpGeometryBuilder::uvAreOk;
};
ZU_IMPLEMENT_CLASS(zuTestGeometryProbe)

namespace {

// One triangle corner as three independent indices into the mesh's positions, normals and colours.
// Two corners may share a point and still differ in the rest, which is what makes the builder
// split a position into several vertices.
struct Corner {
    int point, normal, color;
};

// Shared helpers for describing a mesh, building it and reading the result. The scene root sgb
// comes from the base fixture; tests that build several meshes in a row replace it with a new one,
// so that earlier meshes are not built again beside the next.
class GeometryBuilder : public SceneBuilderTest {
public:
    void SetUp() override {
        SceneBuilderTest::SetUp();
        zuTestGeometryProbe::arkRegister();
    }
    // The vertex count must be set before the positions, because a setter outside its table
    // changes nothing. The mesh is not put under the scene root here: build() or the test does
    // that.
    zuSmartPointer<zuImpGeometryBuilder> mesh(const char* name, const std::vector<zuVec3f>& positions) {
        auto g = make<zuImpGeometryBuilder>(name);
        g->setVerticesCount(static_cast<int>(positions.size()));
        for (size_t i = 0; i < positions.size(); ++i) g->setVertex(static_cast<int>(i), positions[i]);
        return g;
    }
    // The triangle is returned after it was added, so callers can still append texture coordinates
    // to it: the builder holds the same object and reads it when the mesh is built.
    static zuSmartPointer<zuImpTriangle> triangle(zuImpGeometryBuilder* g, int shader, Corner a, Corner b,
                                                  Corner c) {
        zuSmartPointer<zuImpTriangle> t = zuCreate<zuImpTriangle>(zuGetMemoryPool("Geometry"));
        t->setShaderIndex(shader);
        t->setPointIndices(a.point, b.point, c.point);
        t->setNormalIndices(a.normal, b.normal, c.normal);
        t->setColorIndices(a.color, b.color, c.color);
        g->addTriangle(t);
        return t;
    }
    // Shorthand for meshes where just the points matter: normal and colour index 0 are named even
    // if the mesh has no such tables, which does not get the triangle left out. The shader index
    // comes last here, but second in the other overload.
    static zuSmartPointer<zuImpTriangle> triangle(zuImpGeometryBuilder* g, int a, int b, int c,
                                                  int shader = 0) {
        return triangle(g, shader, {a, 0, 0}, {b, 0, 0}, {c, 0, 0});
    }
    // Validates the builder through the scene and answers its geometry nodes.
    std::vector<zuGeometry*> build(zuImpGeometryBuilder* g) {
        // The order matters: the builder needs its root before it is validated, since without one
        // it reports an error and makes no node. Its node is read after the root's own validation,
        // which completes the deferred build.
        sgb->appendChild(g);
        g->validate();
        sgb->validate();
        return geometries(g->getNode());
    }
    // A null root is expected to give an empty list: tests call this for meshes that build no node
    // and check that nothing was found.
    static std::vector<zuGeometry*> geometries(zuNode* root) {
        std::vector<zuGeometry*> found;
        zuForEachNode(root, [&found](zuNode* n) {
            if (auto* geometry = zuCast<zuGeometry>(n)) found.push_back(geometry);
        });
        return found;
    }
    // Null if there is no geometry or if its first attribute is of another type. The helpers below
    // dereference the result, so they are for geometry already known to be built.
    static zuGeometryAttr2* attr(const zuGeometry* g) {
        return g ? zuCast<zuGeometryAttr2>(g->getAttr(0)) : nullptr;
    }
    // Empty for geometry without an index array, so plain output and an index array of no entries
    // look alike here; tests that care check getIndexArray() itself.
    static std::vector<uint32_t> indices(const zuGeometry* g) {
        std::vector<uint32_t> v;
        const zuIndexArray* ia = attr(g)->getIndexArray();
        for (uint32_t i = 0; ia && i < ia->getCount(); ++i) v.push_back(ia->get(i));
        return v;
    }
    static std::vector<zuVec3f> positions(const zuGeometry* g) {
        const zuVec3fList* p = attr(g)->getVertexArray()->getPositions();
        return std::vector<zuVec3f>(p->begin(), p->end());
    }
    // Keeps the order of the reports and drops the other kinds, so that tests can compare the
    // complete list: an unexpected extra warning fails as surely as a missing one. Searching
    // backwards from position 0 makes rfind a test for the prefix.
    std::vector<std::string> warnings() const {
        std::vector<std::string> w;
        for (const std::string& r : reports())
            if (r.rfind("warning: ", 0) == 0 || r.rfind("error: ", 0) == 0) w.push_back(r);
        return w;
    }
};

// A cube: 8 corners, one normal per face, two triangles per face.
zuSmartPointer<zuImpGeometryBuilder> cube(GeometryBuilder* t, zuImpGeometryBuilder* g) {
    (void)t;
    // The caller must already have given the mesh the eight positions of cubeCorners(), because
    // the faces below name them by number.
    g->setNormalCount(6);
    const zuVec3f normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int i = 0; i < 6; ++i) g->setNormal(i, normals[i]);
    // Corners as bits: x = bit 0, y = bit 1, z = bit 2; each face as four corners, counter-clockwise.
    const int faces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3},
                             {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
    for (int f = 0; f < 6; ++f) {
        const int* q = faces[f];
        // The quad is cut along the diagonal q[0]-q[2], and both halves keep its winding. Face 0
        // is {1, 3, 7, 5}, giving the triangles 1, 3, 7 and 1, 7, 5. The face number f is also the
        // normal index, so the two halves share their diagonal vertices while neighbouring faces
        // do not.
        GeometryBuilder::triangle(g, 0, {q[0], f, 0}, {q[1], f, 0}, {q[2], f, 0});
        GeometryBuilder::triangle(g, 0, {q[0], f, 0}, {q[2], f, 0}, {q[3], f, 0});
    }
    return g;
}

std::vector<zuVec3f> cubeCorners() {
    std::vector<zuVec3f> p;
    // Shifts bind tighter than the bitwise and, so i = 5, binary 101, gives (1, 0, 1). The face
    // table in cube() relies on this numbering.
    for (int i = 0; i < 8; ++i) p.push_back(zuVec3f(float(i & 1), float(i >> 1 & 1), float(i >> 2 & 1)));
    return p;
}

TEST_F(GeometryBuilder, ACubeBuildsTwentyFourVerticesIndexedAndThirtySixPlain) {
    for (bool forceIndex : {true, false}) {
        sgb = zuCreate<zuImpSceneGraphBuilder>();
        auto g = mesh("cube", cubeCorners());
        cube(this, g);
        g->setForceIndexGeometry(forceIndex);
        std::vector<zuGeometry*> nodes = build(g);
        ASSERT_EQ(nodes.size(), 1u);
        const zuGeometryAttr2* a = attr(nodes[0]);
        EXPECT_EQ(a->getPrimitiveType(), ZU_PRIMITIVE_TRIANGLES);
        EXPECT_EQ(a->getPrimitiveCount(), 12);
        EXPECT_EQ(a->getPrimitiveStart(), 0);
        // Indexed, the 8 positions split into 3 vertices apiece, one for each face normal that
        // meets there: 24. Plain, the 12 triangles write 3 corners apiece: 36.
        EXPECT_EQ(a->getVertexArray()->getVertexCount(), forceIndex ? 24u : 36u);
        EXPECT_EQ(a->getIndexArray() != nullptr, forceIndex);
        if (forceIndex) {
            EXPECT_EQ(a->getIndexArray()->getCount(), 36u);
        }
        EXPECT_TRUE(a->primitivesFit());
        // The node is the builder's attribute set holding the geometry, both named after it.
        EXPECT_TRUE(g->getNode()->isOfExactType(zuAttrSet::getClassMeta()));
        EXPECT_STREQ(g->getNode()->getName(), "cube");
        EXPECT_STREQ(nodes[0]->getName(), "cube");
        // The bound is the cube's.
        ASSERT_NE(nodes[0]->getBoundingBox(), nullptr);
        EXPECT_EQ(nodes[0]->getBoundingBox()->getMin(), zuVec3f(0, 0, 0));
        EXPECT_EQ(nodes[0]->getBoundingBox()->getMax(), zuVec3f(1, 1, 1));
    }
}

TEST_F(GeometryBuilder, VerticesAreNumberedByPositionThenInTheOrderFirstMet) {
    auto g = mesh("quad", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    g->setForceIndexGeometry(true);
    // The corners are met in the order 2, 1, 0, 0, 3, 2. If vertices were numbered as they are
    // met, point 2 would become vertex 0; numbered by position, the indices equal the point
    // numbers.
    triangle(g, 2, 1, 0);
    triangle(g, 0, 3, 2);
    std::vector<zuGeometry*> nodes = build(g);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(positions(nodes[0]), (std::vector<zuVec3f>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
    EXPECT_EQ(indices(nodes[0]), (std::vector<uint32_t>{2, 1, 0, 0, 3, 2}));

    // A position met with two normals splits into consecutive vertices, the first met first.
    sgb = zuCreate<zuImpSceneGraphBuilder>();
    g = mesh("seam", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    g->setForceIndexGeometry(true);
    g->setNormalCount(2);
    g->setNormal(0, {0, 0, 1});
    g->setNormal(1, {0, 1, 0});
    // Point 2 is met here with normal 1 and in the next triangle with normal 0. It takes vertices
    // 2 and 3 in that order, which pushes point 3 on to vertex 4, so the second triangle reads 0,
    // 4, 3.
    triangle(g, 0, {2, 1, 0}, {1, 0, 0}, {0, 0, 0});
    triangle(g, 0, {0, 0, 0}, {3, 0, 0}, {2, 0, 0});
    nodes = build(g);
    EXPECT_EQ(positions(nodes[0]),
              (std::vector<zuVec3f>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {0, 1, 0}}));
    EXPECT_EQ(indices(nodes[0]), (std::vector<uint32_t>{2, 1, 0, 0, 4, 3}));
    const zuVec3fList* normals = attr(nodes[0])->getVertexArray()->getNormals();
    // Vertex 2 carries normal 1, although normal 0 comes first in the table: the order of meeting
    // decides, not the normal index.
    EXPECT_EQ(normals->get(2), zuVec3f(0, 1, 0));
    EXPECT_EQ(normals->get(3), zuVec3f(0, 0, 1));
}

TEST_F(GeometryBuilder, VerticesAreEqualExactlyAndANaNEqualsNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The next float above 1, the smallest difference possible there. A comparison with a
    // tolerance would merge it with 1, and the two cases that use it would count one vertex too
    // few.
    const float oneUlp = std::nextafter(1.0f, 2.0f);
    struct Case {
        const char* what;
        zuVec3f secondNormal;
        zuVec4f secondColor;
        uint32_t vertices; // for the two corners at position 0
    } cases[] = {
        {"the same", {0, 0, 1}, {1, 0, 0, 1}, 1},
        {"minus zero is zero", {-0.0f, 0, 1}, {1, 0, -0.0f, 1}, 1},
        {"one bit more in a normal", {0, 0, oneUlp}, {1, 0, 0, 1}, 2},
        {"one bit more in a colour's alpha", {0, 0, 1}, {1, 0, 0, oneUlp}, 2},
        {"a NaN normal", {0, 0, nan}, {1, 0, 0, 1}, 2},
    };
    for (const Case& c : cases) {
        sgb = zuCreate<zuImpSceneGraphBuilder>();
        auto g = mesh("m", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}});
        g->setForceIndexGeometry(true);
        g->setNormalCount(2);
        g->setNormal(0, {0, 0, 1});
        g->setNormal(1, c.secondNormal);
        g->setVertexColorCount(2);
        g->setVertexColor(0, {1, 0, 0, 1});
        g->setVertexColor(1, c.secondColor);
        // Position 0 is met twice, first with normal and colour 0, then with normal and colour 1,
        // the pair under test. Point 2 is shared with equal attributes and stays one vertex, so
        // points 1, 2 and 3 give the constant 3 in the count below.
        triangle(g, 0, {0, 0, 0}, {1, 0, 0}, {2, 0, 0});
        triangle(g, 0, {0, 1, 1}, {2, 0, 0}, {3, 0, 0});
        std::vector<zuGeometry*> nodes = build(g);
        ASSERT_EQ(nodes.size(), 1u) << c.what;
        EXPECT_EQ(attr(nodes[0])->getVertexArray()->getVertexCount(), 3 + c.vertices) << c.what;
    }
}

// The vertex table's result on a mesh with seams everywhere, against a table of vertex objects
// fed the same corners: the same vertices, in the same order, and the same corner indices; and one
// vertex per corner carries exactly what the indices point at.
TEST_F(GeometryBuilder, IndexedAndPlainOutputAgreeWithATableOfVertexObjects) {
    // The seed is fixed and the standard defines this generator's sequence, so each run tests the
    // same mesh. The modulo in pick is slightly uneven, which does not matter for choosing
    // indices.
    std::mt19937 random(12);
    auto pick = [&random](int n) { return static_cast<int>(random() % uint32_t(n)); };
    const int positionCount = 60, triangleCount = 400;
    std::vector<zuVec3f> points;
    // The x coordinate is the point number, so no two points coincide and vertices can merge just
    // within one point.
    for (int i = 0; i < positionCount; ++i) points.push_back(zuVec3f(float(i), float(i % 7), 0));
    // Entries 0, 1 and 2 compare equal, the third through its minus zero, and so do colours 0 and
    // 2 below. Corners that differ in index but not in value must therefore merge; a table keyed
    // on indices would produce too many vertices.
    const zuVec3f normalTable[] = {{0, 0, 1}, {0, 0, 1}, {0, -0.0f, 1}, {1, 0, 0}, {0, 1, 0}};
    const zuVec4f colorTable[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {1, 0, 0, 1}};
    // The two entries of the second set differ just in their third component, which the
    // two-component coordinates read back below do not show. Vertices can thus be distinct in the
    // table and yet look the same in the output.
    std::vector<std::vector<zuVec3f>> uvTables = {{{0, 0, 0}, {1, 0, 0}, {0.5f, 0.5f, 0}},
                                                  {{0, 1, 0}, {0, 1, 2}}};

    auto describe = [&](zuImpGeometryBuilder* g) {
        // Both builders are described by the same code, so the index setting is the one intended
        // difference between them.
        g->setNormalCount(5);
        for (int i = 0; i < 5; ++i) g->setNormal(i, normalTable[i]);
        g->setVertexColorCount(3);
        for (int i = 0; i < 3; ++i) g->setVertexColor(i, colorTable[i]);
        g->setUVSetCount(2);
        for (int s = 0; s < 2; ++s) {
            g->setTextureCoordCount(s, static_cast<int>(uvTables[size_t(s)].size()));
            for (size_t i = 0; i < uvTables[size_t(s)].size(); ++i)
                g->setTextureCoord(s, static_cast<int>(i), uvTables[size_t(s)][i]);
        }
        // Output set 0 from UV set 1, output set 1 from UV set 0.
        zuSmartPointer<zuImpMultiTextureShaderBuilder> shader = uvShader({1, 0});
        g->setShaderCount(1);
        g->setShader(0, shader);
    };
    // The corners are kept outside the builders, so that the reference table, the indexed mesh and
    // the plain mesh are fed the same triangles in the same order. uv[k][c] is the index that
    // texture entry k holds for corner c.
    struct Tri {
        Corner c[3];
        int uv[2][3];
    };
    std::vector<Tri> tris;
    for (int t = 0; t < triangleCount; ++t) {
        Tri tri;
        for (int c = 0; c < 3; ++c) {
            // A braced list is evaluated from left to right, so the three random draws fall in a
            // defined order and the mesh does not vary with the compiler.
            tri.c[c] = {pick(positionCount), pick(5), pick(3)};
            tri.uv[0][c] = pick(4); // entry 0: one past its set now and then: the default coordinate
            tri.uv[1][c] = pick(3);
        }
        tris.push_back(tri);
    }
    auto fill = [&](zuImpGeometryBuilder* g) {
        for (const Tri& tri : tris) {
            zuSmartPointer<zuImpTriangle> t = triangle(g, 0, tri.c[0], tri.c[1], tri.c[2]);
            // The first argument labels the entry with a UV set, but the expected values below go
            // by the shader: entry 0 is read in UV set 1 and entry 1 in UV set 0. UV set 1 has two
            // entries, so the values 2 and 3 that pick(4) can give select the default coordinate.
            t->appendTextureCoords(0, tri.uv[0][0], tri.uv[0][1], tri.uv[0][2]);
            t->appendTextureCoords(1, tri.uv[1][0], tri.uv[1][1], tri.uv[1][2]);
        }
    };

    // The table of vertex objects, corner by corner.
    zuImpInternalVertexTable table(positionCount);
    std::vector<std::pair<int, int>> slots;
    for (const Tri& tri : tris)
        for (int c = 0; c < 3; ++c) {
            zuSmartPointer<zuImpVertex3D> v = zuCreate<zuImpVertex3D>();
            // The table files vertices by this index, so it must be the point number: a corner is
            // compared with the vertices already met at the same point.
            v->setInitialIndex(tri.c[c].point);
            v->setPosition(points[size_t(tri.c[c].point)]);
            v->setNormal(normalTable[tri.c[c].normal]);
            v->setColor(colorTable[tri.c[c].color]);
            // Output set k comes from triangle entry k, read in UV set 1 - k.
            for (int k = 0; k < 2; ++k) {
                const std::vector<zuVec3f>& set = uvTables[size_t(1 - k)];
                int i = tri.uv[k][c];
                v->getTextureCoordinates()->append(i < int(set.size()) ? set[size_t(i)] : zuVec3f(0, 0, 1));
            }
            // The final number is not known yet, so a corner remembers its point and the place
            // within that point's list, and is resolved through getNewIndex() after numbering.
            slots.emplace_back(tri.c[c].point, table.findOrAdd(v));
        }
    // This must come after the last findOrAdd: numbers run by point, so a vertex added late at
    // point 0 would shift the numbers of the points after it.
    table.number();

    zuSmartPointer<zuImpGeometryBuilder> indexed = mesh("indexed", points);
    describe(indexed);
    indexed->setForceIndexGeometry(true);
    fill(indexed);
    zuSmartPointer<zuImpGeometryBuilder> plain = mesh("plain", points);
    describe(plain);
    fill(plain);
    // Both meshes hang under one root. This one is validated here, but its node is read after
    // build(indexed) has validated the root for both.
    sgb->appendChild(plain);
    plain->validate();
    std::vector<zuGeometry*> built = build(indexed);
    ASSERT_EQ(built.size(), 1u);
    std::vector<zuGeometry*> builtPlain = geometries(plain->getNode());
    ASSERT_EQ(builtPlain.size(), 1u);

    const zuVertexArray2* va = attr(built[0])->getVertexArray();
    ASSERT_EQ(va->getVertexCount(), uint32_t(table.getVertexCount()));
    // The shader's two sets are written.
    ASSERT_EQ(va->getFormat().getTextureCoordSetCount(), 2);
    // The helper takes a mutable array, hence the cast; it is used for reading alone.
    zuVertexArray2Helper h(const_cast<zuVertexArray2*>(va));
    for (int v = 0; v < table.getVertexCount(); ++v) {
        const zuImpVertex3D* expected = table.getNumbered(v);
        EXPECT_EQ(h.getPosition(uint32_t(v)), expected->getPosition()) << v;
        EXPECT_EQ(h.getNormal(uint32_t(v)), expected->getNormal()) << v;
        // Colours are stored packed, so the expected colour is packed the same way before
        // comparing. Comparing floats would fail on what packing rounds away.
        EXPECT_EQ(va->getColors()->get(uint32_t(v)), expected->getColor().packColor()) << v;
        for (int k = 0; k < 2; ++k) {
            zuVec3f uv = expected->getTextureCoordinates()->get(uint32_t(k));
            EXPECT_EQ(h.getTextureCoord(k, uint32_t(v)), zuVec2f(uv.x, uv.y)) << v << ", set " << k;
        }
    }
    std::vector<uint32_t> corners = indices(built[0]);
    ASSERT_EQ(corners.size(), slots.size());
    for (size_t c = 0; c < slots.size(); ++c)
        ASSERT_EQ(corners[c],
                  uint32_t(table.getVertices(slots[c].first)->get(uint32_t(slots[c].second))->getNewIndex()))
            << c;

    // One vertex per corner: corner c carries the vertex its index points at, attribute by attribute.
    const zuVertexArray2* pa = attr(builtPlain[0])->getVertexArray();
    // 400 triangles of 3 corners make 1200 vertices, with nothing merged.
    ASSERT_EQ(pa->getVertexCount(), uint32_t(3 * triangleCount));
    EXPECT_EQ(attr(builtPlain[0])->getIndexArray(), nullptr);
    EXPECT_EQ(pa->getFormat(), va->getFormat());
    for (int i = 0; i < pa->getDataCount(); ++i) {
        // The formats were just found equal, so component i means the same attribute in both
        // arrays and the element size of one serves for both.
        const zuDataList* from = va->getData(i)->getData();
        const zuDataList* to = pa->getData(i)->getData();
        size_t size = from->getElementSize();
        // A byte comparison is stricter than the table's equality: it tells 0.0 from -0.0. The
        // plain mesh must therefore carry the very bytes of the shared vertex, even at a corner
        // whose own normal was the one with the minus zero.
        for (size_t c = 0; c < corners.size(); ++c)
            ASSERT_EQ(std::memcmp(static_cast<const char*>(to->getRawData()) + c * size,
                                  static_cast<const char*>(from->getRawData()) + corners[c] * size, size),
                      0)
                << "component " << i << ", corner " << c;
    }
}

TEST_F(GeometryBuilder, TrianglesAreGroupedPerShaderIndexAndOutsideIndicesLeftOut) {
    auto g = mesh("m", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}});
    g->setShaderCount(2);
    zuSmartPointer<zuImpShaderBuilder> s0 = uvShader({}), s1 = uvShader({});
    g->setShader(0, s0);
    g->setShader(1, s1);
    // The last argument is the shader index. The two shaders take turns, so neither group is a run
    // of neighbouring triangles. The output is plain, so the positions expected below simply list
    // the corners of each group: points 0, 1, 2, 1, 4, 3 for shader 0.
    triangle(g, 0, 1, 2, 0);
    triangle(g, 1, 3, 2, 1);
    triangle(g, 1, 4, 3, 0);
    triangle(g, 4, 5, 3, 1);
    triangle(g, 0, 4, 5, 5);  // no shader 5: not built
    triangle(g, 0, 1, 3, -1); // nor -1
    std::vector<zuGeometry*> nodes = build(g);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(positions(nodes[0]),
              (std::vector<zuVec3f>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}}));
    EXPECT_EQ(positions(nodes[1]),
              (std::vector<zuVec3f>{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}));
    EXPECT_EQ(warnings(),
              std::vector<std::string>{
                  "warning: Geometry m: 2 triangles name a shader index outside 0..1 and are not built."});
    EXPECT_EQ(s0->getRoot(), sgb.get()); // validate gives the shaders the root

    // Without shaders every triangle of shader index 0 is one group; the others are left out.
    sgb = zuCreate<zuImpSceneGraphBuilder>();
    // The warning of the first part would otherwise still stand at the head of the list compared
    // below.
    _capture.clear();
    g = mesh("plain", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    triangle(g, 0, 1, 2);
    triangle(g, 0, 2, 1);
    triangle(g, 0, 1, 2, 1);
    nodes = build(g);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(attr(nodes[0])->getPrimitiveCount(), 2);
    EXPECT_EQ(
        warnings(),
        std::vector<std::string>{
            "warning: Geometry plain: 1 triangles name a shader index outside 0..0 and are not built."});

    // A null shader entry builds its group as plain geometry.
    sgb = zuCreate<zuImpSceneGraphBuilder>();
    g = mesh("holes", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Three entries, none of them set, and just index 2 has a triangle. The one node expected also
    // shows that shader indices without triangles build nothing.
    g->setShaderCount(3);
    triangle(g, 0, 1, 2, 2);
    EXPECT_EQ(build(g).size(), 1u);
}

TEST_F(GeometryBuilder, TheFormatWordFollowsTheMeshAndTheBuild) {
    struct Case {
        const char* what;
        bool normals, zeroNormals, colors, textured, shaderList, forceIndex;
        int skinBones; // -1: no skin
        unsigned word;
        bool indexed;
    } cases[] = {
        {"positions only", false, false, false, false, false, false, -1, 0x1u, false},
        {"normals and colours", true, false, true, false, false, false, -1, 0x7u, false},
        // setNormalCount(0): the builder has normals, but there is none to carry or write.
        {"no normal given", false, true, false, false, false, false, -1, 0x1u, false},
        // One set for textured indexed geometry even when nothing asks for it, none when plain.
        {"textured, indexed, no shader", false, false, false, true, false, true, -1, 0x10001u, true},
        {"textured, plain, no shader", false, false, false, true, false, false, -1, 0x1u, false},
        {"textured, plain, a shader list", false, false, false, true, true, false, -1, 0x10001u, false},
        {"untextured with a shader list", false, false, false, false, true, false, -1, 0x10001u, false},
        // A skin puts the influences per vertex in both 4-bit fields; bones make the geometry indexed.
        {"a skin with bones", false, false, false, false, false, false, 3, 0x441u, true},
        {"a skin without bones", false, false, false, false, false, false, 0, 0x441u, false},
    };
    // In the table above, normals and colours together add 0x6 to the 0x1 of the positions, a
    // texture coordinate set adds 0x10000 and a skin adds 0x440. A case with several properties is
    // the sum of its parts.
    for (const Case& c : cases) {
        sgb = zuCreate<zuImpSceneGraphBuilder>();
        auto g = mesh("m", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        if (c.normals) {
            g->setNormalCount(1);
            g->setNormal(0, {0, 0, 1});
        }
        // Calling the setter with 0 differs from not calling it: hasNormal() becomes true, yet no
        // normal data is written, as the last two checks of the loop tell apart.
        if (c.zeroNormals) g->setNormalCount(0);
        if (c.colors) {
            g->setVertexColorCount(1);
            g->setVertexColor(0, {1, 0, 0, 1});
        }
        if (c.textured) {
            g->setUVSetCount(1);
            // The mesh now has a filled UV set, but the triangle below gets no texture entry.
            // Being textured is thus decided by the mesh's sets, not by its triangles.
            g->setTextureCoordCount(0, 1);
        }
        if (c.shaderList) g->setShaderCount(1); // an entry, but no shader
        g->setForceIndexGeometry(c.forceIndex);
        // A count of 0 still sets a skin, which is different from -1: the format word then has
        // room for influences, but without bones the output is not indexed.
        if (c.skinBones >= 0) {
            zuSmartPointer<zuImpSkin> skin = zuCreate<zuImpSkin>();
            skin->setBoneCount(c.skinBones);
            g->setSkin(skin);
        }
        // Normal index 0 is named even when the normal count is 0, and the triangle is still
        // expected to be built.
        triangle(g, 0, 1, 2);
        std::vector<zuGeometry*> nodes = build(g);
        ASSERT_EQ(nodes.size(), 1u) << c.what;
        const zuVertexArray2* va = attr(nodes[0])->getVertexArray();
        EXPECT_EQ(va->getFormat().getWord(), c.word) << c.what;
        EXPECT_EQ(attr(nodes[0])->getIndexArray() != nullptr, c.indexed) << c.what;
        EXPECT_EQ(g->hasBones(), c.skinBones >= 1) << c.what;
        EXPECT_EQ(g->hasNormal(), c.normals || c.zeroNormals) << c.what;
        EXPECT_EQ(va->hasData(ZU_VERTEX_DATA_NORMAL), c.normals) << c.what;
    }
}

TEST_F(GeometryBuilder, TextureCoordinatesComeFromTheShadersSetsWithItsStaticTransformBaked) {
    auto g = mesh("m", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Two sets are declared but just set 1 is given entries; set 0 stays empty and supplies the
    // default coordinate for output set 1.
    g->setUVSetCount(2);
    g->setTextureCoordCount(1, 3);
    g->setTextureCoord(1, 0, {0.25f, 0.5f, 0});
    g->setTextureCoord(1, 1, {1, 0.5f, 0});
    g->setTextureCoord(1, 2, {0, 1, 0});
    zuMatrix44f scale;
    // The scale doubles both coordinates, so (0.25, 0.5) must come out as (0.5, 1) with the
    // transform baked and unchanged without it.
    scale.makeScale(zuVec3f(2, 2, 1));
    // Set 0 of UV set 1; set 1 of UV set 0, which has no table.
    zuSmartPointer<zuImpMultiTextureShaderBuilder> shader = uvShader({1, 0}, scale);
    g->setShaderCount(1);
    g->setShader(0, shader);
    zuSmartPointer<zuImpTriangle> t = triangle(g, 0, 1, 2);
    // Both entries carry the label 0, yet output set 0 is expected to hold values from UV set 1.
    // The shader chooses the set, and the entry's place in the triangle chooses which indices are
    // used.
    t->appendTextureCoords(0, 0, 1, 2);
    t->appendTextureCoords(0, 0, 1, 2);
    // Without the shader given, as a shader-less build names the group's shader for its sets only.
    zuSmartPointer<zuImpTriangleGroup> group = zuCreate<zuImpTriangleGroup>();
    // The group stores triangle numbers in the order they were added to the mesh, not the
    // triangles themselves; the bare triangle added further down is number 1.
    group->addTriangle(0);
    for (bool bake : {false, true}) {
        // buildGeometry is called directly, so the mesh needs no scene root here. The 2 asks for
        // two texture coordinate sets and the false for no colours. With a null shader as the last
        // argument the values still come from UV set 1, so just the transform is missing, not the
        // choice of sets.
        zuSmartPointer<zuNode> node =
            g->buildGeometry(group, nullptr, 2, false, bake ? shader.get() : nullptr);
        const zuVertexArray2* va = attr(zuCast<zuGeometry>(node.get()))->getVertexArray();
        ASSERT_EQ(va->getFormat().getTextureCoordSetCount(), 2);
        float k = bake ? 2.0f : 1.0f;
        zuVertexArray2Helper h(const_cast<zuVertexArray2*>(va));
        EXPECT_EQ(h.getTextureCoord(0, 0), zuVec2f(0.25f * k, 0.5f * k));
        EXPECT_EQ(h.getTextureCoord(0, 1), zuVec2f(1 * k, 0.5f * k));
        EXPECT_EQ(h.getTextureCoord(1, 2), zuVec2f(0, 0)); // (0, 0, 1): the default, scaled
    }
    // A triangle with fewer entries than the shader's sets takes the default everywhere.
    zuSmartPointer<zuImpTriangle> bare = triangle(g, 0, 1, 2);
    // This single entry would give (1, 0.5), read from UV set 1 at index 1, if it were used. The
    // expected (0, 0) shows that one entry against two shader sets discards the entry as well,
    // rather than filling output set 0 from it.
    bare->appendTextureCoords(1, 1, 1, 1);
    group = zuCreate<zuImpTriangleGroup>();
    group->addTriangle(1);
    zuSmartPointer<zuNode> node = g->buildGeometry(group, nullptr, 2, false, nullptr);
    zuVertexArray2Helper h(attr(zuCast<zuGeometry>(node.get()))->getVertexArray());
    EXPECT_EQ(h.getTextureCoord(0, 0), zuVec2f(0, 0));
    // Colours wanted on a mesh without any are white.
    node = g->buildGeometry(group, nullptr, 0, true, nullptr);
    EXPECT_EQ(attr(zuCast<zuGeometry>(node.get()))->getVertexArray()->getColors()->get(0),
              zuVec4f(1, 1, 1, 1).packColor());
}

TEST_F(GeometryBuilder, UvAreOkWhenEveryIndexLiesInItsSet) {
    auto probe = make<zuTestGeometryProbe>("m");
    // The probe is needed for calling uvAreOk; the triangle helper takes the base class.
    zuImpGeometryBuilder* g = probe;
    g->setVerticesCount(3);
    zuSmartPointer<zuImpTriangle> t = triangle(g, 0, 1, 2);
    t->appendTextureCoords(0, 0, 1, 7);
    EXPECT_TRUE(probe->uvAreOk(t)) << "no sets: nothing to check";
    g->setUVSetCount(2);
    // Eight entries make 7 the last valid index and 8 the first invalid one, the boundary the
    // first two cases probe.
    g->setTextureCoordCount(0, 8);
    struct Case {
        int set, a, b, c;
        bool ok;
    } cases[] = {{0, 0, 1, 7, true},   {0, 0, 8, 1, false},
                 {0, -1, 0, 0, false}, {1, 0, 0, 0, false}, // set 1 was never sized: it holds nothing
                 {2, 0, 0, 0, false},  {-1, 0, 0, 0, false}};
    for (const Case& c : cases) {
        // One triangle entry is reused for all cases, so both the set and the three indices are
        // written anew each time. Set 2 equals the set count and is the first one outside; a
        // negative set is refused too.
        t->getUVIndices()->get(0)->setUVSetIndex(c.set);
        t->getUVIndices()->get(0)->setIndices(c.a, c.b, c.c);
        EXPECT_EQ(probe->uvAreOk(t), c.ok) << c.set << ": " << c.a << ", " << c.b << ", " << c.c;
    }
    // A triangle without texture entries passes even though the mesh has sets: there is no index
    // to be wrong.
    zuSmartPointer<zuImpTriangle> none = triangle(g, 0, 1, 2);
    EXPECT_TRUE(probe->uvAreOk(none));
}

TEST_F(GeometryBuilder, NodeFlagsComeFromTheBuilderAndTheChainWrapsTheSet) {
    struct Case {
        bool collidable, invisible, dynamicGeometry, dynamic;
        unsigned geometryFlags, outerFlags;
    } cases[] = {{true, false, false, false, 0x10u, 0x00u},
                 {false, true, true, false, 0xA0u, 0x00u},
                 {false, false, false, true, 0x00u, 0x40u}};
    // Collidable, invisible and dynamic geometry show on the geometry node, the last two together
    // as 0xA0. Dynamic shows on the transform around it instead and leaves the geometry's flags at
    // 0.
    for (const Case& c : cases) {
        sgb = zuCreate<zuImpSceneGraphBuilder>();
        auto g = mesh("m", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        g->setCollidable(c.collidable);
        g->setInvisible(c.invisible);
        g->setDynamicGeometry(c.dynamicGeometry);
        g->setDynamic(c.dynamic);
        zuMatrix44f up;
        up.makeTranslation(zuVec3f(0, 1, 0));
        // The key frame gives the chain a transform node and the user property below gives it a
        // user information node. Without them the attribute set would be outermost and there would
        // be no order of wrapping to check.
        g->getTransformBuilder()->addKeyFrame(0, up);
        g->validateTransform();
        g->appendUserProperty("kind = rock");
        triangle(g, 0, 1, 2);
        std::vector<zuGeometry*> nodes = build(g);
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_EQ(nodes[0]->getFlags(), c.geometryFlags);
        // Inside out: the attribute set, the transform, the user information.
        zuNode* outer = g->getNode();
        EXPECT_STREQ(outer->getMeta()->getName().text(), "zuHashedUserInfo");
        auto* transform = zuCast<zuGroup>(outer)->getChild(0);
        EXPECT_STREQ(transform->getMeta()->getName().text(), "zuTransform");
        // Masked, so that other flags a transform may carry do not disturb the check of this one
        // bit.
        EXPECT_EQ(transform->getFlags() & 0x40u, c.outerFlags);
        EXPECT_STREQ(zuCast<zuGroup>(transform)->getChild(0)->getMeta()->getName().text(), "zuAttrSet");
    }
}

TEST_F(GeometryBuilder, LightListsNameGeometryByItsIdentifier) {
    auto g = mesh("m", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    triangle(g, 0, 1, 2);
    auto light = make<zuImpLightBuilder>("lamp");
    light->addNode(id("lit"));
    // Until a light identifier is set, the mesh neither belongs to the light's list nor is
    // excluded from it. That makes three answers, so the result must not be used as a plain yes or
    // no.
    EXPECT_EQ(g->isInLightList(light), zuImpTreeBuilder::kNoCare);
    g->setLightIdentifier(id("dark"));
    EXPECT_EQ(g->isInLightList(light), zuImpTreeBuilder::kNoInLightList);
    // The light names "lit" and the mesh is "dark" at this point, so the call must leave the mesh
    // without a node.
    g->createOrreryLighting(light);
    EXPECT_EQ(g->getNode(), nullptr);
    g->setLightIdentifier(id("lit"));
    EXPECT_EQ(g->isInLightList(light), zuImpTreeBuilder::kInLightList);
    // Beside a mesh the light does not name, the root passes the light down, and the included light
    // is switched on at the geometry's own light state set.
    auto other = mesh("other", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    triangle(other, 0, 1, 2);
    other->setLightIdentifier(id("dark"));
    sgb->appendChild(other);
    other->validate();
    light->validate();
    sgb->appendChild(g);
    g->validate();
    sgb->validate();
    // The mesh that is not named keeps its bare attribute set, while the named one gets a light
    // state set as its outermost node.
    EXPECT_STREQ(other->getNode()->getMeta()->getName().text(), "zuAttrSet");
    ASSERT_NE(g->getNode(), nullptr);
    EXPECT_STREQ(g->getNode()->getMeta()->getName().text(), "zuLightStateSet");
}

TEST_F(GeometryBuilder, BadInputIsReportedAndLeftOutWhileTheRestIsBuilt) {
    const float inf = std::numeric_limits<float>::infinity();
    // The infinite value at point 3 is accepted by the setter; it matters when a triangle uses it,
    // and that triangle alone is then left out.
    auto g = mesh("rock", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {inf, 0, 0}});
    g->setNormalCount(1);
    g->setVertexColorCount(1);
    triangle(g, 0, {0, 0, 0}, {1, 0, 0}, {2, 0, 0});
    triangle(g, 0, {0, 0, 0}, {4, 0, 0}, {2, 0, 0});  // past the positions
    triangle(g, 0, {0, 0, 0}, {1, 1, 0}, {2, 0, 0});  // past the normals
    triangle(g, 0, {0, 0, 0}, {1, 0, -1}, {2, 0, 0}); // before the colours
    triangle(g, 0, {0, 0, 0}, {3, 0, 0}, {2, 0, 0});  // an infinite position
    // This triangle becomes number 5. Its table is sized afterwards to two entries, so index 2
    // lies just outside. A bad texture index costs the triangle its coordinate, not its place,
    // unlike the bad indices above.
    zuSmartPointer<zuImpTriangle> uv = triangle(g, 0, 1, 2);
    g->setUVSetCount(1);
    g->setTextureCoordCount(0, 2);
    uv->appendTextureCoords(0, 0, 1, 2);
    // Setters outside their tables change nothing; negative counts are reported.
    g->setVertex(9, {5, 5, 5});
    g->setNormal(-1, {1, 1, 1});
    g->setTextureCoord(3, 0, {1, 1, 1});
    g->setVerticesCount(-2);
    g->setShaderCount(-1);
    // Too large a value is lowered to 15, the most a 4-bit field can hold, and 0 in the next call
    // is raised to 1. The negative counts above are ignored instead, and the four positions stay.
    g->setMaxMatricesPerVertex(20);
    g->setMaxMatricesPerTriangle(0);
    std::vector<zuGeometry*> nodes = build(g);
    ASSERT_EQ(nodes.size(), 1u);
    // Triangles 0 and 5 remain of the six.
    EXPECT_EQ(attr(nodes[0])->getPrimitiveCount(), 2);
    EXPECT_EQ(g->getVerticesCount(), 4);
    EXPECT_EQ(g->getMaxMatricesPerVertex(), 15);
    EXPECT_EQ(g->getMaxMatricesPerTriangle(), 1);
    // The setters report at once and the triangles when the mesh is built, hence the order of this
    // list. The three setters called with an index outside their tables add no message.
    EXPECT_EQ(warnings(),
              (std::vector<std::string>{
                  "warning: Geometry rock: the vertex count -2 is negative; it is ignored.",
                  "warning: Geometry rock: the shader count -1 is negative; it is ignored.",
                  "warning: Geometry rock: 20 matrices per vertex do not fit the vertex format; 15 are kept.",
                  "warning: Geometry rock: a triangle needs room for one matrix at least; 0 becomes 1.",
                  "warning: Geometry rock: triangle 1 is left out: a point index lies outside the positions.",
                  "warning: Geometry rock: triangle 2 is left out: a normal index lies outside the normals.",
                  "warning: Geometry rock: triangle 3 is left out: a colour index lies outside the colours.",
                  "warning: Geometry rock: triangle 4 is left out: a position is not finite.",
                  "warning: Geometry rock: triangle 5 uses a texture coordinate outside its set; the default "
                  "coordinate is used.",
              }));

    // Many bad triangles: the first ten by name, the rest counted.
    sgb = zuCreate<zuImpSceneGraphBuilder>();
    _capture.clear();
    g = mesh("scree", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Point 7 does not exist, so all 25 triangles fail: ten are named and one line counts the
    // other 15, which makes 11 warnings. With none left the mesh builds no node.
    for (int i = 0; i < 25; ++i) triangle(g, 0, 1, 7);
    EXPECT_TRUE(build(g).empty());
    EXPECT_EQ(g->getNode(), nullptr);
    ASSERT_EQ(warnings().size(), 11u);
    EXPECT_EQ(warnings().back(), "warning: Geometry scree: 15 more triangles are left out.");
}

TEST_F(GeometryBuilder, TheMessagesOfTheBuild) {
    // No root: reported, not deferred, no node.
    zuSmartPointer<zuImpGeometryBuilder> orphan = zuCreate<zuImpGeometryBuilder>();
    orphan->setName("orphan");
    orphan->validate();
    sgb->validate();
    EXPECT_EQ(orphan->getNode(), nullptr);
    EXPECT_EQ(warnings(), std::vector<std::string>{"error: The scene builder should not be NULL."});

    // No triangles.
    _capture.clear();
    sgb = zuCreate<zuImpSceneGraphBuilder>();
    auto empty = mesh("empty", {{0, 0, 0}});
    EXPECT_TRUE(build(empty).empty());
    EXPECT_EQ(empty->getNode(), nullptr);
    EXPECT_EQ(warnings(),
              std::vector<std::string>{"warning: Geometry empty has no triangles: it builds no node."});

    // Skinned and morphing meshes are built without what is not built yet, and say so once.
    _capture.clear();
    sgb = zuCreate<zuImpSceneGraphBuilder>();
    auto skinned = mesh("skinned", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    zuSmartPointer<zuImpSkin> skin = zuCreate<zuImpSkin>();
    skin->setBoneCount(2);
    skinned->setSkin(skin);
    skinned->setMorphTargetCount(2);
    // Two targets make 0 and 1 valid; asking for index 2 answers null.
    ASSERT_NE(skinned->getMorphTarget(1), nullptr);
    EXPECT_EQ(skinned->getMorphTarget(2), nullptr);
    // Two triangles, so that a message given per triangle would appear twice and fail the
    // comparison below.
    triangle(skinned, 0, 1, 2);
    triangle(skinned, 0, 2, 1);
    EXPECT_EQ(build(skinned).size(), 1u);
    EXPECT_EQ(warnings(),
              (std::vector<std::string>{
                  "warning: Geometry skinned: morph targets are not built yet; the mesh is built "
                  "without them.",
                  "warning: Geometry skinned: skinning is not built yet; the mesh is built without its skin.",
              }));
}

TEST_F(GeometryBuilder, MoreThan64KVerticesWarnAndUse32BitIndicesThatNeverWrap) {
    // 65536 vertices have 65535 as their highest index, the largest that 16 bits hold. One vertex
    // more needs 32-bit indices, so the pair sits on either side of the switch.
    for (int n : {65536, 65537}) {
        sgb = zuCreate<zuImpSceneGraphBuilder>();
        _capture.clear();
        auto g = make<zuImpGeometryBuilder>("strip");
        g->setVerticesCount(n);
        // Points 2k and 2k + 1 become (k, 0) and (k, 1), so no position repeats, and with one
        // normal and colour index throughout each point yields exactly one vertex.
        for (int i = 0; i < n; ++i) g->setVertex(i, zuVec3f(float(i / 2), float(i % 2), 0));
        g->setForceIndexGeometry(true);
        for (int i = 0; i + 2 < n; ++i) triangle(g, i, i + 1, i + 2);
        std::vector<zuGeometry*> nodes = build(g);
        ASSERT_EQ(nodes.size(), 1u);
        const zuIndexArray* ia = attr(nodes[0])->getIndexArray();
        EXPECT_EQ(attr(nodes[0])->getVertexArray()->getVertexCount(), uint32_t(n));
        EXPECT_EQ(ia->getIndexSize(), n > 65536 ? 4 : 2);
        // The last corner names point n - 1. For 65537 points that is 65536, which would wrap to 0
        // if it were stored in 16 bits.
        EXPECT_EQ(ia->get(ia->getCount() - 1), uint32_t(n - 1));
        EXPECT_TRUE(attr(nodes[0])->primitivesFit());
        // Stays empty for 65536 vertices: exactly 64K must not warn.
        std::vector<std::string> expected;
        if (n > 65536)
            expected.push_back("warning: Vertex array in geometry strip has more than 64K vertices");
        EXPECT_EQ(warnings(), expected);
    }
}

TEST_F(GeometryBuilder, ValidatingTwiceDefersOnce) {
    auto g = mesh("m", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    triangle(g, 0, 1, 2);
    sgb->appendChild(g);
    g->validate();
    g->validate();
    sgb->validate();
    // Counted from the root's node rather than the mesh's own, since a second geometry from a
    // repeated build would show up there.
    EXPECT_EQ(geometries(sgb->getNode()).size(), 1u);
}

TEST_F(GeometryBuilder, ABuiltMeshReadsBackFromItsFileAsItWasBuilt) {
    auto g = mesh("cube", cubeCorners());
    cube(this, g);
    g->setForceIndexGeometry(true);
    g->setVertexColorCount(2);
    g->setVertexColor(0, {1, 0.5f, 0.25f, 1});
    g->setVertexColor(1, {0, 0, 1, 0.5f});
    // The corners of a triangle take colours i % 2, 0 and 1, so the colours cut across the faces
    // and add seams to those of the normals. The file then holds positions, normals, colours and
    // indices.
    for (int i = 0; i < g->getTriangleCount(); ++i) g->getTriangle(i)->setColorIndices(i % 2, 0, 1);
    std::vector<zuGeometry*> nodes = build(g);
    ASSERT_EQ(nodes.size(), 1u);
    std::string path = ::testing::TempDir() + "cubeMesh";
    // The path is given without an extension; the file is found under the same name with ".zub"
    // added.
    ASSERT_TRUE(sgb->writeToDisk(path.c_str()));

    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    ASSERT_TRUE(in->read((path + ".zub").c_str()));
    zuSceneInfo* info = nullptr;
    // The loop stops at the first object that is a scene info. The scene graph is reached through
    // it, so the test does not depend on where the object stands in the file.
    for (uint32_t i = 0; i < in->getObjectCount() && !info; ++i) info = zuCast<zuSceneInfo>(in->getObject(i));
    ASSERT_NE(info, nullptr);
    std::vector<zuGeometry*> read = geometries(info->getSceneGraph());
    ASSERT_EQ(read.size(), 1u);
    EXPECT_STREQ(read[0]->getName(), "cube");
    EXPECT_EQ(read[0]->getFlags(), nodes[0]->getFlags());
    const zuGeometryAttr2* a = attr(nodes[0]);
    const zuGeometryAttr2* b = attr(read[0]);
    // attr() answers null for an attribute of another type, so this must hold before the attribute
    // is read below.
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getPrimitiveCount(), a->getPrimitiveCount());
    EXPECT_EQ(indices(read[0]), indices(nodes[0]));
    const zuVertexArray2* x = a->getVertexArray();
    const zuVertexArray2* y = b->getVertexArray();
    ASSERT_EQ(y->getVertexCount(), x->getVertexCount());
    EXPECT_EQ(y->getFormat(), x->getFormat());
    ASSERT_EQ(y->getDataCount(), x->getDataCount());
    for (int i = 0; i < x->getDataCount(); ++i) {
        const zuDataList* p = x->getData(i)->getData();
        const zuDataList* q = y->getData(i)->getData();
        // The counts must agree before the bytes are compared, because the length of the
        // comparison is taken from the built mesh and would otherwise run past a shorter list.
        ASSERT_EQ(q->getCount(), p->getCount());
        EXPECT_EQ(std::memcmp(q->getRawData(), p->getRawData(), p->getCount() * p->getElementSize()), 0) << i;
    }
    ASSERT_NE(read[0]->getBoundingBox(), nullptr);
    EXPECT_EQ(read[0]->getBoundingBox()->getMax(), zuVec3f(1, 1, 1));
}

} // namespace
