// Edit windows on a vertex array's components: where they open, what they reach, and that closing
// an edit makes the next draw upload.
#include "foundation/gfx/zuVertexStream.h"

#include "foundation/gfx/zuGfx.h"

#include <gtest/gtest.h>

namespace {

TEST(VertexStream, OpensWindowsOnTheComponentsTheArrayHolds) {
    zuGfx_arkRegister();
    zuSmartPointer<zuVertexArray2> array = zuCreate<zuVertexArray2>();
    zuVertexStream empty(array);
    EXPECT_FALSE(empty.hasData());
    zuVertexArray2Helper::configure(array, zuVertexFormat(zuVertexFormat::kColors | 1u << 16), 4);
    zuVertexStream stream(array);
    EXPECT_TRUE(stream.hasData());
    EXPECT_EQ(stream.getColorFormat(), ZU_COLOR_FORMAT_RGBA_BYTES);

    struct Case {
        ZU_VERTEX_DATA_TYPE type;
        int index;
        bool opens;
        uint32_t stride;
    } cases[] = {
        {ZU_VERTEX_DATA_POSITION, 0, true, 12},     {ZU_VERTEX_DATA_COLOR, 0, true, 4},
        {ZU_VERTEX_DATA_TEXTURE_COORD, 0, true, 8}, {ZU_VERTEX_DATA_TEXTURE_COORD, 1, false, 0},
        {ZU_VERTEX_DATA_NORMAL, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type) * 10 + c.index);
        zuVertexStream::Window w;
        EXPECT_EQ(stream.openEdit(c.type, c.index, w), c.opens);
        EXPECT_EQ(w.count, c.opens ? 4u : 0u);
        EXPECT_EQ(w.stride, c.stride);
        EXPECT_EQ(w.data != nullptr, c.opens);
    }

    // Writes go to the component's list; closing moves the data version on.
    zuVertexStream::Window w;
    ASSERT_TRUE(stream.openEdit(ZU_VERTEX_DATA_POSITION, 0, w));
    w.at<zuVec3f>(3) = zuVec3f(1, 2, 3);
    const uint64_t before = array->getDataVersion();
    stream.closeEdit(ZU_VERTEX_DATA_POSITION, 0);
    EXPECT_GT(array->getDataVersion(), before);
    EXPECT_EQ(array->getPositions()->get(3), zuVec3f(1, 2, 3));

    // A component shorter than the array's vertex count is not opened: a window never reaches past
    // its list.
    array->findData(ZU_VERTEX_DATA_COLOR)->setCount(2);
    EXPECT_FALSE(stream.openEdit(ZU_VERTEX_DATA_COLOR, 0, w));
    zuVertexStream none(nullptr);
    EXPECT_FALSE(none.hasData());
    EXPECT_FALSE(none.openEdit(ZU_VERTEX_DATA_POSITION, 0, w));
    none.closeEdit(ZU_VERTEX_DATA_POSITION, 0);
}

} // namespace
