#pragma once
// Reflected lists of math values, laid out as plain arrays of their elements.
#include "foundation/core/zuDataList.h"
#include "foundation/core/zuObjectList.h"
#include "foundation/math/zuQuaternion.h"

ZU_DECLARE_VALUE_LIST(ZU_MATH_API, zuVec2fList, zuVec2f)
ZU_DECLARE_VALUE_LIST(ZU_MATH_API, zuVec3fList, zuVec3f)
ZU_DECLARE_VALUE_LIST(ZU_MATH_API, zuVec4fList, zuVec4f)
ZU_DECLARE_VALUE_LIST(ZU_MATH_API, zuMatrix44fList, zuMatrix44f)
ZU_DECLARE_VALUE_LIST(ZU_MATH_API, zuQuaternionfList, zuQuaternionf)

// One vec3f list per entry, shared by reference; entries may be null until they are needed.
ZU_DECLARE_OBJECT_LIST(ZU_MATH_API, zuVec3fListList, zuVec3fList)
