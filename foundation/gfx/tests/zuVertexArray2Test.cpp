// Vertex formats, vertex and index arrays: their configuration and writes, 16- and 32-bit
// indices, their scene-file round trip and what the reader refuses, and their GL buffers.
#include "foundation/gfx/zuVertexArray2.h"

#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/core/zuZUBFile.h"
#include "foundation/gfx/tests/fixtures/zuOffscreenTest.h"
#include "foundation/gfx/zuGfx.h"
#include "foundation/gfx/zuIndexArray.h"
#include "foundation/gfx/zuPrimitive.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The expected words show the layout: bits 0 to 2 flag positions, normals and colours, bits 4-7
// hold the weight count, bits 8-11 the blend index count and bits 16-19 the number of texture
// coordinate sets. So 4 weights, 4 blend indices and 1 set over positions give 0x10000 + 0x400 +
// 0x40 + 1 = 0x00010441. Negative counts are stored as 0.
TEST(VertexFormat, FieldsSitWhereTheWordPutsThemAndNeverSpill) {
    struct Case {
        bool normals, colors;
        int weights, blendIndices, sets;
        unsigned word;
    } cases[] = {
        {false, false, 0, 0, 0, 0x00000001u},    {true, false, 0, 0, 0, 0x00000003u},
        {true, true, 0, 0, 2, 0x00020007u},      {false, false, 4, 4, 1, 0x00010441u},
        {false, true, 15, 3, 8, 0x000803F5u},    // 15 weights fill bits 4-7 exactly
        {false, false, 16, 99, 40, 0x000F0FF1u}, // too many: clamped to 15, the neighbours untouched
        {false, false, -3, -1, -2, 0x00000001u},
    };
    for (const Case& c : cases) {
        zuVertexFormat f;
        f.setPositions(true);
        f.setNormals(c.normals);
        f.setColors(c.colors);
        f.setWeightCount(c.weights);
        f.setBlendIndexCount(c.blendIndices);
        f.setTextureCoordSetCount(c.sets);
        EXPECT_EQ(f.getWord(), c.word) << std::hex << c.word;
        // A format rebuilt from the bare word has to give the same set count, since the word is
        // what a format is passed around as.
        EXPECT_EQ(zuVertexFormat(c.word).getTextureCoordSetCount(), f.getTextureCoordSetCount());
    }
    // With the set field already at 15, adding one more would carry into bit 20, so the call
    // returns -1 and leaves the word as it was.
    zuVertexFormat f(0x000F0001u);
    EXPECT_EQ(f.addTextureCoordSet(), -1);
    EXPECT_EQ(f.getWord(), 0x000F0001u);
}

class VertexArray : public ::testing::Test {
protected:
    // gtest makes a new fixture for each test, so this runs before each of them and the
    // registration has to stand being repeated in one process.
    void SetUp() override { zuGfx_arkRegister(); }
    zuSmartPointer<zuVertexArray2> configured(unsigned word, unsigned count) {
        zuSmartPointer<zuVertexArray2> a = zuCreate<zuVertexArray2>(zuGetMemoryPool("Geometry"));
        // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(zuVertexArray2Helper::configure(a, zuVertexFormat(word), count));
        return a;
    }
    // Describes the components in storage order as type.index x count, so "4.1x5" is texture
    // coordinate set 1 with five entries. One string comparison then covers order, presence and
    // size together.
    static std::string components(const zuVertexArray2* a) {
        std::string s;
        for (int i = 0; i < a->getDataCount(); ++i)
            s += std::to_string(a->getData(i)->getType()) + "." + std::to_string(a->getData(i)->getIndex()) +
                 "x" + std::to_string(a->getData(i)->getCount()) + " ";
        return s;
    }
};

TEST_F(VertexArray, ConfigureMakesTheFormatsComponentsInOrder) {
    // Storage order is not the order of the type numbers: normals (3) come before colours (2).
    // Each texture coordinate set, blend weight and blend index is a component of its own, which
    // is why this word gives thirteen of them.
    zuSmartPointer<zuVertexArray2> a = configured(0x00020447u, 5); // normals, colours, 2 sets, 4 + 4 blend
    EXPECT_EQ(components(a),
              "1.0x5 3.0x5 2.0x5 4.0x5 4.1x5 5.0x5 5.1x5 5.2x5 5.3x5 6.0x5 6.1x5 6.2x5 6.3x5 ");
    EXPECT_EQ(a->getVertexCount(), 5u);
    EXPECT_EQ(a->getFormat().getWord(), 0x00020447u);
    // Positions are always there, even when the word forgets them.
    EXPECT_EQ(components(configured(0x2u, 1)), "1.0x1 3.0x1 ");

    // Configuring again keeps the data of the components that stay and drops the others.
    zuVertexArray2Helper(a).setPosition(4, zuVec3f(1, 2, 3));
    zuVertexArray2Helper(a).setTextureCoord(1, 2, zuVec2f(7, 8));
    // The new word keeps positions and both sets, and drops normals, colours and blending. The
    // count grows from 5 to 6 in the same call, so the lists that stay must be resized without
    // losing entries 0 to 4, and the added entry 5 reads as a default vector.
    ASSERT_TRUE(zuVertexArray2Helper::configure(a, zuVertexFormat(0x00020001u), 6));
    EXPECT_EQ(components(a), "1.0x6 4.0x6 4.1x6 ");
    zuVertexArray2Helper h(a);
    EXPECT_EQ(h.getPosition(4), zuVec3f(1, 2, 3));
    EXPECT_EQ(h.getTextureCoord(1, 2), zuVec2f(7, 8));
    EXPECT_EQ(h.getPosition(5), zuVec3f());
    EXPECT_FALSE(zuVertexArray2Helper::configure(nullptr, zuVertexFormat(1), 3));
}

TEST_F(VertexArray, TheHelperWritesOnlyWhatTheArrayHoldsAndMovesTheVersion) {
    zuSmartPointer<zuVertexArray2> a = configured(0x00010005u, 3); // colours and one set, no normals
    zuVertexArray2Helper h(a);
    // The version is what tells a change in the data; the checks below compare against this
    // starting value instead of a fixed number, because configuring may already have moved it.
    uint64_t v = a->getDataVersion();
    EXPECT_TRUE(h.setPosition(2, zuVec3f(1, 1, 1)));
    EXPECT_TRUE(h.setColor(0, zuVec4f(1, 0.5f, 0, 2)));
    EXPECT_TRUE(h.setTextureCoord(0, 1, zuVec2f(0.25f, 0.75f)));
    // Three accepted writes move the version by exactly one each.
    EXPECT_EQ(a->getDataVersion(), v + 3);
    // Bytes R, G, B, A in memory, each clamped.
    const unsigned char* bytes = static_cast<const unsigned char*>(a->getColors()->getRawData());
    // 0.5 becomes 128, as 0.5 * 255 = 127.5 is rounded up, and the alpha of 2 is clamped to 255.
    EXPECT_EQ(std::vector<int>(bytes, bytes + 4), (std::vector<int>{255, 128, 0, 255}));

    // The writes run while this table is being initialized, so all of them have been tried before
    // the first result is checked.
    struct Write {
        const char* what;
        bool done;
    } refused[] = {
        {"position past the count", h.setPosition(3, zuVec3f(9, 9, 9))},
        {"normal the format lacks", h.setNormal(0, zuVec3f(0, 0, 1))},
        {"second set the format lacks", h.setTextureCoord(1, 0, zuVec2f(1, 1))},
        {"negative set", h.setTextureCoord(-1, 0, zuVec2f(1, 1))},
        {"blend weight the format lacks", h.setBlendWeight(0, 0, 0.5f)},
        {"blend index past the sets there are", h.setBlendIndex(0, 16, 1)},
    };
    for (const Write& w : refused) EXPECT_FALSE(w.done) << w.what;
    // A refused write must leave the version alone, or an unchanged array would be uploaded again.
    EXPECT_EQ(a->getDataVersion(), v + 3);
    // Writing at index 3 of 3 must not grow the list to make room.
    EXPECT_EQ(a->getPositions()->getCount(), 3u);

    // A list grown from outside is not written past the array's own count until it takes it.
    a->getPositions()->setCount(10);
    EXPECT_FALSE(zuVertexArray2Helper(a).setPosition(5, zuVec3f()));
    // The array also holds colours and one texture coordinate set. Each list is brought to 10
    // before updateVertexCount, so that every component really has an entry for each vertex the
    // new count promises.
    a->getColors()->setCount(10);
    a->getTextureCoords(0)->setCount(10);
    a->updateVertexCount();
    EXPECT_EQ(a->getVertexCount(), 10u);
    EXPECT_TRUE(zuVertexArray2Helper(a).setPosition(5, zuVec3f()));
}

TEST_F(VertexArray, ComponentsAreUniqueAndTypedByTheirLists) {
    zuSmartPointer<zuVertexArray2> a = configured(1, 2);
    EXPECT_FALSE(a->appendData(zuVertexData::create(ZU_VERTEX_DATA_POSITION, 0, 2)));
    // Only the pair of type and index has to be unique. Set 3 is accepted although sets 0 to 2 do
    // not exist, so code walking the sets cannot take them to be contiguous.
    EXPECT_TRUE(a->appendData(zuVertexData::create(ZU_VERTEX_DATA_TEXTURE_COORD, 3, 2)));
    EXPECT_FALSE(a->appendData(nullptr));
    // create answers null for an index or a type out of range, and appendData refuses null, so the
    // result of one can be handed straight to the other.
    EXPECT_EQ(zuVertexData::create(ZU_VERTEX_DATA_TEXTURE_COORD, 16, 2), nullptr);
    EXPECT_EQ(zuVertexData::create(static_cast<ZU_VERTEX_DATA_TYPE>(9), 0, 2), nullptr);
    EXPECT_NE(a->getTextureCoords(3), nullptr);
    EXPECT_EQ(a->getNormals(), nullptr);
}

TEST_F(VertexArray, IndicesNeverWrapPast16Bits) {
    zuSmartPointer<zuIndexArray> ia = zuCreate<zuIndexArray>(zuGetMemoryPool("Geometry"));
    // 65535 is the largest value that 16 bits hold, so this list still gets two bytes per index.
    std::vector<uint32_t> small = {0, 1, 65535, 2};
    ia->setIndices(small.data(), uint32_t(small.size()));
    EXPECT_EQ(ia->getIndexSize(), 2);
    EXPECT_EQ(ia->get(2), 65535u);

    // One index past 65 535: the array widens, and the indices already there stay.
    EXPECT_TRUE(ia->set(3, 70000));
    EXPECT_EQ(ia->getIndexSize(), 4);
    EXPECT_EQ(ia->get(2), 65535u);
    EXPECT_EQ(ia->get(3), 70000u);
    // set does not append: index 4 of 4 is refused. get answers 0 past the end, which cannot be
    // told from a stored 0, so callers have to check the count first.
    EXPECT_FALSE(ia->set(4, 1));
    EXPECT_EQ(ia->get(4), 0u);

    std::vector<uint32_t> large = {3, 65536, 100000, 7};
    ia->setIndices(large.data(), uint32_t(large.size()));
    EXPECT_EQ(ia->getIndexSize(), 4);
    uint32_t max = 0;
    ASSERT_TRUE(ia->getMaxIndex(max));
    EXPECT_EQ(max, 100000u);
    // The range is a start and a count, cut at the end of the array: ten indices from 3 leave just
    // the last one, 7. A start equal to the count leaves nothing, and the call then returns false
    // instead of giving a maximum.
    ASSERT_TRUE(ia->getMaxIndex(max, 3, 10));
    EXPECT_EQ(max, 7u);
    EXPECT_FALSE(ia->getMaxIndex(max, 4));
    // The cached maximum follows edits.
    ia->set(0, 200000);
    ASSERT_TRUE(ia->getMaxIndex(max));
    EXPECT_EQ(max, 200000u);

    ia->allocate(3, 4);
    EXPECT_EQ(ia->getIndexSize(), 4);
    EXPECT_EQ(ia->getCount(), 3u);
}

TEST(Primitive, VertexCountsPerType) {
    struct Case {
        int type;
        int64_t count, vertices;
    } cases[] = {{ZU_PRIMITIVE_POINTS, 5, 5},
                 {ZU_PRIMITIVE_LINES, 5, 10},
                 {ZU_PRIMITIVE_LINE_STRIP, 5, 6},
                 {ZU_PRIMITIVE_LINE_STRIP, 0, 0},
                 {ZU_PRIMITIVE_TRIANGLES, 5, 15},
                 {ZU_PRIMITIVE_TRIANGLE_STRIP, 5, 7},
                 {ZU_PRIMITIVE_TRIANGLE_FAN, 1, 3},
                 {ZU_PRIMITIVE_TRIANGLES, -1, -1},
                 {6, 1, -1},
                 {-1, 1, -1}};
    for (const Case& c : cases) EXPECT_EQ(zuPrimitiveVertexCount(c.type, c.count), c.vertices) << c.type;
}

// ---------------------------------------------------------------------------------------------
// Scene files.

class VertexArrayFile : public VertexArray {
protected:
    std::string path(const char* name) { return ::testing::TempDir() + name; }
    // Writes the objects to a file and reads it back; false when the reader refused it.
    bool roundTrip(std::vector<zuObject*> objects, const char* name, zuSmartPointer<zuZUBFile>& read) {
        zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
        for (zuObject* o : objects) out->appendObject(o);
        EXPECT_EQ(out->write(path(name).c_str()), 1);
        read = zuCreate<zuZUBFile>();
        return read->read(path(name).c_str());
    }
};

TEST_F(VertexArrayFile, ArraysReadBackExactly) {
    // More than 65 535 vertices, so a count or an offset cut to 16 bits on the way through the
    // file would show.
    zuSmartPointer<zuVertexArray2> a = configured(0x00020547u, 70000); // 4 weights, 5 indices
    a->setUsageFlags(4);
    zuVertexArray2Helper h(a);
    for (uint32_t i = 0; i < 70000; ++i) {
        float f = float(i);
        h.setPosition(i, zuVec3f(f, -f, f * 0.5f));
        h.setNormal(i, zuVec3f(0, f, 1));
        // The unsigned product wraps modulo 2^32, which is well defined, and gives packed colours
        // that differ in all four bytes.
        h.setColor(i, i * 2654435761u);
        h.setTextureCoord(1, i, zuVec2f(f / 7, 1 - f));
        // Only the last weight (3) and the last blend index (4) are written; a component lost or
        // swapped at the end of the list would then differ in its data.
        h.setBlendWeight(i, 3, f / 70000);
        // The cast keeps the low byte, so vertex 300 gets 44.
        h.setBlendIndex(i, 4, static_cast<unsigned char>(i));
    }
    zuSmartPointer<zuIndexArray> wide = zuCreate<zuIndexArray>();
    std::vector<uint32_t> indices;
    // The largest index is 2999 * 23 = 68977: within the 70000 vertices but past 65535, which
    // makes this array 32-bit. The first ten run from 0 to 207, so the array made from them below
    // stays 16-bit.
    for (uint32_t i = 0; i < 3000; ++i) indices.push_back(i * 23 % 70000);
    wide->setIndices(indices.data(), uint32_t(indices.size()));
    zuSmartPointer<zuIndexArray> narrow = zuCreate<zuIndexArray>();
    narrow->setIndices(indices.data(), 10);

    zuSmartPointer<zuZUBFile> in;
    ASSERT_TRUE(roundTrip({a, wide, narrow}, "arrays.zub", in));
    ASSERT_EQ(in->getObjectCount(), 3u);
    auto* b = zuCast<zuVertexArray2>(in->getObject(0));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getVertexCount(), 70000u);
    EXPECT_EQ(b->getFormat(), a->getFormat());
    EXPECT_EQ(b->getUsageFlags(), 4u);
    EXPECT_EQ(components(b), components(a));
    for (int i = 0; i < a->getDataCount(); ++i) {
        const zuDataList* x = a->getData(i)->getData();
        const zuDataList* y = b->getData(i)->getData();
        // The list class is checked first because the comparison below takes its length from the
        // element size of x alone.
        ASSERT_TRUE(y->isOfExactType(x->getMeta())) << i;
        EXPECT_EQ(std::memcmp(x->getRawData(), y->getRawData(), x->getCount() * x->getElementSize()), 0) << i;
    }
    // Objects come back in the order they were appended: 0 is the vertex array, 1 the wide indices
    // and 2 the narrow ones.
    for (uint32_t k = 1; k < 3; ++k) {
        auto* c = zuCast<zuIndexArray>(in->getObject(k));
        const zuIndexArray* original = k == 1 ? wide.get() : narrow.get();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->getIndexSize(), original->getIndexSize());
        ASSERT_EQ(c->getCount(), original->getCount());
        for (uint32_t i = 0; i < c->getCount(); ++i) ASSERT_EQ(c->get(i), original->get(i)) << i;
    }
}

TEST_F(VertexArrayFile, TheReaderRefusesArraysWhoseFieldsContradictEachOther) {
    struct Case {
        const char* name;
        std::function<zuSmartPointer<zuObject>()> make;
        const char* reason;
    } cases[] = {
        {"shortdata.zub",
         [this] {
             zuSmartPointer<zuVertexArray2> a = configured(0x3u, 8);
             // The array still counts 8 vertices, as it does not follow a list resized from
             // outside until updateVertexCount is called.
             a->getNormals()->setCount(7);
             return zuSmartPointer<zuObject>(a.get());
         },
         "zuVertexArray2 claims more vertices than its data holds"},
        {"twice.zub",
         [this] {
             zuSmartPointer<zuVertexArray2> a = configured(0x1u, 2);
             zuSmartPointer<zuVertexData> d = zuVertexData::create(ZU_VERTEX_DATA_COLOR, 0, 2);
             a->appendData(d);
             // A second colour component behind the array's back.
             const_cast<zuVertexDataList*>(a->getDataList())
                 ->append(zuVertexData::create(ZU_VERTEX_DATA_COLOR, 0, 2));
             return zuSmartPointer<zuObject>(a.get());
         },
         "zuVertexArray2 has two components of the same type and index"},
        {"wronglist.zub",
         [] {
             // Texture coordinates in a list of three floats per vertex: a reader trusting the
             // type would upload past each entry.
             zuSmartPointer<zuVertexData> d = zuVertexData::create(ZU_VERTEX_DATA_TEXTURE_COORD, 0, 4);
             zuSmartPointer<zuVec3fList> positions = zuCreate<zuVec3fList>();
             positions->setCount(4);
             // The list is stored through the field's metadata, taking the address of the smart
             // pointer, because create always pairs a type with its own list class.
             zuVertexData::getk_data()->setFromMemory(d, &positions);
             return zuSmartPointer<zuObject>(d.get());
         },
         "zuVertexData holds a list of another class than its type's"},
        {"byteindices.zub",
         [] {
             zuSmartPointer<zuIndexArray> ia = zuCreate<zuIndexArray>();
             zuSmartPointer<zuByteList> bytes = zuCreate<zuByteList>();
             bytes->setCount(8);
             // Eight bytes could pass for four 16-bit or two 32-bit indices, so the size alone
             // does not give the mistake away; the class of the list has to be checked.
             zuIndexArray::getk_indices()->setFromMemory(ia, &bytes);
             return zuSmartPointer<zuObject>(ia.get());
         },
         "zuIndexArray holds its indices in a list that is neither 16-bit nor 32-bit"},
    };
    for (const Case& c : cases) {
        // The object is built before the capture starts, so that the single report expected below
        // can only come from writing and reading the file.
        zuSmartPointer<zuObject> o = c.make();
        zuReportCapture reports;
        zuSmartPointer<zuZUBFile> in;
        EXPECT_FALSE(roundTrip({o}, c.name, in)) << c.name;
        // One bad object refuses the whole file: the reader exists but holds no objects.
        EXPECT_EQ(in->getObjectCount(), 0u);
        ASSERT_EQ(reports.reports().size(), 1u) << c.name;
        const std::string& r = reports.reports()[0];
        // rfind with position 0 matches only at the start, so the report has to open with the path
        // of the file.
        EXPECT_EQ(r.rfind("error: " + path(c.name), 0), 0u) << r;
        EXPECT_NE(r.find(c.reason), std::string::npos) << r;
    }
}

// ---------------------------------------------------------------------------------------------
// GL buffers.

class VertexArrayDrawing : public zuOffscreenTest {
protected:
    void SetUp() override { open(&zuGfx_arkRegister, 16, 16); }
    // A triangle over the whole viewport in clip coordinates (no matrices needed).
    static zuSmartPointer<zuVertexArray2> triangle() {
        zuSmartPointer<zuVertexArray2> a = zuCreate<zuVertexArray2>();
        zuVertexArray2Helper::configure(a, zuVertexFormat(0x5u), 3);
        zuVertexArray2Helper h(a);
        // Two corners lie outside the clip range so that the long edge, x + y = 2, just passes
        // through the viewport's corner (1, 1) and a single triangle covers every pixel.
        zuVec3f corners[] = {{-1, -1, 0}, {3, -1, 0}, {-1, 3, 0}};
        for (uint32_t i = 0; i < 3; ++i) {
            h.setPosition(i, corners[i]);
            h.setColor(i, zuVec4f(0, 1, 0, 1));
        }
        return a;
    }
};

TEST_F(VertexArrayDrawing, UploadsOncePerDataVersionAndContext) {
    zuSmartPointer<zuVertexArray2> a = triangle();
    EXPECT_EQ(_context->drawPrimitives(a, nullptr, ZU_PRIMITIVE_TRIANGLES, 0, 1), 1);
    EXPECT_EQ(pixel(8, 8), rgb(0, 255, 0));
    EXPECT_EQ(_context->getUploadCount(), 1u);
    // 48 bytes: for each of 3 vertices, a position of three floats (12) and a colour packed in 4.
    EXPECT_EQ(_context->getUploadedBytes(), 3u * (12 + 4));
    for (int i = 0; i < 5; ++i) _context->drawPrimitives(a, nullptr, ZU_PRIMITIVE_TRIANGLES, 0, 1);
    EXPECT_EQ(_context->getUploadCount(), 1u);
    // Each of these writes moves the data version, but the upload waits for the next draw, so
    // three changes cost one upload and the second draw costs none.
    zuVertexArray2Helper(a).setColor(0, zuVec4f(0, 0, 1, 1));
    zuVertexArray2Helper(a).setColor(1, zuVec4f(0, 0, 1, 1));
    zuVertexArray2Helper(a).setColor(2, zuVec4f(0, 0, 1, 1));
    _context->drawPrimitives(a, nullptr, ZU_PRIMITIVE_TRIANGLES, 0, 1);
    _context->drawPrimitives(a, nullptr, ZU_PRIMITIVE_TRIANGLES, 0, 1);
    EXPECT_EQ(_context->getUploadCount(), 2u);
    EXPECT_EQ(pixel(8, 8), rgb(0, 0, 255));
    // Without this the buffer would stay bound and the client arrays enabled, and later GL code
    // passing plain pointers would have them read as offsets into it.
    _context->resetVertexInput();
    // Starts at -1 so that a query that writes nothing cannot pass for the 0 of an unbound buffer.
    GLint bound = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
}

TEST_F(VertexArrayDrawing, PrimitivesTheArraysDoNotHoldAreNotDrawn) {
    zuSmartPointer<zuVertexArray2> a = triangle();
    zuSmartPointer<zuIndexArray> past = zuCreate<zuIndexArray>();
    uint32_t indices[] = {0, 1, 3};
    past->setIndices(indices, 3);
    zuReportCapture reports;
    // Refused in turn: two triangles need 6 vertices and there are 3; a start of 1 leaves too few
    // for one triangle; index 3 is past the last vertex, 2; and 17 is no primitive type. Each
    // returns 0 and draws nothing.
    EXPECT_EQ(_context->drawPrimitives(a, nullptr, ZU_PRIMITIVE_TRIANGLES, 0, 2), 0);
    EXPECT_EQ(_context->drawPrimitives(a, nullptr, ZU_PRIMITIVE_TRIANGLES, 1, 1), 0);
    EXPECT_EQ(_context->drawPrimitives(a, past, ZU_PRIMITIVE_TRIANGLES, 0, 1), 0);
    EXPECT_EQ(_context->drawPrimitives(a, nullptr, 17, 0, 1), 0);
    EXPECT_EQ(pixel(8, 8), rgb(0, 0, 0));
    // Only the first refusal is reported, which is why the message speaks of 2 primitives from 0.
    ASSERT_EQ(reports.reports().size(), 1u); // once per context
    EXPECT_EQ(
        reports.reports()[0],
        "error: 2 primitives of type 3 from 0 do not fit their vertex and index arrays: they are not drawn");
    // Indices inside the array draw.
    indices[2] = 2;
    // The largest index drops from 3 to 2, so the same array now fits. An earlier refusal must not
    // stick to the array or to the context.
    past->setIndices(indices, 3);
    EXPECT_EQ(_context->drawPrimitives(a, past, ZU_PRIMITIVE_TRIANGLES, 0, 1), 1);
    EXPECT_EQ(pixel(8, 8), rgb(0, 255, 0));
}

TEST_F(VertexArrayDrawing, BuffersGoWithTheirContextAndNeverIntoAnother) {
    zuSmartPointer<zuVertexArray2> a = triangle();
    ASSERT_EQ(_context->drawPrimitives(a, nullptr, ZU_PRIMITIVE_TRIANGLES, 0, 1), 1);
    unsigned nameInFirst = a->getGpuBuffer().getName();
    ASSERT_NE(nameInFirst, 0u);
    // The count is static and shared by all contexts, so the test compares with this starting
    // value instead of expecting 0.
    size_t pendingBefore = zuGpuResource::getPendingDeletionCount();

    // Drawn in a second context, the array makes its buffer there; the first context's name is
    // queued for the first context.
    zuSmartPointer<zuVisualContext> second = zuCreate<zuVisualContext>();
    second->initialize(zuVisualContextParameters());
    ASSERT_TRUE(second->openOffscreen(16, 16));
    // beginScene makes the second context current. The first context's buffer cannot be deleted
    // from here, since GL applies a name to the current context, where the same number may belong
    // to another buffer.
    ASSERT_TRUE(second->beginScene());
    EXPECT_EQ(second->drawPrimitives(a, nullptr, ZU_PRIMITIVE_TRIANGLES, 0, 1), 1);
    EXPECT_EQ(second->getUploadCount(), 1u);
    EXPECT_EQ(zuGpuResource::getPendingDeletionCount(), pendingBefore + 1);

    // Making the first context current deletes it there.
    ASSERT_TRUE(_context->beginScene());
    EXPECT_EQ(zuGpuResource::getPendingDeletionCount(), pendingBefore);
    // glIsBuffer also asks the current context, so this means something only after the first one
    // has been made current again.
    EXPECT_FALSE(glIsBuffer(nameInFirst));

    // The array goes while the first context is current: its name from the second one waits...
    a = nullptr;
    EXPECT_EQ(zuGpuResource::getPendingDeletionCount(), pendingBefore + 1);
    // ...and is dropped with the second context, which took it along.
    second = nullptr;
    EXPECT_EQ(zuGpuResource::getPendingDeletionCount(), pendingBefore);
}

} // namespace
