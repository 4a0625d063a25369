/*
 * Defines the zuVec3f wrapper class and its two lists, reference counted and not.
 */
#include "toolchest/containers/zuVec3fObject.h"

namespace Tovi::Utils {

ZU_IMPLEMENT_CLASS(zuVec3fObject)
ZU_IMPLEMENT_OBJECT_LIST(zuVec3fObjectList, zuVec3fObject)
ZU_IMPLEMENT_NON_REF_COUNTED_OBJECT_LIST(zuNonRefCountedVec3fObjectList, zuVec3fObject)

} // namespace Tovi::Utils
