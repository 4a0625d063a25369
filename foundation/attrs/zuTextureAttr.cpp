/*
 * Puts textures on GL texture units. A bind attribute takes the slot of its unit, and its apply
 * selects that unit, clears what an environment texture left there, lets the texture bind itself
 * through the virtual bindTo, and makes unit 0 active again. A plain texture binds its image's GL
 * texture and then sets filters, wrapping and mipmap limits, taking wrap and mipmap attributes in
 * effect into account.
 */
#include "foundation/attrs/zuTextureAttr.h"

#include "foundation/attrs/zuDrawState.h"
#include "foundation/attrs/zuTextureCubeAttr.h"
#include "foundation/attrs/zuTextureStateAttr.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

ZU_DEFINE_META_ENUM(ZU_GFX_TEXTURE_FILTER, "ZU_GFX_TEXTURE_FILTER",
                    ZU_ENUM_ENTRY(ZU_GFX_TEXTURE_FILTER_NEAREST), ZU_ENUM_ENTRY(ZU_GFX_TEXTURE_FILTER_LINEAR),
                    ZU_ENUM_ENTRY(ZU_GFX_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST),
                    ZU_ENUM_ENTRY(ZU_GFX_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR),
                    ZU_ENUM_ENTRY(ZU_GFX_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST),
                    ZU_ENUM_ENTRY(ZU_GFX_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR))
ZU_DEFINE_META_ENUM(ZU_GFX_TEXTURE_WRAP, "ZU_GFX_TEXTURE_WRAP", ZU_ENUM_ENTRY(ZU_GFX_TEXTURE_WRAP_CLAMP),
                    ZU_ENUM_ENTRY(ZU_GFX_TEXTURE_WRAP_REPEAT))

ZU_IMPLEMENT_CLASS(zuTextureAttr)
ZU_IMPLEMENT_OBJECT_LIST(zuTextureAttrList, zuTextureAttr)
ZU_IMPLEMENT_CLASS(zuTextureBindAttr)
ZU_IMPLEMENT_CLASS(zuTextureInfo)

// ---------------------------------------------------------------------------------------------
// Drawing

namespace {

// Both the slot and the GL unit go through this clamp, so they agree: -1 gives unit 0 and 9 gives
// unit 7.
int unitOf(int unit) { return std::clamp(unit, 0, zuTextureBindAttr::kUnitCount - 1); }

GLint glFilter(ZU_GFX_TEXTURE_FILTER f, bool mipmaps) {
    // Without levels a mipmapped filter would leave the texture incomplete: its base filter.
    switch (f) {
    case ZU_GFX_TEXTURE_FILTER_NEAREST:
        return GL_NEAREST;
    case ZU_GFX_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST:
        // For example, LINEAR_MIPMAP_NEAREST on an image without levels becomes GL_LINEAR.
        return mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
    case ZU_GFX_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR:
        return mipmaps ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST;
    case ZU_GFX_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST:
        return mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
    case ZU_GFX_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR:
        return mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    default:
        return GL_LINEAR;
    }
}

GLint glWrap(ZU_GFX_TEXTURE_WRAP w) { return w == ZU_GFX_TEXTURE_WRAP_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT; }

void resetBind(zuDrawState& state, int slot) {
    // The slots of the group are consecutive, one per unit, so the fourth slot resets unit 3. The
    // unit must be active before leaveUnit, which reads and changes the active unit's state.
    const int unit = slot - zuDrawState::getSlotGroupFirst(slot);
    glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    glBindTexture(GL_TEXTURE_2D, 0);
    zuTextureCubeAttr::leaveUnit(state, unit);
    glActiveTexture(GL_TEXTURE0);
}

} // namespace

int zuTextureBindAttr::getFirstDrawSlot() {
    // Reserves kUnitCount consecutive slots that share one reset callback; unit n has slot first +
    // n.
    static const int first = zuDrawState::registerSlot("textureBind", &resetBind, kUnitCount);
    return first;
}

int zuTextureBindAttr::getDrawSlot() const { return getFirstDrawSlot() + unitOf(_unit); }

void zuTextureBindAttr::apply(zuDrawState& state) const {
    const int unit = unitOf(_unit);
    glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    // An environment texture bound here before generated its own coordinates.
    if (!zuCast<zuTextureCubeAttr>(_texture.get())) zuTextureCubeAttr::leaveUnit(state, unit);
    if (_texture)
        _texture->bindTo(state, unit);
    else
        glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

void zuTextureAttr::bindTo(zuDrawState& state, int) const {
    // A missing image, or one that fails to bind, leaves the unit with texture 0 instead of the
    // previous texture.
    zuImage* image = getImage(0);
    if (!image || !image->bindTexture(usesMipmaps())) {
        glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    // Asked after binding, so it tells what the GL texture really has, not what usesMipmaps
    // wanted.
    const bool mipmaps = image->hasTextureMipmaps();
    // The parameters are set at every bind because GL keeps them in the texture object, and
    // textures with other settings may share the image.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter(_minFilter, mipmaps));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    _magFilter == ZU_GFX_TEXTURE_FILTER_NEAREST ? GL_NEAREST : GL_LINEAR);
    // The slots of the wrap and mipmap attributes hold nothing but theirs.
    auto* wrap = static_cast<const zuTextureWrapAttr*>(state.getEffective(zuTextureWrapAttr::getSlot()));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap(wrap ? wrap->getWrapS() : _wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap(wrap ? wrap->getWrapT() : _wrapT));
    if (mipmaps) {
        auto* mipmap = static_cast<const zuMipMapAttr*>(state.getEffective(zuMipMapAttr::getSlot()));
        // GL wants the index of the last level, one less than the count. With 9 levels that is 8:
        // a mipmap attribute of level 3 caps at 3, level 20 at 8, and level 0 leaves 8.
        const int levels = zuImage::getMipmapLevelCount(image->getWidth(), image->getHeight()) - 1;
        const int cap = mipmap && mipmap->getLevel() > 0 ? std::min(mipmap->getLevel(), levels) : levels;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, cap);
        // Zero is written when no mipmap attribute is in effect, or the bias of an earlier draw
        // would remain in the texture object.
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, mipmap ? mipmap->getBias() : 0.0f);
    }
}
