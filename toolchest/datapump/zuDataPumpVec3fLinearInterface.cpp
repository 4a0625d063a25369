/*
 * Refreshes the cached vec3f through the shared linear blend, passing a null list when no source
 * is set.
 */
#include "toolchest/datapump/zuDataPumpVec3fLinearInterface.h"

namespace Tovi {
namespace Utils {

ZU_IMPLEMENT_CLASS(zuDataPumpVec3fLinearInterface)

bool zuDataPumpVec3fLinearInterface::update(int64_t time) {
    return linearUpdate(_source.get(), _source ? _source->getVec3fList() : nullptr, time, _tmp);
}

} // namespace Utils
} // namespace Tovi
