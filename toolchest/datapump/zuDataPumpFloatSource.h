#pragma once
#include "toolchest/datapump/zuDataPumpSource.h"

namespace Tovi {
namespace Utils {

// One float per key.
#define ZU_FIELDS_zuDataPumpFloatSource(F) F(zuSmartPointer<zuFloatList>, _floatList, nullptr, )

class ZU_TOOLCHEST_API zuDataPumpFloatSource : public zuDataPumpSource {
    ZU_DECLARE_CLASS(zuDataPumpFloatSource, zuDataPumpSource)
public:
    void setFloatList(zuFloatList* list) { _floatList = list; }
    zuFloatList* getFloatList() const { return _floatList; }
    // The value of key i; 0 when there is no such value.
    float getDataByIndex(int i) const {
        return _floatList && i >= 0 && static_cast<uint32_t>(i) < _floatList->getCount()
                   ? _floatList->get(static_cast<uint32_t>(i))
                   : 0.0f;
    }
};

} // namespace Utils
} // namespace Tovi
