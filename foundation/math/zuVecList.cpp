/*
 * Expands the implementation macros for the vector, matrix and quaternion lists, and for the list
 * of zuVec3fList objects.
 */
#include "foundation/math/zuVecList.h"

ZU_IMPLEMENT_VALUE_LIST(zuVec2fList, zuVec2f)
ZU_IMPLEMENT_VALUE_LIST(zuVec3fList, zuVec3f)
ZU_IMPLEMENT_VALUE_LIST(zuVec4fList, zuVec4f)
ZU_IMPLEMENT_VALUE_LIST(zuMatrix44fList, zuMatrix44f)
ZU_IMPLEMENT_VALUE_LIST(zuQuaternionfList, zuQuaternionf)
ZU_IMPLEMENT_OBJECT_LIST(zuVec3fListList, zuVec3fList)
