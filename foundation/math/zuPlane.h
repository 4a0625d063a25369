#pragma once
#include "foundation/math/zuVolume.h"

// The plane of the points p with normal . p = distance; as a volume it is the half-space behind
// the plane (normal . p <= distance), the side a frustum's planes keep. The normal is kept unit
// length by the makers; a zero normal is the empty plane.
#define ZU_FIELDS_zuPlane(F)                                                                                 \
    F(zuVec3f, _normal, (zuVec3f(0, 1, 0)), )                                                                \
    F(float, _distance, 0.0f, )

class ZU_MATH_API zuPlane : public zuVolume {
    ZU_DECLARE_CLASS(zuPlane, zuVolume)
public:
    zuVec3f getNormal() const { return _normal; }
    float getDistance() const { return _distance; }
    // The normal is normalised; the distance is taken as given, along the normalised normal.
    void set(zuVec3f normal, float distance);
    // The plane through `point` with that normal (normalised here).
    void make(zuVec3f point, zuVec3f normal);
    // Signed distance: positive in front of the plane.
    float distanceTo(zuVec3f p) const { return _normal.dot(p) - _distance; }

    bool isEmpty() const override { return _normal.lengthSquared() == 0; }
    bool contains(zuVec3f p) const override { return !isEmpty() && distanceTo(p) <= 0; }
    // A singular matrix flattens space and leaves the plane as it was.
    void transform(const zuMatrix44f& m) override;
    // A plane is unbounded: no box.
    bool getBox(zuVec3f&, zuVec3f&) const override { return false; }
};
