#pragma once
// Fog: the state attribute switches it on, the fog attribute says what it looks like.
#include "foundation/attrs/zuAttribute.h"
#include "foundation/core/zuMetaEnum.h"
#include "foundation/math/zuVec.h"

// How fog thickens with the eye distance d: linearly from _near to _far, or as exp(-density d)
// and exp(-(density d)^2).
enum ZU_GFX_FOG_MODE : int {
    ZU_GFX_FOG_MODE_LINEAR = 0,
    ZU_GFX_FOG_MODE_EXP = 1,
    ZU_GFX_FOG_MODE_EXP2 = 2,
};
ZU_META_ENUM(ZU_ATTRS_API, ZU_GFX_FOG_MODE)

#define ZU_FIELDS_zuFogStateAttr(F)

class ZU_ATTRS_API zuFogStateAttr : public zuStateAttr {
    ZU_DECLARE_CLASS(zuFogStateAttr, zuStateAttr)
public:
    // Slot "fogState"; default: fog off.
    int getDrawSlot() const override;
    void apply(zuDrawState& state) const override;
};

#define ZU_FIELDS_zuFogAttr(F)                                                                               \
    F(zuVec4f, _color, (zuVec4f(0, 0, 0, 1)), )                                                              \
    F(ZU_GFX_FOG_MODE, _mode, ZU_GFX_FOG_MODE_LINEAR, )                                                      \
    F(float, _near, 0.0f, )                                                                                  \
    F(float, _far, 1.0f, )                                                                                   \
    F(float, _density, 1.0f, )

class ZU_ATTRS_API zuFogAttr : public zuAttribute {
    ZU_DECLARE_CLASS(zuFogAttr, zuAttribute)
public:
    zuVec4f getColor() const { return _color; }
    void setColor(zuVec4f c) { _color = c; }
    ZU_GFX_FOG_MODE getMode() const { return _mode; }
    void setMode(ZU_GFX_FOG_MODE m) { _mode = m; }
    float getNear() const { return _near; }
    void setNear(float v) { _near = v; }
    float getFar() const { return _far; }
    void setFar(float v) { _far = v; }
    float getDensity() const { return _density; }
    void setDensity(float v) { _density = v; }

    // Slot "fog": the fog's look; default: GL's (exponential, density 1, 0 to 1, black). An unknown
    // mode is drawn linear.
    int getDrawSlot() const override;
    void apply(zuDrawState& state) const override;
};
