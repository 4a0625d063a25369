#pragma once
#include "toolchest/datapump/zuDataPumpBitMaskSource.h"
#include "toolchest/datapump/zuDataPumpInterface.h"

namespace Tovi {
namespace Utils {

// Steps through bit masks: the value is the mask of the key at or before the local time, shared by
// reference (masks do not blend).
#define ZU_FIELDS_zuDataPumpBitMaskInterface(F)                                                              \
    F(zuSmartPointer<zuBitMask>, _tmp, nullptr, )                                                            \
    F(zuSmartPointer<zuDataPumpBitMaskSource>, _dataPumpSource, nullptr, )

class ZU_TOOLCHEST_API zuDataPumpBitMaskInterface : public zuDataPumpInterface {
    ZU_DECLARE_CLASS(zuDataPumpBitMaskInterface, zuDataPumpInterface)
public:
    void setDataPumpSource(zuDataPumpBitMaskSource* source) { _dataPumpSource = source; }
    zuDataPumpBitMaskSource* getDataPumpSource() const { return _dataPumpSource; }
    zuBitMask* getValue() const { return _tmp; }

    zuMetaField* getMetaField() const override { return getk_tmp(); }
    bool update(int64_t time) override;
    int getHotData(const void** out) const override {
        return hotDataOf(_dataPumpSource.get(), _dataPumpSource ? _dataPumpSource->getDataList() : nullptr,
                         out);
    }
};

} // namespace Utils
} // namespace Tovi
