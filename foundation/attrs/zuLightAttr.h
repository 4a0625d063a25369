#pragma once
// A light source. Light state attributes switch it on or off for parts of the graph.
#include "foundation/attrs/zuAttribute.h"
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
    void setDiffuse(zuVec4f c) { _diffuse = c; }
    void setSpecular(zuVec4f c) { _specular = c; }
    zuVec4f getDiffuse() const { return _diffuse; }
    void setPosition(zuVec3f p) { _position = p; }
    void setDirection(zuVec3f d) { _direction = d; }
    void setCutoff(float c) { _cutoff = c; }
    float getCutoff() const { return _cutoff; }
    void setFalloff(float f) { _falloff = f; }
    void setAttenuation(zuVec3f a) { _attenuation = a; }
    void setShadow(bool on) { _shadow = on; }
    bool getShadow() const { return _shadow; }
};
