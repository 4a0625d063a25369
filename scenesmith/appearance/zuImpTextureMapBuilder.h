#pragma once
#include "foundation/attrs/zuBlendFunctionAttr.h"
#include "foundation/attrs/zuTextureStateAttr.h"
#include "scenesmith/appearance/zuImpBlendType.h"
#include "scenesmith/appearance/zuImpMipMapBuilder.h"
#include "scenesmith/appearance/zuImpTextureFilter.h"
#include "scenesmith/scene/zuImpSortedObjectPool.h"

// What an exporter says about one texture: an image file, or raw pixels with their kind and size
// (rows tightly packed, top row first), plus wrapping and filtering. A plain record, copied freely;
// copies share the filter. The raw pixels are the caller's and are only read while the texture is
// added.
struct ZU_SCENESMITH_API zuImpTexture {
    enum PixelFormat : int { kRGBA32 = 1, kRGB24 = 2, kLuminance8 = 3 };

    zuStringRef fileName;
    zuStringRef name;
    int pixelFormat = kRGBA32;
    int width = 0;
    int height = 0;
    const unsigned char* pixels = nullptr;
    // 0 repeats the texture, 1 clamps it at its edges; other values leave the texture's default.
    int wrapS = 0;
    int wrapT = 0;
    zuSmartPointer<zuImpTextureFilter> filter;

    zuImpTexture() = default;
    // A texture loaded from a file, named after it.
    explicit zuImpTexture(const char* file) : fileName(file), name(file) {}
    void setName(const char* n) { name = zuStringRef(n); }
    void setFileName(const char* f) { fileName = zuStringRef(f); }
};

ZU_DECLARE_IMP_POOL(ZU_SCENESMITH_API, impTextureBindAttrPool, zuTextureBindAttr)
ZU_DECLARE_IMP_POOL(ZU_SCENESMITH_API, impBlendFunctionAttrPool, zuBlendFunctionAttr)

// The textures of a scene, one texture-bind attribute per texture identifier, and the texture
// states that go with them, each made once and shared: per-unit texture enables, one disabled
// texture state, one blend enable, one texture-matrix enable, the blend functions per blend type,
// the mipmap attributes and a one-pixel white texture.
//
// Images are loaded from files or raw pixels and scaled up to powers of two on each side. With a
// texture list set (_textureInfo), a new texture reuses the image of a listed texture of the same
// image name (directory and extension aside), and a listed texture alike in every setting outright.
#define ZU_FIELDS_zuImpTextureMapBuilder(F)                                                                  \
    F(zuSmartPointer<zuAttributeList>, _textureEnables, nullptr, .pool("Attribute"))                         \
    F(zuSmartPointer<zuTextureStateAttr>, _textureDisable, nullptr, .pool("Attribute"))                      \
    F(zuSmartPointer<zuBlendStateAttr>, _blendEnable, nullptr, .pool("Attribute"))                           \
    F(zuSmartPointer<zuTextureMatrixStateAttr>, _textureMatrixEnable, nullptr, .pool("Attribute"))           \
    F(zuSmartPointer<impTextureBindAttrPool>, _texturePool, nullptr, .owned())                               \
    F(zuSmartPointer<impBlendFunctionAttrPool>, _blendFunctions, nullptr, .owned())                          \
    F(zuSmartPointer<zuImpMipMapBuilder>, _mipMapBuilder, nullptr, .owned())                                 \
    F(zuSmartPointer<impMipMapAttrPool>, _mipMapPool, nullptr, .owned())                                     \
    F(zuSmartPointer<zuTextureInfo>, _textureInfo, nullptr, .pool("Attribute"))

class ZU_SCENESMITH_API zuImpTextureMapBuilder : public zuObject {
    ZU_DECLARE_CLASS(zuImpTextureMapBuilder, zuObject)
public:
    static constexpr const char* kWhiteTextureName = "SingleWhitePixel";
    static constexpr int kTextureUnitCount = zuTextureBindAttr::kUnitCount;

    // Builds the texture and registers it under the identifier's text; the first texture of an
    // identifier stays (true, nothing done, for an identifier already registered). False, with
    // nothing registered, when the file does not load (the image reports why), when raw pixels are
    // missing, of an unknown kind or of a size outside 1..the image limits, or when the image
    // cannot be scaled to powers of two. `texture` receives the loaded file's width and height.
    bool addTextureMap(zuImpTexture& texture, const zuImpStringId* id);
    bool addTextureMap(zuImpTexture& texture, const char* id);
    // Registers a built texture (after the sharing step) unless the identifier is there; answers
    // whether it was registered.
    bool addTextureMap(zuTextureBindAttr* bind, const zuImpStringId* id);

    bool getTextureMap(const zuImpStringId* id) const { return id && _texturePool->contains(id); }
    // The registered attribute, or null; no reference is added for the caller.
    zuTextureBindAttr* getTexBind(const zuImpStringId* id) const {
        return id ? _texturePool->get(id) : nullptr;
    }
    zuTextureBindAttr* getTexBind(int index) const { return _texturePool->get(index); }
    int getTextureCount() const { return _texturePool->getCount(); }
    // The mipmap attribute registered with a texture (filters with L and K), or null.
    zuMipMapAttr* getMipMap(const zuImpStringId* id) const { return id ? _mipMapPool->get(id) : nullptr; }
    zuMipMapAttr* getMipMap(int l, float k) { return _mipMapBuilder->getMipMapAttr(l, k); }

    // Texturing enabled on a unit (0 to kTextureUnitCount - 1; null outside).
    zuTextureStateAttr* getTextureEnable(int unit);
    zuTextureStateAttr* getTextureDisable();
    zuBlendStateAttr* getBlendEnable();
    zuTextureMatrixStateAttr* getTextureMatrixEnable();
    // The blend function of a blend type, one per distinct (source, destination, equation).
    zuBlendFunctionAttr* getBlendFunction(const zuImpBlendType* blendType);
    // A one-pixel opaque white texture, registered as "SingleWhitePixel".
    zuTextureBindAttr* getWhiteTexture();

    // Whether an image can be loaded from the file, as far as its header tells: a regular file of
    // a format images load, of a size within the limits (the pixels are not decoded; nothing is
    // reported).
    static bool canLoad(const char* fileName);

    // The sharing step; does nothing without a texture list.
    void unifyTextureInTextureInfo(zuTextureBindAttr* bind);
    void setTextureInfo(zuTextureInfo* info) { _textureInfo = info; }
    zuTextureInfo* getTextureInfo() const { return _textureInfo; }

    impTextureBindAttrPool* getTexturePool() const { return _texturePool; }
    impMipMapAttrPool* getMipMapPool() const { return _mipMapPool; }
    zuImpMipMapBuilder* getMipMapBuilder() const { return _mipMapBuilder; }

private:
    // The pool's own copy of a key, so that later edits of the caller's identifier cannot reorder
    // the pool or rename what is filed under it.
    zuImpStringId* keyCopy(const zuImpStringId* id) const;
};
