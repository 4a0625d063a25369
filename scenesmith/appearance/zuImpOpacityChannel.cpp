/*
 * Bakes an opacity map into the alpha of a diffuse map and registers the product as a texture of
 * its own. Identifiers are looked up in the scene builder's texture pool to reach the images; the
 * channels are compared first, then the images are brought to formats and a size that can be
 * combined. The new binding goes into the pool only after those steps have succeeded, so an early
 * return adds none. The answer is then a channel that names the new texture.
 */
#include "scenesmith/appearance/zuImpOpacityChannel.h"

#include "foundation/core/zuReport.h"
#include "scenesmith/appearance/zuImpTextureMapBuilder.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"

#include <string>

ZU_IMPLEMENT_CLASS(zuImpOpacityChannel)

namespace {
zuMemoryPool* attributes() {
    static zuMemoryPool* pool = zuGetMemoryPool("Attribute");
    return pool;
}
zuMemoryPool* images() {
    static zuMemoryPool* pool = zuGetMemoryPool("ImageObject");
    return pool;
}

// Null stands alike for a missing identifier, an unregistered one and a binding without texture,
// so callers test only the result.
zuTextureAttr* textureOf(zuImpTextureMapBuilder* maps, const zuImpStringId* id) {
    zuTextureBindAttr* bind = id ? maps->getTexBind(id) : nullptr;
    return bind ? bind->getTexture() : nullptr;
}

// `image` in `format`: itself when it is in one of the formats taken as they are, else a converted
// copy (null when it does not convert).
zuSmartPointer<zuImage> inFormat(zuImage* image, zuImage::FORMAT format, zuImage::FORMAT alsoTaken) {
    // The answer may be the source image itself, so callers must not write to it. A caller that
    // takes a single format passes it twice.
    if (image->getFormat() == format || image->getFormat() == alsoTaken) return image;
    zuSmartPointer<zuImage> copy = zuCreate<zuImage>(images());
    if (!copy->copyFrom(image) || !copy->convert(format)) return nullptr;
    return copy;
}
} // namespace

// Every refusal answers d itself, so a result that differs from d means a merge took place.
zuSmartPointer<zuImpDiffuseShaderChannel> zuImpOpacityChannel::replaceAlpha(zuImpSceneGraphBuilder* root,
                                                                            zuImpDiffuseShaderChannel* d) {
    if (!root) {
        zuReportError("The scene builder should not be NULL.");
        return d;
    }
    zuImpTextureMapBuilder* maps = root->getTextureMapPool();
    zuTextureAttr* opacityTexture = textureOf(maps, _textureIdentifier);
    zuImage* opacityImage = opacityTexture ? opacityTexture->getImage(0) : nullptr;
    if (!opacityImage) return d;

    const char* opacityText = getTextureIdentifierText();
    const char* diffuseText = d ? d->getTextureIdentifierText() : "";
    // The merged texture is read through one coordinate set, so opacity laid out on another UV set
    // would land on the wrong places of the surface. The transform test below guards the same
    // thing.
    if (d && d->getUVSetIndex() != _uvSetIndex) {
        zuReportWarning("Opacity (%s) and diffuse (%s) channels do not share the same UV set.", opacityText,
                        diffuseText);
        return d;
    }
    if (d && !hasSameUVTransform(d)) {
        zuReportWarning("Opacity (%s) and diffuse (%s) channels do not share the same UV transformation.",
                        opacityText, diffuseText);
        return d;
    }
    // Neither source is changed: what needs converting or resampling is copied first.
    zuSmartPointer<zuImage> alpha = inFormat(opacityImage, zuImage::FORMAT_L8, zuImage::FORMAT_L8);
    if (!alpha) {
        zuReportWarning("Opacity (%s) cannot be made a one-component image; it is not merged.", opacityText);
        return d;
    }

    zuTextureAttr* colorTexture = d ? textureOf(maps, d->getTextureIdentifier()) : nullptr;
    std::string colorName = diffuseText;
    // A channel d whose texture is not registered is handled like no d: the opacity goes over
    // white. A registered texture without an image does not fall back to white; it ends in the
    // warning below.
    if (!colorTexture) {
        colorTexture = maps->getWhiteTexture()->getTexture();
        colorName = "White Texture";
    }
    zuImage* colorImage = colorTexture ? colorTexture->getImage(0) : nullptr;
    zuSmartPointer<zuImage> color =
        colorImage ? inFormat(colorImage, zuImage::FORMAT_RGBA8, zuImage::FORMAT_RGB8) : nullptr;
    if (!color) {
        zuReportWarning("Diffuse (%s) has no image that takes an alpha; opacity (%s) is not merged.",
                        colorName.c_str(), opacityText);
        return d;
    }

    // The smaller map is resampled to the larger one: widths decide, heights when widths are equal.
    if (color->getWidth() != alpha->getWidth() || color->getHeight() != alpha->getHeight()) {
        // A colour map of 256 x 64 and an opacity map of 128 x 512 differ in width, so the wider
        // colour map counts as the larger and the opacity map becomes 256 x 64, losing height.
        const bool colorLarger = color->getWidth() != alpha->getWidth()
                                     ? color->getWidth() > alpha->getWidth()
                                     : color->getHeight() > alpha->getHeight();
        // A reference, so that the assignment at the end of the block replaces alpha or color
        // itself.
        zuSmartPointer<zuImage>& smaller = colorLarger ? alpha : color;
        const zuImage* larger = colorLarger ? color.get() : alpha.get();
        zuSmartPointer<zuImage> resampled = zuCreate<zuImage>(images());
        if (!smaller->resample(resampled, larger->getWidth(), larger->getHeight()) ||
            resampled->getWidth() != larger->getWidth() || resampled->getHeight() != larger->getHeight()) {
            zuReportWarning("Resizing of textures for opcaity failed.");
            return d;
        }
        smaller = resampled;
    }
    zuSmartPointer<zuImage> merged = zuCreate<zuImage>(images());
    if (!merged->setColorAndAlpha(color, alpha)) {
        zuReportWarning("Opacity (%s) could not be written into the alpha of %s.", opacityText,
                        colorName.c_str());
        return d;
    }

    // The new texture samples as the colour texture did.
    zuSmartPointer<zuTextureAttr> texture =
        static_cast<zuTextureAttr*>(colorTexture->createCopy(attributes()));
    texture->setImage(0, merged);
    zuSmartPointer<zuTextureBindAttr> bind = zuCreate<zuTextureBindAttr>(attributes());
    bind->setTexture(texture);
    zuSmartPointer<zuImpStringId> id = zuCreate<zuImpStringId>(getMemoryPool());
    id->setString((colorName + " - " + opacityText).c_str());
    maps->addTextureMap(bind, id);

    zuSmartPointer<zuImpDiffuseShaderChannel> result;
    if (d) {
        result = static_cast<zuImpDiffuseShaderChannel*>(d->createCopy());
    } else {
        result = zuCreate<zuImpDiffuseShaderChannel>(getMemoryPool());
        result->setFilterType(_filterType);
        result->setBlendType(_blendType);
        result->setUVSetIndex(_uvSetIndex);
        result->setTransformBuilder(_transformBuilder);
    }
    // Set after both branches because the copy of d still carries d's own identifier.
    result->setTextureIdentifier(id);
    return result;
}
