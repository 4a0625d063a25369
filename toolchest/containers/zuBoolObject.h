#pragma once
#include "foundation/core/zuObjectList.h"
#include "toolchest/toolchestApi.h"

namespace Tovi::Utils {

// One bool as a reflected object, so that it can sit in object lists, pools and reference fields.
#define ZU_FIELDS_zuBoolObject(F) F(bool, _value, false, )

class ZU_TOOLCHEST_API zuBoolObject : public zuObject {
    ZU_DECLARE_CLASS(zuBoolObject, zuObject)
public:
    bool getValue() const { return _value; }
    void setValue(bool value) { _value = value; }
};

ZU_DECLARE_OBJECT_LIST(ZU_TOOLCHEST_API, zuBoolObjectList, zuBoolObject)
ZU_DECLARE_NON_REF_COUNTED_OBJECT_LIST(ZU_TOOLCHEST_API, zuNonRefCountedBoolObjectList, zuBoolObject)

} // namespace Tovi::Utils
