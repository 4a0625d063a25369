/*
 * Ties a vec3f key source to a cached result: set the source, call update with a time, then read
 * getValue.
 */
#pragma once
#include "toolchest/datapump/zuDataPumpInterface.h"
#include "toolchest/datapump/zuDataPumpVec3fSource.h"

namespace Tovi {
namespace Utils {

// A vec3f blended linearly, component by component, between two keys.
#define ZU_FIELDS_zuDataPumpVec3fLinearInterface(F)                                                          \
    F(zuVec3f, _tmp, zuVec3f(), )                                                                            \
    F(zuSmartPointer<zuDataPumpVec3fSource>, _source, nullptr, )

class ZU_TOOLCHEST_API zuDataPumpVec3fLinearInterface : public zuDataPumpInterface {
    ZU_DECLARE_CLASS(zuDataPumpVec3fLinearInterface, zuDataPumpInterface)
public:
    void setDataPumpSource(zuDataPumpVec3fSource* source) { _source = source; }
    zuDataPumpVec3fSource* getDataPumpSource() const { return _source; }
    // Refers to the cache itself, so a held reference sees later updates; copy the value to keep
    // it.
    const zuVec3f& getValue() const { return _tmp; }

    // Names the same field that getValue reads.
    zuMetaField* getMetaField() const override { return getk_tmp(); }
    bool update(int64_t time) override;
    int getHotData(const void** out) const override {
        // Without a source, both the source and the list are passed on as null.
        return hotDataOf(_source.get(), _source ? _source->getVec3fList() : nullptr, out);
    }
};

} // namespace Utils
} // namespace Tovi
