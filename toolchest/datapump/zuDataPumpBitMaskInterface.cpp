#include "toolchest/datapump/zuDataPumpBitMaskInterface.h"

namespace Tovi {
namespace Utils {

ZU_IMPLEMENT_CLASS(zuDataPumpBitMaskInterface)

bool zuDataPumpBitMaskInterface::update(int64_t time) {
    const zuDataPumpBitMaskSource* s = _dataPumpSource;
    const zuBitMaskList* masks = s ? s->getDataList() : nullptr;
    zuDataPumpTimeFrame f;
    if (!masks || !s->getTimeFrame(time, f)) return false;
    if (static_cast<uint32_t>(f.index0) >= masks->getCount()) return false;
    // A list read from a file may hold objects of other classes.
    zuObject* entry = static_cast<const zuObjectList*>(masks)->get(static_cast<uint32_t>(f.index0));
    if (entry && !entry->isOfType(zuBitMask::getClassMeta())) return false;
    _tmp = static_cast<zuBitMask*>(entry);
    return true;
}

} // namespace Utils
} // namespace Tovi
