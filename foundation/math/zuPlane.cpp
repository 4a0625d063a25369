#include "foundation/math/zuPlane.h"

ZU_IMPLEMENT_CLASS(zuPlane)

void zuPlane::set(zuVec3f normal, float distance) {
    _normal = normal.normalized();
    _distance = distance;
}

void zuPlane::make(zuVec3f point, zuVec3f normal) {
    _normal = normal.normalized();
    _distance = _normal.dot(point);
}

void zuPlane::transform(const zuMatrix44f& m) {
    if (isEmpty()) return;
    // Normals move with the inverse transpose; a point of the plane moves with the matrix.
    zuMatrix44f inverse;
    if (!m.getInverse(inverse)) return;
    zuVec3f point = m.transformPoint(_normal * _distance);
    zuVec3f normal = inverse.transposed().transformVector(_normal);
    make(point, normal);
}
