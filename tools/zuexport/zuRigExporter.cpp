/*
 * Turns the cameras and lights of an assimp scene into scene graph builders. The constructor
 * indexes them by name; the scene walk takes each entry as it meets a node of that name, then has
 * a builder made from it. What is still indexed after the walk is what reportUnplaced lists, so
 * that call comes last. The maps hold bare pointers into the scene, which must outlive this
 * object. Values that are not finite or out of range give way to a default or leave the builder's
 * own setting.
 */
#include "tools/zuexport/zuRigExporter.h"

#include "foundation/core/zuReport.h"

#include <assimp/scene.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegreesPerRadian = 57.29577951f;

bool finite(const aiVector3D& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

zuVec3f toVec(const aiVector3D& v) { return zuVec3f(v.x, v.y, v.z); }

// Negative and non-finite channels become 0, but there is no upper bound: a channel of 5 stays 5,
// so intensities above 1 survive.
zuVec4f toColor(const aiColor3D& c) {
    auto ok = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
    return zuVec4f(ok(c.r), ok(c.g), ok(c.b), 1);
}

// The unit vector along v, or `fallback` for a vector without a direction.
zuVec3f direction(const aiVector3D& v, zuVec3f fallback) {
    if (!finite(v)) return fallback;
    zuVec3f d = toVec(v);
    // normalize works in place and returns the former length, so a zero vector ends in the
    // fallback.
    return d.normalize() > 0 ? d : fallback;
}

} // namespace

zuRigExporter::zuRigExporter(const aiScene& scene, const zuExportOptions& options) : _options(options) {
    // emplace keeps the first entry when several share a name.
    for (unsigned i = 0; i < scene.mNumCameras && scene.mCameras; ++i)
        if (scene.mCameras[i]) _cameraByNode.emplace(scene.mCameras[i]->mName.C_Str(), scene.mCameras[i]);
    for (unsigned i = 0; i < scene.mNumLights && scene.mLights; ++i)
        if (scene.mLights[i]) _lightByNode.emplace(scene.mLights[i]->mName.C_Str(), scene.mLights[i]);
}

const aiCamera* zuRigExporter::takeCamera(const std::string& nodeName) {
    auto it = _cameraByNode.find(nodeName);
    if (it == _cameraByNode.end()) return nullptr;
    const aiCamera* c = it->second;
    // Erasing makes a second node of the same name get null and keeps a placed camera out of
    // reportUnplaced.
    _cameraByNode.erase(it);
    return c;
}

const aiLight* zuRigExporter::takeLight(const std::string& nodeName) {
    auto it = _lightByNode.find(nodeName);
    if (it == _lightByNode.end()) return nullptr;
    const aiLight* l = it->second;
    _lightByNode.erase(it);
    return l;
}

zuMatrix44f zuRigExporter::cameraFrame(const aiCamera& camera, float scale) {
    zuVec3f forward = direction(camera.mLookAt, zuVec3f(0, 0, -1));
    zuVec3f up = direction(camera.mUp, zuVec3f(0, 1, 0));
    // With the defaults, (0,0,-1) x (0,1,0) gives right = (1,0,0), and the frame comes out as the
    // identity.
    zuVec3f right = forward.cross(up);
    if (right.normalize() == 0) {
        // Up along the view: any up across it serves.
        right = forward.cross(std::fabs(forward.y) < 0.9f ? zuVec3f(0, 1, 0) : zuVec3f(1, 0, 0));
        right.normalize();
    }
    zuMatrix44f m;
    m.setAxis(0, right);
    // Up is rebuilt from the other two axes, so the frame stays orthonormal even when the given up
    // vector leans towards the view.
    m.setAxis(1, right.cross(forward));
    m.setAxis(2, -forward);
    m.setTranslation(finite(camera.mPosition) ? toVec(camera.mPosition) * scale : zuVec3f(0, 0, 0));
    return m;
}

zuSmartPointer<zuImpCameraBuilder> zuRigExporter::makeCamera(const aiCamera& c, const char* name,
                                                             zuImpSceneGraphBuilder* root) const {
    zuSmartPointer<zuImpCameraBuilder> b = zuCreate<zuImpCameraBuilder>(zuGetMemoryPool("Node"));
    b->setName(name);
    b->setRoot(root);
    const float scale = static_cast<float>(_options.scale);
    // Assimp gives half the horizontal angle.
    if (std::isfinite(c.mHorizontalFOV) && c.mHorizontalFOV > 0 && c.mHorizontalFOV < 1.5707963f)
        b->setFov(2 * c.mHorizontalFOV * kDegreesPerRadian);
    // The planes are lengths and scale with the model. The far plane is set only if it lies beyond
    // the near one.
    const float zNear = c.mClipPlaneNear * scale, zFar = c.mClipPlaneFar * scale;
    if (std::isfinite(zNear) && zNear > 0) b->setZNear(zNear);
    if (std::isfinite(zFar) && zFar > (zNear > 0 ? zNear : 0)) b->setZFar(zFar);
    if (std::isfinite(c.mOrthographicWidth) && c.mOrthographicWidth > 0) {
        // The width is used as half the view's extent: 4 with an aspect of 2 gives -4 to 4 across
        // and -2 to 2 in height.
        const float half = c.mOrthographicWidth * scale;
        b->setIsPerspectiveView(false);
        b->setLeft(-half);
        b->setRight(half);
        if (std::isfinite(c.mAspect) && c.mAspect > 0) {
            b->setTop(half / c.mAspect);
            b->setBottom(-half / c.mAspect);
        }
    }
    ++_cameras;
    return b;
}

zuSmartPointer<zuImpLightBuilder> zuRigExporter::makeLight(const aiLight& l, const char* name,
                                                           zuImpSceneGraphBuilder* root) const {
    // Point is the starting value because point and area lights both keep it.
    zuImpLightBuilder::LightType type = zuImpLightBuilder::kPoint;
    switch (l.mType) {
    case aiLightSource_DIRECTIONAL:
        type = zuImpLightBuilder::kDirectional;
        break;
    case aiLightSource_SPOT:
        type = zuImpLightBuilder::kSpot;
        break;
    case aiLightSource_POINT:
        break;
    case aiLightSource_AREA:
        zuReportNotice("light \"%s\" is an area light; it is exported as a point light at its centre.", name);
        break;
    case aiLightSource_AMBIENT:
        zuReportWarning("light \"%s\" is an ambient light, which no light builder describes; it is left out.",
                        name);
        return nullptr;
    default:
        zuReportWarning("light \"%s\" is of no known kind; it is left out.", name);
        return nullptr;
    }
    zuSmartPointer<zuImpLightBuilder> b = zuCreate<zuImpLightBuilder>(zuGetMemoryPool("Node"));
    b->setName(name);
    b->setRoot(root);
    b->setType(type);
    const float scale = static_cast<float>(_options.scale);
    b->setPosition(finite(l.mPosition) ? toVec(l.mPosition) * scale : zuVec3f(0, 0, 0));
    b->setDirection(direction(l.mDirection, zuVec3f(0, 0, -1)));
    b->setDiffuse(toColor(l.mColorDiffuse));
    b->setSpecular(toColor(l.mColorSpecular));
    b->setAmbient(toColor(l.mColorAmbient));
    // Distances grow with the scale: the factors per unit of distance shrink with it.
    auto factor = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
    // At scale 10 a linear factor of 0.5 becomes 0.05 and a quadratic one of 0.2 becomes 0.002, so
    // the falloff at the scaled distance is unchanged.
    zuVec3f attenuation(factor(l.mAttenuationConstant), factor(l.mAttenuationLinear) / scale,
                        factor(l.mAttenuationQuadratic) / (scale * scale));
    // With all factors zero the light would have nothing to divide by, so the builder keeps its
    // own attenuation.
    if (attenuation.x + attenuation.y + attenuation.z > 0 && std::isfinite(attenuation.y) &&
        std::isfinite(attenuation.z))
        b->setAttenuation(attenuation);
    if (type == zuImpLightBuilder::kSpot) {
        // The cone's half-angles, as glTF gives them; the soft band lies between them.
        const float outer = std::isfinite(l.mAngleOuterCone) ? l.mAngleOuterCone * kDegreesPerRadian : 90.0f;
        const float inner = std::isfinite(l.mAngleInnerCone) ? l.mAngleInnerCone * kDegreesPerRadian : outer;
        const float cutoff = std::clamp(outer, 0.0f, 90.0f);
        b->setCutOff(cutoff);
        // An outer angle of 30 degrees and an inner one of 20 give a cutoff of 30 and a falloff of
        // 10. An inner angle that is missing or wider than the cutoff gives 0, a hard edge.
        b->setFallOff(std::clamp(cutoff - std::clamp(inner, 0.0f, cutoff), 0.0f, cutoff));
    }
    // A model's lights light the whole model.
    b->listAll();
    // Reached only by lights that got a builder; the kinds left out above are not counted.
    ++_lights;
    return b;
}

void zuRigExporter::reportUnplaced() const {
    for (const auto& [name, camera] : _cameraByNode)
        zuReportWarning("camera \"%s\" names no node; it is left out.", name.c_str());
    for (const auto& [name, light] : _lightByNode)
        zuReportWarning("light \"%s\" names no node; it is left out.", name.c_str());
}
