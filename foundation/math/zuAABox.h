#pragma once
#include "foundation/math/zuVolume.h"

#include <cfloat>

class zuSphere;

// An axis-aligned box from _min to _max. A new box is empty (min above max on every axis), so the
// first point it is extended by becomes the whole box.
#define ZU_FIELDS_zuAABox(F)                                                                                 \
    F(zuVec3f, _min, (zuVec3f(FLT_MAX, FLT_MAX, FLT_MAX)), )                                                 \
    F(zuVec3f, _max, (zuVec3f(-FLT_MAX, -FLT_MAX, -FLT_MAX)), )

class ZU_MATH_API zuAABox : public zuVolume {
    ZU_DECLARE_CLASS(zuAABox, zuVolume)
public:
    zuVec3f getMin() const { return _min; }
    zuVec3f getMax() const { return _max; }
    void setMin(zuVec3f v) { _min = v; }
    void setMax(zuVec3f v) { _max = v; }
    void set(zuVec3f min, zuVec3f max) { _min = min, _max = max; }
    void makeEmpty();

    // 0.5 min + 0.5 max, and max - min; both meaningless on an empty box.
    zuVec3f getCenter() const { return _min * 0.5f + _max * 0.5f; }
    zuVec3f getExtents() const { return _max - _min; }

    void extendBy(zuVec3f p);
    void extendBy(const zuAABox* box);
    void extendBy(zuVec3f min, zuVec3f max);
    bool intersects(const zuAABox* box) const;
    bool intersects(const zuSphere* sphere) const;

    bool isEmpty() const override { return !(_min.x <= _max.x && _min.y <= _max.y && _min.z <= _max.z); }
    bool contains(zuVec3f p) const override;
    // The box becomes the axis-aligned box around its eight transformed corners.
    void transform(const zuMatrix44f& m) override;
    bool getBox(zuVec3f& min, zuVec3f& max) const override;
};
