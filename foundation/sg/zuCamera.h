#pragma once
// A camera: the eye sits at the node's origin looking down -z of its frame, y up. Perspective
// cameras use the horizontal field of view (degrees) and the near and far distances; orthographic
// ones the left, right, bottom and top planes as well.
//
// Values that cannot make a projection stand for "not given" and take a default: a field of view
// outside 0..180 degrees is 45; a perspective near distance that is not above 0 is 1; a far plane
// not beyond the near one lies 1000 times further (1000 when the near plane sits at 0 or behind);
// orthographic planes with left not below right, or bottom not below top, span 2 units of height
// and the viewport's width. Exporters write -1 for what they do not give.
#include "foundation/math/zuMatrix.h"
#include "foundation/sg/zuNode.h"

class zuGraphPath;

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

    // The projection for a viewport of that width / height (1 when not above 0), with the defaults
    // above standing in for unusable values: always a finite, invertible matrix.
    zuMatrix44f getProjectionMatrix(float aspect) const;
    // The view matrix of a camera seen along `path` (from the drawn graph's top down to the camera,
    // as the scene information lists them): the inverse of the path's transforms. False, with `out`
    // untouched, when the path does not end at a camera or its transforms cannot be inverted.
    static bool getViewMatrix(const zuGraphPath* path, zuMatrix44f& out);
};
