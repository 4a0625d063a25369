/*
 * Turns texture descriptions into texture-bind attributes, filed in a pool by identifier. A
 * description passes through loading (file or raw pixels), scaling to power-of-two sides, filter
 * and wrap settings, and then the sharing step, which may swap in an image or a whole texture from
 * the texture list; only after that is the bind inserted in the pool. The getters for texture,
 * blend and matrix states build their attribute on the first request and hand out the same object
 * afterwards, as bare pointers whose references stay with this builder. The one-pixel white
 * texture takes the last steps of the same path with an image made here.
 */
#include "scenesmith/appearance/zuImpTextureMapBuilder.h"

#include "foundation/core/zuReport.h"
#include "foundation/core/zuStringObj.h"

#include <cstring>
#include <string>

ZU_IMPLEMENT_IMP_POOL(impTextureBindAttrPool)
ZU_IMPLEMENT_IMP_POOL(impBlendFunctionAttrPool)
ZU_IMPLEMENT_CLASS(zuImpTextureMapBuilder)

namespace {

zuMemoryPool* attributes() { return zuGetMemoryPool("Attribute"); }
zuMemoryPool* images() { return zuGetMemoryPool("ImageObject"); }

// Gives a valid C string for a null reference, so that the result can go straight to setName or a
// %s.
const char* textOf(zuStringRef s) { return s.isNull() ? "" : s.c_str(); }

// The smallest power of two not below v (1 for 0 and 1). Image sides are at most
// zuImage::kMaxSide (2^15), so the doubling cannot overflow.
int powerOfTwoAbove(int v) {
    // A side of 300 doubles from 1 up to 512; a side of 256 stops at 256 and stays as it is.
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

// Raw pixels into `image`: each tightly packed source row is copied into a row padded to a
// multiple of 4 bytes, the layout the image loads from memory. The sizes are checked before any
// arithmetic on them, so no product overflows.
bool loadRawPixels(zuImage* image, const zuImpTexture& t, const char* name) {
    zuImage::FORMAT format;
    size_t bytesPerPixel;
    switch (t.pixelFormat) {
    case zuImpTexture::kRGBA32:
        format = zuImage::FORMAT_RGBA8, bytesPerPixel = 4;
        break;
    case zuImpTexture::kRGB24:
        format = zuImage::FORMAT_RGB8, bytesPerPixel = 3;
        break;
    case zuImpTexture::kLuminance8:
        format = zuImage::FORMAT_L8, bytesPerPixel = 1;
        break;
    default:
        zuReportWarning("Texture %s has pixels of an unknown kind %d.", name, t.pixelFormat);
        return false;
    }
    if (!t.pixels) {
        zuReportWarning("Texture %s has neither a file nor pixels.", name);
        return false;
    }
    // A data size of 0 marks a width and height that the image does not accept. This has to come
    // before the casts to size_t below, where a negative side would turn into a huge number.
    if (zuImage::getDataSize(format, t.width, t.height) == 0) {
        zuReportWarning("Texture %s has a size of %dx%d, outside the image limits.", name, t.width, t.height);
        return false;
    }
    // An RGB24 row 5 pixels wide takes 15 bytes and is padded to (15 + 3) & ~3 = 16; with 3 rows
    // the buffer has 48 bytes. RGBA32 rows are multiples of 4 already and get no padding.
    const size_t sourceRow = size_t(t.width) * bytesPerPixel;
    const size_t paddedRow = (sourceRow + 3) & ~size_t(3);
    const size_t bytes = paddedRow * size_t(t.height);
    zuMemoryPool* user = zuGetMemoryPool("User30");
    auto* buffer = static_cast<unsigned char*>(user->allocateRaw(bytes));
    for (int y = 0; y < t.height; ++y) {
        unsigned char* row = buffer + size_t(y) * paddedRow;
        std::memcpy(row, t.pixels + size_t(y) * sourceRow, sourceRow);
        // Clears the padding, so that no uninitialised byte reaches the image. With no padding the
        // length is 0 and nothing is written.
        std::memset(row + sourceRow, 0, paddedRow - sourceRow);
    }
    const bool ok = image->loadFromMemory(format, t.width, t.height, buffer, paddedRow);
    // The result is kept in `ok` first, so that the buffer goes back to its pool whether the load
    // worked or not.
    user->freeRaw(buffer);
    return ok;
}

// An image's name without its directory and extension.
std::string baseName(const zuImage* image) {
    // Both "maps/wood.tga" and "old/wood.png" come out as "wood", which is what lets the sharing
    // step match them. The text is returned by value, as the temporary string object ends with
    // this call.
    zuSmartPointer<zuStringObj> s = zuCreate<zuStringObj>(zuGetMemoryPool("Temporary"));
    s->set(image->getName());
    s->removeDirectory();
    s->removeExtension();
    return s->str();
}

} // namespace

// Copies the identifier's text into a new key. It is returned without a smart pointer holding it,
// so callers pass it directly to a pool's insert.
zuImpStringId* zuImpTextureMapBuilder::keyCopy(const zuImpStringId* id) const {
    zuImpStringId* copy = zuCreate<zuImpStringId>(getMemoryPool());
    copy->setString(id->getString());
    return copy;
}

// The key made here serves only for this call: the overload it goes to files the texture under its
// own copy, so a temporary is enough.
bool zuImpTextureMapBuilder::addTextureMap(zuImpTexture& texture, const char* id) {
    zuSmartPointer<zuImpStringId> key = zuCreate<zuImpStringId>(zuGetMemoryPool("Temporary"));
    key->setString(id);
    return addTextureMap(texture, key);
}

bool zuImpTextureMapBuilder::addTextureMap(zuImpTexture& texture, const zuImpStringId* id) {
    if (!id) return false;
    // A known identifier ends here, before the record is touched: its width and height are then
    // not filled in from the file.
    if (_texturePool->contains(id)) return true;

    // 1. The image as loaded, from the file or from the raw pixels.
    const char* name = !texture.name.isEmpty() ? textOf(texture.name) : id->getString();
    zuSmartPointer<zuImage> loaded = zuCreate<zuImage>(images());
    // A file name takes precedence: raw pixels in the same record are then not looked at.
    if (!texture.fileName.isEmpty()) {
        // A load that answers true but leaves the image empty counts as a failure as well, since
        // the steps below need real sides.
        if (!loaded->load(texture.fileName.c_str()) || loaded->isEmpty()) return false;
        texture.width = loaded->getWidth();
        texture.height = loaded->getHeight();
    } else if (!loadRawPixels(loaded, texture, name)) {
        return false;
    }
    loaded->setName(name);

    // 2. Both sides rounded up to powers of two: copied as it is, or resampled.
    zuSmartPointer<zuImage> image = static_cast<zuImage*>(loaded->getMeta()->createInstance(images()));
    const int w = loaded->getWidth(), h = loaded->getHeight();
    // One odd side is enough for resampling: 300x256 becomes 512x256, while 256x64 is copied
    // unchanged.
    const int pw = powerOfTwoAbove(w), ph = powerOfTwoAbove(h);
    if (pw == w && ph == h) {
        image->copyFrom(loaded);
    } else {
        const char* suffix = "";
        // A compressed image is turned into plain RGBA8 pixels before it is resampled. The
        // conversion works on `loaded` itself, and the suffix makes the report below mention it.
        if (loaded->isCompressed()) {
            loaded->convert(zuImage::FORMAT_RGBA8);
            suffix = "(and Compressed DXT converted to RGBA32!)";
        }
        // The scaled pixels go into `image`; on failure nothing has been put in a pool yet, so
        // returning leaves the builder as it was.
        if (!loaded->resample(image, pw, ph)) {
            zuReportWarning("Texture %s cannot be scaled to %dx%d.", loaded->getName(), pw, ph);
            return false;
        }
        zuReportWarning("Texture %s is not PowerOfTwo, scaling %dx%d->%dx%d!%s", loaded->getName(), w, h, pw,
                        ph, suffix);
        image->setFileName(loaded->getFileName());
    }
    // There is no fallback on the identifier here, unlike the name used in the reports, so the
    // sharing step cannot match this image by its identifier.
    image->setName(textOf(texture.name));

    // 3. The texture with its filters, mipmaps and wrapping.
    zuSmartPointer<zuTextureAttr> attr = zuCreate<zuTextureAttr>(attributes());
    // A default filter is held in this local only; the caller's record keeps its null filter.
    zuSmartPointer<zuImpTextureFilter> filter = texture.filter;
    if (!filter) filter = zuCreate<zuImpTextureFilter>(getMemoryPool());
    attr->setMinFilter(filter->getMinificationFilterType());
    attr->setMagFilter(filter->getMagnificationFilterType());
    // Both automatic modes switch mipmaps on. The one with L and K also files a mipmap attribute
    // under the same identifier, where getMipMap finds it; no failure exit follows, so the two
    // pools stay in step.
    switch (filter->getMipmapMode()) {
    case zuImpTextureFilter::AutoGeneratedMipMap:
        attr->setAutoMipmap(true);
        break;
    case zuImpTextureFilter::AutoGeneratedMipMapWithLAndK:
        attr->setAutoMipmap(true);
        _mipMapPool->insert(_mipMapBuilder->getMipMapAttr(filter->getMipmapL(), filter->getMipmapK()),
                            keyCopy(id));
        break;
    default:
        break;
    }
    // Writes `out` only for 0 and 1. The calls below start from the attribute's own wrap modes, so
    // other values put the default back unchanged.
    auto wrap = [](int member, ZU_GFX_TEXTURE_WRAP& out) {
        if (member == 0) out = ZU_GFX_TEXTURE_WRAP_REPEAT;
        if (member == 1) out = ZU_GFX_TEXTURE_WRAP_CLAMP;
    };
    ZU_GFX_TEXTURE_WRAP s = attr->getWrapS(), t = attr->getWrapT();
    wrap(texture.wrapS, s);
    wrap(texture.wrapT, t);
    attr->setWrapS(s);
    attr->setWrapT(t);
    attr->setImage(image);

    // 4. Bound, shared with the known textures, and registered.
    zuSmartPointer<zuTextureBindAttr> bind = zuCreate<zuTextureBindAttr>(attributes());
    bind->setTexture(attr);
    // May point the bind at a listed texture instead of `attr`, so after this call the texture has
    // to be read from the bind.
    unifyTextureInTextureInfo(bind);
    _texturePool->insert(bind, keyCopy(id));
    return true;
}

// A known identifier gives false here, where the overload taking a description gives true. The
// sharing step works on the caller's own bind, whose texture may be another one afterwards.
bool zuImpTextureMapBuilder::addTextureMap(zuTextureBindAttr* bind, const zuImpStringId* id) {
    if (!bind || !id || _texturePool->contains(id)) return false;
    unifyTextureInTextureInfo(bind);
    return _texturePool->insert(bind, keyCopy(id)) >= 0;
}

// Works in two passes. The first takes the first listed texture, in list order, with the same
// image object or the same base name, and adopts its image. The second runs only if an image was
// shared and looks for a listed texture alike in its settings, to which the bind is then switched.
// Without one, the bind keeps its own texture with the shared image. New textures are not added to
// the list here.
void zuImpTextureMapBuilder::unifyTextureInTextureInfo(zuTextureBindAttr* bind) {
    if (!_textureInfo || !bind) return;
    zuTextureAttr* texture = bind->getTexture();
    zuImage* image = texture ? texture->getImage(0) : nullptr;
    if (!image) return;
    const std::string name = baseName(image);
    zuTextureAttrList* known = _textureInfo->getTextureList();
    bool shared = false;
    for (zuTextureAttr* entry : *known) {
        if (!entry) continue;
        // A texture that is itself listed must stop here, or its own image would count as a match
        // below.
        if (entry == texture) return;
        zuImage* other = entry->getImage(0);
        if (!other) continue;
        if (other == image) {
            shared = true;
            break;
        }
        // An empty name says nothing about the picture: unnamed images never match.
        if (!name.empty() && baseName(other) == name) {
            // The base name alone decides the match; the full names are compared just to warn when
            // they differ, as with "a/wood.tga" and "b/wood.png".
            if (std::strcmp(other->getName() ? other->getName() : "",
                            image->getName() ? image->getName() : ""))
                zuReportWarning(
                    "Texture image %s takes the image %s of a known texture of the same base name.",
                    image->getName(), other->getName());
            texture->setImage(0, other);
            shared = true;
            break;
        }
    }
    if (!shared) return;
    // Has to follow the image swap: until then the new texture holds an image object of its own
    // and differs from the listed one.
    for (zuTextureAttr* entry : *known)
        if (entry && entry->isAlikeShallow(texture)) {
            bind->setTexture(entry);
            return;
        }
}

// The first call fills the list for all units in order, so an entry's place in the list is its
// unit number.
zuTextureStateAttr* zuImpTextureMapBuilder::getTextureEnable(int unit) {
    if (!_textureEnables) {
        _textureEnables = zuCreate<zuAttributeList>(attributes());
        for (int u = 0; u < kTextureUnitCount; ++u) {
            zuSmartPointer<zuTextureStateAttr> state = zuCreate<zuTextureStateAttr>(attributes());
            state->setUnit(u);
            state->setEnable(true);
            _textureEnables->append(state);
        }
    }
    if (unit < 0 || unit >= int(_textureEnables->getCount())) return nullptr;
    return static_cast<zuTextureStateAttr*>(_textureEnables->get(uint32_t(unit)));
}

// No setter is called: the attribute stays as its construction leaves it, and the disabled state
// rests on those defaults.
zuTextureStateAttr* zuImpTextureMapBuilder::getTextureDisable() {
    if (!_textureDisable) _textureDisable = zuCreate<zuTextureStateAttr>(attributes());
    return _textureDisable;
}

zuBlendStateAttr* zuImpTextureMapBuilder::getBlendEnable() {
    if (!_blendEnable) {
        _blendEnable = zuCreate<zuBlendStateAttr>(attributes());
        _blendEnable->setEnable(true);
    }
    return _blendEnable;
}

zuTextureMatrixStateAttr* zuImpTextureMapBuilder::getTextureMatrixEnable() {
    if (!_textureMatrixEnable) {
        _textureMatrixEnable = zuCreate<zuTextureMatrixStateAttr>(attributes());
        _textureMatrixEnable->setEnable(true);
    }
    return _textureMatrixEnable;
}

// Looks the blend type up by a key that holds a copy of it, and builds the attribute on a miss.
// The key is made here and not shared with the caller, so it goes into the pool directly, without
// keyCopy.
zuBlendFunctionAttr* zuImpTextureMapBuilder::getBlendFunction(const zuImpBlendType* blendType) {
    if (!blendType) return nullptr;
    zuSmartPointer<zuImpBlendId> key = zuCreate<zuImpBlendId>(getMemoryPool());
    key->setBlendTypeCopy(blendType);
    if (zuBlendFunctionAttr* found = _blendFunctions->get(key)) return found;
    zuSmartPointer<zuBlendFunctionAttr> attr = zuCreate<zuBlendFunctionAttr>(attributes());
    attr->set(blendType->getSourceFunction(), blendType->getDestinationFunction(),
              blendType->getBlendingEquation());
    _blendFunctions->insert(attr, key);
    return attr;
}

zuTextureBindAttr* zuImpTextureMapBuilder::getWhiteTexture() {
    zuSmartPointer<zuImpStringId> id = zuCreate<zuImpStringId>(zuGetMemoryPool("Temporary"));
    id->setString(kWhiteTextureName);
    if (zuTextureBindAttr* found = _texturePool->get(id)) return found;
    // One RGBA8 pixel with its four channels at full value. A 1x1 image already has power-of-two
    // sides, so the scaling step is not needed.
    const unsigned char white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    zuSmartPointer<zuImage> image = zuCreate<zuImage>(images());
    image->setName(kWhiteTextureName);
    image->loadFromMemory(zuImage::FORMAT_RGBA8, 1, 1, white);
    zuSmartPointer<zuTextureAttr> texture = zuCreate<zuTextureAttr>(attributes());
    texture->setImage(image);
    zuSmartPointer<zuTextureBindAttr> bind = zuCreate<zuTextureBindAttr>(attributes());
    bind->setTexture(texture);
    unifyTextureInTextureInfo(bind);
    _texturePool->insert(bind, keyCopy(id));
    return bind;
}

// The header decides: the export asks this of every image it writes beside a scene, and decoding
// each source file again would cost more than writing it.
bool zuImpTextureMapBuilder::canLoad(const char* fileName) { return zuImage::readFileInfo(fileName); }
