#include "toolchest/datapump/zuDataPumpManager.h"

namespace Tovi {
namespace Utils {

ZU_IMPLEMENT_CLASS(zuDataPumpManager)

void zuDataPumpManager::growHotData() {
    if (_dataPumpList && _hot.size() < _dataPumpList->getCount()) _hot.resize(_dataPumpList->getCount());
}

bool zuDataPumpManager::append(zuDataPump* pump) {
    bool done = zuDataPumpListOps::append(_dataPumpList, pump);
    growHotData();
    return done;
}
bool zuDataPumpManager::remove(zuDataPump* pump) { return zuDataPumpListOps::remove(_dataPumpList, pump); }
bool zuDataPumpManager::append(zuDataPumpList* pumps) {
    bool done = zuDataPumpListOps::append(_dataPumpList, pumps);
    growHotData();
    return done;
}
bool zuDataPumpManager::remove(zuDataPumpList* pumps) {
    return zuDataPumpListOps::remove(_dataPumpList, pumps);
}

bool zuDataPumpManager::update(int64_t time) {
    zuDataPumpList* list = _dataPumpList;
    if (!list) return true;
    // Far enough ahead for the memory to arrive, near enough for it to stay.
    constexpr uint32_t kAhead = 8;
    // What a pump touches moves only when its lists grow or it is given other pieces: an eighth of
    // the entries is taken again each frame, and one out of date in between only prefetches in
    // vain.
    constexpr uint32_t kRefresh = 8;
    const uint32_t hot = static_cast<uint32_t>(_hot.size());
    const uint32_t turn = _frame++ % kRefresh;
    // The count is read on every step: a field's invariance function may change the set.
    for (uint32_t i = 0; i < list->getCount(); ++i) {
        if (i + kAhead < hot) {
            const HotData& h = _hot[i + kAhead];
            for (int k = 0; k < h.count; ++k) __builtin_prefetch(h.at[k]);
        }
        zuDataPump* p = list->get(i);
        if (!p) continue;
        p->update(time);
        if (i < hot && (i % kRefresh == turn || _hot[i].count == 0))
            _hot[i].count = p->getHotData(_hot[i].at);
    }
    return true;
}

} // namespace Utils
} // namespace Tovi
