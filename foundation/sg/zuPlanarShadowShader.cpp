#include "foundation/sg/zuPlanarShadowShader.h"

#include <cmath>

ZU_IMPLEMENT_CLASS(zuPlanarShadowShader)

bool zuPlanarShadowShader::addLightAttr(zuLightAttr* light) {
    if (!light) return false;
    if (!_lights) _lights = zuCreate<zuLightAttrList>(getMemoryPool());
    if (_lights->contains(light)) return false;
    _lights->append(light);
    return true;
}

bool zuPlanarShadowShader::removeLightAttr(int i) {
    if (i < 0 || i >= getLightAttrCount()) return false;
    _lights->remove(static_cast<uint32_t>(i));
    return true;
}

bool zuPlanarShadowShader::makeShadowMatrix(const zuVec4f& plane, const zuVec4f& light, zuMatrix44f& out) {
    const float p[4] = {plane.x, plane.y, plane.z, plane.w};
    const float l[4] = {light.x, light.y, light.z, light.w};
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(p[i]) || !std::isfinite(l[i])) return false;
    const float normal = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (!(normal > 0)) return false;
    const float d = p[0] * l[0] + p[1] * l[1] + p[2] * l[2] + p[3] * l[3];
    // A light on the plane (or, at infinity, parallel to it) throws no shadow there; a relative
    // tolerance keeps nearly degenerate lights from flattening to huge coordinates.
    const float lightSize = std::fabs(l[0]) + std::fabs(l[1]) + std::fabs(l[2]) + std::fabs(l[3]);
    if (!(std::fabs(d) > 1e-6f * normal * lightSize)) return false;
    // p' = d p - (plane . p) light. With the light on the other side of the plane's normal, the
    // negated matrix gives the same points with a positive w for casters between light and plane.
    const float s = d > 0 ? 1.0f : -1.0f;
    zuMatrix44f m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m(r, c) = s * ((r == c ? d : 0.0f) - p[r] * l[c]);
    out = m;
    return true;
}
