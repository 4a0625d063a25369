#pragma once
#include "foundation/core/zuInfo.h"
#include "toolchest/datapump/zuDataPumpList.h"

namespace Tovi {
namespace Utils {

// Carries a scene file's pumps; whoever reads the file hands them to a pump manager.
#define ZU_FIELDS_zuDataPumpInfo(F) F(zuSmartPointer<zuDataPumpList>, _dataPumpList, nullptr, .owned())

class ZU_TOOLCHEST_API zuDataPumpInfo : public zuInfo {
    ZU_DECLARE_CLASS(zuDataPumpInfo, zuInfo)
public:
    zuDataPumpList* getList() const { return _dataPumpList; }

    // List operations. Duplicates are allowed; a null pump or list is refused (false).
    // Appends the pump; true.
    bool append(zuDataPump* pump);
    // Removes the pump's first occurrence; false when it is not there.
    bool remove(zuDataPump* pump);
    // Appends every pump of the list in order; true.
    bool append(zuDataPumpList* pumps);
    // Removes the first occurrence of every pump of the list that is there; true.
    bool remove(zuDataPumpList* pumps);
};

} // namespace Utils
} // namespace Tovi
