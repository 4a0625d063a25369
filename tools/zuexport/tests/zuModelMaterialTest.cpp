/*
 * Checks zuReadModelMaterial on assimp materials put together property by property, so no model
 * file is read and no texture is opened. The first test has the properties of an OBJ material, the
 * second those of a glTF one, and the third gathers texture layers, transparency and values out of
 * range. Each fills an aiMaterial, converts it once and checks the resulting plain fields. The
 * second argument is a number from which a material without a name gets one.
 */
#include "tools/zuexport/zuModelMaterial.h"

#include <assimp/material.h>

#include <gtest/gtest.h>

#include <limits>

namespace {

// The path and the UV set are two properties tied together only by texture type and index, so both
// must be given the same pair. AddProperty copies the data, so the local string may go out of
// scope.
void addTexture(aiMaterial& m, aiTextureType type, unsigned i, const char* file, int uvSet) {
    aiString path(file);
    m.AddProperty(&path, AI_MATKEY_TEXTURE(type, i));
    m.AddProperty(&uvSet, 1, AI_MATKEY_UVWSRC(type, i));
}

TEST(zuModelMaterial, AnObjMaterialWithItsColoursOpacityAndTexture) {
    aiMaterial m;
    aiString name("Red");
    m.AddProperty(&name, AI_MATKEY_NAME);
    aiColor3D kd(0.9f, 0.1f, 0.1f), ks(0.5f, 0.5f, 0.5f), ka(0.1f, 0, 0);
    m.AddProperty(&kd, 1, AI_MATKEY_COLOR_DIFFUSE);
    m.AddProperty(&ks, 1, AI_MATKEY_COLOR_SPECULAR);
    m.AddProperty(&ka, 1, AI_MATKEY_COLOR_AMBIENT);
    float ns = 32, d = 0.75f;
    m.AddProperty(&ns, 1, AI_MATKEY_SHININESS);
    m.AddProperty(&d, 1, AI_MATKEY_OPACITY);
    addTexture(m, aiTextureType_DIFFUSE, 0, "red.png", 0);
    int clamp = aiTextureMapMode_Clamp;
    // Only v is clamped, so the checks on clampU and clampV would catch the two directions being
    // swapped.
    m.AddProperty(&clamp, 1, AI_MATKEY_MAPPINGMODE_V(aiTextureType_DIFFUSE, 0));

    zuModelMaterial r = zuReadModelMaterial(m, 1);
    EXPECT_EQ(r.name, "Red");
    EXPECT_EQ(r.diffuse, zuVec4f(0.9f, 0.1f, 0.1f, 0.75f));
    EXPECT_EQ(r.specular, zuVec4f(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(r.ambient, zuVec4f(0.1f, 0, 0, 1));
    EXPECT_EQ(r.shininess, 32);
    EXPECT_EQ(r.opacity, 0.75f);
    EXPECT_TRUE(r.isTransparent());
    ASSERT_EQ(r.diffuseLayers.size(), 1u);
    EXPECT_EQ(r.diffuseLayers[0].texture, "red.png");
    EXPECT_FALSE(r.diffuseLayers[0].clampU);
    EXPECT_TRUE(r.diffuseLayers[0].clampV);
    EXPECT_FALSE(r.lightMap);
    EXPECT_FALSE(r.twoSided);
}

// The base colour has alpha 0.5, but the alpha mode OPAQUE overrides it and the result has 1. The
// material has no name, so index 3 yields "material 3".
TEST(zuModelMaterial, AGltfMaterialWithABaseColourMapAndAnOcclusionMapOnTheSecondSet) {
    aiMaterial m;
    aiColor4D base(0.8f, 0.2f, 0.1f, 0.5f);
    m.AddProperty(&base, 1, AI_MATKEY_BASE_COLOR);
    addTexture(m, aiTextureType_BASE_COLOR, 0, "paint.png", 0);
    // The occlusion map travels as a light map and reads UV set 1, while the paint reads set 0.
    addTexture(m, aiTextureType_LIGHTMAP, 0, "light.png", 1);
    // glTF's flags are buffers of one byte.
    const char yes = 1;
    m.AddBinaryProperty(&yes, 1, AI_MATKEY_TWOSIDED, aiPTI_Buffer);
    aiString opaque("OPAQUE");
    // The key is written out with type and index 0, as for properties that belong to the whole
    // material and not to one texture.
    m.AddProperty(&opaque, "$mat.gltf.alphaMode", 0, 0);

    zuModelMaterial r = zuReadModelMaterial(m, 3);
    EXPECT_EQ(r.name, "material 3");
    EXPECT_EQ(r.diffuse, zuVec4f(0.8f, 0.2f, 0.1f, 1)) << "an opaque glTF material ignores alpha";
    EXPECT_FALSE(r.isTransparent());
    ASSERT_EQ(r.diffuseLayers.size(), 1u);
    EXPECT_EQ(r.diffuseLayers[0].texture, "paint.png");
    ASSERT_TRUE(r.lightMap);
    EXPECT_EQ(r.lightMap->texture, "light.png");
    EXPECT_EQ(r.lightMap->uvSet, 1);
    EXPECT_TRUE(r.twoSided);
}

TEST(zuModelMaterial, LayersTransparencyAndValuesOutOfRange) {
    aiMaterial m;
    addTexture(m, aiTextureType_DIFFUSE, 0, "base.png", 0);
    // The operation, strength and tiling below are given to layer 1 alone; the check on layer 0
    // makes sure that they do not leak into it.
    addTexture(m, aiTextureType_DIFFUSE, 1, "dirt.png", 2);
    int add = aiTextureOp_Add;
    m.AddProperty(&add, 1, AI_MATKEY_TEXOP(aiTextureType_DIFFUSE, 1));
    float blend = 0.4f;
    m.AddProperty(&blend, 1, AI_MATKEY_TEXBLEND(aiTextureType_DIFFUSE, 1));
    aiUVTransform tiles;
    // Offset and rotation stay at zero, so a scaling by itself is enough to mark the layer as
    // transformed.
    tiles.mScaling = aiVector2D(4, 4);
    m.AddProperty(&tiles, 1, AI_MATKEY_UVTRANSFORM(aiTextureType_DIFFUSE, 1));
    addTexture(m, aiTextureType_OPACITY, 0, "mask.png", 0);
    // Transparency is the opposite of opacity: 1 - 0.25 leaves 0.75. A shininess of 500 is cut to
    // the upper limit of 128.
    float transparency = 0.25f, shininess = 500;
    m.AddProperty(&transparency, 1, AI_MATKEY_TRANSPARENCYFACTOR);
    m.AddProperty(&shininess, 1, AI_MATKEY_SHININESS);
    // One component that is not a number discards the whole colour. The result is white, not (0,
    // 0, 0), because the material has a texture that black would hide.
    aiColor4D nan(std::numeric_limits<float>::quiet_NaN(), 0, 0, 1);
    m.AddProperty(&nan, 1, AI_MATKEY_COLOR_DIFFUSE);
    int one = 1, unlit = aiShadingMode_NoShading;
    m.AddProperty(&one, 1, AI_MATKEY_ENABLE_WIREFRAME);
    m.AddProperty(&unlit, 1, AI_MATKEY_SHADING_MODEL);

    zuModelMaterial r = zuReadModelMaterial(m, 0);
    ASSERT_EQ(r.diffuseLayers.size(), 2u);
    const zuModelTextureLayer& dirt = r.diffuseLayers[1];
    EXPECT_EQ(dirt.texture, "dirt.png");
    EXPECT_EQ(dirt.uvSet, 2);
    EXPECT_EQ(dirt.combine, zuModelTextureLayer::Combine::Add);
    EXPECT_EQ(dirt.strength, 0.4f);
    EXPECT_TRUE(dirt.transformed);
    EXPECT_EQ(dirt.scaling, zuVec2f(4, 4));
    EXPECT_FALSE(r.diffuseLayers[0].transformed);
    ASSERT_TRUE(r.opacityMap);
    EXPECT_EQ(r.opacityMap->texture, "mask.png");
    EXPECT_EQ(r.opacity, 0.75f) << "what the transparency factor leaves";
    EXPECT_EQ(r.diffuse, zuVec4f(1, 1, 1, 0.75f)) << "a colour that is no number keeps the textured default";
    EXPECT_EQ(r.shininess, 128);
    EXPECT_TRUE(r.wireframe);
    EXPECT_TRUE(r.unlit);
}

} // namespace
