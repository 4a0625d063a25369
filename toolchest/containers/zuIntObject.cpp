/*
 * Registers the reflected int object and its reference-counted and non-reference-counted list
 * types.
 */
#include "toolchest/containers/zuIntObject.h"

namespace Tovi::Utils {

ZU_IMPLEMENT_CLASS(zuIntObject)
ZU_IMPLEMENT_OBJECT_LIST(zuIntObjectList, zuIntObject)
ZU_IMPLEMENT_NON_REF_COUNTED_OBJECT_LIST(zuNonRefCountedIntObjectList, zuIntObject)

} // namespace Tovi::Utils
