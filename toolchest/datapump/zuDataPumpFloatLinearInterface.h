/*
 * Supplies a float that follows a keyed source: update() computes it into _tmp, and a pump then
 * copies it out through the descriptor from getMetaField().
 */
#pragma once
#include "toolchest/datapump/zuDataPumpFloatSource.h"
#include "toolchest/datapump/zuDataPumpInterface.h"

namespace Tovi {
namespace Utils {

// A float blended linearly between two keys.
#define ZU_FIELDS_zuDataPumpFloatLinearInterface(F)                                                          \
    F(float, _tmp, 0.0f, )                                                                                   \
    F(zuSmartPointer<zuDataPumpFloatSource>, _source, nullptr, )

class ZU_TOOLCHEST_API zuDataPumpFloatLinearInterface : public zuDataPumpInterface {
    ZU_DECLARE_CLASS(zuDataPumpFloatLinearInterface, zuDataPumpInterface)
public:
    void setDataPumpSource(zuDataPumpFloatSource* source) { _source = source; }
    zuDataPumpFloatSource* getDataPumpSource() const { return _source; }
    float getValue() const { return _tmp; }

    zuMetaField* getMetaField() const override { return getk_tmp(); }
    // Keys of 2 and 6 at times 0 and 100 give, at local time 25, a weight of 0.25 and so 2 + 4 *
    // 0.25 = 3.
    bool update(int64_t time) override;
    // Without a source the list is null too, and hotDataOf answers 0.
    int getHotData(const void** out) const override {
        return hotDataOf(_source.get(), _source ? _source->getFloatList() : nullptr, out);
    }
};

} // namespace Utils
} // namespace Tovi
