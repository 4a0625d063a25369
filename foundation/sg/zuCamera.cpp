/*
 * Builds the projection and view matrices on demand. Unusable field values are replaced in locals
 * only, so the getters still return what was set. The view matrix comes from the graph path alone.
 */
#include "foundation/sg/zuCamera.h"

#include "foundation/sg/zuGraphPath.h"

#include <cmath>

ZU_IMPLEMENT_CLASS(zuCamera)

namespace {
constexpr float kDegrees = 3.14159265358979f / 180.0f;

// The tests are written as !(a > b) so that NaN takes the default too. Orthographic near 5 and far
// 5 give 5 to 5000; near 1e36 with far -1 overflows and ends as 1 to 1000.
void depthRange(float zNear, float zFar, bool perspective, float& n, float& f) {
    n = zNear;
    if (!std::isfinite(n) || (perspective && !(n > 0))) n = 1.0f;
    f = zFar;
    if (!std::isfinite(f) || !(f > n)) f = n > 0 ? n * 1000.0f : 1000.0f;
    if (!std::isfinite(f) || !(f > n)) n = 1.0f, f = 1000.0f; // n * 1000 overflowed
}
} // namespace

zuMatrix44f zuCamera::getProjectionMatrix(float aspect) const {
    if (!(aspect > 0) || !std::isfinite(aspect)) aspect = 1.0f;
    zuMatrix44f m;
    float n, f;
    if (_projectionMode == kOrthographic) {
        depthRange(_zNear, _zFar, false, n, f);
        bool given = _left < _right && _bottom < _top && std::isfinite(_right - _left) &&
                     std::isfinite(_top - _bottom);
        if (!given || !m.makeOrthographicProjection(_left, _right, _bottom, _top, n, f))
            m.makeOrthographicProjection(-aspect, aspect, -1.0f, 1.0f, n, f);
        return m;
    }
    depthRange(_zNear, _zFar, true, n, f);
    float hfov = _horizontalFieldOfView;
    if (!(hfov > 0 && hfov < 180)) hfov = 45.0f;
    // Converts the horizontal angle to the vertical one: 90 degrees at aspect 2 gives 2 * atan(1 /
    // 2), about 53.1 degrees.
    float fovY = 2.0f * std::atan(std::tan(hfov * kDegrees / 2) / aspect);
    if (!m.makePerspectiveProjection(fovY, aspect, n, f))
        m.makePerspectiveProjection(45.0f * kDegrees, aspect, 1.0f, 1000.0f);
    return m;
}

bool zuCamera::getViewMatrix(const zuGraphPath* path, zuMatrix44f& out) {
    if (!path || !zuCast<zuCamera>(path->getTop())) return false;
    zuMatrix44f inverse;
    if (!path->getInclusiveMatrix().getInverse(inverse)) return false;
    for (float v : inverse.m)
        if (!std::isfinite(v)) return false;
    out = inverse;
    return true;
}
