#pragma once
// Primitive types of drawn geometry. The numbers are stored in scene files: never renumber.
#include "foundation/core/zuMetaEnum.h"
#include "foundation/gfx/zuGfxApi.h"

#include <cstdint>

enum ZU_PRIMITIVE_TYPE : int {
    ZU_PRIMITIVE_POINTS = 0,
    ZU_PRIMITIVE_LINES = 1,      // two vertices per line
    ZU_PRIMITIVE_LINE_STRIP = 2, // each vertex after the first ends a line
    ZU_PRIMITIVE_TRIANGLES = 3,  // three vertices per triangle
    ZU_PRIMITIVE_TRIANGLE_STRIP = 4,
    ZU_PRIMITIVE_TRIANGLE_FAN = 5,
};
ZU_META_ENUM(ZU_GFX_API, ZU_PRIMITIVE_TYPE)

// The vertices (or indices) that `count` primitives of `type` use; -1 for an unknown type or a
// negative count. Strips and fans of no primitive use none.
ZU_GFX_API int64_t zuPrimitiveVertexCount(int type, int64_t count);
// Whether the primitives are triangles, lines or points (for drawing statistics).
ZU_GFX_API bool zuPrimitiveIsTriangles(int type);
ZU_GFX_API bool zuPrimitiveIsLines(int type);
