// Geometry in scene files: a geometry node with its arrays reads back as it was written, and the
// reader refuses geometry whose primitives its arrays do not hold. With ZU_FUZZ_SEED_DIR set, the
// files written here are also left in that folder, as seeds for the reader's fuzz target.
#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/core/zuZUBFile.h"
#include "foundation/math/zuAABox.h"
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuSg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

// The tests build a mesh in memory, write it to a temporary file and read that with a separate
// file object, so what comes back can only have come from the file.
class GeometryFile : public ::testing::Test {
protected:
    void SetUp() override { zuSg_arkRegister(); }

    // A geometry node of `n` vertices on a line, with normals, colours and one set of texture
    // coordinates, drawn as triangles through an index array.
    static zuSmartPointer<zuGeometry> mesh(uint32_t n, const std::vector<uint32_t>& indices) {
        zuSmartPointer<zuVertexArray2> va = zuCreate<zuVertexArray2>(zuGetMemoryPool("Geometry"));
        zuVertexArray2Helper::configure(va, zuVertexFormat(0x00010007u), n);
        zuVertexArray2Helper h(va);
        for (uint32_t i = 0; i < n; ++i) {
            // The x coordinate equals the vertex number, which lets a bound show which vertices
            // went into it. Vertex 5, for example, lies at (5, 2, -1.25).
            h.setPosition(i, zuVec3f(float(i), float(i % 3), -float(i) / 4));
            h.setNormal(i, zuVec3f(0, 0, 1));
            h.setColor(i, zuVec4f(1, float(i % 2), 0, 1));
            h.setTextureCoord(0, i, zuVec2f(float(i) / float(n), 0.5f));
        }
        zuSmartPointer<zuIndexArray> ia = zuCreate<zuIndexArray>(zuGetMemoryPool("Geometry"));
        ia->setIndices(indices.data(), uint32_t(indices.size()));
        zuSmartPointer<zuGeometryAttr2> attr = zuCreate<zuGeometryAttr2>(zuGetMemoryPool("Geometry"));
        attr->setVertexArray(va);
        attr->setIndexArray(ia);
        // Three indices make a triangle, so 9 indices give 3. The division drops a remainder, so
        // pass a multiple of three.
        attr->setPrimitives(ZU_PRIMITIVE_TRIANGLES, int(indices.size() / 3));
        zuSmartPointer<zuGeometry> g = zuCreate<zuGeometry>(zuGetMemoryPool("Geometry"));
        g->setName("mesh");
        g->appendAttr(attr);
        g->setAutoBound(true);
        // Comes after the attribute is attached, because the bound is worked out from its vertices
        // and has to be in place before the geometry is written.
        g->updateBound();
        return g;
    }
    // Writes `root` as the file's one appended object and returns the path for reading it back.
    std::string write(zuObject* root, const char* name) {
        std::string path = ::testing::TempDir() + name;
        zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
        out->appendObject(root);
        // EXPECT rather than ASSERT, because an ASSERT can only be used in a function that returns
        // void. A failed write is therefore reported here, and the caller still goes on to read.
        EXPECT_EQ(out->write(path.c_str()), 1);
        // An unset variable gives null and skips the copy. The result of the second write is not
        // checked, so a bad seed folder does not fail the tests.
        if (const char* seeds = std::getenv("ZU_FUZZ_SEED_DIR"))
            out->write((std::string(seeds) + "/" + name).c_str());
        return path;
    }
};

TEST_F(GeometryFile, AMeshReadsBackAsItWasBuilt) {
    zuSmartPointer<zuAttrSet> root = zuCreate<zuAttrSet>(zuGetMemoryPool("Attribute"));
    root->appendChild(mesh(6, {0, 1, 2, 2, 1, 3, 3, 4, 5}));
    std::string path = write(root, "geometry.zub");
    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    ASSERT_TRUE(in->read(path.c_str()));
    auto* set = zuCast<zuAttrSet>(in->getObject(0));
    ASSERT_NE(set, nullptr);
    auto* g = zuCast<zuGeometry>(set->getChild(0));
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->getName(), "mesh");
    auto* attr = zuCast<zuGeometryAttr2>(g->getAttr(0));
    ASSERT_NE(attr, nullptr);
    EXPECT_EQ(attr->getPrimitiveType(), ZU_PRIMITIVE_TRIANGLES);
    EXPECT_EQ(attr->getPrimitiveCount(), 3);
    EXPECT_TRUE(attr->primitivesFit());
    // A second mesh from the same arguments serves as the reference for everything compared below.
    zuSmartPointer<zuGeometry> original = mesh(6, {0, 1, 2, 2, 1, 3, 3, 4, 5});
    auto* built = static_cast<zuGeometryAttr2*>(original->getAttr(0));
    const zuVertexArray2* a = built->getVertexArray();
    const zuVertexArray2* b = attr->getVertexArray();
    // Stops the test on a mismatch, since the loop uses one count to index both arrays.
    ASSERT_EQ(b->getDataCount(), a->getDataCount());
    for (int i = 0; i < a->getDataCount(); ++i) {
        EXPECT_EQ(b->getData(i)->getType(), a->getData(i)->getType());
        EXPECT_EQ(b->getData(i)->getIndex(), a->getData(i)->getIndex());
        const zuDataList* x = a->getData(i)->getData();
        const zuDataList* y = b->getData(i)->getData();
        // Must hold before the memcmp, which reads as many bytes from the list that was read as
        // the reference list has.
        ASSERT_EQ(y->getCount(), x->getCount());
        // Compares bytes, so floats have to come back bit for bit, not just nearly equal.
        EXPECT_EQ(std::memcmp(x->getRawData(), y->getRawData(), x->getCount() * x->getElementSize()), 0) << i;
    }
    ASSERT_EQ(attr->getIndexArray()->getCount(), 9u);
    for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(attr->getIndexArray()->get(i), built->getIndexArray()->get(i));
    // The bound came along, and is what a new update finds.
    ASSERT_NE(g->getBoundingBox(), nullptr);
    // Over vertices 0 to 5, x runs 0..5, y is i % 3 and so 0..2, and z is -i / 4, down to -1.25.
    EXPECT_EQ(g->getBoundingBox()->getMin(), zuVec3f(0, 0, -1.25f));
    EXPECT_EQ(g->getBoundingBox()->getMax(), zuVec3f(5, 2, 0));
}

TEST_F(GeometryFile, TheBoundCoversTheVerticesThePrimitivesUse) {
    // Vertex 5 (at x = 5) is in the array but no triangle uses it.
    zuSmartPointer<zuGeometry> g = mesh(6, {0, 1, 2, 4, 3, 1});
    // The highest index in use is 4, so the bound ends at x = 4 although the array goes on to 5.
    EXPECT_EQ(g->getBoundingBox()->getMax().x, 4.0f);
    auto* attr = static_cast<zuGeometryAttr2*>(g->getAttr(0));
    // Without an index array the primitives take vertices in sequence, beginning at the start
    // given as the third argument.
    attr->setIndexArray(nullptr);
    attr->setPrimitives(ZU_PRIMITIVE_LINES, 1, 2); // vertices 2 and 3
    g->updateBound();
    // Vertex 2 is (2, 2, -0.5) and vertex 3 is (3, 0, -0.75). The corners of the bound mix values
    // from both.
    EXPECT_EQ(g->getBoundingBox()->getMin(), zuVec3f(2, 0, -0.75f));
    EXPECT_EQ(g->getBoundingBox()->getMax(), zuVec3f(3, 2, -0.5f));
    // Four lines need 8 vertices and the array has 6. The earlier bound must go as well, not
    // linger as a stale one.
    attr->setPrimitives(ZU_PRIMITIVE_LINES, 4, 0); // more than there is: no bound
    g->updateBound();
    EXPECT_EQ(g->getBound(), nullptr);
}

TEST_F(GeometryFile, TheReaderRefusesPrimitivesTheArraysDoNotHold) {
    // Each case spoils a good mesh in one way. Index slot 4 is pointed at vertex 6 when the last
    // is 5, or 4 triangles ask for 12 indices when there are 9, or a count is negative, or the
    // vertex array is gone. `reason` is the part of the message that tells the cases apart.
    struct Case {
        const char* name;
        std::function<void(zuGeometryAttr2*)> spoil;
        const char* reason;
    } cases[] = {
        {"indexpast.zub", [](zuGeometryAttr2* a) { a->getIndexArray()->set(4, 6); },
         "zuGeometryAttr2 has primitives whose indices or vertices its arrays do not hold"},
        {"morecorners.zub", [](zuGeometryAttr2* a) { a->setPrimitives(ZU_PRIMITIVE_TRIANGLES, 4); },
         "zuGeometryAttr2 has primitives whose indices or vertices its arrays do not hold"},
        {"startpast.zub",
         [](zuGeometryAttr2* a) {
             // With no indices, 2 points from vertex 5 need vertices 5 and 6, and only the first
             // of them exists.
             a->setIndexArray(nullptr);
             a->setPrimitives(ZU_PRIMITIVE_POINTS, 2, 5);
         },
         "zuGeometryAttr2 has primitives its vertex array does not hold"},
        {"negative.zub", [](zuGeometryAttr2* a) { a->setPrimitives(ZU_PRIMITIVE_TRIANGLES, -2); },
         "zuGeometryAttr2 has a negative primitive count or start"},
        {"novertices.zub", [](zuGeometryAttr2* a) { a->setVertexArray(nullptr); },
         "zuGeometryAttr2 has primitives its vertex array does not hold"},
    };
    for (const Case& c : cases) {
        // A new mesh for each case keeps one case's damage out of the next.
        zuSmartPointer<zuGeometry> g = mesh(6, {0, 1, 2, 2, 1, 3, 3, 4, 5});
        c.spoil(static_cast<zuGeometryAttr2*>(g->getAttr(0)));
        std::string path = write(g, c.name);
        // Created after the write, so that only reports made while reading are counted.
        zuReportCapture reports;
        zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
        EXPECT_FALSE(in->read(path.c_str())) << c.name;
        // One bad object makes the whole read fail, and the file object is left holding nothing.
        EXPECT_EQ(in->getObjectCount(), 0u);
        // Has to stop the test on failure, because the next checks use element 0.
        ASSERT_EQ(reports.reports().size(), 1u) << c.name;
        // Searching backwards from position 0 can only match at the very start, so a result of 0
        // means the report begins with this text.
        EXPECT_EQ(reports.reports()[0].rfind("error: " + path + ": object ", 0), 0u) << reports.reports()[0];
        EXPECT_NE(reports.reports()[0].find(c.reason), std::string::npos) << reports.reports()[0];
    }
}

} // namespace
