#pragma once
// A camera: the eye sits at the node's origin looking down -z of its frame. Perspective cameras use
// the horizontal field of view (degrees) and the near and far distances; orthographic ones the
// left, right, bottom and top planes as well.
#include "foundation/sg/zuNode.h"

#define ZU_FIELDS_zuCamera(F)                                                                                \
    F(int, _projectionMode, 0, )                                                                             \
    F(float, _horizontalFieldOfView, 45.0f, )                                                                \
    F(float, _zNear, 1.0f, )                                                                                 \
    F(float, _zFar, 1000.0f, )                                                                               \
    F(float, _left, -1.0f, )                                                                                 \
    F(float, _right, 1.0f, )                                                                                 \
    F(float, _bottom, -1.0f, )                                                                               \
    F(float, _top, 1.0f, )

class ZU_SG_API zuCamera : public zuNode {
    ZU_DECLARE_CLASS(zuCamera, zuNode)
public:
    enum : int { kPerspective = 0, kOrthographic = 1 };
    int getProjectionMode() const { return _projectionMode; }
    void setProjectionMode(int mode) { _projectionMode = mode; }
    float getHorizontalFieldOfView() const { return _horizontalFieldOfView; }
    void setHorizontalFieldOfView(float degrees) { _horizontalFieldOfView = degrees; }
    float getZNear() const { return _zNear; }
    void setZNear(float v) { _zNear = v; }
    float getZFar() const { return _zFar; }
    void setZFar(float v) { _zFar = v; }
    float getLeft() const { return _left; }
    void setLeft(float v) { _left = v; }
    float getRight() const { return _right; }
    void setRight(float v) { _right = v; }
    float getBottom() const { return _bottom; }
    void setBottom(float v) { _bottom = v; }
    float getTop() const { return _top; }
    void setTop(float v) { _top = v; }
};
