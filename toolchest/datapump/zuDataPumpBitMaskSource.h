#pragma once
#include "foundation/core/zuBitMask.h"
#include "toolchest/datapump/zuDataPumpSource.h"

namespace Tovi {
namespace Utils {

// One bit mask per key, held by reference.
#define ZU_FIELDS_zuDataPumpBitMaskSource(F) F(zuSmartPointer<zuBitMaskList>, _dataList, nullptr, )

class ZU_TOOLCHEST_API zuDataPumpBitMaskSource : public zuDataPumpSource {
    ZU_DECLARE_CLASS(zuDataPumpBitMaskSource, zuDataPumpSource)
public:
    void setDataList(zuBitMaskList* list) { _dataList = list; }
    zuBitMaskList* getDataList() const { return _dataList; }
    // The mask of key i; null when there is no such entry or it is no bit mask.
    zuBitMask* getDataByIndex(int i) const {
        return _dataList && i >= 0
                   ? zuCast<zuBitMask>(
                         static_cast<const zuObjectList*>(_dataList.get())->get(static_cast<uint32_t>(i)))
                   : nullptr;
    }
};

} // namespace Utils
} // namespace Tovi
