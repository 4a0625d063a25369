#pragma once
#include "foundation/core/zuObjectList.h"
#include "foundation/math/zuVec.h"
#include "toolchest/toolchestApi.h"

namespace Tovi::Utils {

// One zuVec3f as a reflected object. getVector() hands out the stored vector itself, so a caller may
// change it in place.
#define ZU_FIELDS_zuVec3fObject(F) F(zuVec3f, _value, (zuVec3f()), )

class ZU_TOOLCHEST_API zuVec3fObject : public zuObject {
    ZU_DECLARE_CLASS(zuVec3fObject, zuObject)
public:
    zuVec3f& getVector() { return _value; }
    const zuVec3f& getVector() const { return _value; }
    void setVector(const zuVec3f& v) { _value = v; }
};

ZU_DECLARE_OBJECT_LIST(ZU_TOOLCHEST_API, zuVec3fObjectList, zuVec3fObject)
ZU_DECLARE_NON_REF_COUNTED_OBJECT_LIST(ZU_TOOLCHEST_API, zuNonRefCountedVec3fObjectList, zuVec3fObject)

} // namespace Tovi::Utils
