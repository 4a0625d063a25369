#include "toolchest/datapump/zuDataPumpList.h"

namespace Tovi {
namespace Utils {

ZU_IMPLEMENT_OBJECT_LIST(zuDataPumpList, zuDataPump)

namespace zuDataPumpListOps {

bool append(zuDataPumpList* to, zuDataPump* pump) {
    if (!to || !pump) return false;
    to->append(pump);
    return true;
}

bool remove(zuDataPumpList* from, zuDataPump* pump) { return from && pump && from->removeObject(pump); }

bool append(zuDataPumpList* to, const zuDataPumpList* pumps) {
    if (!to || !pumps) return false;
    // The count is taken first: a list may be appended to itself.
    const uint32_t n = pumps->getCount();
    for (uint32_t i = 0; i < n; ++i)
        if (zuDataPump* p = pumps->get(i)) to->append(p);
    return true;
}

bool remove(zuDataPumpList* from, const zuDataPumpList* pumps) {
    if (!from || !pumps) return false;
    // Removing every member of a list from itself empties it; walking it while it shrinks would not.
    if (from == pumps) {
        from->removeAll();
        return true;
    }
    for (zuDataPump* p : *pumps) from->removeObject(p);
    return true;
}

} // namespace zuDataPumpListOps

} // namespace Utils
} // namespace Tovi
