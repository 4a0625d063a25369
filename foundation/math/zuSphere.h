#pragma once
#include "foundation/math/zuVolume.h"

class zuAABox;

// A sphere of centre _center and radius _radius; a negative radius is the empty sphere (the
// default), a zero radius a single point.
#define ZU_FIELDS_zuSphere(F)                                                                                \
    F(zuVec3f, _center, (zuVec3f(0, 0, 0)), )                                                                \
    F(float, _radius, -1.0f, )

class ZU_MATH_API zuSphere : public zuVolume {
    ZU_DECLARE_CLASS(zuSphere, zuVolume)
public:
    zuVec3f getCenter() const { return _center; }
    float getRadius() const { return _radius; }
    void setCenter(zuVec3f c) { _center = c; }
    void setRadius(float r) { _radius = r; }
    void set(zuVec3f center, float radius) { _center = center, _radius = radius; }
    void makeEmpty() { _radius = -1; }

    // Grows as little as needed to hold the point (or the other sphere, or the box's corners).
    void extendBy(zuVec3f p);
    void extendBy(const zuSphere* sphere);
    void extendBy(const zuAABox* box);
    bool intersects(const zuSphere* sphere) const;
    bool intersects(const zuAABox* box) const;

    bool isEmpty() const override { return !(_radius >= 0); }
    bool contains(zuVec3f p) const override;
    // The centre moves with the matrix and the radius grows by the largest axis scale.
    void transform(const zuMatrix44f& m) override;
    bool getBox(zuVec3f& min, zuVec3f& max) const override;
};
