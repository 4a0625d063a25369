#include "toolchest/datapump/zuDataPumpVec4fBezierInterface.h"

namespace Tovi {
namespace Utils {

ZU_IMPLEMENT_CLASS(zuDataPumpVec4fBezierInterface)

bool zuDataPumpVec4fBezierInterface::update(int64_t time) {
    const zuDataPumpVec4fSource* s = _source;
    const zuVec4fList* values = s ? s->getVec4fList() : nullptr;
    zuDataPumpTimeFrame f;
    if (!values || !s->getTimeFrame(time, f)) return false;
    const int64_t first = static_cast<int64_t>(s->getSourceCount()) * f.index0;
    if (first < 0 || first + 4 > static_cast<int64_t>(values->getCount())) return false;
    const zuVec4f* p = values->data() + first;

    // At a key shared by both ends of the frame the curve sits at its end point.
    const float u = f.time0 == f.time1 ? 1.0f : blendWeight(f);
    const float v = 1.0f - u;
    const float b0 = v * v * v, b1 = 3.0f * u * v * v, b2 = 3.0f * u * u * v, b3 = u * u * u;
    for (int c = 0; c < 4; ++c) _tmp[c] = p[0][c] * b0 + p[1][c] * b1 + p[2][c] * b2 + p[3][c] * b3;
    return true;
}

} // namespace Utils
} // namespace Tovi
