/*
 * Supplies the class definitions of the object stacks declared in the header. The two base stacks
 * each pass list data for zuObject, counted or uncounted to match their template argument; the
 * others pass nullptr.
 */
#include "toolchest/containers/zuObjectStack.h"

namespace Tovi::Utils {

ZU_IMPLEMENT_CLASS_AS_(zuObjectStack, "zuObjectStack", (&zuDeclareObjectListData<zuObject, true>),
                       ZU_NO_FIELDS)
ZU_IMPLEMENT_CLASS_AS_(zuNonRefCountedObjectStack, "zuNonRefCountedObjectStack",
                       (&zuDeclareObjectListData<zuObject, false>), ZU_NO_FIELDS)
ZU_IMPLEMENT_CLASS_AS_(zuVolumeStack, "zuVolumeStack", nullptr, ZU_NO_FIELDS)
ZU_IMPLEMENT_CLASS_AS_(zuVolumeListStack, "zuVolumeListStack", nullptr, ZU_NO_FIELDS)
ZU_IMPLEMENT_CLASS_AS_(zuNonRefCountedMatrixObjectListStack, "zuNonRefCountedMatrixObjectListStack", nullptr,
                       ZU_NO_FIELDS)

} // namespace Tovi::Utils
