/*
 * Registers the reflected matrix object and its reference-counted and non-reference-counted list
 * types.
 */
#include "toolchest/containers/zuMatrixObject.h"

namespace Tovi::Utils {

ZU_IMPLEMENT_CLASS(zuMatrixObject)
ZU_IMPLEMENT_OBJECT_LIST(zuMatrixObjectList, zuMatrixObject)
ZU_IMPLEMENT_NON_REF_COUNTED_OBJECT_LIST(zuNonRefCountedMatrixObjectList, zuMatrixObject)

} // namespace Tovi::Utils
