#pragma once
// Bounding volumes are reflected objects, so that nodes, actors and settings can hold them in
// object-reference fields and files can name their class. zuVolume is the abstract base of the
// axis-aligned box, the sphere and the plane.
#include "foundation/core/zuObjectList.h"
#include "foundation/core/zuReflect.h"
#include "foundation/math/zuMatrix.h"

#define ZU_FIELDS_zuVolume(F)

class ZU_MATH_API zuVolume : public zuObject {
    ZU_DECLARE_CLASS(zuVolume, zuObject)
public:
    // An empty volume contains nothing and has no box.
    virtual bool isEmpty() const = 0;
    virtual bool contains(zuVec3f p) const = 0;
    // Transforms the volume in place by a matrix (p' = p x m).
    virtual void transform(const zuMatrix44f& m) = 0;
    // The axis-aligned box around the volume; false when it is empty or unbounded.
    virtual bool getBox(zuVec3f& min, zuVec3f& max) const = 0;
};

ZU_DECLARE_OBJECT_LIST(ZU_MATH_API, zuVolumeList, zuVolume)
