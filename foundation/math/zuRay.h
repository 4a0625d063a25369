#pragma once
#include "foundation/core/zuReflect.h"
#include "foundation/math/zuMatrix.h"

class zuAABox;
class zuSphere;
class zuPlane;

// A segment from _origin along the unit _direction for _length. Intersections answer the distance
// from the origin to the first point where the segment meets the other shape, within 0.._length;
// a segment that starts inside a box or sphere meets it at distance 0.
#define ZU_FIELDS_zuRay(F)                                                                                   \
    F(zuVec3f, _origin, (zuVec3f(0, 0, 0)), )                                                                \
    F(zuVec3f, _direction, (zuVec3f(0, 0, -1)), )                                                            \
    F(float, _length, 1.0f, )

class ZU_MATH_API zuRay : public zuObject {
    ZU_DECLARE_CLASS(zuRay, zuObject)
public:
    zuVec3f getOrigin() const { return _origin; }
    zuVec3f getDirection() const { return _direction; }
    float getLength() const { return _length; }
    zuVec3f getEnd() const { return _origin + _direction * _length; }
    zuVec3f getPoint(float distance) const { return _origin + _direction * distance; }
    // The direction is normalised.
    void set(zuVec3f origin, zuVec3f direction, float length);
    // The segment from p0 to p1.
    void make(zuVec3f p0, zuVec3f p1);
    // Both end points move with the matrix and the length is measured again, so distances along
    // the transformed ray are in the transformed space.
    void transform(const zuMatrix44f& m);

    bool intersect(const zuAABox* box, float* distance = nullptr) const;
    bool intersect(const zuSphere* sphere, float* distance = nullptr) const;
    // Crossing the plane from either side.
    bool intersect(const zuPlane* plane, float* distance = nullptr) const;
    // The triangle a, b, c seen from either side; u and v are the barycentric weights of b and c.
    bool intersectTriangle(zuVec3f a, zuVec3f b, zuVec3f c, float* distance = nullptr, float* u = nullptr,
                           float* v = nullptr) const;
};
