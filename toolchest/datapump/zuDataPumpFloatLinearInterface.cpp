/*
 * Blends the two float keys around a time through the shared linearUpdate, which leaves _tmp
 * unchanged on failure.
 */
#include "toolchest/datapump/zuDataPumpFloatLinearInterface.h"

namespace Tovi {
namespace Utils {

ZU_IMPLEMENT_CLASS(zuDataPumpFloatLinearInterface)

bool zuDataPumpFloatLinearInterface::update(int64_t time) {
    return linearUpdate(_source.get(), _source ? _source->getFloatList() : nullptr, time, _tmp);
}

} // namespace Utils
} // namespace Tovi
