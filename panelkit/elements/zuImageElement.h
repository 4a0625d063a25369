#pragma once
#include "foundation/attrs/zuTextureAttr.h"
#include "panelkit/elements/zuPlainElement.h"

namespace Tovi {
namespace Gui {

// A textured rectangle: a picture, or a part of one. The texture's binding is a sharable attribute
// of the element, not part of its geometry: whoever shows the element puts it above (a texture
// shared by many elements is bound once). A new image element maps the whole texture, (0, 0) at
// its top left.
//
// _geometryAttr: the rectangle's vertex array and triangles. _textureWidth, _textureHeight: the
// size in texels of the texture's image 0 (0 without a texture or without an image).
#define ZU_FIELDS_zuImageElement(F)                                                                          \
    F(zuSmartPointer<zuGeometryAttr2>, _geometryAttr, nullptr, .owned("Attribute"))                          \
    F(int, _textureWidth, 0, )                                                                               \
    F(int, _textureHeight, 0, )

class ZU_PANELKIT_API zuImageElement : public zuGeometryElement {
    ZU_DECLARE_CLASS(zuImageElement, zuGeometryElement)
public:
    // The sharable attributes become one binding of `texture`; the texture size is taken from its
    // image 0. A texture without an image (one whose picture failed to load) leaves the element
    // drawn in its colour alone, with a warning; null takes the texture away.
    void setTexture(zuTextureAttr* texture);
    zuTextureAttr* getTexture() const;
    // The part of the texture shown, in texture coordinates: `min` at the top left, `max` at the
    // bottom right.
    void setTextureCoords(const zuVec2f& min, const zuVec2f& max);
    // The part shown, in texels of the texture set before (origin and extent); the natural size
    // becomes the extent. Without a texture size the natural size is still set, but the texture
    // coordinates are kept (warning).
    void setTextureExtents(const zuVec2f& origin, const zuVec2f& extent);
    // The natural size, whatever the texture's.
    void setImageSize(const zuVec2f& size);
    int getTextureWidth() const { return _textureWidth; }
    int getTextureHeight() const { return _textureHeight; }
    zuGeometryAttr2* getGeometryAttr() const { return _geometryAttr; }

    void setCurrentSize(const zuVec3f& size) override;
    void updateColor() override;

    void userResetFields() override;
    // A copy has a rectangle of its own showing the same part of the same texture.
    void userCopyShallow(const zuObject* from) override;
};

} // namespace Gui
} // namespace Tovi
