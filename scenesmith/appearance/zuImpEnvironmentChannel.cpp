/*
 * Builds a cube texture for an environment channel from a sphere map or six face textures, and
 * registers it under a name derived from those sources. validate is the entry point: it keeps a
 * usable identifier, otherwise composes the name, looks for a cube already registered under it,
 * and calls createCubeAttr if there is none. createCubeAttr reads the source images through the
 * scene's texture map, brings the faces to one format and size, and computes a sphere map from
 * them. The source textures must therefore be registered before validate runs.
 */
#include "scenesmith/appearance/zuImpEnvironmentChannel.h"

#include "foundation/core/zuReport.h"
#include "foundation/sg/zuEnvironmentMapShader2.h"
#include "scenesmith/appearance/zuImpTextureMapBuilder.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"

#include <cmath>
#include <cstdio>
#include <string>

using Channel = zuImpEnvironmentChannel;

ZU_DEFINE_META_ENUM(zuImpEnvironmentChannel::CubeFace, "CubeFace", {"FACE_RIGHT", Channel::FACE_RIGHT},
                    {"FACE_LEFT", Channel::FACE_LEFT}, {"FACE_UP", Channel::FACE_UP},
                    {"FACE_DOWN", Channel::FACE_DOWN}, {"FACE_FRONT", Channel::FACE_FRONT},
                    {"FACE_BACK", Channel::FACE_BACK})

namespace {
// The argument is a null pointer, so its type alone tells which enum is meant.
void registerEnums(zuMetaObject*) { zuMetaEnumFor(static_cast<zuImpEnvironmentChannel::CubeFace*>(nullptr)); }
} // namespace

ZU_IMPLEMENT_CLASS(zuImpEnvironmentChannel, &registerEnums)
ZU_IMPLEMENT_CLASS(zuImpReflectionShaderChannel)

void zuImpEnvironmentChannel::setCubeFaceTexture(int face, zuImpStringId* id, float rotation) {
    // The range check must come before the cast: -1 as a size_t would index far outside the array.
    if (!isFace(face)) return;
    _cubeFaceTextureList[static_cast<size_t>(face)] = id;
    _cubeFaceRotationList[static_cast<size_t>(face)] = rotation;
}

zuImpStringId* zuImpEnvironmentChannel::getFaceTextureIdentifier(int face) const {
    return isFace(face) ? _cubeFaceTextureList[static_cast<size_t>(face)].get() : nullptr;
}

float zuImpEnvironmentChannel::getFaceRotation(int face) const {
    return isFace(face) ? _cubeFaceRotationList[static_cast<size_t>(face)] : 0.0f;
}

namespace {

zuMemoryPool* attributes() {
    static zuMemoryPool* pool = zuGetMemoryPool("Attribute");
    return pool;
}
zuMemoryPool* images() {
    static zuMemoryPool* pool = zuGetMemoryPool("ImageObject");
    return pool;
}

// Both helpers turn a missing text into an empty one, because the results go into std::string and
// %s, neither of which accepts null.
const char* nameOf(const zuNamedObject* o) { return o->getName() ? o->getName() : ""; }
const char* textOf(const zuImpStringId* id) { return id && id->getString() ? id->getString() : ""; }

// The registered texture of an identifier, and its image 0 (null when either is missing).
zuTextureAttr* textureOf(zuImpTextureMapBuilder* maps, const zuImpStringId* id) {
    zuTextureBindAttr* bind = id ? maps->getTexBind(id) : nullptr;
    zuTextureAttr* texture = bind ? bind->getTexture() : nullptr;
    return texture && texture->getImage(0) ? texture : nullptr;
}

} // namespace

int zuImpEnvironmentChannel::cubeImageOf(int face) {
    // Indexed by CubeFace, so the entries must stay in the order of that enum.
    static const int kCubeImage[6] = {zuTextureCubeAttr::kRight, zuTextureCubeAttr::kLeft,
                                      zuTextureCubeAttr::kUp,    zuTextureCubeAttr::kDown,
                                      zuTextureCubeAttr::kFront, zuTextureCubeAttr::kBack};
    return isFace(face) ? kCubeImage[face] : -1;
}

zuSmartPointer<zuTextureCubeAttr> zuImpEnvironmentChannel::createCubeAttr(zuImpSceneGraphBuilder* root) {
    if (!root) {
        zuReportError("The scene builder should not be NULL.");
        return nullptr;
    }
    zuImpTextureMapBuilder* maps = root->getTextureMapPool();
    zuSmartPointer<zuTextureCubeAttr> cube = zuCreate<zuTextureCubeAttr>(attributes());
    // Both branches below set this before the filters are chosen: to the sphere map's texture, or
    // to that of the right face.
    const zuTextureAttr* filterSource = nullptr;

    if (_sphereMapId) {
        zuTextureAttr* sphere = textureOf(maps, _sphereMapId);
        if (!sphere) return nullptr;
        // The image itself is handed over, not a copy, so the cube and the registered sphere
        // texture refer to the same pixels.
        cube->setImage(0, sphere->getImage(0));
        filterSource = sphere;
    } else {
        zuTextureAttr* textures[6];
        // All six textures are collected before any image work starts, so one missing face ends
        // the call early.
        for (int f = 0; f < 6; ++f)
            if (!(textures[f] = textureOf(maps, _cubeFaceTextureList[size_t(f)]))) return nullptr;
        filterSource = textures[FACE_RIGHT];

        // The first face fixes the format the faces share and the one the sphere map is made in.
        // Compressed faces are decoded first: blocks cannot be turned or sampled pixel by pixel.
        auto uncompressed = [](zuImage* image) {
            if (!image->isCompressed()) return zuSmartPointer<zuImage>(image);
            zuSmartPointer<zuImage> copy = zuCreate<zuImage>(images());
            copy->copyFrom(image);
            copy->convert(zuImage::FORMAT_RGBA8);
            return copy;
        };
        // Kept for reuse in the loop, so that a compressed right face is decoded once.
        const zuSmartPointer<zuImage> first = uncompressed(textures[FACE_RIGHT]->getImage(0));
        const zuImage::FORMAT common = first->getFormat();
        // The sphere map is computed on whole bytes per pixel and on colours, not palette indices.
        // A 24-bit unindexed format is used as it is; an 8-bit indexed one is worked on as RGBA8.
        const bool workIsCommon = !first->isIndexed() && first->getBitsPerPixel() % 8 == 0;
        const zuImage::FORMAT work = workIsCommon ? common : zuImage::FORMAT_RGBA8;

        zuSmartPointer<zuImage> rotated[6], worked[6];
        for (int f = 0; f < 6; ++f) {
            const zuImpStringId* id = _cubeFaceTextureList[size_t(f)];
            zuImage* face = textures[f]->getImage(0);
            const zuSmartPointer<zuImage> source = f == FACE_RIGHT ? first : uncompressed(face);
            float rotation = _cubeFaceRotationList[size_t(f)];
            if (!std::isfinite(rotation)) {
                zuReportWarning(
                    "The rotation of cube face %s of channel %s is not a number; the face is not turned.",
                    textOf(id), nameOf(this));
                rotation = 0;
            }
            // Turning writes to a new image, so the conversion and renaming below leave the
            // registered face texture unchanged.
            rotated[f] = zuCreate<zuImage>(images());
            if (!source->rotate(rotation, rotated[f])) return nullptr;
            if (rotated[f]->getFormat() != common && !rotated[f]->convert(common)) {
                zuReportError("Cannot convert %s to the common pixel format", textOf(id));
                return nullptr;
            }
            // Faces of other sizes would be read beyond their pixels.
            if (rotated[f]->getWidth() != rotated[0]->getWidth() ||
                rotated[f]->getHeight() != rotated[0]->getHeight()) {
                zuReportWarning(
                    "Cube face %s of channel %s is %d x %d, the first face %d x %d: no cube is made.",
                    textOf(id), nameOf(this), rotated[f]->getWidth(), rotated[f]->getHeight(),
                    rotated[0]->getWidth(), rotated[0]->getHeight());
                return nullptr;
            }
            // Two versions are kept when the formats differ: rotated stays in the common format
            // for the cube, worked feeds the sphere map. When the formats match, both refer to one
            // image.
            worked[f] = rotated[f];
            if (work != common) {
                worked[f] = zuCreate<zuImage>(images());
                if (!worked[f]->copyFrom(rotated[f]) || !worked[f]->convert(work)) {
                    zuReportError("Cannot convert %s to the sphere map pixel format", textOf(id));
                    return nullptr;
                }
            }
            // An unnamed face is named by its CubeFace number, not its cube image number: FACE_UP
            // becomes "cubeImage.cube_2".
            if (!face->getName() || !*face->getName())
                rotated[f]->setName(zuStringRef(std::string("cubeImage.cube_") + std::to_string(f)));
            else
                rotated[f]->setName(face->getNameRef());
        }

        // The sphere map, from the work-format faces in the cube's numbering.
        const int w = rotated[0]->getWidth(), h = rotated[0]->getHeight();
        zuSmartPointer<zuImage> sphere = zuCreate<zuImage>(images());
        if (!sphere->allocate(work, w, h)) return nullptr;
        const uint8_t* faces[6];
        // These are borrowed pixel pointers, so the images in worked must live until the sphere
        // map is made. The index is translated because the generator expects the cube's order.
        for (int f = 0; f < 6; ++f) faces[cubeImageOf(f)] = worked[f]->getPixels();
        if (!zuEnvironmentMapShader2::GenerateSphereMapData(w, h, zuImage::getBytesPerPixel(work), faces,
                                                            sphere->getPixels()))
            return nullptr;
        sphere->setName("sphereImage");
        // Brings the sphere map back to the format of the faces. An indexed format needs the first
        // face's palette; for another format that cannot be converted to, the sphere map stays in
        // RGBA8.
        if (work != common) {
            if (first->isIndexed())
                sphere->takePalette(rotated[0]);
            else if (sphere->canConvert(common))
                sphere->convert(common);
        }
        // Indexed faces must agree on one palette, since the same index could otherwise mean
        // different colours from face to face. The first face's palette is the reference, so an
        // empty one ends the build.
        if (first->isIndexed()) {
            if (rotated[0]->getPaletteSize() == 0) return nullptr;
            for (int f = 1; f < 6; ++f)
                if (!rotated[f]->isPaletteAlike(rotated[0])) rotated[f]->takePalette(rotated[0]);
        }
        cube->setImage(0, sphere);
        for (int f = 0; f < 6; ++f) cube->setCubeImage(cubeImageOf(f), rotated[f]);
    }

    if (_filterType) {
        cube->setMinFilter(_filterType->getMinificationFilterType());
        cube->setMagFilter(_filterType->getMagnificationFilterType());
    } else {
        cube->setMinFilter(filterSource->getMinFilter());
        cube->setMagFilter(filterSource->getMagFilter());
    }
    return cube;
}

void zuImpEnvironmentChannel::validate(zuImpSceneGraphBuilder* root) {
    if (!root) {
        zuReportError("The scene builder should not be NULL.");
        return;
    }
    zuImpTextureMapBuilder* maps = root->getTextureMapPool();
    auto isCube = [&](const zuImpStringId* id) {
        zuTextureBindAttr* bind = maps->getTexBind(id);
        return bind && zuCast<zuTextureCubeAttr>(bind->getTexture());
    };
    // An identifier that is set but has no registered texture falls through to the building below,
    // and is replaced only once a cube has been found or made.
    if (_textureIdentifier && maps->getTextureMap(_textureIdentifier)) {
        if (!isCube(_textureIdentifier)) {
            // Nothing is built in this call after the identifier is dropped; a later validate
            // finds it null and goes on to the sources.
            zuReportWarning("Texture for channel %s is not a texture cube.", textOf(_textureIdentifier));
            _textureIdentifier = nullptr;
        }
        return;
    }

    // The name says what the cube is made of: the faces with their rotations, each face's text led
    // by its length, so that no two different sets of faces share a name.
    std::string name;
    if (_sphereMapId) {
        name = std::string("SphereMap:") + textOf(_sphereMapId);
    } else {
        bool anyText = false;
        for (const zuSmartPointer<zuImpStringId>& id : _cubeFaceTextureList) anyText |= *textOf(id) != 0;
        if (anyText) {
            name = "CubeMap:";
            char rotation[32];
            for (int f = 0; f < 6; ++f) {
                const std::string text = textOf(_cubeFaceTextureList[size_t(f)]);
                // Nine significant digits are enough to tell any two different finite floats
                // apart. A face "sky" turned by 90 adds "3:sky@90;", and the leading length keeps
                // a text that itself contains "@" or ";" from being mistaken for a boundary.
                std::snprintf(rotation, sizeof rotation, "@%.9g;", double(_cubeFaceRotationList[size_t(f)]));
                name += std::to_string(text.size()) + ":" + text + rotation;
            }
        } else {
            // No face has a text, so the channel's own name is used, which lets a cube registered
            // under that name be picked up below.
            name = nameOf(this);
        }
    }
    zuSmartPointer<zuImpStringId> id = zuCreate<zuImpStringId>(getMemoryPool());
    id->setString(name.c_str());

    // Nothing to name the cube by: nothing to register.
    if (name.empty()) return;
    // The same faces or sphere map made into a cube before: take that one.
    if (maps->getTextureMap(id)) {
        if (isCube(id))
            _textureIdentifier = id;
        else
            zuReportWarning("Texture for channel %s is not a texture cube.", name.c_str());
        return;
    }
    // What is not there, said as the exporter put it: the sphere map or a face, and its identifier.
    std::string missing;
    // Records the first missing source and skips the rest, giving for example: FACE_UP "roof". The
    // check is made here because createCubeAttr returns null for a missing texture without
    // reporting it.
    auto need = [&](const zuImpStringId* texture, const char* what) {
        if (missing.empty() && !textureOf(maps, texture))
            missing = std::string(what) + " \"" + textOf(texture) + "\"";
    };
    if (_sphereMapId) {
        need(_sphereMapId, "sphere map");
    } else {
        zuMetaEnum* faces = zuMetaEnumFor(static_cast<CubeFace*>(nullptr));
        for (int f = 0; f < 6; ++f) need(_cubeFaceTextureList[size_t(f)], faces->getName(f));
    }
    if (!missing.empty()) {
        zuReportWarning("The environment of channel %s has no registered texture for its %s: it has no "
                        "environment map.",
                        nameOf(this), missing.c_str());
        return;
    }
    // Conversion and size faults are reported where they are found.
    zuSmartPointer<zuTextureCubeAttr> cube = createCubeAttr(root);
    if (!cube) return;
    // Assigned after the build has succeeded, so a failed one leaves the earlier identifier in
    // place.
    _textureIdentifier = id;
    zuSmartPointer<zuTextureBindAttr> bind = zuCreate<zuTextureBindAttr>(attributes());
    bind->setTexture(cube);
    // From here on, validating this channel again stops at the first check, and another channel
    // with the same sources finds the cube by its name.
    maps->addTextureMap(bind, id);
}
