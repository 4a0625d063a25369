#pragma once
// Describes an assimp scene to the scene builders the way a content tool's exporter plug-in
// describes its scene: scene-wide settings first, then every node as a tree builder given its root,
// its transform keys validated, attached under its parent.
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "tools/zuexport/zuExportOptions.h"
#include "tools/zuexport/zuExportProgress.h"
#include "tools/zuexport/zuMeshExporter.h"
#include "tools/zuexport/zuRigExporter.h"

#include <assimp/matrix4x4.h>

#include <string>
#include <unordered_map>
#include <vector>

struct aiScene;
struct aiNode;
struct aiNodeAnim;
struct aiAnimation;

// What the exporter took from the model.
struct zuExportCounts {
    unsigned nodes = 0;
    unsigned meshes = 0;
    unsigned materials = 0;
    unsigned animatedNodes = 0;
    unsigned objectFiles = 0;
    unsigned cameras = 0;
    unsigned lights = 0;
};

class zuSceneExporter {
public:
    // Hierarchies deeper than this are cut there (the rest is reported and left out): the builders
    // and the scene graph walk them recursively.
    static constexpr int kMaxDepth = 1000;

    // `modelPath` is the file the scene was read from (textures are found relative to it);
    // `outputPath` the master scene file (object files are named after it).
    zuSceneExporter(const aiScene& scene, const zuExportOptions& options, zuExportProgress& progress,
                    std::string modelPath, std::string outputPath);

    // Describes the whole model to `root`: settings, nodes, and the file plan for object files.
    void build(zuImpSceneGraphBuilder* root);

    const zuExportCounts& getCounts() const { return _counts; }

    // The file name of the object file for a top-level node: the output's name, a dash and the
    // node's name reduced to letters, digits, '-', '_' and '.', made unique within the export.
    std::string objectFileName(const std::string& nodeName);

private:
    struct Pending {
        const aiNode* node;
        zuImpGroupBuilder* parent;
        int depth;
    };

    void describeSettings(zuImpSceneGraphBuilder* root);
    void indexAnimation();
    zuSmartPointer<zuImpTreeBuilder> describeNode(const aiNode* node, int depth);
    // The node's transform (or its animation keys); `local`, when given, is placed before it.
    void describeTransform(zuImpTreeBuilder* tree, const aiNode* node, const zuMatrix44f* local = nullptr);
    void describeKeys(zuImpTreeBuilder* tree, const aiNodeAnim* channel, const aiMatrix4x4& rest);
    void describeUserProperties(zuImpTreeBuilder* tree, const aiNode* node);
    void reportLeftOut();

    const aiScene& _scene;
    const zuExportOptions& _options;
    zuExportProgress& _progress;
    std::string _modelPath, _outputPath;
    zuImpSceneGraphBuilder* _root = nullptr;
    zuExportCounts _counts;
    zuMaterialExporter _materials;
    zuMeshExporter _meshes;
    zuRigExporter _rig;

    const aiAnimation* _animation = nullptr;
    double _ticksPerSecond = 25;
    std::unordered_map<std::string, const aiNodeAnim*> _channels; // by node name, until used
    std::vector<std::string> _objectFileNames;
    unsigned _totalNodes = 0;
};
