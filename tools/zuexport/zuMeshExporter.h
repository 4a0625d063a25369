#pragma once
// The meshes of a model as mesh builders: positions, normals, vertex colours and every
// texture-coordinate set, with the shader builder of the mesh's material. Each mesh gets one
// builder, which every node showing the mesh shares, so an instanced mesh is built and written
// once.
#include "scenesmith/appearance/zuImpShaderBuilder.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "tools/zuexport/zuExportOptions.h"

#include <cstdint>
#include <functional>
#include <vector>

struct aiScene;
struct aiMesh;

class zuMeshExporter {
public:
    // `shaderFor` answers the shader builder of a material index (null for none).
    using ShaderFor = std::function<zuImpShaderBuilder*(unsigned material)>;
    zuMeshExporter(const aiScene& scene, const zuExportOptions& options, ShaderFor shaderFor);

    // The builder of mesh `index`, made and validated (deferred) on first use; null, reported once
    // with the mesh's name, for a mesh that has nothing to build or an index the model lacks.
    zuImpTreeBuilder* builderFor(unsigned index, zuImpSceneGraphBuilder* root, const char* nodeName);

    // Meshes given a builder, and the materials they use.
    unsigned getMeshCount() const { return _built; }
    unsigned getMaterialCount() const;

private:
    zuSmartPointer<zuImpTreeBuilder> buildWithGeometryBuilder(const aiMesh& mesh, const char* name,
                                                              zuImpSceneGraphBuilder* root);

    const aiScene& _scene;
    const zuExportOptions& _options;
    ShaderFor _shaderFor;
    std::vector<zuSmartPointer<zuImpTreeBuilder>> _builders; // per mesh
    std::vector<uint8_t> _tried;                             // per mesh: a builder was asked for
    std::vector<uint8_t> _materialsUsed;
    unsigned _built = 0;
    bool _reportedRoad = false;
};
