#include "toolchest/datapump/zuDataPumpManager.h"

namespace Tovi {
namespace Utils {

ZU_IMPLEMENT_CLASS(zuDataPumpManager)

bool zuDataPumpManager::append(zuDataPump* pump) { return zuDataPumpListOps::append(_dataPumpList, pump); }
bool zuDataPumpManager::remove(zuDataPump* pump) { return zuDataPumpListOps::remove(_dataPumpList, pump); }
bool zuDataPumpManager::append(zuDataPumpList* pumps) {
    return zuDataPumpListOps::append(_dataPumpList, pumps);
}
bool zuDataPumpManager::remove(zuDataPumpList* pumps) {
    return zuDataPumpListOps::remove(_dataPumpList, pumps);
}

bool zuDataPumpManager::update(int64_t time) {
    zuDataPumpList* list = _dataPumpList;
    if (!list) return true;
    // The count is read on every step: a field's invariance function may change the set.
    for (uint32_t i = 0; i < list->getCount(); ++i)
        if (zuDataPump* p = list->get(i)) p->update(time);
    return true;
}

} // namespace Utils
} // namespace Tovi
