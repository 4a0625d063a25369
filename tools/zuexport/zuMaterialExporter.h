#pragma once
// The materials of a model as appearance builders: a multi-texture shader builder per material
// (colours, shininess, opacity, two-sided as culling off, wireframe as line polygons, unlit as
// lighting off) whose layers are the diffuse textures, with an opacity map merged into the first
// one's alpha and a light map as a last layer on its own coordinate set. Textures are registered
// with the scene's texture-map builder (files found as the format's tools find them, embedded
// images as raw pixels), once per image and wrapping.
#include "scenesmith/appearance/zuImpShaderBuilder.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "tools/zuexport/zuModelMaterial.h"
#include "tools/zuexport/zuModelTextures.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class zuMaterialExporter {
public:
    zuMaterialExporter(const aiScene& scene, std::string modelPath);

    // The shader builder of material `index`, made on first use and shared by every mesh of the
    // material; null for an index the model lacks (reported once).
    zuImpShaderBuilder* shaderFor(unsigned index, zuImpSceneGraphBuilder* root);
    // Whether the material is transparent (its opacity or an opacity map); false for none.
    bool isTransparent(unsigned index) const;
    // Materials given a shader so far.
    unsigned getMaterialCount() const { return _made; }

    // Registers the layer's texture (once per image and wrapping) and answers its identifier;
    // null, reported with the material's name, when the texture is not found or does not load.
    zuSmartPointer<zuImpStringId> registerTexture(const zuModelTextureLayer& layer, const char* material,
                                                  zuImpSceneGraphBuilder* root);

    // Textures registered so far.
    unsigned getTextureCount() const { return static_cast<unsigned>(_registered.size()); }

private:
    zuSmartPointer<zuImpShaderBuilder> makeShader(const zuModelMaterial& m, zuImpSceneGraphBuilder* root);

    const aiScene& _scene;
    std::vector<zuSmartPointer<zuImpShaderBuilder>> _shaders; // per material
    std::vector<uint8_t> _tried, _transparent;
    std::set<unsigned> _missing; // material indices the model lacks, reported
    unsigned _made = 0;
    zuModelTextures _textures;
    zuSmartPointer<zuImpTextureFilter> _filter;
    std::map<std::string, zuSmartPointer<zuImpStringId>> _registered; // by identifier text
    std::map<std::string, bool> _failed;
};
