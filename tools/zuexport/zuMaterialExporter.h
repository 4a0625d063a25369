#pragma once
// The materials of a model as appearance builders: each material's textures registered with the
// scene's texture-map builder (files found as the format's tools find them, embedded images as raw
// pixels), shared between the materials that use the same image the same way.
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "tools/zuexport/zuModelMaterial.h"
#include "tools/zuexport/zuModelTextures.h"

#include <map>
#include <string>

class zuMaterialExporter {
public:
    zuMaterialExporter(const aiScene& scene, std::string modelPath);

    // Registers the layer's texture (once per image and wrapping) and answers its identifier;
    // null, reported with the material's name, when the texture is not found or does not load.
    zuSmartPointer<zuImpStringId> registerTexture(const zuModelTextureLayer& layer, const char* material,
                                                  zuImpSceneGraphBuilder* root);

    // Textures registered so far.
    unsigned getTextureCount() const { return static_cast<unsigned>(_registered.size()); }

private:
    zuModelTextures _textures;
    zuSmartPointer<zuImpTextureFilter> _filter;
    std::map<std::string, zuSmartPointer<zuImpStringId>> _registered; // by identifier text
    std::map<std::string, bool> _failed;
};
