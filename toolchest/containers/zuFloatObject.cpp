/*
 * Registers the reflected float object and its reference-counted and non-reference-counted list
 * types.
 */
#include "toolchest/containers/zuFloatObject.h"

namespace Tovi::Utils {

ZU_IMPLEMENT_CLASS(zuFloatObject)
ZU_IMPLEMENT_OBJECT_LIST(zuFloatObjectList, zuFloatObject)
ZU_IMPLEMENT_NON_REF_COUNTED_OBJECT_LIST(zuNonRefCountedFloatObjectList, zuFloatObject)

} // namespace Tovi::Utils
