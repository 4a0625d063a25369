#pragma once
// The cameras and lights of a model as camera and light builders. Assimp ties each to the node of
// the same name and gives its position and orientation in that node's frame.
#include "scenesmith/rig/zuImpCameraBuilder.h"
#include "scenesmith/rig/zuImpLightBuilder.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "tools/zuexport/zuExportOptions.h"

#include <string>
#include <unordered_map>

struct aiScene;
struct aiCamera;
struct aiLight;

class zuRigExporter {
public:
    zuRigExporter(const aiScene& scene, const zuExportOptions& options);

    // The camera or light of that node name, handed out once (to the first node of the name);
    // null when there is none.
    const aiCamera* takeCamera(const std::string& nodeName);
    const aiLight* takeLight(const std::string& nodeName);

    // The camera's frame within its node: the eye at its position, looking along its look-at
    // direction with its up vector (the camera builder looks down -z with y up). Identity for the
    // defaults.
    static zuMatrix44f cameraFrame(const aiCamera& camera, float scale);

    // A camera builder from the camera (field of view, planes, projection), named and given its
    // root; the caller places it and validates it.
    zuSmartPointer<zuImpCameraBuilder> makeCamera(const aiCamera& camera, const char* name,
                                                  zuImpSceneGraphBuilder* root) const;
    // A light builder lighting the whole scene; null (reported) for a kind no light builder has.
    zuSmartPointer<zuImpLightBuilder> makeLight(const aiLight& light, const char* name,
                                                zuImpSceneGraphBuilder* root) const;

    unsigned getCameraCount() const { return _cameras; }
    unsigned getLightCount() const { return _lights; }
    // Cameras and lights no node took.
    void reportUnplaced() const;

private:
    const zuExportOptions& _options;
    std::unordered_map<std::string, const aiCamera*> _cameraByNode;
    std::unordered_map<std::string, const aiLight*> _lightByNode;
    mutable unsigned _cameras = 0, _lights = 0;
};
