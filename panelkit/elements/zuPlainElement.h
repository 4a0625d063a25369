#pragma once
// Rectangles as elements: an untextured coloured one (zuPlainElement) and a textured one
// (zuImageElement, its own header). Both are two triangles of six vertices in the corner order of
// text glyphs (top left, bottom right, top right; top left, bottom left, bottom right) from (0, 0)
// to their current size, in a vertex array of positions, for the image element its first texture
// coordinates, and colours. A new rectangle is 1 x 1, in the element's colour (white).
#include "foundation/attrs/zuGeometryAttr2.h"
#include "panelkit/text/zuGeometryElement.h"

namespace Tovi {
namespace Gui {

// What the two rectangle elements share: their vertex array and how it is written.
class ZU_PANELKIT_API zuRectangleVertices {
public:
    // Gives `attr` a new array of six vertices (with first texture coordinates when asked) drawn as
    // two triangles, and puts `attr` alone in `geometry`.
    static void build(zuGeometryAttr2* attr, zuGeometry* geometry, bool textured);
    // The six positions of a rectangle from (0, 0, 0) to (size.x, size.y, 0).
    static void setSize(zuGeometryAttr2* attr, const zuVec3f& size);
    // The six texture coordinates from `min` (top left) to `max` (bottom right).
    static void setTextureCoords(zuGeometryAttr2* attr, const zuVec2f& min, const zuVec2f& max);
    // Every vertex in `color`.
    static void setColor(zuGeometryAttr2* attr, const zuVec4f& color);
    // The size the positions give (corner 1 is the bottom right).
    static zuVec3f getSize(const zuGeometryAttr2* attr);
    static zuVec2f getTextureCoord(const zuGeometryAttr2* attr, uint32_t corner);
};

// _geometryAttr: the rectangle's vertex array and triangles, in the element's geometry node.
#define ZU_FIELDS_zuPlainElement(F)                                                                          \
    F(zuSmartPointer<zuGeometryAttr2>, _geometryAttr, nullptr, .owned("Attribute"))

class ZU_PANELKIT_API zuPlainElement : public zuGeometryElement {
    ZU_DECLARE_CLASS(zuPlainElement, zuGeometryElement)
public:
    zuGeometryAttr2* getGeometryAttr() const { return _geometryAttr; }

    // Stretches the rectangle to (size.x, size.y); the natural size stays what it is.
    void setCurrentSize(const zuVec3f& size) override;
    void updateColor() override;
    // Sets the natural size (and the current one with it).
    void setSize(const zuVec2f& size);

    // The rectangle is built again, 1 x 1, whenever the fields are reset.
    void userResetFields() override;
    // A copy has a rectangle of its own, of the same size and colour.
    void userCopyShallow(const zuObject* from) override;
};

} // namespace Gui
} // namespace Tovi
