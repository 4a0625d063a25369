#pragma once
#include "foundation/core/zuObjectList.h"
#include "toolchest/datapump/zuDataPump.h"

namespace Tovi {
namespace Utils {

ZU_DECLARE_OBJECT_LIST(ZU_TOOLCHEST_API, zuDataPumpList, zuDataPump)

// The list operations that pump infos and the pump manager share (internal to the library).
namespace zuDataPumpListOps {
// Appends the pump; true.
bool append(zuDataPumpList* to, zuDataPump* pump);
// Removes the first occurrence; false when the pump is not there.
bool remove(zuDataPumpList* from, zuDataPump* pump);
// Appends every pump of `pumps` in order; true.
bool append(zuDataPumpList* to, const zuDataPumpList* pumps);
// Removes the first occurrence of every pump of `pumps` that is there; true.
bool remove(zuDataPumpList* from, const zuDataPumpList* pumps);
} // namespace zuDataPumpListOps

} // namespace Utils
} // namespace Tovi
