#pragma once
// The scene renderer's debug displays, as a small scene graph of its own drawn after the scene:
// coloured lines (bounding boxes, normals, triangle edges) and, for the selection, the selected
// triangles again in a translucent tint. Everything is built in world coordinates from geometry
// nodes and the model matrices they were drawn with; a rebuild reuses the arrays' storage.
#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuGeometry.h"
#include "tools/zuview/plugins/scene/zuSceneApi.h"

#include <vector>

#define ZU_FIELDS_zuSceneOverlay(F)                                                                          \
    F(zuSmartPointer<zuGroup>, _root, nullptr, .owned().noWrite())                                           \
    F(zuSmartPointer<zuGeometry>, _lines, nullptr, .owned().noWrite())                                       \
    F(zuSmartPointer<zuGeometryAttr2>, _lineAttr, nullptr, .owned().noWrite())                               \
    F(zuSmartPointer<zuAttrSet>, _tintSet, nullptr, .owned().noWrite())                                      \
    F(zuSmartPointer<zuGeometry>, _tint, nullptr, .owned().noWrite())                                        \
    F(zuSmartPointer<zuGeometryAttr2>, _tintAttr, nullptr, .owned().noWrite())

class ZU_SCENE_API zuSceneOverlay : public zuObject {
    ZU_DECLARE_CLASS(zuSceneOverlay, zuObject)
public:
    // What the renderer draws after the scene (null while empty).
    zuNode* getRoot() const;
    // The attribute set over the tint, which blends it with what lies behind.
    zuAttrSet* getTintSet() const;

    // A rebuild: begin, the pieces, end.
    void begin();
    // The twelve edges of the geometry's box.
    void addBox(const zuGeometry* geometry, const zuMatrix44f& model, const zuVec4f& color);
    // A line from every vertex along its normal, a tenth of the geometry's size long: `stored`
    // for normals of length 1, `invalid` for stored normals whose length is off 1 by more than
    // `precision`, `scaled` for those the matrix lengthens or shortens by more than that.
    void addNormals(const zuGeometry* geometry, const zuMatrix44f& model, const zuVec4f& stored,
                    const zuVec4f& invalid, const zuVec4f& scaled, float precision);
    // The edges of every triangle.
    void addTriangleEdges(const zuGeometry* geometry, const zuMatrix44f& model, const zuVec4f& color);
    // Every triangle, in a colour whose alpha says how much shows through.
    void addTint(const zuGeometry* geometry, const zuMatrix44f& model, const zuVec4f& color);
    void end();

    int getLineCount() const;
    int getTintTriangleCount() const;

    // Calls fn(i0, i1, i2) with the vertex indices of each triangle the attribute draws (lists,
    // strips and fans, indexed or not); nothing for other primitives or primitives the arrays do
    // not hold.
    template <class Fn> static void forEachTriangle(const zuGeometryAttr2* attr, Fn&& fn);
    // The geometry's box in its own frame: its bound, or the box around what it draws.
    static bool getLocalBox(const zuGeometry* geometry, zuVec3f& lo, zuVec3f& hi);

    void userResetFields() override;

private:
    void line(zuVec3f a, zuVec3f b, uint32_t color);
    static void fill(zuGeometryAttr2* attr, const std::vector<zuVec3f>& positions,
                     const std::vector<uint32_t>& colors, ZU_PRIMITIVE_TYPE type, int verticesPerPrimitive);

    std::vector<zuVec3f> _linePositions, _tintPositions;
    std::vector<uint32_t> _lineColors, _tintColors;
};

template <class Fn> void zuSceneOverlay::forEachTriangle(const zuGeometryAttr2* attr, Fn&& fn) {
    if (!attr || !zuPrimitiveIsTriangles(attr->getPrimitiveType()) || !attr->primitivesFit()) return;
    const zuIndexArray* indices = attr->getIndexArray();
    const uint32_t start = uint32_t(attr->getPrimitiveStart());
    auto at = [indices, start](uint32_t k) { return indices ? indices->get(start + k) : start + k; };
    const uint32_t n = uint32_t(attr->getPrimitiveCount());
    switch (attr->getPrimitiveType()) {
    case ZU_PRIMITIVE_TRIANGLES:
        for (uint32_t t = 0; t < n; ++t) fn(at(3 * t), at(3 * t + 1), at(3 * t + 2));
        break;
    case ZU_PRIMITIVE_TRIANGLE_STRIP:
        // Every other triangle of a strip turns the other way; swapping two corners keeps them all
        // facing alike.
        for (uint32_t t = 0; t < n; ++t)
            if (t & 1)
                fn(at(t + 1), at(t), at(t + 2));
            else
                fn(at(t), at(t + 1), at(t + 2));
        break;
    case ZU_PRIMITIVE_TRIANGLE_FAN:
        for (uint32_t t = 0; t < n; ++t) fn(at(0), at(t + 1), at(t + 2));
        break;
    default:
        break;
    }
}
