/*
 * Draws environment textures, either as a cube map reflected by the surface or, when the six faces
 * are not complete, as a single sphere-map image. Binding uploads the images if their version has
 * changed, then sets the filters and makes GL generate the texture coordinates. That leaves
 * coordinate generation and the cube target switched on for the unit, so leaveUnit has to undo
 * them before something else is drawn there. Whether the cube target is enabled also depends on
 * the unit's texture state, which followTextureState settles. These calls act on the active unit,
 * so the caller selects it first.
 */
#include "foundation/attrs/zuTextureCubeAttr.h"

#include "foundation/attrs/zuDrawState.h"
#include "foundation/attrs/zuTextureStateAttr.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

ZU_IMPLEMENT_CLASS(zuTextureCubeAttr)

bool zuTextureCubeAttr::hasCompleteCube() const {
    // The first face is the reference: it must be square, not empty and not compressed. The others
    // need only match its size and format to meet the same terms. Indexed faces pass, since upload
    // converts them.
    const zuImage* first = _cubeImages[0];
    if (!first || first->isEmpty() || first->isCompressed() || first->getWidth() != first->getHeight())
        return false;
    for (const zuSmartPointer<zuImage>& face : _cubeImages)
        if (!face || face->getWidth() != first->getWidth() || face->getHeight() != first->getHeight() ||
            face->getFormat() != first->getFormat())
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Drawing

namespace {

const zuTextureCubeAttr* boundOn(const zuDrawState& state, int unit) {
    // Reads the bind in effect from the state rather than from GL. The result is null when the
    // unit has no bind or its texture is not an environment texture.
    auto* bind = zuCast<zuTextureBindAttr>(state.getEffective(zuTextureBindAttr::getFirstDrawSlot() + unit));
    return bind ? zuCast<zuTextureCubeAttr>(bind->getTexture()) : nullptr;
}

bool texturingOn(const zuDrawState& state, int unit) {
    auto* on = zuCast<zuTextureStateAttr>(state.getEffective(zuTextureStateAttr::getFirstDrawSlot() + unit));
    return on && on->isEnabled();
}

// Serves magnification too, where GL accepts only these two filters.
GLint filterOf(ZU_GFX_TEXTURE_FILTER f) {
    // Not mipmapped: the mipmapped filters draw as their base filter.
    return f == ZU_GFX_TEXTURE_FILTER_NEAREST || f == ZU_GFX_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST ||
                   f == ZU_GFX_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR
               ? GL_NEAREST
               : GL_LINEAR;
}

// Uploads one image to `target` of the bound texture, made RGBA first when GL cannot take it as it
// is, and turned upside down when asked (GL's first row is the bottom one).
void upload(GLenum target, const zuImage* image, bool flip) {
    // Holds the converted copy until glTexImage2D has read its pixels; the caller's image is never
    // changed.
    zuSmartPointer<zuImage> copy;
    const zuImage* source = image;
    if (flip || image->isIndexed() || image->isCompressed()) {
        copy = zuCreate<zuImage>(zuGetMemoryPool("Temporary"));
        copy->copyFrom(image);
        // Converted before the flip, so that whole rows of plain pixels are swapped rather than
        // compressed blocks.
        if (copy->isIndexed() || copy->isCompressed()) copy->convert(zuImage::FORMAT_RGBA8);
        if (flip) copy->flipVertically();
        source = copy;
    }
    GLenum format = GL_RGBA;
    switch (source->getFormat()) {
    case zuImage::FORMAT_L8:
        format = GL_LUMINANCE;
        break;
    case zuImage::FORMAT_LA8:
        format = GL_LUMINANCE_ALPHA;
        break;
    case zuImage::FORMAT_RGB8:
        format = GL_RGB;
        break;
    default:
        break;
    }
    // Rows are passed without padding. An RGB image 3 pixels wide has rows of 9 bytes, which GL's
    // default alignment of 4 would read as 12. The default is put back below for other uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(target, 0, GLint(format), source->getWidth(), source->getHeight(), 0, format,
                 GL_UNSIGNED_BYTE, source->getPixels());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void texGen(bool s, bool t, bool r) {
    s ? glEnable(GL_TEXTURE_GEN_S) : glDisable(GL_TEXTURE_GEN_S);
    t ? glEnable(GL_TEXTURE_GEN_T) : glDisable(GL_TEXTURE_GEN_T);
    r ? glEnable(GL_TEXTURE_GEN_R) : glDisable(GL_TEXTURE_GEN_R);
}

} // namespace

void zuTextureCubeAttr::bindTo(zuDrawState& state, int unit) const {
    // A complete cube wins over the sphere image. With neither, the unit is emptied and its
    // coordinate generation ended, so nothing of an earlier environment stays.
    const bool cube = hasCompleteCube();
    const zuImage* sphere = _image;
    if (!cube && (!sphere || sphere->isEmpty())) {
        glBindTexture(GL_TEXTURE_2D, 0);
        leaveUnit(state, unit);
        return;
    }
    // The GL texture follows which images are set and their pixels.
    uint64_t version = uint64_t(_imagesSet) << 40;
    // The 1 added per image makes even data version 0 count: six faces at version 2 add 18. The
    // set images sit from bit 40 up, above these sums.
    if (cube)
        for (const zuSmartPointer<zuImage>& face : _cubeImages) version += face->getDataVersion() + 1;
    else
        version += sphere->getDataVersion() + 1;
    // Cube and sphere have a GL texture each, because a texture name keeps the target it was first
    // bound to.
    zuGpuResource& gpu = cube ? _gpuCube : _gpuSphere;
    const bool upToDate = gpu.isUpToDate(version);
    const unsigned name = gpu.acquire();
    if (!name) return;
    const GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glBindTexture(target, name);
    if (!upToDate) {
        if (cube) {
            // Cube images in order: -x, +x, -y, +y, +z, -z.
            static const GLenum kTargets[kFaceCount] = {
                GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_X,
                GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
                GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z};
            for (int f = 0; f < kFaceCount; ++f) upload(kTargets[f], _cubeImages[size_t(f)], false);
        } else {
            // The sphere map is stored top row first like every image; sphere-map coordinates run up.
            upload(GL_TEXTURE_2D, sphere, true);
        }
        // Only level 0 is uploaded. The limit is stored in the texture object, so setting it once
        // per upload is enough.
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, 0);
        gpu.setVersion(version);
    }
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filterOf(_minFilter));
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filterOf(_magFilter));
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (cube) {
        glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
        // Clears the unit's other target, as the sphere branch does for the cube target. A
        // reflection vector needs three generated coordinates, a sphere map only two.
        glBindTexture(GL_TEXTURE_2D, 0);
        for (GLenum c : {GL_S, GL_T, GL_R}) glTexGeni(c, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
        texGen(true, true, true);
    } else {
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        for (GLenum c : {GL_S, GL_T}) glTexGeni(c, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        texGen(true, true, false);
    }
    followTextureState(state, unit, texturingOn(state, unit));
}

bool zuTextureCubeAttr::generatesCoordinates(const zuDrawState& state, int unit) {
    const zuTextureCubeAttr* t = boundOn(state, unit);
    // The same choice as in bindTo: true exactly when the bound texture has a complete cube or a
    // sphere image that is not empty.
    return t && (t->hasCompleteCube() || (t->_image && !t->_image->isEmpty()));
}

void zuTextureCubeAttr::leaveUnit(zuDrawState& state, int unit) {
    GLint mode = 0;
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
    // Tells an environment's generation from the unit's own. Cube maps use R, and sphere maps use
    // S in GL_SPHERE_MAP mode; generation on S in another mode, without R, is not taken for one,
    // and the early return leaves it alone.
    const bool environment = glIsEnabled(GL_TEXTURE_CUBE_MAP) || glIsEnabled(GL_TEXTURE_GEN_R) ||
                             (glIsEnabled(GL_TEXTURE_GEN_S) && mode == GL_SPHERE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    if (!environment) return;
    glDisable(GL_TEXTURE_CUBE_MAP);
    texGen(false, false, false);
    // GL_EYE_LINEAR is GL's initial mode. Resetting it keeps a later call from seeing
    // GL_SPHERE_MAP and taking the unit for an environment again.
    for (GLenum c : {GL_S, GL_T, GL_R}) glTexGeni(c, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    // The unit's own coordinate source again.
    state.invalidate(zuTextureCoordSourceAttr::getFirstDrawSlot() + unit);
}

void zuTextureCubeAttr::followTextureState(const zuDrawState& state, int unit, bool texturing) {
    const zuTextureCubeAttr* t = boundOn(state, unit);
    // In the fixed-function pipeline an enabled cube target takes precedence over the 2D one, so
    // it must be off for plain textures and sphere maps, or they would not show.
    if (texturing && t && t->hasCompleteCube())
        glEnable(GL_TEXTURE_CUBE_MAP);
    else
        glDisable(GL_TEXTURE_CUBE_MAP);
}
