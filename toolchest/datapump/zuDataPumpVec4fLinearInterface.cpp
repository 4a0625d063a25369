/*
 * Refreshes the cached vec4f through the shared linear blend, passing a null list when no source
 * is set.
 */
#include "toolchest/datapump/zuDataPumpVec4fLinearInterface.h"

namespace Tovi {
namespace Utils {

ZU_IMPLEMENT_CLASS(zuDataPumpVec4fLinearInterface)

bool zuDataPumpVec4fLinearInterface::update(int64_t time) {
    return linearUpdate(_source.get(), _source ? _source->getVec4fList() : nullptr, time, _tmp);
}

} // namespace Utils
} // namespace Tovi
