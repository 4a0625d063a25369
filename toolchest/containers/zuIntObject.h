#pragma once
#include "foundation/core/zuObjectList.h"
#include "toolchest/toolchestApi.h"

namespace Tovi::Utils {

// One int as a reflected object, so that it can sit in object lists, pools and reference fields.
#define ZU_FIELDS_zuIntObject(F) F(int, _value, 0, )

class ZU_TOOLCHEST_API zuIntObject : public zuObject {
    ZU_DECLARE_CLASS(zuIntObject, zuObject)
public:
    int getValue() const { return _value; }
    void setValue(int value) { _value = value; }
};

ZU_DECLARE_OBJECT_LIST(ZU_TOOLCHEST_API, zuIntObjectList, zuIntObject)
ZU_DECLARE_NON_REF_COUNTED_OBJECT_LIST(ZU_TOOLCHEST_API, zuNonRefCountedIntObjectList, zuIntObject)

} // namespace Tovi::Utils
