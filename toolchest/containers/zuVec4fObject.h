#pragma once
#include "foundation/core/zuObjectList.h"
#include "foundation/math/zuVec.h"
#include "toolchest/toolchestApi.h"

namespace Tovi::Utils {

// One zuVec4f as a reflected object. getVector() hands out the stored vector itself, so a caller may
// change it in place.
#define ZU_FIELDS_zuVec4fObject(F) F(zuVec4f, _value, (zuVec4f()), )

class ZU_TOOLCHEST_API zuVec4fObject : public zuObject {
    ZU_DECLARE_CLASS(zuVec4fObject, zuObject)
public:
    zuVec4f& getVector() { return _value; }
    const zuVec4f& getVector() const { return _value; }
    void setVector(const zuVec4f& v) { _value = v; }
};

ZU_DECLARE_OBJECT_LIST(ZU_TOOLCHEST_API, zuVec4fObjectList, zuVec4fObject)
ZU_DECLARE_NON_REF_COUNTED_OBJECT_LIST(ZU_TOOLCHEST_API, zuNonRefCountedVec4fObjectList, zuVec4fObject)

} // namespace Tovi::Utils
