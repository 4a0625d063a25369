#pragma once
// A light source. Light sets place it in the graph and light their own subgraph with it; light
// state attributes switch it on or off for other parts of the graph.
//
// _type: kDirectional, kPoint or kSpot. _position (point and spot lights) and _direction (the way
// directional and spot light travels) are in the frame of the light set that places the light.
// _cutoff: a spot's half-angle in degrees (0 to 90; wider cones light as 90). _falloff: the width
// in degrees of the soft band at the edge of a spot's cone (0: a hard edge). _attenuation: the
// constant, linear and quadratic factors of the distance fall-off. _shadow: the light casts the
// scene's shadows (for hosts that draw shadows from lights).
#include "foundation/attrs/zuAttribute.h"
#include "foundation/math/zuMatrix.h"
#include "foundation/math/zuVec.h"

#define ZU_FIELDS_zuLightAttr(F)                                                                             \
    F(int, _type, 1, )                                                                                       \
    F(zuVec4f, _ambient, (zuVec4f(0, 0, 0, 1)), )                                                            \
    F(zuVec4f, _diffuse, (zuVec4f(1, 1, 1, 1)), )                                                            \
    F(zuVec4f, _specular, (zuVec4f(1, 1, 1, 1)), )                                                           \
    F(zuVec3f, _position, {}, )                                                                              \
    F(zuVec3f, _direction, (zuVec3f(1, 0, 0)), )                                                             \
    F(float, _cutoff, 180.0f, )                                                                              \
    F(float, _falloff, 0.0f, )                                                                               \
    F(zuVec3f, _attenuation, (zuVec3f(1, 0, 0)), )                                                           \
    F(bool, _shadow, false, )

class ZU_ATTRS_API zuLightAttr : public zuAttribute {
    ZU_DECLARE_CLASS(zuLightAttr, zuAttribute)
public:
    enum : int { kDirectional = 0, kPoint = 1, kSpot = 2 };
    int getType() const { return _type; }
    void setType(int t) { _type = t; }
    void setAmbient(zuVec4f c) { _ambient = c; }
    zuVec4f getAmbient() const { return _ambient; }
    void setDiffuse(zuVec4f c) { _diffuse = c; }
    zuVec4f getDiffuse() const { return _diffuse; }
    void setSpecular(zuVec4f c) { _specular = c; }
    zuVec4f getSpecular() const { return _specular; }
    void setPosition(zuVec3f p) { _position = p; }
    zuVec3f getPosition() const { return _position; }
    void setDirection(zuVec3f d) { _direction = d; }
    zuVec3f getDirection() const { return _direction; }
    void setCutoff(float c) { _cutoff = c; }
    float getCutoff() const { return _cutoff; }
    void setFalloff(float f) { _falloff = f; }
    float getFalloff() const { return _falloff; }
    void setAttenuation(zuVec3f a) { _attenuation = a; }
    zuVec3f getAttenuation() const { return _attenuation; }
    void setShadow(bool on) { _shadow = on; }
    bool getShadow() const { return _shadow; }

    // The light in homogeneous form, in its light set's frame: the position with w = 1 for point
    // and spot lights, the direction towards the light with w = 0 for a directional one.
    zuVec4f getHomogeneousPosition() const;

    // The light set that places the light (a back reference the set keeps up to date; null for a
    // light no set holds, which then sits in the frame of the graph's top). Not reflected: copies
    // and files do not carry it.
    zuObject* getPlacement() const { return _placement; }
    void setPlacement(zuObject* set) { _placement = set; }

    // Drawing. Lights take OpenGL's light units: the kUnits slots of the group "light", from
    // getFirstDrawSlot() on. Light sets and light state sets put a light on a unit with
    // zuDrawState::pushSlot (the class itself answers no slot of its own), after giving it the
    // matrix that places it (its light set's frame in world coordinates). apply() sets the unit
    // whose effective attribute the light is. A directional or spot light without a direction, or
    // a light at a position that is not finite, lights nothing; cones are held to 0..90 degrees
    // and unusable attenuations drawn as (1, 0, 0).
    static constexpr int kUnits = 8;
    static int getFirstDrawSlot();
    // The unit the light is on (its attribute tops that unit's slot), or -1.
    static int findDrawUnit(const zuDrawState& state, const zuAttribute* light);
    // A unit no light is on, or -1 when all are taken.
    static int findFreeDrawUnit(const zuDrawState& state);
    void setDrawPlacement(const zuMatrix44f& m) { _drawPlacement = m; }
    void apply(zuDrawState& state) const override;
    // The spot exponent that gives a cone of `cutoff` degrees a soft edge `falloff` degrees wide:
    // 0 for a hard edge; the wider the edge, the faster the light fades from the axis, down to 1/128
    // of it at the rim for an edge as wide as the cone. Always within 0..128.
    static float spotExponent(float cutoff, float falloff);

private:
    zuObject* _placement = nullptr;
    zuMatrix44f _drawPlacement;
};

ZU_DECLARE_OBJECT_LIST(ZU_ATTRS_API, zuLightAttrList, zuLightAttr)
