// Rectangle elements: their vertex arrays, sizes, texture coordinates and colours.
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/core/zuCore.h"
#include "foundation/gfx/zuImage.h"
#include "panelkit/elements/zuImageElement.h"
#include "panelkit/elements/zuPlainElement.h"
#include "panelkit/panelkitLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace Tovi::Gui;

namespace {

// Two triangles that share the diagonal from (0,0) to (1,1): vertices 0 and 3 are the same corner,
// and so are 1 and 5. The first triangle adds (1,0), the second (0,1). The tests compare by index,
// so a rectangle with the same corners in another order fails.
const zuVec3f kCornersOf1x1[6] = {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}};

class Elements : public ::testing::Test {
protected:
    // Runs before each test, so the register calls have to stand being repeated in one process.
    // They come before a test's first zuCreate().
    void SetUp() override {
        zuCore_arkRegister();
        Tovi::panelkit_arkRegister();
    }
    // The pixels are allocated but not filled, since the tests that use it depend on the width and
    // height alone.
    static zuSmartPointer<zuTextureAttr> textureOf(int w, int h) {
        zuSmartPointer<zuImage> image = zuCreate<zuImage>();
        image->allocate(zuImage::FORMAT_RGBA8, w, h);
        zuSmartPointer<zuTextureAttr> t = zuCreate<zuTextureAttr>();
        t->setImage(image);
        return t;
    }
    // Reads the coordinates from texture set 0. `i` is a vertex index from 0 to 5, in the corner
    // order of kCornersOf1x1.
    static zuVec2f uv(const zuImageElement* e, uint32_t i) {
        return e->getGeometryAttr()->getVertexArray()->getTextureCoords(0)->get(i);
    }
};

TEST_F(Elements, ANewPlainElementIsAOneByOneWhiteRectangle) {
    zuSmartPointer<zuPlainElement> e = zuCreate<zuPlainElement>();
    zuGeometryAttr2* g = e->getGeometryAttr();
    ASSERT_EQ(e->getGeometry()->getAttrCount(), 1);
    EXPECT_EQ(e->getGeometry()->getAttr(0), g);
    EXPECT_EQ(g->getPrimitiveType(), ZU_PRIMITIVE_TRIANGLES);
    EXPECT_EQ(g->getPrimitiveCount(), 2);
    EXPECT_EQ(g->getPrimitiveStart(), 0);
    zuVertexArray2* array = g->getVertexArray();
    // Fatal on purpose: the lines below index entries 0 and 1, and the loop reads six vertices.
    ASSERT_EQ(array->getDataCount(), 2) << "positions and colours";
    EXPECT_EQ(array->getData(0)->getType(), ZU_VERTEX_DATA_POSITION);
    EXPECT_EQ(array->getData(1)->getType(), ZU_VERTEX_DATA_COLOR);
    ASSERT_EQ(array->getVertexCount(), 6u);
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(array->getPositions()->get(i), kCornersOf1x1[i]) << i;
        // The array holds packed colours, so the expected value goes through packColor() as well.
        EXPECT_EQ(array->getColors()->get(i), zuVec4f(1, 1, 1, 1).packColor()) << i;
    }
    // The natural size has MIN_Z as its depth, while the vertices themselves lie at z = 0.
    EXPECT_EQ(e->getDefaultSize(), zuVec3f(1, 1, zuGeometryElement::MIN_Z));
    EXPECT_TRUE(g->primitivesFit());
}

TEST_F(Elements, ANewImageElementMapsTheWholeTextureInGlyphCornerOrder) {
    zuSmartPointer<zuImageElement> e = zuCreate<zuImageElement>();
    zuVertexArray2* array = e->getGeometryAttr()->getVertexArray();
    ASSERT_EQ(array->getDataCount(), 3);
    EXPECT_EQ(array->getData(0)->getType(), ZU_VERTEX_DATA_POSITION);
    EXPECT_EQ(array->getData(1)->getType(), ZU_VERTEX_DATA_TEXTURE_COORD);
    EXPECT_EQ(array->getData(1)->getIndex(), 0);
    EXPECT_EQ(array->getData(2)->getType(), ZU_VERTEX_DATA_COLOR);
    // At the unit size each texture coordinate equals the x and y of its corner, so the whole
    // texture is shown without a flip. The list follows kCornersOf1x1 entry by entry.
    const zuVec2f expected[6] = {{0, 0}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}};
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(uv(e, i), expected[i]) << i;
        EXPECT_EQ(array->getPositions()->get(i), kCornersOf1x1[i]) << i;
    }
    EXPECT_EQ(e->getTextureWidth(), 0);
    EXPECT_EQ(e->getSharableAttrs()->getCount(), 0u);
}

TEST_F(Elements, StretchingMovesTheCornersAndTellsTheArrayButKeepsTheNaturalSize) {
    zuSmartPointer<zuPlainElement> e = zuCreate<zuPlainElement>();
    zuVertexArray2* array = e->getGeometryAttr()->getVertexArray();
    // Taken before the change, because only a version that has grown shows that the array was told
    // about it.
    const uint64_t version = array->getDataVersion();
    // The depth of 5 does not reach the vertices: the corners expected below stay at z = 0.
    e->setCurrentSize(zuVec3f(92, 26, 5));
    EXPECT_GT(array->getDataVersion(), version) << "the next draw uploads the new corners";
    const zuVec3f corners[6] = {{0, 0, 0}, {92, 26, 0}, {92, 0, 0}, {0, 0, 0}, {0, 26, 0}, {92, 26, 0}};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(array->getPositions()->get(i), corners[i]) << i;
    // The current size belongs to the layout. The natural size is still 1 by 1 after the stretch
    // to 92 by 26.
    EXPECT_EQ(e->getDefaultSize(), zuVec3f(1, 1, zuGeometryElement::MIN_Z));
}

TEST_F(Elements, ColoursGoIntoEveryVertexOfEitherKind) {
    zuSmartPointer<zuPlainElement> plain = zuCreate<zuPlainElement>();
    zuSmartPointer<zuImageElement> image = zuCreate<zuImageElement>();
    const zuVec4f color(0.2f, 0.4f, 0.6f, 0.8f);
    // The first entry spells out the pair type, which the braced second entry takes over.
    // setColor() is called through the common base pointer, so both kinds are tested through the
    // same interface.
    for (auto [e, g] : {std::pair<zuGeometryElement*, zuGeometryAttr2*>{plain, plain->getGeometryAttr()},
                        {image, image->getGeometryAttr()}}) {
        zuVertexArray2* array = g->getVertexArray();
        const uint64_t version = array->getDataVersion();
        e->setColor(color);
        EXPECT_EQ(e->getColor(), color);
        EXPECT_GT(array->getDataVersion(), version);
        for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(array->getColors()->get(i), color.packColor()) << i;
    }
}

TEST_F(Elements, TextureExtentsChooseTexelsAndTheNaturalSize) {
    // `min` and `max` are the texel rectangle divided by the texture size. In the first case x
    // runs from 32/128 = 0.25 to (32+32)/128 = 0.5, and y from 0 to 32/64 = 0.5. The third, on 16
    // by 16 texels, gives 4/16 = 0.25 to 12/16 = 0.75 and 8/16 = 0.5 to 12/16 = 0.75.
    struct Case {
        int w, h;
        zuVec2f origin, extent, min, max;
    } cases[] = {
        {128, 64, {32, 0}, {32, 32}, {0.25f, 0}, {0.5f, 0.5f}},
        {128, 64, {0, 0}, {128, 64}, {0, 0}, {1, 1}},
        {16, 16, {4, 8}, {8, 4}, {0.25f, 0.5f}, {0.75f, 0.75f}},
    };
    for (const Case& k : cases) {
        zuSmartPointer<zuImageElement> e = zuCreate<zuImageElement>();
        // The texture has to come before the extents: they are given in texels and need its size
        // to become coordinates between 0 and 1.
        e->setTexture(textureOf(k.w, k.h));
        EXPECT_EQ(e->getTextureWidth(), k.w);
        EXPECT_EQ(e->getTextureHeight(), k.h);
        e->setTextureExtents(k.origin, k.extent);
        EXPECT_EQ(e->getDefaultSize(), zuVec3f(k.extent.x, k.extent.y, zuGeometryElement::MIN_Z));
        // getSize() measures the vertices, hence a depth of 0 here and MIN_Z in the natural size
        // above. Both have to follow the extent.
        EXPECT_EQ(zuRectangleVertices::getSize(e->getGeometryAttr()), zuVec3f(k.extent.x, k.extent.y, 0));
        // Vertices 2 and 4 mix the components of `min` and `max`, which would show swapped axes
        // that the shared corners could hide.
        const zuVec2f corners[6] = {k.min, k.max, {k.max.x, k.min.y}, k.min, {k.min.x, k.max.y}, k.max};
        for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(uv(e, i), corners[i]) << k.w << " " << i;
    }
}

TEST_F(Elements, TheTextureIsASharableBindingNotPartOfTheGeometry) {
    zuSmartPointer<zuImageElement> e = zuCreate<zuImageElement>();
    zuSmartPointer<zuTextureAttr> a = textureOf(8, 4), b = textureOf(2, 2);
    e->setTexture(a);
    e->setTexture(b);
    ASSERT_EQ(e->getSharableAttrs()->getCount(), 1u) << "replaced, not added";
    // zuCast gives null for an object of another class, so the assertion below also checks the
    // kind of the attribute.
    zuTextureBindAttr* bind = zuCast<zuTextureBindAttr>(e->getSharableAttrs()->get(0));
    ASSERT_NE(bind, nullptr);
    EXPECT_EQ(bind->getTexture(), b.get());
    EXPECT_EQ(e->getTexture(), b.get());
    EXPECT_EQ(e->getGeometry()->getAttrCount(), 1) << "the geometry holds the rectangle only";
    // The natural size can be set apart from the texture: 20 by 10 here, although the bound
    // texture is 2 by 2.
    e->setImageSize(zuVec2f(20, 10));
    EXPECT_EQ(e->getDefaultSize(), zuVec3f(20, 10, zuGeometryElement::MIN_Z));
    // A null texture takes the binding out of the list instead of leaving an empty one there.
    e->setTexture(nullptr);
    EXPECT_EQ(e->getSharableAttrs()->getCount(), 0u);
    EXPECT_EQ(e->getTextureWidth(), 0);
}

TEST_F(Elements, AnImageThatFailedToLoadLeavesARectangleOfTheChosenSize) {
    zuReportCapture reports;
    zuSmartPointer<zuImageElement> e = zuCreate<zuImageElement>();
    zuSmartPointer<zuTextureAttr> empty = zuCreate<zuTextureAttr>();
    zuSmartPointer<zuImage> broken = zuCreate<zuImage>();
    EXPECT_FALSE(broken->load("/nonexistent/picture.png"));
    // Drops what the failed load reported itself, so that the list compared at the end holds the
    // element's own warnings only.
    reports.clear();
    empty->setImage(broken);
    e->setTexture(empty);
    EXPECT_EQ(e->getTextureWidth(), 0);
    // The texture is bound even though it has no image; only its size reads as 0.
    EXPECT_EQ(e->getTexture(), empty.get());
    // With a texture width of 0, turning texels into coordinates would divide by zero. The extent
    // still sets the natural size, while the coordinates stay as they were, which the finite check
    // and vertex 1 at (1,1) confirm.
    e->setTextureExtents(zuVec2f(32, 0), zuVec2f(32, 32));
    EXPECT_EQ(e->getDefaultSize(), zuVec3f(32, 32, zuGeometryElement::MIN_Z)) << "layout as intended";
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_TRUE(std::isfinite(uv(e, i).x) && std::isfinite(uv(e, i).y)) << i;
    }
    EXPECT_EQ(uv(e, 1), zuVec2f(1, 1)) << "the coordinates are kept";
    // In the order of the calls: the first warning comes from setTexture(), the second from
    // setTextureExtents(). The comparison is exact, so an extra report fails the test too.
    const std::vector<std::string> expected = {
        "warning: The texture of an image element has no image: the element shows its colour only.",
        "warning: An image element without a texture size cannot show texels (32, 0): its texture "
        "coordinates "
        "are kept."};
    EXPECT_EQ(reports.reports(), expected);
}

TEST_F(Elements, CopiesAndResetsHaveRectanglesOfTheirOwn) {
    zuSmartPointer<zuImageElement> e = zuCreate<zuImageElement>();
    e->setTexture(textureOf(128, 64));
    e->setTextureExtents(zuVec2f(32, 0), zuVec2f(32, 32));
    // Makes the current size differ from the natural 32 by 32, so the copy is seen to take over
    // the stretched corners.
    e->setCurrentSize(zuVec3f(50, 40, 0));
    e->setColor(zuVec4f(1, 0, 0, 1));
    zuSmartPointer<zuImageElement> copy = static_cast<zuImageElement*>(e->createCopy());
    EXPECT_NE(copy->getGeometry(), e->getGeometry());
    EXPECT_NE(copy->getGeometryAttr()->getVertexArray(), e->getGeometryAttr()->getVertexArray());
    EXPECT_EQ(zuRectangleVertices::getSize(copy->getGeometryAttr()), zuVec3f(50, 40, 0));
    // Vertex 1 is the `max` corner: (32+32)/128 = 0.5 and (0+32)/64 = 0.5.
    EXPECT_EQ(uv(copy, 1), zuVec2f(0.5f, 0.5f));
    // The texture is shared between the two elements, unlike the geometry and the vertex array.
    EXPECT_EQ(copy->getTexture(), e->getTexture());
    EXPECT_EQ(copy->getGeometryAttr()->getVertexArray()->getColors()->get(3),
              zuVec4f(1, 0, 0, 1).packColor());
    // Changing the copy leaves the original as it was.
    copy->setCurrentSize(zuVec3f(5, 5, 0));
    EXPECT_EQ(zuRectangleVertices::getSize(e->getGeometryAttr()), zuVec3f(50, 40, 0));

    zuSmartPointer<zuPlainElement> plain = zuCreate<zuPlainElement>();
    // Moves the size away from the default first, so that the reset has something to undo.
    plain->setSize(zuVec2f(7, 3));
    plain->resetFields();
    EXPECT_EQ(plain->getDefaultSize(), zuVec3f(1, 1, zuGeometryElement::MIN_Z));
    EXPECT_EQ(zuRectangleVertices::getSize(plain->getGeometryAttr()), zuVec3f(1, 1, 0));
    // After the reset the geometry must hold one rectangle, and the same one that
    // getGeometryAttr() returns. A leftover attribute or a stale pointer would fail here.
    ASSERT_EQ(plain->getGeometry()->getAttrCount(), 1);
    EXPECT_EQ(plain->getGeometry()->getAttr(0), plain->getGeometryAttr());
}

} // namespace
