#pragma once
#include "foundation/sg/zuCamera.h"
#include "scenesmith/scene/zuImpTreeBuilder.h"
#include "toolchest/datapump/zuDataPumpInterface.h"

// A camera placed in the scene like any node builder: it becomes a camera node (a depth-of-field
// camera when asked) with an optionally animated horizontal field of view. Planes and the field
// of view left at -1 are not given; the camera node then chooses them. _position and _clearColor
// are kept for exporters that describe them; the built camera does not use them.
#define ZU_FIELDS_zuImpCameraBuilder(F)                                                                      \
    F(float, _hfov, 45.0f, )                                                                                 \
    F(float, _znear, -1.0f, )                                                                                \
    F(float, _zfar, -1.0f, )                                                                                 \
    F(bool, _dofEnabled, false, )                                                                            \
    F(float, _dofFocusDistance, 5.0f, )                                                                      \
    F(float, _dofBlurinessFactor, 2.0f, )                                                                    \
    F(zuVec3f, _position, {}, )                                                                              \
    F(zuVec4f, _clearColor, (zuVec4f(0.2f, 0.2f, 0.2f, 1.0f)), )                                             \
    F(zuSmartPointer<zuCamera>, _camera, nullptr, .owned("Node"))                                            \
    F(float, _left, -1.0f, )                                                                                 \
    F(float, _right, -1.0f, )                                                                                \
    F(float, _top, -1.0f, )                                                                                  \
    F(float, _bottom, -1.0f, )                                                                               \
    F(bool, _isPerspectiveView, true, )                                                                      \
    F(zuSmartPointer<Tovi::Utils::zuDataPumpInterface>, _fovDatapump, nullptr, )

class ZU_SCENESMITH_API zuImpCameraBuilder : public zuImpTreeBuilder {
    ZU_DECLARE_CLASS(zuImpCameraBuilder, zuImpTreeBuilder)
public:
    void setFov(float degrees) { _hfov = degrees; }
    void setZNear(float v) { _znear = v; }
    void setZFar(float v) { _zfar = v; }
    void setDOFState(bool on) { _dofEnabled = on; }
    void setDOFFocusDistance(float v) { _dofFocusDistance = v; }
    void setDOFBlurinessFactor(float v) { _dofBlurinessFactor = v; }
    void setLeft(float v) { _left = v; }
    void setRight(float v) { _right = v; }
    void setTop(float v) { _top = v; }
    void setBottom(float v) { _bottom = v; }
    void setIsPerspectiveView(bool on) { _isPerspectiveView = on; }
    void setClearColor(zuVec4f c) { _clearColor = c; }
    void setPosition(zuVec3f p) { _position = p; }
    // Animates the horizontal field of view (degrees) of a perspective camera.
    void setFovDatapump(Tovi::Utils::zuDataPumpInterface* dpi) { _fovDatapump = dpi; }
    // The camera node; after validation a depth-of-field camera when depth of field is on.
    zuCamera* getCamera() const { return _camera; }

    // Makes the camera node the builder's node, once.
    void validate() override;
    bool createOrreryGraph() override;

private:
    void createFovDataPump();
};
