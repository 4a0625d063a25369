#pragma once
// The meshes of a model as mesh builders: positions, normals, vertex colours and every
// texture-coordinate set, with the shader builder of the mesh's material. Triangles go through the
// module builder (or, with --mesh-builder=1, the geometry builder); points and lines always go
// through the module builder, the one that builds them. Each mesh gets one builder, which every
// node showing the mesh shares, so an instanced mesh is built and written once.
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "tools/zuexport/zuExportOptions.h"
#include "tools/zuexport/zuMaterialExporter.h"

#include <cstdint>
#include <vector>

struct aiScene;
struct aiMesh;

class zuMeshExporter {
public:
    // `materials` gives each mesh the shader builder of its material.
    zuMeshExporter(const aiScene& scene, const zuExportOptions& options, zuMaterialExporter& materials);

    // The builder of mesh `index`, made and validated (deferred) on first use; null, reported once
    // with the mesh's name, for a mesh that has nothing to build or an index the model lacks.
    zuImpTreeBuilder* builderFor(unsigned index, zuImpSceneGraphBuilder* root, const char* nodeName);

    // Meshes given a builder.
    unsigned getMeshCount() const { return _built; }

private:
    zuSmartPointer<zuImpTreeBuilder> buildWithGeometryBuilder(const aiMesh& mesh, const char* name,
                                                              zuImpSceneGraphBuilder* root);
    // `entitySize` corners per entity; 1 with a mesh of bare vertices makes each vertex a point.
    zuSmartPointer<zuImpTreeBuilder> buildWithModuleBuilder(const aiMesh& mesh, const char* name,
                                                            int entitySize, zuImpSceneGraphBuilder* root);

    const aiScene& _scene;
    const zuExportOptions& _options;
    zuMaterialExporter& _materials;
    std::vector<zuSmartPointer<zuImpTreeBuilder>> _builders; // per mesh
    std::vector<uint8_t> _tried;                             // per mesh: a builder was asked for
    unsigned _built = 0;
};
