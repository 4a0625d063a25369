#pragma once
// Drawable geometry: a vertex array, an optional index array, and the primitives drawn from them
// (a ZU_PRIMITIVE_TYPE, how many, and from which vertex, or with indices from which index).
#include "foundation/attrs/zuAttribute.h"
#include "foundation/gfx/zuIndexArray.h"
#include "foundation/gfx/zuPrimitive.h"
#include "foundation/gfx/zuVertexArray2.h"

class zuVisualContext;

#define ZU_FIELDS_zuGeometryAttr2(F)                                                                         \
    F(zuSmartPointer<zuVertexArray2>, _vertexArray, nullptr, )                                               \
    F(zuSmartPointer<zuIndexArray>, _indexArray, nullptr, )                                                  \
    F(ZU_PRIMITIVE_TYPE, _primitiveType, ZU_PRIMITIVE_TRIANGLES, )                                           \
    F(int, _primitiveCount, 0, )                                                                             \
    F(int, _primitiveStart, 0, )

class ZU_ATTRS_API zuGeometryAttr2 : public zuAttribute {
    ZU_DECLARE_CLASS(zuGeometryAttr2, zuAttribute)
public:
    zuVertexArray2* getVertexArray() const { return _vertexArray; }
    void setVertexArray(zuVertexArray2* array) { _vertexArray = array; }
    zuIndexArray* getIndexArray() const { return _indexArray; }
    void setIndexArray(zuIndexArray* array) { _indexArray = array; }

    void setPrimitives(ZU_PRIMITIVE_TYPE type, int count, int start = 0) {
        _primitiveType = type;
        _primitiveCount = count;
        _primitiveStart = start;
    }
    ZU_PRIMITIVE_TYPE getPrimitiveType() const { return _primitiveType; }
    int getPrimitiveCount() const { return _primitiveCount; }
    int getPrimitiveStart() const { return _primitiveStart; }

    // Whether the arrays hold every vertex and index the primitives use (each index below the
    // vertex count); null arrays hold nothing, and no primitive fits anything.
    bool primitivesFit() const;
    // Uploads the arrays to the context now (when it is attached) instead of at the first draw.
    void prepare(zuVisualContext* context) const;

    // The box around the vertices the primitives use.
    bool extendBound(zuAABox* box) const override;
    void draw(zuDrawState& state) const override;

    // A file may not give primitives the arrays do not hold.
    bool checkRead(const char** reason) const override;
};
