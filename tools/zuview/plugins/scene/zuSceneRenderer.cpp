/*
 * Draws the manager's world once per frame, seen through the navigator or a scene camera, and adds
 * picking, statistics and debug displays. traverse runs first: it syncs and advances the scenes,
 * lets the navigator move and leaves the result in _view and _projection. draw uses those matrices
 * for the main walk, for resolving a pick and for the overlay. Input reaches it through toggle,
 * requestPick and resetView, which change settings or flags that a later frame picks up. The
 * selection is a geometry together with the node path leading to it, because one geometry may be
 * drawn at several places.
 */
#include "tools/zuview/plugins/scene/zuSceneRenderer.h"

#include "foundation/core/zuStatistic.h"
#include "foundation/core/zuTimer.h"
#include "foundation/gfx/zuVisualContext.h"
#include "foundation/sg/zuCamera.h"
#include "foundation/sg/zuGraphPath.h"
#include "viewdeck/core/zuLookoutCore.h"

#include <algorithm>
#include <cmath>

ZU_IMPLEMENT_CLASS(zuSceneRenderer)

ZU_DEFINE_META_ENUM(ZU_SCENE_STATISTIC, "ZU_SCENE_STATISTIC", ZU_ENUM_ENTRY(ZU_SCENE_STATISTIC_TRIANGLES),
                    ZU_ENUM_ENTRY(ZU_SCENE_STATISTIC_DRAW_CALLS),
                    ZU_ENUM_ENTRY(ZU_SCENE_STATISTIC_NODES_DRAWN),
                    ZU_ENUM_ENTRY(ZU_SCENE_STATISTIC_NODES_CULLED))

using Tovi::Lookout::zuViewerDefaults;

namespace {

constexpr float kPi = 3.14159265358979f;
// The view a reset gives: from a little above, the world filling the view with a margin.
constexpr float kResetPitch = -0.35f;
constexpr float kResetMargin = 1.1f;
// Auto planes: the far plane just past the world (with room for what moves), the near plane no
// closer than this share of it (the depth buffer's resolution).
constexpr float kPlaneMargin = 1.5f;
// With the far plane at 200 the near plane stays at 0.1 or beyond.
constexpr float kNearShare = 1.0f / 2000.0f;
// Colours of the displays without a setting of their own.
const zuVec4f kBoxColor(1, 1, 1, 1), kEdgeColor(1, 1, 0, 1), kTintColor(1, 0.85f, 0.2f, 0.5f);

bool finite(zuVec3f v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float tanHalf(float degrees) {
    // Beyond this range the tangent of the half angle would run towards zero or infinity. 90
    // degrees gives 1, and a non-finite setting counts as 45 degrees, about 0.414.
    float d = std::isfinite(degrees) ? std::clamp(degrees, 1.0f, 179.0f) : 45.0f;
    return std::tan(d * kPi / 360.0f);
}

} // namespace

void zuSceneRenderer::userResetFields() {
    Tovi::Gui::zuRenderer::userResetFields();
    // Culling, alpha test and wireframe each come as an on and an off attribute. The off one is
    // needed for forcing a state off, since a null override means that nothing is forced.
    _cullOn->setEnable(true);
    _cullOn->setFace(zuCullFaceAttr::kBack);
    _cullOff->setEnable(false);
    _alphaOff->setEnable(false);
    _alphaOn->setEnable(true);
    _wireOn->setMode(zuPolygonModeAttr::kLine);
    _wireOff->setMode(zuPolygonModeAttr::kFill);
    _base->setName("viewer state");
    _headLight->setName("head light");
    _headLight->setType(zuLightAttr::kDirectional);
    _headLight->setDirection(zuVec3f(0, 0, -1)); // along the view, in the eye's frame
    // Lights that light nothing (no direction), one per unit: what puts the scene's lights out.
    for (int unit = 0; unit < zuLightAttr::kUnits; ++unit) {
        zuSmartPointer<zuLightAttr> off = zuCreate<zuLightAttr>(getMemoryPool());
        off->setName("no light");
        off->setType(zuLightAttr::kDirectional);
        off->setDirection(zuVec3f(0, 0, 0));
        // updateViewerState looks these up by unit number, so the list must hold one entry per
        // unit, in order.
        _lightsOff->append(off);
    }
}

void zuSceneRenderer::setManager(zuSceneManager* manager) {
    _base->removeAllChildren();
    _manager = manager;
    if (manager) _base->appendChild(manager->getWorld());
    // Zero makes traverse reset the view as soon as the new manager has a scene. The selection
    // goes too, as it refers to nodes of the old world.
    _viewedScenes = 0;
    clearSelection();
}

void zuSceneRenderer::setNavigator(zuSceneNavigator* navigator) {
    // The old navigator loses its back reference before the new one is set. Passing the current
    // navigator again also works and merely hands it the settings anew.
    if (_navigator) _navigator->setRenderer(nullptr);
    _navigator = navigator;
    if (navigator) {
        navigator->setRenderer(this);
        navigator->setMayaControls(_settings.enableMayaControls);
        navigator->setOneButtonCycle(_settings.oneButtonCycleOperationMode);
    }
}

void zuSceneRenderer::loadSettings() {
    zuViewerDefaults* defaults = zuViewerDefaults::getInstance();
    // The settings are copied, so the toggles change this renderer's copy and the shared instance
    // can be released at once.
    _settings = *defaults;
    zuViewerDefaults::releaseInstance();
    // Setting the same navigator again passes the freshly loaded control settings on to it.
    setNavigator(_navigator);
}

void zuSceneRenderer::toggle(TOGGLE what) {
    switch (what) {
    case kToggleWireframe:
        _settings.wireframeMode = !_settings.wireframeMode;
        break;
    case kToggleCulling:
        _settings.backFaceCullingMode = !_settings.backFaceCullingMode;
        break;
    case kToggleBoundingBoxes:
        _settings.showBBox = !_settings.showBBox;
        break;
    case kToggleNormals:
        _settings.showNormals = !_settings.showNormals;
        break;
    case kToggleHeadLight:
        _settings.useHeadLight = !_settings.useHeadLight;
        // While the auto flag is on, updateViewerState ignores useHeadLight, so a choice made by
        // hand has to switch it off. The scene lights below work alike.
        _settings.autoHeadLight = false;
        break;
    case kToggleSceneLights:
        _settings.useSceneLights = !_settings.useSceneLights;
        _settings.autoSceneLights = false;
        break;
    }
}

// ---- camera

zuGraphPath* zuSceneRenderer::getSceneCameraPath(int index, int* sceneOut) const {
    // Cameras are numbered across the scenes in order, counting only those that yield a view
    // matrix. With two usable cameras in scene 0 and one in scene 1, index 2 is the one in scene
    // 1. For a negative or too large index the result is null and sceneOut is left alone.
    int found = 0;
    for (int i = 0; _manager && index >= 0 && i < _manager->getSceneCount(); ++i) {
        zuSceneInfo* scene = _manager->getScene(i);
        zuGraphPathList* cameras = scene ? scene->getCameraList() : nullptr;
        for (uint32_t k = 0; cameras && k < cameras->getCount(); ++k) {
            zuGraphPath* path = cameras->get(k);
            zuMatrix44f fromScene;
            if (!zuCamera::getViewMatrix(path, fromScene)) continue;
            if (found++ < index) continue;
            if (sceneOut) *sceneOut = i;
            return path;
        }
    }
    return nullptr;
}

// Counts with the same test as getSceneCameraPath, so the indices from 0 up to one less than this
// count find a camera there.
int zuSceneRenderer::getSceneCameraCount() const {
    int n = 0;
    for (int i = 0; _manager && i < _manager->getSceneCount(); ++i) {
        zuSceneInfo* scene = _manager->getScene(i);
        zuGraphPathList* cameras = scene ? scene->getCameraList() : nullptr;
        zuMatrix44f fromScene;
        for (uint32_t k = 0; cameras && k < cameras->getCount(); ++k)
            if (zuCamera::getViewMatrix(cameras->get(k), fromScene)) ++n;
    }
    return n;
}

bool zuSceneRenderer::sceneCamera(int index, zuMatrix44f& view, zuMatrix44f& projection, float aspect) const {
    int scene = 0;
    zuGraphPath* path = getSceneCameraPath(index, &scene);
    zuMatrix44f toScene; // world to the scene's frame: the inverse of its placement
    zuMatrix44f fromScene;
    // The path is tested first: it is null when there is no manager, and _manager must not be
    // dereferenced then.
    if (!path || !_manager->getPlacement(scene)->getMatrix().getInverse(toScene) ||
        !zuCamera::getViewMatrix(path, fromScene))
        return false;
    // Vectors are rows here, so the left factor applies first: world to scene, then scene to eye.
    view = toScene * fromScene;
    projection = static_cast<zuCamera*>(path->getTop())->getProjectionMatrix(aspect);
    return true;
}

bool zuSceneRenderer::findSceneCamera(zuMatrix44f& view, zuMatrix44f& projection, float aspect) const {
    return sceneCamera(_cameraChoice, view, projection, aspect);
}

// Falls back to 1 while there is no context or its height is zero, as in a minimised window.
float zuSceneRenderer::viewAspect() const {
    zuVisualContext* context = getVisualContext();
    return context && context->getHeight() > 0 ? float(context->getWidth()) / float(context->getHeight())
                                               : 1.0f;
}

bool zuSceneRenderer::lookThroughSceneCamera(int index) {
    zuMatrix44f view, projection;
    if (index < 0) {
        // The free view takes over where the camera stands now.
        if (_throughSceneCamera && _navigator && sceneCamera(_cameraChoice, view, projection, viewAspect()))
            _navigator->setFromView(view, std::max(_navigator->getDistance(), 1e-3f));
        // A movement noted up to now is dropped; the free view starts from here.
        if (_navigator) _navigator->takeMoved();
        _throughSceneCamera = false;
        return true;
    }
    // On failure nothing has been changed yet, so the current camera stays in use.
    if (!sceneCamera(index, view, projection, viewAspect())) return false;
    _cameraChoice = index;
    _throughSceneCamera = true;
    if (_navigator) {
        const zuVec3f center = _worldLo * 0.5f + _worldHi * 0.5f;
        zuMatrix44f camera;
        // The orbit centre is put as far ahead as the middle of the world box is away, so a later
        // orbit turns about a point at a sensible depth. The floor of 1e-3 matters because dolly
        // multiplies the distance and could not get away from zero.
        const float distance = view.getInverse(camera) ? (center - camera.getTranslation()).length() : 1.0f;
        _navigator->setFromView(view, std::max(distance, 1e-3f));
        // updateCamera would take a pending moved flag for the user's own movement and leave the
        // scene camera on the next frame.
        _navigator->takeMoved();
    }
    return true;
}

void zuSceneRenderer::resetView() {
    if (!_navigator) return;
    zuVec3f lo(-1, -1, -1), hi(1, 1, 1);
    _worldKnown = _manager && _manager->getWorldBox(lo, hi);
    // The failed call may have written to lo and hi, so the unit box is put in again.
    if (!_worldKnown) lo = zuVec3f(-1, -1, -1), hi = zuVec3f(1, 1, 1);
    _worldLo = lo, _worldHi = hi;
    // Halving before adding keeps the sum from overflowing with very large coordinates.
    zuVec3f center = lo * 0.5f + hi * 0.5f;
    float radius = std::max(0.5f * (hi - lo).length(), 1e-3f);

    zuVec3f up = _settings.upVector;
    // A zero up vector in the settings means that the first scene decides.
    if (up.lengthSquared() == 0 && _manager && _manager->getSceneCount() > 0)
        up = _manager->getScene(0)->getUpVector();
    _navigator->setUp(up);
    _navigator->setSceneSize(radius);

    zuVisualContext* context = getVisualContext();
    float aspect =
        context && context->getHeight() > 0 ? float(context->getWidth()) / float(context->getHeight()) : 1.0f;
    float halfX = tanHalf(_settings.horizontalFieldOfView), halfY = halfX / aspect;
    // The distance at which every corner of the box lies inside the view, seen from the reset
    // direction: a corner at x, y across the view and z ahead of the centre needs the eye at
    // least |x| / halfX - z (and |y| / halfY - z) back.
    _navigator->lookAt(center, 1, 0, kResetPitch);
    zuVec3f forward = _navigator->getForward(), right = _navigator->getRight(), upward = right.cross(forward);
    float distance = 0;
    // With halfX 0.414, a corner 1 to the side and 1 nearer to the eye than the centre (z = -1)
    // asks for 1 / 0.414 + 1, about 3.4. The largest demand over the eight corners and both
    // directions wins.
    for (int i = 0; i < 8; ++i) {
        zuVec3f p = zuVec3f(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z) - center;
        float z = p.dot(forward);
        distance =
            std::max({distance, std::fabs(p.dot(right)) / halfX - z, std::fabs(p.dot(upward)) / halfY - z});
    }
    // The lower limit keeps the eye off the centre when the box is only a point.
    _navigator->lookAt(center, std::max(kResetMargin * distance, radius * 0.01f), 0, kResetPitch);

    _throughSceneCamera = false;
    _cameraChoice = 0;
    zuMatrix44f view, projection;
    // The free view is already in place, so it remains if no scene camera is found. If camera 0 is
    // used, the navigator is moved to it and the user's first movement carries on from there.
    if (_settings.autoSelectCamera && findSceneCamera(view, projection, aspect)) {
        _throughSceneCamera = true;
        zuMatrix44f camera;
        float distance = view.getInverse(camera) ? (center - camera.getTranslation()).length() : radius;
        _navigator->setFromView(view, distance);
    }
    // Placing the camera here must not count as the user moving it, or updateCamera would drop the
    // scene camera just chosen.
    _navigator->takeMoved();
    // A count above zero keeps traverse from resetting again, so scenes added later leave the view
    // alone.
    _viewedScenes = _manager ? _manager->getSceneCount() : 0;
}

void zuSceneRenderer::updateCamera() {
    zuVisualContext* context = getVisualContext();
    float aspect =
        context && context->getHeight() > 0 ? float(context->getWidth()) / float(context->getHeight()) : 1.0f;
    float halfX = tanHalf(_settings.horizontalFieldOfView), halfY = halfX / aspect;
    if (_navigator) _navigator->setHalfView(halfX, halfY);

    // Movement is checked before the scene camera is used, so the frame in which the user moves
    // already shows the free view.
    if (_navigator && _navigator->takeMoved()) _throughSceneCamera = false;
    // The scene camera brings its own projection. On this path _near and _far keep the values of
    // the last free view.
    if (_throughSceneCamera && findSceneCamera(_view, _projection, aspect)) return;
    _throughSceneCamera = false;

    _view = _navigator ? _navigator->getViewMatrix() : zuMatrix44f();
    float n = _settings.defaultNearPlane, f = _settings.defaultFarPlane;
    if (_settings.autoPlanes && _navigator) {
        // The world box is the one resetView recorded, not measured again each frame; kPlaneMargin
        // leaves room for movement beyond it.
        zuVec3f center = _worldLo * 0.5f + _worldHi * 0.5f;
        float radius = std::max(0.5f * (_worldHi - _worldLo).length(), 1e-3f) * kPlaneMargin;
        float distance = (center - _navigator->getEye()).length();
        f = distance + radius;
        // With a padded radius of 15 and the eye 30 from the centre, the planes lie at 15 and 45.
        // At 5 from the centre the difference is -10, so the near plane becomes 20 / 2000 = 0.01.
        n = std::max(distance - radius, f * kNearShare);
    }
    // A perspective projection needs 0 < n < f. The negated comparisons also catch NaN from the
    // settings.
    if (!(n > 0) || !std::isfinite(n)) n = 0.1f;
    if (!(f > n) || !std::isfinite(f)) f = n * 1000.0f;
    _near = n, _far = f;
    // halfY is a tangent, so the arctangent doubled gives back the full vertical angle.
    _projection.makePerspectiveProjection(2 * std::atan(halfY), aspect, n, f);
}

// ---- frame

void zuSceneRenderer::traverse() {
    if (!_manager) return;
    // The sync comes before the count is read, so scenes that came or went are noticed in this
    // frame.
    _manager->sync();
    int scenes = _manager->getSceneCount();
    if (scenes < _viewedScenes) { // scenes went: what was selected may have gone with them
        clearSelection();
        // If scenes remain, the reset below now frames what is left: going from three to two
        // resets the view, going from two to three does not.
        _viewedScenes = 0;
    }
    _manager->advance(_lookout ? _lookout->getWorldTime() : 0);
    if (scenes > 0 && _viewedScenes == 0) resetView();
    // Frame time comes in ticks; the division is done in double and only the quotient becomes a
    // float.
    if (_navigator && _lookout)
        _navigator->update(float(double(_lookout->getFrameTime()) / double(zuTimer::kTicksPerSecond)));
    // Comes last so that the matrices include this frame's movement and a possible reset.
    updateCamera();
}

void zuSceneRenderer::updateViewerState() {
    bool sceneHasLights = _manager && _manager->hasLights();
    // With both auto flags on, exactly one kind of light is in use: the scene's if it has any, the
    // head light otherwise.
    bool sceneLights = _settings.autoSceneLights ? sceneHasLights : _settings.useSceneLights;
    bool headLight = _settings.autoHeadLight ? !sceneHasLights : _settings.useHeadLight;
    ViewerState s{_settings.wireframeMode,
                  _settings.forceWireframe,
                  _settings.backFaceCullingMode,
                  _settings.forceBackFaceCulling,
                  _settings.alphaTest,
                  _settings.forceAlphaTest,
                  _settings.alphaTestReference,
                  sceneLights,
                  headLight};

    // The head light follows the eye every frame, and its colours the settings.
    zuMatrix44f eye;
    // The light's direction is given in the eye's frame, so its placement is the inverse of the
    // view. This has to stay above the early return below, because the camera moves without the
    // settings changing.
    _headLight->setDrawPlacement(_view.getInverse(eye) ? eye : zuMatrix44f());
    _headLight->setDiffuse(_settings.headLightDiffuse);
    _headLight->setAmbient(_settings.headLightAmbient);
    _headLight->setSpecular(_settings.useHeadLightSpecular ? _settings.headLightSpecular
                                                           : zuVec4f(0, 0, 0, 1));

    // Attributes and overrides are rebuilt only when a setting differs from what was last applied.
    if (_stateApplied && s == _applied) return;
    _applied = s;
    _stateApplied = true;
    _alphaOn->setReference(s.alphaReference);
    _alphaOff->setReference(s.alphaReference);
    _base->removeAllAttrs();
    // An unforced setting becomes an attribute at the root, the starting state for the nodes
    // below. A forced one is left out here and set as an override instead.
    if (s.wireframe && !s.forceWireframe) _base->appendAttr(_wireOn);
    if (s.culling && !s.forceCulling) _base->appendAttr(_cullOn);
    if (s.alpha && !s.forceAlpha) _base->appendAttr(_alphaOn);
    zuDrawState& state = _walk.getState();
    // Forced and on gives _wireOn, forced and off gives _wireOff, and unforced gives null, which
    // lifts an earlier override. Culling and alpha test follow the same scheme.
    state.setOverride(_wireOn->getDrawSlot(),
                      s.forceWireframe ? (s.wireframe ? _wireOn : _wireOff).get() : nullptr);
    state.setOverride(_cullOn->getDrawSlot(),
                      s.forceCulling ? (s.culling ? _cullOn : _cullOff).get() : nullptr);
    state.setOverride(_alphaOn->getDrawSlot(),
                      s.forceAlpha ? (s.alpha ? _alphaOn : _alphaOff).get() : nullptr);
    const int firstLight = zuLightAttr::getFirstDrawSlot();
    for (int unit = 0; unit < zuLightAttr::kUnits; ++unit) {
        // With the scene's lights off, each unit is overridden by a light without direction. The
        // head light then takes the last unit, even when the scene lights are on, so a scene light
        // in that unit gives way to it.
        const zuAttribute* over = s.sceneLights ? nullptr : _lightsOff->get(uint32_t(unit));
        if (unit == zuLightAttr::kUnits - 1 && s.headLight) over = _headLight;
        state.setOverride(firstLight + unit, over);
    }
}

// The walk calls this for each geometry it draws; self is the renderer passed to
// setGeometryCallback.
void zuSceneRenderer::noteGeometry(void* self, zuDrawWalk& walk, zuGeometry* geometry) {
    auto* r = static_cast<zuSceneRenderer*>(self);
    const zuMatrix44f& model = walk.getState().getModelMatrix();
    int depth = walk.getDepth();
    // A geometry shared by several parents is drawn more than once, so the pointer alone does not
    // identify the selection; depth and each node of the path must match too.
    if (r->_selected == geometry && int(r->_selectedPath.size()) == depth) {
        bool same = true;
        for (int i = 0; i < depth && same; ++i) same = walk.getPathNode(i) == r->_selectedPath[size_t(i)];
        if (same) {
            r->_selectedSeen = true;
            // Taken anew each frame, so the displays follow a selected object that moves.
            r->_selectedModel = model;
        }
    }
    if (!r->_record) return;
    // Paths lie end to end in one vector, and an entry keeps its start and length. After a first
    // path of depth 3, the second one starts at 3.
    r->_drawn.push_back({geometry, model, r->_drawnPaths.size(), depth});
    for (int i = 0; i < depth; ++i) r->_drawnPaths.push_back(walk.getPathNode(i));
}

void zuSceneRenderer::draw() {
    zuVisualContext* context = getVisualContext();
    if (!context || !_manager) return;
    updateViewerState();
    _walk.setCulling(true);
    _walk.setCullScale(_settings.outerFrustCullScale);
    _walk.setSortTransparent(_settings.sortTransparent);
    _walk.setCamera(_view, _projection);
    _walk.setGeometryCallback(&noteGeometry, this);

    // With nothing selected, boxes and normals show for everything drawn; with a selection, for
    // that alone.
    bool everyGeometry = !_selected && (_settings.showBBox || _settings.showNormals);
    // Recording copies a matrix and a path per geometry, so it is done only for a pick or for
    // displays over everything.
    _record = _pickPending || everyGeometry;
    _drawn.clear();
    _drawnPaths.clear();
    // The callback sets this again during the walk. A selected object that was culled stays unseen
    // and gets no displays in this frame.
    _selectedSeen = false;
    _walk.draw(_base, context);
    _record = false;

    const zuDrawState& state = _walk.getState();
    _statistics[ZU_SCENE_STATISTIC_TRIANGLES] = state.getTriangles();
    _statistics[ZU_SCENE_STATISTIC_DRAW_CALLS] = state.getDrawCalls();
    _statistics[ZU_SCENE_STATISTIC_NODES_DRAWN] = _walk.getNodesDrawn();
    _statistics[ZU_SCENE_STATISTIC_NODES_CULLED] = _walk.getNodesCulled();

    // Picking needs the list the walk has just filled, so only geometry drawn in this frame can be
    // hit. A hit marks the selection as seen, and its displays appear at once.
    if (_pickPending) resolvePick();

    // The debug displays, rebuilt every frame they show (the drawn matrices may move).
    bool selectionShows =
        _selected && _selectedSeen &&
        (_settings.showBBox || _settings.showNormals || _settings.showTriangles || _settings.showSelection);
    if (!selectionShows && !everyGeometry) return;
    _overlay->begin();
    auto displays = [this](const zuGeometry* g, const zuMatrix44f& m, bool selected) {
        if (_settings.showBBox) _overlay->addBox(g, m, kBoxColor);
        if (_settings.showNormals)
            _overlay->addNormals(g, m, _settings.normalsColor, _settings.invalidStoredNormalsColor,
                                 _settings.scaledNormalsColor, _settings.invalidNormalsPrecision);
        if (selected && _settings.showTriangles) _overlay->addTriangleEdges(g, m, kEdgeColor);
        if (selected && _settings.showSelection) _overlay->addTint(g, m, kTintColor);
    };
    // A pick may have made a selection after everyGeometry was worked out, so the selection is
    // tested first.
    if (selectionShows)
        displays(_selected, _selectedModel, true);
    else
        for (const Drawn& d : _drawn) displays(d.geometry, d.model, false);
    _overlay->end();
    if (zuNode* root = _overlay->getRoot()) {
        // The same matrices line the overlay up with the scene. The statistics were read from
        // _walk earlier, so they do not count the overlay.
        _overlayWalk.setCamera(_view, _projection);
        _overlayWalk.draw(root, context);
    }
}

// ---- picking

namespace {

// Möller-Trumbore: the distance along the ray (origin o, direction d) to triangle a, b, c, either
// side facing; false when the ray misses it.
bool rayTriangle(zuVec3f o, zuVec3f d, zuVec3f a, zuVec3f b, zuVec3f c, float& t) {
    zuVec3f e1 = b - a, e2 = c - a, p = d.cross(e2);
    float det = e1.dot(p);
    // A determinant near zero means that the ray runs parallel to the triangle's plane or the
    // triangle has no area.
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    zuVec3f s = o - a;
    // u and v are the weights of corners b and c. The hit is inside when neither is negative and
    // their sum is at most 1.
    float u = s.dot(p) * inv;
    if (u < 0 || u > 1) return false;
    zuVec3f q = s.cross(e1);
    float v = d.dot(q) * inv;
    if (v < 0 || u + v > 1) return false;
    // t is measured in lengths of d, which need not be a unit vector: with d = (0, 0, -10) and a
    // triangle 5 ahead, t is 0.5.
    t = e2.dot(q) * inv;
    return t >= 0 && std::isfinite(t);
}

} // namespace

void zuSceneRenderer::resolvePick() {
    // Cleared first, so a request is used up even when one of the early returns is taken; those
    // leave the selection as it was.
    _pickPending = false;
    // The ray through the pick point, from the near plane to the far one, in world coordinates.
    zuMatrix44f inverse;
    if (!(_view * _projection).getInverse(inverse)) return;
    auto unproject = [&inverse](float x, float y, float z) {
        zuVec4f p = inverse.transform(zuVec4f(x, y, z, 1));
        // The inverse projection yields homogeneous points. A w of zero gives non-finite
        // coordinates, which the check below turns away.
        return zuVec3f(p.x, p.y, p.z) * (1.0f / p.w);
    };
    zuVec3f from = unproject(_pickX, _pickY, -1), to = unproject(_pickX, _pickY, 1);
    if (!finite(from) || !finite(to)) return;

    const Drawn* best = nullptr;
    float bestDistance = 0;
    for (const Drawn& d : _drawn) {
        zuMatrix44f toLocal;
        if (!d.model.getInverse(toLocal)) continue;
        // Moving the two ray ends into the geometry's frame spares transforming its vertices. dir
        // stays unnormalised on purpose: an affine matrix preserves ratios along a line, so t
        // means the same for each geometry.
        zuVec3f o = toLocal.transformPoint(from), e = toLocal.transformPoint(to), dir = e - o;
        if (!finite(o) || !finite(dir)) continue;
        for (int i = 0; i < d.geometry->getAttrCount(); ++i) {
            auto* attr = zuCast<zuGeometryAttr2>(d.geometry->getAttr(i));
            const zuVec3fList* p =
                attr && attr->getVertexArray() ? attr->getVertexArray()->getPositions() : nullptr;
            if (!p) continue;
            zuSceneOverlay::forEachTriangle(attr, [&](uint32_t a, uint32_t b, uint32_t c) {
                float t;
                // t runs 0..1 from the near plane to the far one: comparable across geometries.
                if (rayTriangle(o, dir, p->get(a), p->get(b), p->get(c), t) && t <= 1 &&
                    (!best || t < bestDistance)) {
                    // The pointer into _drawn stays valid because nothing is added to that vector
                    // here.
                    best = &d;
                    bestDistance = t;
                }
            });
        }
    }
    // A pick that hits nothing drops the selection.
    if (!best) {
        clearSelection();
        return;
    }
    _selected = best->geometry;
    // The path is copied out because draw clears _drawnPaths on the next frame.
    _selectedPath.assign(_drawnPaths.begin() + std::ptrdiff_t(best->path),
                         _drawnPaths.begin() + std::ptrdiff_t(best->path) + best->depth);
    _selectedModel = best->model;
    _selectedSeen = true;
}

// Only notes the point; the next draw that reaches the pick resolves it. Coordinates run from -1
// to 1 across the view, values outside are pulled to the edge, and a later request before that
// draw replaces this one.
void zuSceneRenderer::requestPick(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    _pickPending = true;
    _pickX = std::clamp(x, -1.0f, 1.0f);
    _pickY = std::clamp(y, -1.0f, 1.0f);
}

void zuSceneRenderer::clearSelection() {
    _selected = nullptr;
    _selectedPath.clear();
    _selectedSeen = false;
}

// ---- statistics and lifetime

int64_t zuSceneRenderer::getStatistic(ZU_SCENE_STATISTIC id) const {
    // An id out of range reads as 0 and does not index past the array.
    return id >= 0 && id < kSceneStatisticCount ? _statistics[id] : 0;
}

void zuSceneRenderer::publishStatistics(bool on) {
    zuStatisticContext* statistics = zuGetStatisticContext();
    if (on == _published) return;
    if (!on) {
        statistics->unregisterGroup(kSceneStatisticGroup);
        _published = false;
        return;
    }
    // _published stays false here, so this renderer will not later unregister a group that belongs
    // to the other one.
    if (statistics->hasGroup(kSceneStatisticGroup)) return; // another renderer publishes them
    zuSmartPointer<zuStatisticDataList> list = zuStatisticDataList::create(kSceneStatisticCount);
    // The entries point straight at _statistics, so the group has to be unregistered before this
    // object goes away.
    for (int i = 0; i < kSceneStatisticCount; ++i)
        list->set(uint32_t(i), {i, &_statistics[i], false, false, false});
    _published = statistics->registerGroup(kSceneStatisticGroup, kSceneStatisticCount, list, "Scene",
                                           zuMetaEnumFor(static_cast<ZU_SCENE_STATISTIC*>(nullptr)));
}

void zuSceneRenderer::initializeDrawing() { publishStatistics(true); }

void zuSceneRenderer::terminateDrawing() {
    publishStatistics(false);
    // Forgetting the applied state goes together with clearing the overrides: otherwise
    // updateViewerState would see unchanged settings and not set them again.
    _walk.getState().clearOverrides();
    _stateApplied = false;
}

void zuSceneRenderer::userRelease() {
    // Does nothing if terminateDrawing has already unregistered the group.
    publishStatistics(false);
    // The navigator may outlive the renderer and would be left holding a dangling pointer.
    if (_navigator) _navigator->setRenderer(nullptr);
    Tovi::Gui::zuRenderer::userRelease();
}
