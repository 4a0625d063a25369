#pragma once
#include "foundation/math/zuVecList.h"
#include "toolchest/datapump/zuDataPumpSource.h"

namespace Tovi {
namespace Utils {

// Vec4f values: one per key for linear blending, or a block of _sourceCount per key (Bezier control
// points).
#define ZU_FIELDS_zuDataPumpVec4fSource(F) F(zuSmartPointer<zuVec4fList>, _v4fList, nullptr, )

class ZU_TOOLCHEST_API zuDataPumpVec4fSource : public zuDataPumpSource {
    ZU_DECLARE_CLASS(zuDataPumpVec4fSource, zuDataPumpSource)
public:
    void setVec4fList(zuVec4fList* list) { _v4fList = list; }
    zuVec4fList* getVec4fList() const { return _v4fList; }
    // The value i of the list; zero when there is no such value.
    zuVec4f getDataByIndex(int i) const {
        return _v4fList && i >= 0 && static_cast<uint32_t>(i) < _v4fList->getCount()
                   ? _v4fList->get(static_cast<uint32_t>(i))
                   : zuVec4f();
    }
    // The block of key i: _sourceCount values from value _sourceCount x i. Null unless the whole
    // block is in the list.
    const zuVec4f* getArrayByIndex(int i) const;
};

} // namespace Utils
} // namespace Tovi
