#pragma once
// Textures: a texture attribute is an image with the way it is sampled (filters, wrapping,
// mipmaps); a texture-bind attribute puts one on a texture unit where an attribute set or a
// geometry holds it. Several binds share one texture, and several textures may share one image.
#include "foundation/attrs/zuAttribute.h"
#include "foundation/core/zuInfo.h"
#include "foundation/core/zuMetaEnum.h"
#include "foundation/gfx/zuImage.h"

// Sampling when a texel covers less than a pixel (minification) or more (magnification; only the
// first two apply). The mipmapped filters pick the nearest level or blend the two nearest levels.
enum ZU_GFX_TEXTURE_FILTER : int {
    ZU_GFX_TEXTURE_FILTER_NEAREST = 0,
    ZU_GFX_TEXTURE_FILTER_LINEAR = 1,
    ZU_GFX_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST = 2,
    ZU_GFX_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR = 3,
    ZU_GFX_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST = 4,
    ZU_GFX_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR = 5,
};
ZU_META_ENUM(ZU_ATTRS_API, ZU_GFX_TEXTURE_FILTER)

// What a coordinate outside 0..1 reads: the edge texel (clamp) or the texture again (repeat).
enum ZU_GFX_TEXTURE_WRAP : int {
    ZU_GFX_TEXTURE_WRAP_CLAMP = 0,
    ZU_GFX_TEXTURE_WRAP_REPEAT = 1,
};
ZU_META_ENUM(ZU_ATTRS_API, ZU_GFX_TEXTURE_WRAP)

// An image and how it is sampled. With _autoMipmap (or a mipmapped minification filter) the
// drawing makes the mipmap chain from the image. Textures are compared field by field, the image
// by identity, so two textures of one image and the same settings are alike.
#define ZU_FIELDS_zuTextureAttr(F)                                                                           \
    F(zuSmartPointer<zuImage>, _image, nullptr, )                                                            \
    F(ZU_GFX_TEXTURE_FILTER, _minFilter, ZU_GFX_TEXTURE_FILTER_LINEAR, )                                     \
    F(ZU_GFX_TEXTURE_FILTER, _magFilter, ZU_GFX_TEXTURE_FILTER_LINEAR, )                                     \
    F(bool, _autoMipmap, false, )                                                                            \
    F(ZU_GFX_TEXTURE_WRAP, _wrapS, ZU_GFX_TEXTURE_WRAP_REPEAT, )                                             \
    F(ZU_GFX_TEXTURE_WRAP, _wrapT, ZU_GFX_TEXTURE_WRAP_REPEAT, )

class ZU_ATTRS_API zuTextureAttr : public zuAttribute {
    ZU_DECLARE_CLASS(zuTextureAttr, zuAttribute)
public:
    // Image 0 is the texture's image; a plain texture has no other (kinds with several images,
    // such as cube maps, answer theirs).
    virtual zuImage* getImage(int index = 0) const { return index == 0 ? _image.get() : nullptr; }
    virtual int getImageCount() const { return _image ? 1 : 0; }
    virtual void setImage(int index, zuImage* image) {
        if (index == 0) _image = image;
    }
    void setImage(zuImage* image) { setImage(0, image); }

    ZU_GFX_TEXTURE_FILTER getMinFilter() const { return _minFilter; }
    void setMinFilter(ZU_GFX_TEXTURE_FILTER f) { _minFilter = f; }
    ZU_GFX_TEXTURE_FILTER getMagFilter() const { return _magFilter; }
    void setMagFilter(ZU_GFX_TEXTURE_FILTER f) { _magFilter = f; }
    bool getAutoMipmap() const { return _autoMipmap; }
    void setAutoMipmap(bool on) { _autoMipmap = on; }
    // Whether drawing needs the mipmap chain.
    bool usesMipmaps() const {
        return _autoMipmap || _minFilter >= ZU_GFX_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST;
    }
    ZU_GFX_TEXTURE_WRAP getWrapS() const { return _wrapS; }
    void setWrapS(ZU_GFX_TEXTURE_WRAP w) { _wrapS = w; }
    ZU_GFX_TEXTURE_WRAP getWrapT() const { return _wrapT; }
    void setWrapT(ZU_GFX_TEXTURE_WRAP w) { _wrapT = w; }

    bool isTexture() const override { return true; }

    // Binds the texture for drawing on `unit`, the active texture unit while it runs (what a bind
    // attribute's apply does): the image as a 2D texture with the texture's filters and wrapping.
    // Kinds that draw otherwise (cube textures) override it.
    virtual void bindTo(zuDrawState& state, int unit) const;
};

ZU_DECLARE_OBJECT_LIST(ZU_ATTRS_API, zuTextureAttrList, zuTextureAttr)

// Binds a texture to a texture unit (0 to kUnitCount - 1) for what is drawn below it.
#define ZU_FIELDS_zuTextureBindAttr(F)                                                                       \
    F(zuSmartPointer<zuTextureAttr>, _texture, nullptr, )                                                    \
    F(int, _unit, 0, )

class ZU_ATTRS_API zuTextureBindAttr : public zuAttribute {
    ZU_DECLARE_CLASS(zuTextureBindAttr, zuAttribute)
public:
    static constexpr int kUnitCount = 8;
    zuTextureAttr* getTexture() const { return _texture; }
    void setTexture(zuTextureAttr* t) { _texture = t; }
    int getUnit() const { return _unit; }
    void setUnit(int unit) { _unit = unit; }

    // One slot per unit (a unit outside 0 to kUnitCount - 1 counts as the nearest one). Applying
    // binds the texture's image (made a GL texture once) with the texture's filters and wrapping;
    // a wrap attribute in effect replaces the wrapping, and a mipmap attribute caps the levels and
    // biases them. Texturing itself is switched on by a texture state attribute.
    int getDrawSlot() const override;
    void apply(zuDrawState& state) const override;
    // The first slot of the binds, for the states that binds read.
    static int getFirstDrawSlot();
};

// The textures a scene already knows, in order; textures made later share their images (or
// themselves) with these.
#define ZU_FIELDS_zuTextureInfo(F)                                                                           \
    F(zuSmartPointer<zuTextureAttrList>, _textureList, nullptr, .owned("Attribute"))

class ZU_ATTRS_API zuTextureInfo : public zuInfo {
    ZU_DECLARE_CLASS(zuTextureInfo, zuInfo)
public:
    zuTextureAttrList* getTextureList() const { return _textureList; }
    void appendTexture(zuTextureAttr* t) {
        if (t) _textureList->append(t);
    }
};
