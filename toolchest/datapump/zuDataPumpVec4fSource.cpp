/*
 * Turns a key index into a pointer into the value list, without copying the block.
 */
#include "toolchest/datapump/zuDataPumpVec4fSource.h"

namespace Tovi {
namespace Utils {

ZU_IMPLEMENT_CLASS(zuDataPumpVec4fSource)

const zuVec4f* zuDataPumpVec4fSource::getArrayByIndex(int i) const {
    if (!_v4fList || i < 0 || _sourceCount <= 0) return nullptr;
    // The product is taken in 64 bits so that it cannot overflow.
    const int64_t first = static_cast<int64_t>(_sourceCount) * i;
    if (first + _sourceCount > static_cast<int64_t>(_v4fList->getCount())) return nullptr;
    return _v4fList->data() + first;
}

} // namespace Utils
} // namespace Tovi
