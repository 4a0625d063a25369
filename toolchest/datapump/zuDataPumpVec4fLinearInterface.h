/*
 * Ties a vec4f key source to a cached result: set the source, call update with a time, then read
 * getValue.
 */
#pragma once
#include "toolchest/datapump/zuDataPumpInterface.h"
#include "toolchest/datapump/zuDataPumpVec4fSource.h"

namespace Tovi {
namespace Utils {

// A vec4f blended linearly, component by component, between two keys.
#define ZU_FIELDS_zuDataPumpVec4fLinearInterface(F)                                                          \
    F(zuVec4f, _tmp, zuVec4f(), )                                                                            \
    F(zuSmartPointer<zuDataPumpVec4fSource>, _source, nullptr, )

class ZU_TOOLCHEST_API zuDataPumpVec4fLinearInterface : public zuDataPumpInterface {
    ZU_DECLARE_CLASS(zuDataPumpVec4fLinearInterface, zuDataPumpInterface)
public:
    void setDataPumpSource(zuDataPumpVec4fSource* source) { _source = source; }
    zuDataPumpVec4fSource* getDataPumpSource() const { return _source; }
    // Refers to the cache itself, so a held reference sees later updates; copy the value to keep
    // it.
    const zuVec4f& getValue() const { return _tmp; }

    // Names the same field that getValue reads.
    zuMetaField* getMetaField() const override { return getk_tmp(); }
    bool update(int64_t time) override;
    int getHotData(const void** out) const override {
        // Without a source, both the source and the list are passed on as null.
        return hotDataOf(_source.get(), _source ? _source->getVec4fList() : nullptr, out);
    }
};

} // namespace Utils
} // namespace Tovi
