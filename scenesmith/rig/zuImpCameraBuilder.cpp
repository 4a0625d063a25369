/*
 * Turns the builder's settings into a camera node that the rest of the scene build can use.
 * Validation first settles which camera object is the node, then corrects the planes and the field
 * of view, and copies the results to that camera. For a perspective view it can also connect an
 * animation, which is registered with the scene builder in _root. Bad values are reported and
 * replaced, so the build continues.
 */
#include "scenesmith/rig/zuImpCameraBuilder.h"

#include "foundation/core/zuReport.h"
#include "foundation/sg/zuDOFCamera.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "toolchest/datapump/zuDataPump.h"
#include "toolchest/datapump/zuDataPumpFloatLinearInterface.h"
#include "toolchest/datapump/zuDataPumpInfo.h"

using namespace Tovi::Utils;

ZU_IMPLEMENT_CLASS(zuImpCameraBuilder)

namespace {
// Both ends are excluded, and a NaN fails the comparisons too, so it counts as outside the range.
bool isFieldOfView(float degrees) { return degrees > 0 && degrees < 180; }
} // namespace

void zuImpCameraBuilder::validate() {
    // The camera is the node once; validating again would make a second depth-of-field camera.
    if (_node || !_camera) return;
    _node = _camera.get();
    // The replacement comes before every setter below and before the data pump, so that all of
    // them reach the camera that ends up in the scene. Nothing is copied from the camera it
    // replaces.
    if (_dofEnabled) {
        zuSmartPointer<zuDOFCamera> dof = zuCreate<zuDOFCamera>(zuGetMemoryPool("Node"));
        dof->setFocusDistance(_dofFocusDistance);
        dof->setBluriness(_dofBlurinessFactor);
        _camera = dof.get();
        _node = dof.get();
    }

    float zNear = _znear, zFar = _zfar;
    // -1 leaves a plane to the camera; two planes given the wrong way round would make a
    // projection without depth, so the camera chooses both.
    const bool nearGiven = zNear != -1.0f, farGiven = zFar != -1.0f;
    // Written as a negation so that equal planes and NaN are caught as well. For example, near 10
    // with far 10 resets both to -1, while near 5 with far -1 is kept as given.
    if (nearGiven && farGiven && !(zNear < zFar)) {
        zuReportWarning("The camera builder \"%s\" has its near plane (%g) at or beyond its far plane (%g); "
                        "the camera chooses its planes.",
                        getNameRef().text(), static_cast<double>(zNear), static_cast<double>(zFar));
        zNear = zFar = -1.0f;
    }
    float hfov = _hfov;
    // Only a perspective view is checked; an orthographic camera receives _hfov as it stands.
    if (_isPerspectiveView && !isFieldOfView(hfov)) {
        zuReportWarning(
            "The camera builder \"%s\" has a field of view of %g degrees, outside 0 to 180; it uses "
            "45.",
            getNameRef().text(), static_cast<double>(hfov));
        hfov = 45.0f;
    }
    _camera->setZFar(zFar);
    _camera->setZNear(zNear);
    _camera->setHorizontalFieldOfView(hfov);
    _camera->setLeft(_left);
    _camera->setRight(_right);
    _camera->setTop(_top);
    _camera->setBottom(_bottom);

    if (_isPerspectiveView) {
        _camera->setProjectionMode(zuCamera::kPerspective);
        // The fixed angle is already on the camera here, so it keeps that angle if the animation
        // is turned down.
        if (_fovDatapump) createFovDataPump();
    } else {
        _camera->setProjectionMode(zuCamera::kOrthographic);
    }
    _camera->setName(getNameRef());
}

void zuImpCameraBuilder::createFovDataPump() {
    zuMetaField* value = _fovDatapump->getMetaField();
    if (!value || value->getKind() != zuFieldKind::Float) {
        zuReportWarning("The camera builder \"%s\" ignores its field-of-view animation: it does not give a "
                        "float.",
                        getNameRef().text());
        return;
    }
    // Only the linear interface has its keys inspected; other float interfaces are connected
    // unchecked. A bad key causes one warning, for the first one found, and the animation is still
    // connected.
    if (auto* linear = zuCast<zuDataPumpFloatLinearInterface>(_fovDatapump.get())) {
        zuDataPumpFloatSource* source = linear->getDataPumpSource();
        zuFloatList* keys = source ? source->getFloatList() : nullptr;
        for (uint32_t i = 0; keys && i < keys->getCount(); ++i)
            if (!isFieldOfView(keys->get(i))) {
                zuReportWarning("The camera builder \"%s\" animates its field of view through %g degrees, "
                                "outside 0 to 180; the camera shows 45 degrees there.",
                                getNameRef().text(), static_cast<double>(keys->get(i)));
                break;
            }
    }
    // The pump is reachable only through the info handed to the scene builder, so without one
    // nothing is created.
    if (!_root) {
        zuReportError("The scene builder should not be NULL.");
        return;
    }
    zuMemoryPool* nodes = zuGetMemoryPool("Node");
    zuSmartPointer<zuDataPump> pump = zuCreate<zuDataPump>(nodes);
    pump->setDestByFieldName(_camera, "_horizontalFieldOfView");
    pump->setDataPumpInterface(_fovDatapump);
    zuSmartPointer<zuDataPumpInfo> info = zuCreate<zuDataPumpInfo>(nodes);
    info->setName(getNameRef());
    info->append(pump);
    _root->appendInfo(info);
}

bool zuImpCameraBuilder::createOrreryGraph() {
    // A repeated call reports success without entering the base build again.
    if (_hasBeenValidated) return true;
    return zuImpTreeBuilder::createOrreryGraph();
}
