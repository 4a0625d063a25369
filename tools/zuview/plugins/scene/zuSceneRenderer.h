#pragma once
// The viewer's scene renderer: draws the scene manager's world through the foundation's draw walk,
// between the core's "Clear done" and "Scenes done", with the viewer's camera and display settings.
//
// traverse: takes new scenes, moves them to the world time, applies what the navigator holds down
// and sets up the camera. draw: the walk over the world (culled against the view frustum widened
// by outerFrustCullScale, transparent geometry sorted back to front with sortTransparent), then the
// debug displays over it, then the statistics.
//
// The camera: the navigator's, or, with autoSelectCamera, the first scene camera until the user
// moves. Projection: horizontalFieldOfView across the viewport; near and far planes around the
// world's box (autoPlanes) or defaultNearPlane and defaultFarPlane. Up: upVector, or the first
// scene's up vector while upVector is zero.
//
// Lights: the scene's lights (light sets and light state sets) light it when autoSceneLights finds
// some, or as useSceneLights says; the head light, a directional light from the eye along the view
// (headLightDiffuse, headLightAmbient, and headLightSpecular with useHeadLightSpecular), lights
// when autoHeadLight finds the scene without lights, or as useHeadLight says. It takes the last
// light unit. Lights only light what the scene draws lit.
//
// Display settings come in pairs: the mode (wireframeMode, backFaceCullingMode, alphaTest) is the
// state of whatever the scene leaves unsaid, and its forced form (forceWireframe, ...) imposes the
// mode's state on every geometry, whatever the scene says. The toggle keys flip the mode, so with
// the forced form they flip what is imposed.
//
// Debug displays (showBBox, showNormals, showTriangles, showSelection) show on the selected object;
// the bounding boxes and the normals show on every drawn geometry while nothing is selected.
// Normals are drawn normalsColor, invalidStoredNormalsColor where the stored normal's length is
// off 1 by more than invalidNormalsPrecision, and scaledNormalsColor where the geometry's matrix
// changes their length by that much (fixed-function lighting then goes wrong).
//
// Statistics: group kSceneStatisticGroup of the foundation's statistics context (triangles, draw
// calls and nodes of the last frame), published while the renderer has a visual context.
#include "foundation/attrs/zuAlphaTestAttr.h"
#include "foundation/attrs/zuLightAttr.h"
#include "foundation/attrs/zuRenderStateAttr.h"
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuDrawWalk.h"
#include "foundation/sg/zuGeometry.h"
#include "panelkit/render/zuRenderer.h"
#include "tools/zuview/plugins/scene/zuSceneApi.h"
#include "tools/zuview/plugins/scene/zuSceneManager.h"
#include "tools/zuview/plugins/scene/zuSceneNavigator.h"
#include "tools/zuview/plugins/scene/zuSceneOverlay.h"
#include "tools/zuview/plugins/scene/zuSceneStatistics.h"
#include "viewdeck/options/zuViewerDefaults.h"

#include <vector>

namespace Tovi {
namespace Lookout {
class zuLookoutCore;
}
} // namespace Tovi

#define ZU_FIELDS_zuSceneRenderer(F)                                                                         \
    F(zuSmartPointer<zuSceneManager>, _manager, nullptr, .noWrite())                                         \
    F(zuSmartPointer<zuSceneNavigator>, _navigator, nullptr, .noWrite())                                     \
    F(Tovi::Lookout::zuLookoutCore*, _lookout, nullptr, .noWrite())                                          \
    F(zuSmartPointer<zuAttrSet>, _base, nullptr, .owned().noWrite())                                         \
    F(zuSmartPointer<zuCullFaceAttr>, _cullOn, nullptr, .owned().noWrite())                                  \
    F(zuSmartPointer<zuCullFaceAttr>, _cullOff, nullptr, .owned().noWrite())                                 \
    F(zuSmartPointer<zuAlphaTestAttr>, _alphaOn, nullptr, .owned().noWrite())                                \
    F(zuSmartPointer<zuAlphaTestAttr>, _alphaOff, nullptr, .owned().noWrite())                               \
    F(zuSmartPointer<zuPolygonModeAttr>, _wireOn, nullptr, .owned().noWrite())                               \
    F(zuSmartPointer<zuPolygonModeAttr>, _wireOff, nullptr, .owned().noWrite())                              \
    F(zuSmartPointer<zuLightAttr>, _headLight, nullptr, .owned().noWrite())                                  \
    F(zuSmartPointer<zuLightAttrList>, _lightsOff, nullptr, .owned().noWrite())                              \
    F(zuSmartPointer<zuSceneOverlay>, _overlay, nullptr, .owned().noWrite())

class ZU_SCENE_API zuSceneRenderer : public Tovi::Gui::zuRenderer {
    ZU_DECLARE_CLASS(zuSceneRenderer, Tovi::Gui::zuRenderer)
public:
    enum TOGGLE : int {
        kToggleWireframe,
        kToggleCulling,
        kToggleBoundingBoxes,
        kToggleNormals,
        kToggleHeadLight,
        kToggleSceneLights,
    };

    void setManager(zuSceneManager* manager);
    zuSceneManager* getManager() const { return _manager; }
    void setNavigator(zuSceneNavigator* navigator);
    zuSceneNavigator* getNavigator() const { return _navigator; }
    // The core whose world time and frame time drive the frame (a back reference; null: time 0).
    void setLookout(Tovi::Lookout::zuLookoutCore* core) { _lookout = core; }

    // The settings in force: the viewer defaults when the plug-in registered (loadSettings), edited
    // by the toggles. Changes take effect with the next frame.
    Tovi::Lookout::zuViewerSettings& getSettings() { return _settings; }
    const Tovi::Lookout::zuViewerSettings& getSettings() const { return _settings; }
    void loadSettings();

    void toggle(TOGGLE what);
    // Frames the whole world again (or looks through the scene camera again, see autoSelectCamera).
    void resetView();
    // Selects what is drawn under that point of the window (normalised: -1..1, y up) at the next
    // frame; a pick that meets nothing clears the selection.
    void requestPick(float x, float y);
    void clearSelection();
    // The selected geometry and the path it was drawn along (null / empty when nothing is).
    zuGeometry* getSelected() const { return _selected; }
    const std::vector<zuNode*>& getSelectedPath() const { return _selectedPath; }

    // The camera of the last traverse.
    const zuMatrix44f& getViewMatrix() const { return _view; }
    const zuMatrix44f& getProjectionMatrix() const { return _projection; }
    float getNearPlane() const { return _near; }
    float getFarPlane() const { return _far; }
    bool isLookingThroughSceneCamera() const { return _throughSceneCamera; }
    // The scene cameras the view can look through: those of every scene, in scene order and then
    // in the order of each scene's camera list, leaving out cameras whose view cannot be found.
    int getSceneCameraCount() const;
    // The path to camera `index` of that list (null when out of range) and the scene it is in.
    zuGraphPath* getSceneCameraPath(int index, int* scene = nullptr) const;
    // Looks through camera `index` from the next frame on, following its animation until the user
    // moves the view, which then starts from where the camera is; -1 leaves the camera for the free
    // view at the same place. False (nothing changes) for an index out of range. resetView goes
    // back to the first camera.
    bool lookThroughSceneCamera(int index);
    // The camera looked through, or -1 for the free view.
    int getSceneCameraIndex() const { return _throughSceneCamera ? _cameraChoice : -1; }
    // The lights of the last frame.
    bool areSceneLightsOn() const { return _applied.sceneLights; }
    bool isHeadLightOn() const { return _applied.headLight; }
    zuDrawWalk& getWalk() { return _walk; }

    // What the last frame drew.
    int64_t getStatistic(ZU_SCENE_STATISTIC id) const;

    void initializeDrawing() override;
    void terminateDrawing() override;
    void traverse() override;
    void draw() override;

    void userResetFields() override;
    void userRelease() override;

private:
    struct Drawn {
        zuGeometry* geometry;
        zuMatrix44f model;
        size_t path; // first of its nodes in _drawnPaths
        int depth;
    };
    static void noteGeometry(void* self, zuDrawWalk& walk, zuGeometry* geometry);
    void updateCamera();
    void updateViewerState();
    bool findSceneCamera(zuMatrix44f& view, zuMatrix44f& projection, float aspect) const;
    // The view and projection of camera `index` (see getSceneCameraCount).
    bool sceneCamera(int index, zuMatrix44f& view, zuMatrix44f& projection, float aspect) const;
    float viewAspect() const;
    void resolvePick();
    void publishStatistics(bool on);

    Tovi::Lookout::zuViewerSettings _settings;
    zuDrawWalk _walk;
    // The debug displays have a walk of their own: the forced states are the scene's, not theirs.
    zuDrawWalk _overlayWalk;
    zuMatrix44f _view, _projection;
    float _near = 0.1f, _far = 1000.0f;
    zuVec3f _worldLo, _worldHi;
    bool _worldKnown = false;
    int _viewedScenes = 0; // the scene count the view was last reset for
    // Looking through the first scene camera (found anew every frame: cameras move).
    bool _throughSceneCamera = false;
    int _cameraChoice = 0; // the scene camera looked through (see getSceneCameraCount)

    // The state last given to the walk, to rebuild only what changed.
    struct ViewerState {
        bool wireframe, forceWireframe, culling, forceCulling, alpha, forceAlpha;
        float alphaReference;
        bool sceneLights, headLight;
        bool operator==(const ViewerState&) const = default;
    };
    ViewerState _applied{};
    bool _stateApplied = false;

    // Geometry the last walk drew, recorded while something needs it (a pick, the debug displays
    // of every geometry).
    bool _record = false;
    std::vector<Drawn> _drawn;
    std::vector<zuNode*> _drawnPaths;
    bool _pickPending = false;
    float _pickX = 0, _pickY = 0;
    zuSmartPointer<zuGeometry> _selected;
    std::vector<zuNode*> _selectedPath;
    bool _selectedSeen = false;
    zuMatrix44f _selectedModel;

    int64_t _statistics[kSceneStatisticCount] = {};
    bool _published = false;
};
