#pragma once
#include "foundation/core/zuObjectList.h"
#include "toolchest/toolchestApi.h"

namespace Tovi::Utils {

// One float as a reflected object, so that it can sit in object lists, pools and reference fields.
#define ZU_FIELDS_zuFloatObject(F) F(float, _value, 0.0f, )

class ZU_TOOLCHEST_API zuFloatObject : public zuObject {
    ZU_DECLARE_CLASS(zuFloatObject, zuObject)
public:
    float getValue() const { return _value; }
    void setValue(float value) { _value = value; }
};

ZU_DECLARE_OBJECT_LIST(ZU_TOOLCHEST_API, zuFloatObjectList, zuFloatObject)
ZU_DECLARE_NON_REF_COUNTED_OBJECT_LIST(ZU_TOOLCHEST_API, zuNonRefCountedFloatObjectList, zuFloatObject)

} // namespace Tovi::Utils
