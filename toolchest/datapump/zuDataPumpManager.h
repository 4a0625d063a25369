#pragma once
#include "toolchest/datapump/zuDataPumpInfo.h"

#include <vector>

namespace Tovi {
namespace Utils {

// Drives a set of pumps together, one update per frame. The set is run-time state and is not
// written to files.
#define ZU_FIELDS_zuDataPumpManager(F)                                                                       \
    F(zuSmartPointer<zuDataPumpList>, _dataPumpList, nullptr, .owned().noWrite())

class ZU_TOOLCHEST_API zuDataPumpManager : public zuObject {
    ZU_DECLARE_CLASS(zuDataPumpManager, zuObject)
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
    bool append(zuDataPumpInfo* info) { return info && append(info->getList()); }
    bool remove(zuDataPumpInfo* info) { return info && remove(info->getList()); }
    void removeAll() {
        if (_dataPumpList) _dataPumpList->removeAll();
    }

    // Updates every pump in list order, whatever each answers; true. Allocates nothing. The
    // memory each pump touched in the last update is prefetched a few pumps ahead, so that the
    // pumps' objects, spread over memory, are not waited for one after the other.
    bool update(int64_t time);

private:
    struct HotData {
        const void* at[zuDataPump::kMaxHotData];
        int count = 0;
    };
    // One entry per list place, grown by the list operations (never by update): pumps added to
    // the list directly are updated all the same, only without the prefetch.
    std::vector<HotData> _hot;
    uint32_t _frame = 0;
    void growHotData();
};

} // namespace Utils
} // namespace Tovi
