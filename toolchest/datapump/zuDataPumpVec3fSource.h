#pragma once
#include "foundation/math/zuVecList.h"
#include "toolchest/datapump/zuDataPumpSource.h"

namespace Tovi {
namespace Utils {

// One vec3f per key.
#define ZU_FIELDS_zuDataPumpVec3fSource(F) F(zuSmartPointer<zuVec3fList>, _v3fList, nullptr, )

class ZU_TOOLCHEST_API zuDataPumpVec3fSource : public zuDataPumpSource {
    ZU_DECLARE_CLASS(zuDataPumpVec3fSource, zuDataPumpSource)
public:
    void setVec3fList(zuVec3fList* list) { _v3fList = list; }
    zuVec3fList* getVec3fList() const { return _v3fList; }
    // The value of key i; zero when there is no such value.
    zuVec3f getDataByIndex(int i) const {
        return _v3fList && i >= 0 && static_cast<uint32_t>(i) < _v3fList->getCount()
                   ? _v3fList->get(static_cast<uint32_t>(i))
                   : zuVec3f();
    }
};

} // namespace Utils
} // namespace Tovi
