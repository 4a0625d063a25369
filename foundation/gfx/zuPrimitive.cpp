/*
 * Gives the primitive types their meta-enum names and answers how many vertices a number of
 * primitives uses and which kind they are.
 */
#include "foundation/gfx/zuPrimitive.h"

ZU_DEFINE_META_ENUM(ZU_PRIMITIVE_TYPE, "ZU_PRIMITIVE_TYPE", ZU_ENUM_ENTRY(ZU_PRIMITIVE_POINTS),
                    ZU_ENUM_ENTRY(ZU_PRIMITIVE_LINES), ZU_ENUM_ENTRY(ZU_PRIMITIVE_LINE_STRIP),
                    ZU_ENUM_ENTRY(ZU_PRIMITIVE_TRIANGLES), ZU_ENUM_ENTRY(ZU_PRIMITIVE_TRIANGLE_STRIP),
                    ZU_ENUM_ENTRY(ZU_PRIMITIVE_TRIANGLE_FAN))

int64_t zuPrimitiveVertexCount(int type, int64_t count) {
    if (count < 0) return -1;
    switch (type) {
    case ZU_PRIMITIVE_POINTS:
        return count;
    case ZU_PRIMITIVE_LINES:
        return 2 * count;
    case ZU_PRIMITIVE_LINE_STRIP:
        // Strip primitives share vertices: 3 joined lines use 4, and 4 triangles in a strip or fan
        // use 6. Zero is handled apart, or it would give 1 or 2.
        return count ? count + 1 : 0;
    case ZU_PRIMITIVE_TRIANGLES:
        return 3 * count;
    case ZU_PRIMITIVE_TRIANGLE_STRIP:
    case ZU_PRIMITIVE_TRIANGLE_FAN:
        return count ? count + 2 : 0;
    default:
        return -1;
    }
}

bool zuPrimitiveIsTriangles(int type) {
    return type == ZU_PRIMITIVE_TRIANGLES || type == ZU_PRIMITIVE_TRIANGLE_STRIP ||
           type == ZU_PRIMITIVE_TRIANGLE_FAN;
}

// Points and unknown types answer false here and in zuPrimitiveIsTriangles.
bool zuPrimitiveIsLines(int type) { return type == ZU_PRIMITIVE_LINES || type == ZU_PRIMITIVE_LINE_STRIP; }
