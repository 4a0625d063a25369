/*
 * Turns assimp's property list for one material into a zuModelMaterial. The small readers each
 * look up one key and write their output only on success, so a caller can pass a variable that
 * already holds its default and ignore the result. readLayer gathers several lookups into one
 * texture layer. zuReadModelMaterial runs them in an order that matters: the layers come first
 * because they decide the default diffuse colour, and the diffuse colour comes before the opacity,
 * which starts from its alpha.
 */
#include "tools/zuexport/zuModelMaterial.h"

#include <assimp/material.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool finite(const aiColor4D& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// A colour of the material when it has one that is a number; colours of three components read
// with alpha 1.
bool readColor(const aiMaterial& m, const char* key, unsigned type, unsigned index, zuVec4f& out) {
    aiColor4D c(0, 0, 0, 1);
    // One component that is NaN or infinite rejects the whole colour.
    if (m.Get(key, type, index, c) != aiReturn_SUCCESS || !finite(c)) return false;
    // Values beyond the range are cut, not scaled: an emissive red of 3.5 is held as 1.
    out = zuVec4f(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
                  std::clamp(c.a, 0.0f, 1.0f));
    return true;
}

// Looks at the raw property and converts by its stored type, so a value stored as the integer 1
// reads as 1.0. A property too short for its type counts as absent.
bool readFloat(const aiMaterial& m, const char* key, unsigned type, unsigned index, float& out) {
    const aiMaterialProperty* p = nullptr;
    if (aiGetMaterialProperty(&m, key, type, index, &p) != aiReturn_SUCCESS || !p || !p->mData) return false;
    double v = 0;
    if (p->mType == aiPTI_Float && p->mDataLength >= sizeof(float)) {
        float f;
        // mData is a plain byte buffer with no promised alignment for wider types, hence memcpy
        // instead of a cast pointer.
        std::memcpy(&f, p->mData, sizeof f);
        v = f;
    } else if (p->mType == aiPTI_Double && p->mDataLength >= sizeof(double)) {
        std::memcpy(&v, p->mData, sizeof v);
    } else if (p->mType == aiPTI_Integer && p->mDataLength >= sizeof(int32_t)) {
        int32_t i;
        std::memcpy(&i, p->mData, sizeof i);
        v = i;
    } else {
        return false;
    }
    if (!std::isfinite(v)) return false;
    // A double such as 1e300 does not fit a float, and converting it would be undefined; the clamp
    // has to come before the cast.
    out = static_cast<float>(std::clamp(v, -1e30, 1e30));
    return true;
}

// An integer or flag of the material, read by the type it is stored as: importers store flags as
// integers or as buffers of one byte or more.
bool readInt(const aiMaterial& m, const char* key, unsigned type, unsigned index, int& out) {
    const aiMaterialProperty* p = nullptr;
    if (aiGetMaterialProperty(&m, key, type, index, &p) != aiReturn_SUCCESS || !p || !p->mData) return false;
    switch (p->mType) {
    case aiPTI_Integer:
    case aiPTI_Buffer:
        if (p->mDataLength >= sizeof(int32_t)) {
            int32_t v;
            std::memcpy(&v, p->mData, sizeof v);
            out = v;
        } else if (p->mDataLength >= 1) {
            // Read as unsigned, so a byte of 0xFF gives 255 and not -1.
            out = static_cast<unsigned char>(p->mData[0]);
        } else {
            return false;
        }
        return true;
    case aiPTI_Float:
        if (p->mDataLength < sizeof(float)) return false;
        float f;
        std::memcpy(&f, p->mData, sizeof f);
        if (!std::isfinite(f)) return false;
        // The bounds fit an int, which keeps the cast defined; it drops the fraction, so 2.9 reads
        // as 2.
        out = static_cast<int>(std::clamp(f, -1e9f, 1e9f));
        return true;
    default:
        return false;
    }
}

// Only the path is required. Each other property that is absent or out of range leaves the layer's
// default in place.
std::optional<zuModelTextureLayer> readLayer(const aiMaterial& m, aiTextureType type, unsigned i) {
    aiString path;
    if (m.Get(AI_MATKEY_TEXTURE(type, i), path) != aiReturn_SUCCESS || path.length == 0) return std::nullopt;
    zuModelTextureLayer layer;
    layer.texture = path.C_Str();
    int v = 0;
    // Accepts sets 0 to 7; any other number keeps set 0. `v` is reused by the lookups below, each
    // of which reads it only after its own readInt succeeded.
    if (readInt(m, AI_MATKEY_UVWSRC(type, i), v) && v >= 0 && v < 8) layer.uvSet = v;
    if (readInt(m, AI_MATKEY_TEXOP(type, i), v)) {
        switch (v) {
        case aiTextureOp_Add:
        case aiTextureOp_SignedAdd:
        case aiTextureOp_SmoothAdd:
            layer.combine = zuModelTextureLayer::Combine::Add;
            break;
        case aiTextureOp_Subtract:
            layer.combine = zuModelTextureLayer::Combine::Subtract;
            break;
        default:
            break;
        }
    }
    float strength = 1;
    if (readFloat(m, AI_MATKEY_TEXBLEND(type, i), strength))
        layer.strength = std::clamp(strength, 0.0f, 1.0f);
    if (readInt(m, AI_MATKEY_MAPPINGMODE_U(type, i), v))
        layer.clampU = v == aiTextureMapMode_Clamp || v == aiTextureMapMode_Decal;
    if (readInt(m, AI_MATKEY_MAPPINGMODE_V(type, i), v))
        layer.clampV = v == aiTextureMapMode_Clamp || v == aiTextureMapMode_Decal;
    // The transform is taken whole or not at all: one component that is not finite leaves the
    // layer untransformed.
    aiUVTransform t;
    if (m.Get(AI_MATKEY_UVTRANSFORM(type, i), t) == aiReturn_SUCCESS && std::isfinite(t.mTranslation.x) &&
        std::isfinite(t.mTranslation.y) && std::isfinite(t.mScaling.x) && std::isfinite(t.mScaling.y) &&
        std::isfinite(t.mRotation)) {
        layer.translation = zuVec2f(t.mTranslation.x, t.mTranslation.y);
        layer.scaling = zuVec2f(t.mScaling.x, t.mScaling.y);
        layer.rotation = t.mRotation;
        // Stays false for a stored transform that changes nothing, such as scale (1, 1) with zero
        // translation and rotation.
        layer.transformed =
            layer.translation != zuVec2f(0, 0) || layer.scaling != zuVec2f(1, 1) || layer.rotation != 0;
    }
    return layer;
}

} // namespace

zuModelMaterial zuReadModelMaterial(const aiMaterial& m, unsigned index) {
    zuModelMaterial r;
    aiString name;
    if (m.Get(AI_MATKEY_NAME, name) == aiReturn_SUCCESS && name.length)
        r.name = name.C_Str();
    else
        r.name = "material " + std::to_string(index);

    // The diffuse stack: the classic diffuse textures, else a PBR base colour map.
    for (unsigned i = 0; i < m.GetTextureCount(aiTextureType_DIFFUSE); ++i)
        if (auto layer = readLayer(m, aiTextureType_DIFFUSE, i)) r.diffuseLayers.push_back(*layer);
    // Tests the layers actually read, not the texture count, so diffuse slots with empty paths
    // still fall back to the base colour map.
    if (r.diffuseLayers.empty())
        if (auto layer = readLayer(m, aiTextureType_BASE_COLOR, 0)) r.diffuseLayers.push_back(*layer);
    r.lightMap = readLayer(m, aiTextureType_LIGHTMAP, 0);
    if (!r.lightMap) r.lightMap = readLayer(m, aiTextureType_AMBIENT_OCCLUSION, 0);
    r.opacityMap = readLayer(m, aiTextureType_OPACITY, 0);

    // Starts as the fallback and survives when both reads fail. The base colour is consulted only
    // if the diffuse colour is absent or not finite.
    zuVec4f diffuse = r.diffuseLayers.empty() ? r.diffuse : zuVec4f(1, 1, 1, 1);
    if (!readColor(m, AI_MATKEY_COLOR_DIFFUSE, diffuse)) readColor(m, AI_MATKEY_BASE_COLOR, diffuse);
    r.diffuse = diffuse;
    readColor(m, AI_MATKEY_COLOR_AMBIENT, r.ambient);
    readColor(m, AI_MATKEY_COLOR_SPECULAR, r.specular);
    readColor(m, AI_MATKEY_COLOR_EMISSIVE, r.emissive);
    // Transparency is carried by `opacity` and the diffuse alpha alone, so any alpha the file gave
    // these three is dropped.
    r.ambient.w = r.specular.w = r.emissive.w = 1;

    float shininess = 0;
    if (readFloat(m, AI_MATKEY_SHININESS, shininess)) r.shininess = std::clamp(shininess, 0.0f, 128.0f);

    // Opacity: stated, else what the transparency factor leaves, else the diffuse alpha.
    float opacity = r.diffuse.w, transparency = 0;
    // The transparency factor is read only when no opacity is stated: a factor of 0.25 then gives
    // 0.75, replacing the diffuse alpha.
    if (!readFloat(m, AI_MATKEY_OPACITY, opacity) && readFloat(m, AI_MATKEY_TRANSPARENCYFACTOR, transparency))
        opacity = 1 - transparency;
    // Checked after the other sources, so OPAQUE also overrides a stated opacity of 0.3.
    aiString alphaMode;
    if (m.Get("$mat.gltf.alphaMode", 0, 0, alphaMode) == aiReturn_SUCCESS &&
        std::string(alphaMode.C_Str()) == "OPAQUE")
        opacity = 1; // glTF: alpha is ignored
    r.opacity = std::clamp(opacity, 0.0f, 1.0f);
    // Keeps the two equal, whichever source the opacity came from.
    r.diffuse.w = r.opacity;

    int flag = 0;
    // `flag` is shared by these three reads; testing readInt first keeps a value left by an
    // earlier one from counting.
    r.twoSided = readInt(m, AI_MATKEY_TWOSIDED, flag) && flag != 0;
    r.wireframe = readInt(m, AI_MATKEY_ENABLE_WIREFRAME, flag) && flag != 0;
    r.unlit = readInt(m, AI_MATKEY_SHADING_MODEL, flag) &&
              (flag == aiShadingMode_NoShading || flag == aiShadingMode_Unlit);
    return r;
}
