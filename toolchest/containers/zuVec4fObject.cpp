/*
 * Defines the zuVec4f wrapper class and its two lists, reference counted and not.
 */
#include "toolchest/containers/zuVec4fObject.h"

namespace Tovi::Utils {

ZU_IMPLEMENT_CLASS(zuVec4fObject)
ZU_IMPLEMENT_OBJECT_LIST(zuVec4fObjectList, zuVec4fObject)
ZU_IMPLEMENT_NON_REF_COUNTED_OBJECT_LIST(zuNonRefCountedVec4fObjectList, zuVec4fObject)

} // namespace Tovi::Utils
