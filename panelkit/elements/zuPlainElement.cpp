/*
 * Builds and edits the vertices of a coloured rectangle, with or without texture coordinates, and
 * draws a plain element with them. build makes the vertex lists and the setters then overwrite
 * them in place, so build has to come first. No separate record of the rectangle's size or texture
 * part is kept here: getSize and getTextureCoord read them back from the vertices, which is how
 * copies take them over. This relies on a fixed corner order shared by all these functions.
 */
#include "panelkit/elements/zuPlainElement.h"

#include "foundation/gfx/zuVertexStream.h"
#include "foundation/gfx/zuVisualContext.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuPlainElement)

namespace {
// Two triangles of three vertices each, with no vertex shared through an index.
constexpr uint32_t kCorners = 6;
} // namespace

// Leaves size, colour and texture coordinates to the caller, who sets them afterwards. The
// geometry loses all its attributes and keeps just this one, so building again does not draw a
// second rectangle.
void zuRectangleVertices::build(zuGeometryAttr2* attr, zuGeometry* geometry, bool textured) {
    zuMemoryPool* pool = zuGetMemoryPool("Geometry");
    zuSmartPointer<zuVertexArray2> array = zuCreate<zuVertexArray2>(pool);
    array->appendData(zuVertexData::create(ZU_VERTEX_DATA_POSITION, 0, kCorners, pool));
    if (textured) array->appendData(zuVertexData::create(ZU_VERTEX_DATA_TEXTURE_COORD, 0, kCorners, pool));
    array->appendData(zuVertexData::create(ZU_VERTEX_DATA_COLOR, 0, kCorners, pool));
    array->updateVertexCount();
    // The format has to name the same data as was appended above, so texture coordinates are
    // counted only for a textured rectangle.
    zuVertexFormat format(zuVertexFormat::kPositions | zuVertexFormat::kColors);
    if (textured) format.setTextureCoordSetCount(1);
    array->setFormat(format);
    attr->setVertexArray(array);
    // The count of 2 triangles goes with kCorners: 2 x 3 = 6 vertices.
    attr->setPrimitives(ZU_PRIMITIVE_TRIANGLES, 2, 0);
    // Prepared last, once the attribute has both its vertices and its primitives.
    attr->prepare(zuVisualContext::getInstance());
    geometry->removeAllAttrs();
    geometry->appendAttr(attr);
}

void zuRectangleVertices::setSize(zuGeometryAttr2* attr, const zuVec3f& s) {
    zuVertexArray2* array = attr->getVertexArray();
    zuVec3fList* positions = array ? array->getPositions() : nullptr;
    if (!positions) return;
    array->dataChanged();
    // For a size of 40 x 20 the triangles are (0, 0), (40, 20), (40, 0) and (0, 0), (0, 20), (40,
    // 20). Vertex 1 must stay the far corner, because getSize reads it. The depth is ignored: the
    // rectangle lies at z = 0.
    const zuVec3f corners[kCorners] = {{0, 0, 0}, {s.x, s.y, 0}, {s.x, 0, 0},
                                       {0, 0, 0}, {0, s.y, 0},   {s.x, s.y, 0}};
    for (uint32_t i = 0; i < kCorners && i < positions->getCount(); ++i) positions->set(i, corners[i]);
}

void zuRectangleVertices::setTextureCoords(zuGeometryAttr2* attr, const zuVec2f& min, const zuVec2f& max) {
    zuVertexArray2* array = attr->getVertexArray();
    zuVec2fList* coords = array ? array->getTextureCoords(0) : nullptr;
    if (!coords) return;
    array->dataChanged();
    // The same order as the positions in setSize, so `min` sits at the origin and `max` at the far
    // corner. Copies read vertices 0 and 1 as `min` and `max`.
    const zuVec2f corners[kCorners] = {min, max, zuVec2f(max.x, min.y), min, zuVec2f(min.x, max.y), max};
    for (uint32_t i = 0; i < kCorners && i < coords->getCount(); ++i) coords->set(i, corners[i]);
}

void zuRectangleVertices::setColor(zuGeometryAttr2* attr, const zuVec4f& color) {
    zuVertexArray2* array = attr->getVertexArray();
    if (!array) return;
    zuVertexStream stream(array);
    zuVertexStream::Window w;
    if (stream.hasData() && stream.openEdit(ZU_VERTEX_DATA_COLOR, 0, w)) {
        // Packed once, in the byte order the stream reports, which need not be the one used for
        // the list below.
        const uint32_t packed = color.packColor(stream.getColorFormat());
        for (uint32_t i = 0; i < w.count; ++i) w.at<uint32_t>(i) = packed;
        stream.closeEdit(ZU_VERTEX_DATA_COLOR, 0);
        return;
    }
    // Without vertices to edit: the colour list itself, as far as it goes.
    zuUnsignedIntList* colors = array->getColors();
    if (!colors) return;
    const uint32_t packed = color.packColor(ZU_COLOR_FORMAT_RGBA_BYTES);
    for (uint32_t i = 0; i < colors->getCount(); ++i) colors->set(i, packed);
    // The list was written directly, without a stream's edit, so the array is told of the change
    // and the attribute prepared again.
    array->dataChanged();
    attr->prepare(zuVisualContext::getInstance());
}

// The depth comes back as 0, since setSize writes no other. Without positions the answer is (0, 0,
// 0).
zuVec3f zuRectangleVertices::getSize(const zuGeometryAttr2* attr) {
    zuVertexArray2* array = attr->getVertexArray();
    zuVec3fList* positions = array ? array->getPositions() : nullptr;
    return positions && positions->getCount() > 1 ? positions->get(1) : zuVec3f(0, 0, 0);
}

// `corner` is a vertex index from 0 to 5, not one of four corners: 0 gives the minimum and 1 the
// maximum. An index past the list gives (0, 0).
zuVec2f zuRectangleVertices::getTextureCoord(const zuGeometryAttr2* attr, uint32_t corner) {
    zuVertexArray2* array = attr->getVertexArray();
    zuVec2fList* coords = array ? array->getTextureCoords(0) : nullptr;
    return coords && corner < coords->getCount() ? coords->get(corner) : zuVec2f(0, 0);
}

void zuPlainElement::userResetFields() {
    Super::userResetFields();
    zuRectangleVertices::build(_geometryAttr, _geometry, false);
    updateColor();
    _defaultSize = zuVec3f(1, 1, MIN_Z);
    setCurrentSize(_defaultSize);
}

void zuPlainElement::setCurrentSize(const zuVec3f& size) {
    // _defaultSize is left alone, so a stretched element still reports its natural size when
    // measured.
    zuRectangleVertices::setSize(_geometryAttr, size);
}

void zuPlainElement::updateColor() { zuRectangleVertices::setColor(_geometryAttr, _color); }

void zuPlainElement::setSize(const zuVec2f& size) {
    _defaultSize = zuVec3f(size.x, size.y, MIN_Z);
    setCurrentSize(_defaultSize);
}

void zuPlainElement::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    const zuPlainElement* source = static_cast<const zuPlainElement*>(from);
    // An attribute of its own lets the copy be sized and coloured without changing the source's
    // vertices.
    _geometryAttr = zuCreate<zuGeometryAttr2>(source->_geometryAttr->getMemoryPool());
    zuRectangleVertices::build(_geometryAttr, _geometry, false);
    updateColor();
    setCurrentSize(zuRectangleVertices::getSize(source->_geometryAttr));
}

} // namespace Gui
} // namespace Tovi
