#pragma once
#include "toolchest/datapump/zuDataPumpInterface.h"
#include "toolchest/datapump/zuDataPumpVec4fSource.h"

namespace Tovi {
namespace Utils {

// A cubic Bezier curve per key: key i owns the block of _sourceCount values from value
// _sourceCount x i, whose first four are the control points P0..P3; the curve parameter is the
// local time's place between this key and the next.
#define ZU_FIELDS_zuDataPumpVec4fBezierInterface(F)                                                          \
    F(zuVec4f, _tmp, zuVec4f(), )                                                                            \
    F(zuSmartPointer<zuDataPumpVec4fSource>, _source, nullptr, )

class ZU_TOOLCHEST_API zuDataPumpVec4fBezierInterface : public zuDataPumpInterface {
    ZU_DECLARE_CLASS(zuDataPumpVec4fBezierInterface, zuDataPumpInterface)
public:
    void setDataPumpSource(zuDataPumpVec4fSource* source) { _source = source; }
    zuDataPumpVec4fSource* getDataPumpSource() const { return _source; }
    const zuVec4f& getValue() const { return _tmp; }

    zuMetaField* getMetaField() const override { return getk_tmp(); }
    // Also false when the key's four control points are not all in the list.
    bool update(int64_t time) override;
    int getHotData(const void** out) const override {
        return hotDataOf(_source.get(), _source ? _source->getVec4fList() : nullptr, out);
    }
};

} // namespace Utils
} // namespace Tovi
