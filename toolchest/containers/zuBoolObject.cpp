/*
 * Registers the reflected bool object and its reference-counted and non-reference-counted list
 * types.
 */
#include "toolchest/containers/zuBoolObject.h"

namespace Tovi::Utils {

ZU_IMPLEMENT_CLASS(zuBoolObject)
ZU_IMPLEMENT_OBJECT_LIST(zuBoolObjectList, zuBoolObject)
ZU_IMPLEMENT_NON_REF_COUNTED_OBJECT_LIST(zuNonRefCountedBoolObjectList, zuBoolObject)

} // namespace Tovi::Utils
