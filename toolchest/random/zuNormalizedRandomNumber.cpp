/*
 * Steps the seed and scales it to a float.
 */
#include "toolchest/random/zuNormalizedRandomNumber.h"

namespace Tovi::Utils {

ZU_IMPLEMENT_CLASS(zuNormalizedRandomNumber)

float zuNormalizedRandomNumber::getNumber() {
    _seed = _seed * 134775813u + 1u;
    constexpr float kBelowOne = 0x1.fffffep-1f;
    // The scaling is exact in double; rounding happens when narrowing to float.
    float r = static_cast<float>(static_cast<double>(_seed) * 0x1p-32);
    return r < 1.0f ? r : kBelowOne;
}

} // namespace Tovi::Utils
