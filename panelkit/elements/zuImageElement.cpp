/*
 * Draws a picture on a rectangle whose vertices are written by zuRectangleVertices. The texture
 * binding is kept in _sharableAttrs, apart from the rectangle. setTexture also stores the
 * texture's size, by which setTextureExtents divides, so the texture has to be set first. The
 * natural size and the current size are separate: stretching moves the corners and leaves
 * _defaultSize alone.
 */
#include "panelkit/elements/zuImageElement.h"

#include "foundation/core/zuReport.h"
#include "foundation/gfx/zuImage.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuImageElement)

void zuImageElement::userResetFields() {
    Super::userResetFields();
    // The rectangle is built first, since the setters below write into its vertex lists and do
    // nothing without them.
    zuRectangleVertices::build(_geometryAttr, _geometry, true);
    updateColor();
    _defaultSize = zuVec3f(1, 1, MIN_Z);
    setCurrentSize(_defaultSize);
    setTextureCoords(zuVec2f(0, 0), zuVec2f(1, 1));
}

void zuImageElement::setCurrentSize(const zuVec3f& size) {
    // Texture coordinates stay as they are, so the shown part of the picture stretches with the
    // rectangle.
    zuRectangleVertices::setSize(_geometryAttr, size);
}

void zuImageElement::updateColor() { zuRectangleVertices::setColor(_geometryAttr, _color); }

void zuImageElement::setTexture(zuTextureAttr* texture) {
    // The old binding and size go before the null test, so null simply clears, and a texture
    // without an image leaves the size at 0.
    _sharableAttrs->removeAll();
    _textureWidth = _textureHeight = 0;
    if (!texture) return;
    zuSmartPointer<zuTextureBindAttr> bind = zuCreate<zuTextureBindAttr>(zuGetMemoryPool("Attribute"));
    bind->setTexture(texture);
    // Bound before the image is checked, so getTexture still answers a texture that has no image.
    _sharableAttrs->append(bind);
    const zuImage* image = texture->getImage(0);
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) {
        zuReportWarning("The texture of an image element has no image: the element shows its colour only.");
        return;
    }
    _textureWidth = image->getWidth();
    _textureHeight = image->getHeight();
}

zuTextureAttr* zuImageElement::getTexture() const {
    for (zuAttribute* a : *_sharableAttrs)
        if (zuTextureBindAttr* bind = zuCast<zuTextureBindAttr>(a)) return bind->getTexture();
    return nullptr;
}

void zuImageElement::setTextureCoords(const zuVec2f& min, const zuVec2f& max) {
    zuRectangleVertices::setTextureCoords(_geometryAttr, min, max);
}

void zuImageElement::setTextureExtents(const zuVec2f& origin, const zuVec2f& extent) {
    // Done ahead of the size check, so the natural size changes even when the texels cannot be
    // mapped.
    setImageSize(extent);
    if (_textureWidth <= 0 || _textureHeight <= 0) {
        zuReportWarning("An image element without a texture size cannot show texels (%g, %g): its texture "
                        "coordinates are kept.",
                        static_cast<double>(origin.x), static_cast<double>(origin.y));
        return;
    }
    // In a 256 x 128 texture, origin (64, 32) with extent (64, 32) gives coordinates (0.25, 0.25)
    // to (0.5, 0.5).
    const float w = static_cast<float>(_textureWidth), h = static_cast<float>(_textureHeight);
    setTextureCoords(zuVec2f(origin.x / w, origin.y / h),
                     zuVec2f((origin.x + extent.x) / w, (origin.y + extent.y) / h));
}

void zuImageElement::setImageSize(const zuVec2f& size) {
    _defaultSize = zuVec3f(size.x, size.y, MIN_Z);
    setCurrentSize(_defaultSize);
}

void zuImageElement::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    const zuImageElement* source = static_cast<const zuImageElement*>(from);
    // The new attribute starts with fresh vertices, so colour, size and texture coordinates are
    // each written again below.
    _geometryAttr = zuCreate<zuGeometryAttr2>(source->_geometryAttr->getMemoryPool());
    zuRectangleVertices::build(_geometryAttr, _geometry, true);
    updateColor();
    // Read from the source's vertices rather than its natural size, so a copy of a stretched
    // element is stretched too.
    setCurrentSize(zuRectangleVertices::getSize(source->_geometryAttr));
    setTextureCoords(zuRectangleVertices::getTextureCoord(source->_geometryAttr, 0),
                     zuRectangleVertices::getTextureCoord(source->_geometryAttr, 1));
}

} // namespace Gui
} // namespace Tovi
