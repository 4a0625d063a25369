#pragma once
// What a model's material asks for, read out of assimp's property list into the terms the
// appearance builders take: colours, shininess, opacity, two-sidedness, wireframe, and the texture
// layers (the diffuse stack, a light map on its own coordinate set, an opacity map).
#include "foundation/math/zuVec.h"

#include <optional>
#include <string>
#include <vector>

struct aiMaterial;

struct zuModelTextureLayer {
    // How a layer combines with what lies below it.
    enum class Combine { Multiply, Add, Subtract };
    std::string texture; // as the model names it (a file, or "*N" for an embedded one)
    int uvSet = 0;       // the mesh's texture-coordinate set it reads
    Combine combine = Combine::Multiply;
    float strength = 1;
    bool clampU = false, clampV = false; // otherwise the texture repeats
    // A texture-coordinate transform: scale, then rotation (radians about the centre), then
    // translation.
    bool transformed = false;
    zuVec2f translation = zuVec2f(0, 0), scaling = zuVec2f(1, 1);
    float rotation = 0;
};

struct zuModelMaterial {
    std::string name;
    zuVec4f ambient = zuVec4f(0.2f, 0.2f, 0.2f, 1);
    zuVec4f diffuse = zuVec4f(0.8f, 0.8f, 0.8f, 1);
    zuVec4f specular = zuVec4f(0, 0, 0, 1);
    zuVec4f emissive = zuVec4f(0, 0, 0, 1);
    float shininess = 0; // the specular exponent, 0 to 128
    float opacity = 1;   // 0 clear to 1 opaque
    bool twoSided = false;
    bool wireframe = false;
    bool unlit = false; // shading off: the colours show as they are
    std::vector<zuModelTextureLayer> diffuseLayers;
    std::optional<zuModelTextureLayer> lightMap;
    std::optional<zuModelTextureLayer> opacityMap;

    bool isTransparent() const { return opacity < 1 || opacityMap.has_value(); }
};

// Reads the material; `index` names it when it has no name ("material N"). Values that are not
// finite numbers keep the defaults above; the diffuse colour defaults to white when a texture
// carries the colour.
zuModelMaterial zuReadModelMaterial(const aiMaterial& material, unsigned index);
