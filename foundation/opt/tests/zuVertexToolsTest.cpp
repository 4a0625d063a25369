// Deindexing: every component of every indexed vertex copied once per index, in index order, the
// arrays shared with other attributes left as those attributes index them, and nothing changed for
// indices that do not fit.
#include "foundation/opt/zuVertexTools.h"
#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuSg.h"

#include <gtest/gtest.h>

#include <vector>

// Geometry of a kind of its own, which only its own code may deindex.
#define ZU_FIELDS_zuTestOwnGeometryAttr(F)

class zuTestOwnGeometryAttr : public zuGeometryAttr2 {
    ZU_DECLARE_CLASS(zuTestOwnGeometryAttr, zuGeometryAttr2)
};
ZU_IMPLEMENT_CLASS(zuTestOwnGeometryAttr)

namespace {

class VertexTools : public ::testing::Test {
protected:
    void SetUp() override {
        zuSg_arkRegister();
        zuTestOwnGeometryAttr::arkRegister();
    }

    // Four vertices carrying their number in every component (blend weights and indices too).
    static zuSmartPointer<zuVertexArray2> numbered() {
        zuSmartPointer<zuVertexArray2> va = zuCreate<zuVertexArray2>(zuGetMemoryPool("Geometry"));
        zuVertexFormat f;
        f.setPositions(true);
        f.setNormals(true);
        f.setColors(true);
        f.setTextureCoordSetCount(2);
        f.setWeightCount(1);
        f.setBlendIndexCount(1);
        zuVertexArray2Helper::configure(va, f, 4);
        va->setUsageFlags(0x5u);
        zuVertexArray2Helper h(va);
        for (uint32_t i = 0; i < 4; ++i) {
            const float x = float(i);
            h.setPosition(i, zuVec3f(x, 0, 0));
            h.setNormal(i, zuVec3f(0, x, 0));
            h.setColor(i, zuVec4f(x / 4, 0, 0, 1));
            h.setTextureCoord(0, i, zuVec2f(x, 0));
            h.setTextureCoord(1, i, zuVec2f(0, x));
            h.setBlendWeight(i, 0, x / 8);
            h.setBlendIndex(i, 0, static_cast<unsigned char>(i));
        }
        return va;
    }
    static zuSmartPointer<zuGeometryAttr2> indexed(zuVertexArray2* va, const std::vector<uint32_t>& indices,
                                                   int start = 0) {
        zuSmartPointer<zuIndexArray> ia = zuCreate<zuIndexArray>(zuGetMemoryPool("Geometry"));
        ia->setIndices(indices.data(), uint32_t(indices.size()));
        zuSmartPointer<zuGeometryAttr2> attr = zuCreate<zuGeometryAttr2>(zuGetMemoryPool("Geometry"));
        attr->setVertexArray(va);
        attr->setIndexArray(ia);
        attr->setPrimitives(ZU_PRIMITIVE_TRIANGLES, int(indices.size() / 3) - start / 3, start);
        return attr;
    }
    // The vertex each drawn corner shows, by its number (the position's x).
    static std::vector<float> drawn(const zuGeometryAttr2* a) {
        std::vector<float> v;
        const zuVec3fList* p = a->getVertexArray()->getPositions();
        const int corners = a->getPrimitiveCount() * 3;
        for (int k = a->getPrimitiveStart(); k < a->getPrimitiveStart() + corners; ++k)
            v.push_back(p->get(a->getIndexArray() ? a->getIndexArray()->get(uint32_t(k)) : uint32_t(k)).x);
        return v;
    }
};

TEST_F(VertexTools, DeindexingCopiesEveryComponentOncePerIndex) {
    zuSmartPointer<zuVertexArray2> va = numbered();
    zuSmartPointer<zuGeometryAttr2> attr = indexed(va, {2, 1, 0, 0, 3, 2}, 3);
    const uint64_t version = va->getDataVersion();
    const std::vector<float> before = drawn(attr);
    ASSERT_TRUE(zuVertexTools::deindex(attr));
    EXPECT_EQ(attr->getIndexArray(), nullptr);
    EXPECT_EQ(attr->getVertexArray(), va.get()); // the same array, changed in place
    EXPECT_NE(va->getDataVersion(), version);
    EXPECT_EQ(va->getVertexCount(), 6u);
    EXPECT_EQ(attr->getPrimitiveStart(), 3);
    EXPECT_EQ(attr->getPrimitiveCount(), 1);
    EXPECT_EQ(drawn(attr), before);
    EXPECT_EQ(va->getUsageFlags(), 0x5u);
    zuVertexArray2Helper h(va);
    const uint32_t order[] = {2, 1, 0, 0, 3, 2};
    for (uint32_t k = 0; k < 6; ++k) {
        const float x = float(order[k]);
        EXPECT_EQ(h.getPosition(k), zuVec3f(x, 0, 0)) << k;
        EXPECT_EQ(h.getNormal(k), zuVec3f(0, x, 0)) << k;
        EXPECT_EQ(h.getColor(k), zuVec4f::unpackColor(zuVec4f(x / 4, 0, 0, 1).packColor())) << k;
        EXPECT_EQ(h.getTextureCoord(0, k), zuVec2f(x, 0)) << k;
        EXPECT_EQ(h.getTextureCoord(1, k), zuVec2f(0, x)) << k;
        EXPECT_EQ(h.getBlendWeight(k, 0), x / 8) << k;
        EXPECT_EQ(h.getBlendIndex(k, 0), order[k]) << k;
    }
    EXPECT_TRUE(attr->primitivesFit());
}

TEST_F(VertexTools, WhatCannotBeDeindexedIsLeftAsItIs) {
    EXPECT_FALSE(zuVertexTools::deindex(nullptr));
    zuSmartPointer<zuVertexArray2> va = numbered();
    // No index array.
    zuSmartPointer<zuGeometryAttr2> plain = zuCreate<zuGeometryAttr2>();
    plain->setVertexArray(va);
    plain->setPrimitives(ZU_PRIMITIVE_POINTS, 4);
    EXPECT_FALSE(zuVertexTools::deindex(plain));
    // An index past the vertices.
    zuSmartPointer<zuGeometryAttr2> bad = indexed(va, {0, 1, 4});
    EXPECT_FALSE(zuVertexTools::deindex(bad));
    EXPECT_NE(bad->getIndexArray(), nullptr);
    EXPECT_EQ(va->getVertexCount(), 4u);
}

TEST_F(VertexTools, AGraphDeindexesItsPlainGeometryAttributesOnly) {
    // Two attributes drawing from one array with different indices, under two geometry nodes of
    // one attribute set; and an attribute of a derived class, which is left alone.
    zuSmartPointer<zuVertexArray2> shared = numbered();
    zuSmartPointer<zuGeometryAttr2> a = indexed(shared, {0, 1, 2}), b = indexed(shared, {3, 2, 1, 1, 0, 3});
    zuSmartPointer<zuTestOwnGeometryAttr> own = zuCreate<zuTestOwnGeometryAttr>();
    own->setVertexArray(numbered());
    own->setIndexArray(a->getIndexArray());
    own->setPrimitives(ZU_PRIMITIVE_TRIANGLES, 1);
    zuSmartPointer<zuGeometry> ga = zuCreate<zuGeometry>(), gb = zuCreate<zuGeometry>();
    ga->appendAttr(a);
    gb->appendAttr(b);
    gb->appendAttr(own);
    zuSmartPointer<zuAttrSet> set = zuCreate<zuAttrSet>();
    set->appendChild(ga);
    set->appendChild(gb);
    const std::vector<float> beforeA = drawn(a), beforeB = drawn(b);
    EXPECT_EQ(zuVertexTools::deindexGraph(set), 2);
    EXPECT_EQ(a->getIndexArray(), nullptr);
    EXPECT_EQ(b->getIndexArray(), nullptr);
    EXPECT_NE(a->getVertexArray(), b->getVertexArray());
    EXPECT_EQ(drawn(a), beforeA);
    EXPECT_EQ(drawn(b), beforeB);
    EXPECT_NE(own->getIndexArray(), nullptr);
    EXPECT_EQ(own->getVertexArray()->getVertexCount(), 4u);
    EXPECT_EQ(zuVertexTools::deindexGraph(set), 0);
    EXPECT_EQ(zuVertexTools::deindexGraph(nullptr), 0);
}

} // namespace
