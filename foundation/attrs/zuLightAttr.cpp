/*
 * Puts lights on GL's fixed light units, each of which is one slot of a consecutive group. Code
 * that places lights finds a unit through the search helpers and pushes the light on that slot;
 * when the draw state applies it, the light looks up its own unit and writes all of the unit's
 * parameters. Unusable input is either replaced by a usable value or leaves the unit at its
 * default, switched off.
 */
#include "foundation/attrs/zuLightAttr.h"

#include "foundation/attrs/zuDrawState.h"

#include <GL/gl.h>

#include <cmath>

ZU_IMPLEMENT_CLASS(zuLightAttr)
ZU_IMPLEMENT_OBJECT_LIST(zuLightAttrList, zuLightAttr)

zuVec4f zuLightAttr::getHomogeneousPosition() const {
    if (_type == kDirectional) return zuVec4f(-_direction.x, -_direction.y, -_direction.z, 0);
    return zuVec4f(_position.x, _position.y, _position.z, 1);
}

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

bool finite(const zuVec3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Positions and spot directions are taken through the model-view matrix current at the call:
// `placement` places them in eye space.
void loadPlacement(const zuMatrix44f& placement) {
    // Leaves a matrix pushed: the caller sets position and direction, then must call glPopMatrix,
    // or the model-view stack grows with every light.
    glPushMatrix();
    glLoadMatrixf(placement.data());
}

// GL's defaults for a light unit (unit 0 is white, the others black).
void resetUnit(zuDrawState& state, int slot) {
    // The slot's distance from the group's first is the GL unit: with a first slot of 5, slot 7 is
    // unit 2.
    const int unit = slot - zuLightAttr::getFirstDrawSlot();
    (void)state;
    if (unit < 0 || unit >= zuLightAttr::kUnits) return;
    const GLenum light = GL_LIGHT0 + static_cast<GLenum>(unit);
    const float black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
    const float position[4] = {0, 0, 1, 0}, direction[3] = {0, 0, -1};
    glDisable(light);
    glLightfv(light, GL_AMBIENT, black);
    glLightfv(light, GL_DIFFUSE, unit == 0 ? white : black);
    glLightfv(light, GL_SPECULAR, unit == 0 ? white : black);
    // Under the identity matrix the default position and direction are stored as they are, not
    // turned by whatever model-view matrix is loaded.
    loadPlacement(zuMatrix44f());
    glLightfv(light, GL_POSITION, position);
    glLightfv(light, GL_SPOT_DIRECTION, direction);
    glPopMatrix();
    glLightf(light, GL_SPOT_EXPONENT, 0);
    glLightf(light, GL_SPOT_CUTOFF, 180);
    glLightf(light, GL_CONSTANT_ATTENUATION, 1);
    glLightf(light, GL_LINEAR_ATTENUATION, 0);
    glLightf(light, GL_QUADRATIC_ATTENUATION, 0);
}

} // namespace

int zuLightAttr::getFirstDrawSlot() {
    static const int slot = zuDrawState::registerSlot("light", &resetUnit, kUnits);
    return slot;
}

int zuLightAttr::findDrawUnit(const zuDrawState& state, const zuAttribute* light) {
    const int first = getFirstDrawSlot();
    // A null light answers -1 instead of matching the first empty unit. Only stack tops are
    // compared, so a light present just as an override is not found.
    for (int unit = 0; light && unit < kUnits; ++unit)
        if (state.getTop(first + unit) == light) return unit;
    return -1;
}

int zuLightAttr::findFreeDrawUnit(const zuDrawState& state) {
    const int first = getFirstDrawSlot();
    for (int unit = 0; unit < kUnits; ++unit)
        if (!state.getTop(first + unit)) return unit;
    return -1;
}

float zuLightAttr::spotExponent(float cutoff, float falloff) {
    // Written as negated tests so that NaN also ends here, as a hard edge.
    if (!(cutoff > 0) || !(falloff > 0)) return 0.0f;
    // GL dims a spot by the cosine of the angle from its axis, raised to the exponent, so the
    // exponent is solved from the brightness wanted at the rim. Cutoff 60 and falloff 30 give rim
    // 0.5 and cosine 0.5, hence exponent 1. The 1/128 floor keeps the logarithm finite when the
    // falloff reaches the cutoff.
    const float rim = std::fmax(1.0f - falloff / cutoff, 1.0f / 128.0f);
    // A 90-degree cone has no rim to fade to (its cosine is 0): its edge is taken at 89 degrees.
    const float edge = std::cos(std::fmin(cutoff, 89.0f) * kDegrees);
    const float e = std::log(rim) / std::log(edge);
    // Narrow cones exceed GL's limit of 128: cutoff 5 with falloff 5 comes to about 1270 and is
    // held at 128.
    return std::isfinite(e) ? std::fmin(std::fmax(e, 0.0f), 128.0f) : 0.0f;
}

void zuLightAttr::apply(zuDrawState& state) const {
    const int first = getFirstDrawSlot();
    int unit = -1;
    // The light is not told its slot, so it searches for itself, by effective attribute so that an
    // override is found too.
    for (int i = 0; i < kUnits && unit < 0; ++i)
        if (state.getEffective(first + i) == this) unit = i;
    if (unit < 0) return;
    const GLenum light = GL_LIGHT0 + static_cast<GLenum>(unit);

    const bool directed = _type == kDirectional || _type == kSpot;
    const bool placed = directed ? finite(_direction) && _direction.lengthSquared() > 0 : true;
    if (!placed || !finite(_position)) {
        // Returning without a reset would leave the unit's previous light shining.
        resetUnit(state, first + unit);
        return;
    }
    const float ambient[4] = {_ambient.x, _ambient.y, _ambient.z, _ambient.w};
    const float diffuse[4] = {_diffuse.x, _diffuse.y, _diffuse.z, _diffuse.w};
    const float specular[4] = {_specular.x, _specular.y, _specular.z, _specular.w};
    glLightfv(light, GL_AMBIENT, ambient);
    glLightfv(light, GL_DIFFUSE, diffuse);
    glLightfv(light, GL_SPECULAR, specular);

    const zuVec4f p = getHomogeneousPosition();
    const float position[4] = {p.x, p.y, p.z, p.w};
    const float direction[3] = {_direction.x, _direction.y, _direction.z};
    // With row vectors the left matrix acts first: light set frame to world, then world to eye.
    loadPlacement(_drawPlacement * state.getViewMatrix());
    glLightfv(light, GL_POSITION, position);
    glLightfv(light, GL_SPOT_DIRECTION, direction);
    glPopMatrix();

    if (_type == kSpot) {
        // GL accepts only 0 to 90, or 180 for no cone, so a spot left at the field's default of
        // 180 becomes 90.
        const float cutoff = std::isfinite(_cutoff) ? std::fmin(std::fmax(_cutoff, 0.0f), 90.0f) : 90.0f;
        glLightf(light, GL_SPOT_CUTOFF, cutoff);
        glLightf(light, GL_SPOT_EXPONENT, spotExponent(cutoff, _falloff));
    } else {
        // Written even for lights without a cone, since the unit may have held a spot before.
        glLightf(light, GL_SPOT_CUTOFF, 180);
        glLightf(light, GL_SPOT_EXPONENT, 0);
    }
    zuVec3f a = _attenuation;
    // GL refuses negative factors, and three zeros would make it divide by zero.
    if (!finite(a) || a.x < 0 || a.y < 0 || a.z < 0 || !(a.x + a.y + a.z > 0)) a = zuVec3f(1, 0, 0);
    glLightf(light, GL_CONSTANT_ATTENUATION, a.x);
    glLightf(light, GL_LINEAR_ATTENUATION, a.y);
    glLightf(light, GL_QUADRATIC_ATTENUATION, a.z);
    glEnable(light);
}
