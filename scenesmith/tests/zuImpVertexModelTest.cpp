/*
 * Checks how mesh corners become unique vertices and how triangles and blended groups hold their
 * indices. Corners go into the vertex table through findOrAdd, which compares them with equalsTo's
 * exact rules and returns a slot within their position; number() must then run before the new
 * indices are read. The remaining tests cover the group's matrix limit and a triangle's index
 * storage.
 */
#include "scenesmith/geometry/zuImpInternalVertexTable.h"
#include "scenesmith/geometry/zuImpTriangle.h"
#include "scenesmith/geometry/zuImpTriangleGroup.h"

#include "foundation/core/zuCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Only the index is set from `position`, not the coordinates. The defaults are fixed, so two calls
// with the same arguments give separate objects that compare equal.
zuSmartPointer<zuImpVertex3D> vertex(int position, zuVec3f normal = {0, 0, 1}, zuVec3f uv = {0.5f, 0.5f, 0}) {
    zuSmartPointer<zuImpVertex3D> v = zuCreate<zuImpVertex3D>();
    v->setInitialIndex(position);
    v->setNormal(normal);
    v->setColor({1, 1, 1, 1});
    v->getTextureCoordinates()->append(uv);
    return v;
}

// Adding one to the bit pattern gives the next larger float for positive finite input, which is
// all the tests pass; a negative input would move away from zero instead.
float nextUp(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    ++bits;
    std::memcpy(&f, &bits, 4);
    return f;
}

TEST(VertexModel, EqualityIsExactOverEveryAttributeButPosition) {
    zuCore_arkRegister();
    auto base = vertex(0);
    struct Case {
        const char* what;
        void (*change)(zuImpVertex3D*);
        bool equal;
    };
    const Case cases[] = {
        {"identical", [](zuImpVertex3D*) {}, true},
        {"position differs (not compared)",
         [](zuImpVertex3D* v) {
             v->setPosition({9, 9, 9});
         },
         true},
        {"one bit in a coordinate",
         [](zuImpVertex3D* v) {
             v->getTextureCoordinates()->set(0, {nextUp(0.5f), 0.5f, 0});
         },
         false},
        {"one bit in the normal",
         [](zuImpVertex3D* v) {
             v->setNormal({0, 0, nextUp(1.0f)});
         },
         false},
        {"alpha differs",
         [](zuImpVertex3D* v) {
             v->setColor({1, 1, 1, 0.5f});
         },
         false},
        {"more coordinate sets",
         [](zuImpVertex3D* v) {
             v->getTextureCoordinates()->append({0, 0, 0});
         },
         false},
        {"a position delta",
         [](zuImpVertex3D* v) {
             // The appended delta is all zeros, so only the length of the list tells the two
             // vertices apart.
             v->getVertexDisplacement()->append({0, 0, 0});
         },
         false},
        {"a normal delta",
         [](zuImpVertex3D* v) {
             v->getNormalDisplacement()->append({0, 1, 0});
         },
         false},
    };
    for (const Case& c : cases) {
        // A fresh vertex for each case keeps one change from leaking into the next.
        auto other = vertex(0);
        c.change(other);
        EXPECT_EQ(base->equalsTo(other), c.equal) << c.what;
        // Compared both ways round, since the longer list may be on either side.
        EXPECT_EQ(other->equalsTo(base), c.equal) << c.what;
    }
    // NaN differs from itself, so equality may not take a shortcut when both pointers are the
    // same.
    auto nan = vertex(0, {std::nanf(""), 0, 1});
    EXPECT_FALSE(nan->equalsTo(nan));
}

TEST(VertexModel, TableMakesCornersUniqueAndNumbersByPosition) {
    zuCore_arkRegister();
    // Positions 0..3, triangles (2, 1, 0) and (0, 3, 2), no seams.
    zuImpInternalVertexTable table(4);
    // Six corners give four vertices, because 2 and 0 each come twice. They are met as 2, 1, 0, 3,
    // yet numbered by position.
    for (int p : {2, 1, 0, 0, 3, 2}) table.findOrAdd(vertex(p));
    EXPECT_EQ(table.getVertexCount(), 4);
    table.number();
    for (int p = 0; p < 4; ++p) EXPECT_EQ(table.getVertices(p)->get(0)->getNewIndex(), p);
    EXPECT_EQ(table.getNumbered(3)->getInitialIndex(), 3);
}

TEST(VertexModel, ASeamSplitsAPositionInTheOrderFirstMet) {
    zuCore_arkRegister();
    zuImpInternalVertexTable table(2);
    auto up = vertex(1, {0, 1, 0});
    auto side = vertex(1, {1, 0, 0});
    EXPECT_EQ(table.findOrAdd(vertex(0)), 0);
    EXPECT_EQ(table.findOrAdd(up), 0);
    EXPECT_EQ(table.findOrAdd(side), 1);
    // Equal to `up` though a different object, so it gets slot 0 again and adds nothing.
    EXPECT_EQ(table.findOrAdd(vertex(1, {0, 1, 0})), 0);
    // A table of two positions accepts 0 and 1; beyond that the result is -1.
    EXPECT_EQ(table.findOrAdd(vertex(7)), -1);
    table.number();
    EXPECT_EQ(up->getNewIndex(), 1);
    EXPECT_EQ(side->getNewIndex(), 2);
    // Two entries, position and slot, for each of three vertices.
    EXPECT_EQ(table.getOrder()->getCount(), 6u);
    EXPECT_EQ(table.getOrder()->get(4), 1); // vertex 2: position 1,
    EXPECT_EQ(table.getOrder()->get(5), 1); // slot 1
}

TEST(VertexModel, BlendedGroupTakesMatricesOnlyWhenTheyFit) {
    zuCore_arkRegister();
    struct Case {
        std::vector<int> given;
        bool fits;
        std::vector<int> after;
    };
    // Each group starts as {7} with a limit of 3. {9, 11, 13} would make four, so it is refused
    // whole and the group stays as it was.
    const Case cases[] = {
        {{7, 9}, true, {7, 9}},      {{9, 11, 13}, false, {7}},
        {{7, 7}, true, {7}},         {{9, 9, 9}, false, {7}}, // an index given twice counts twice
        {{9, 11}, true, {7, 9, 11}},
    };
    for (const Case& c : cases) {
        zuSmartPointer<zuImpBlendedTriangleGroup> g = zuCreate<zuImpBlendedTriangleGroup>();
        g->setMaxInfluenceCount(3);
        g->getBlendingMatrices()->append(7);
        zuSmartPointer<zuIntList> list = zuCreate<zuIntList>();
        for (int m : c.given) list->append(m);
        EXPECT_EQ(g->addMatrices(list), c.fits);
        std::vector<int> after(g->getBlendingMatrices()->begin(), g->getBlendingMatrices()->end());
        EXPECT_EQ(after, c.after);
    }
}

TEST(VertexModel, TrianglesCarryTheirCornerIndices) {
    zuCore_arkRegister();
    zuSmartPointer<zuImpTriangle> t = zuCreate<zuImpTriangle>();
    t->setPointIndices(4, 5, 6);
    t->appendTextureCoords(1, 7, 8, 9);
    EXPECT_EQ(t->getPointIndex(2), 6);
    ASSERT_EQ(t->getUVIndices()->getCount(), 1u);
    // The set number is stored in the entry and is not its place in the list: set 1 sits at place
    // 0.
    EXPECT_EQ(t->getUVIndices()->get(0)->getUVSetIndex(), 1);
    EXPECT_EQ(t->getUVIndices()->get(0)->getIndex(1), 8);
    EXPECT_EQ(zuImpTriangle::k_pointIndex->getAsString(t), "4; 5; 6");
}

} // namespace
