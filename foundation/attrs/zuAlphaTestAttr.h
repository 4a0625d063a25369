#pragma once
// The alpha test: with it enabled, a fragment is drawn only when its alpha passes the comparison
// with the reference (by default, alpha above the reference). Cut-out textures such as foliage and
// fences use it instead of blending, so they need no sorting.
#include "foundation/attrs/zuAttribute.h"
#include "foundation/core/zuMetaEnum.h"

// The comparisons, in the order of the graphics library's own.
enum ZU_GFX_ALPHA_FUNCTION : int {
    ZU_GFX_ALPHA_FUNCTION_NEVER = 0,
    ZU_GFX_ALPHA_FUNCTION_LESS = 1,
    ZU_GFX_ALPHA_FUNCTION_EQUAL = 2,
    ZU_GFX_ALPHA_FUNCTION_LEQUAL = 3,
    ZU_GFX_ALPHA_FUNCTION_GREATER = 4,
    ZU_GFX_ALPHA_FUNCTION_NOTEQUAL = 5,
    ZU_GFX_ALPHA_FUNCTION_GEQUAL = 6,
    ZU_GFX_ALPHA_FUNCTION_ALWAYS = 7,
};
ZU_META_ENUM(ZU_ATTRS_API, ZU_GFX_ALPHA_FUNCTION)

#define ZU_FIELDS_zuAlphaTestAttr(F)                                                                         \
    F(ZU_GFX_ALPHA_FUNCTION, _function, ZU_GFX_ALPHA_FUNCTION_GREATER, )                                     \
    F(float, _reference, 0.1f, )

class ZU_ATTRS_API zuAlphaTestAttr : public zuStateAttr {
    ZU_DECLARE_CLASS(zuAlphaTestAttr, zuStateAttr)
public:
    ZU_GFX_ALPHA_FUNCTION getFunction() const { return _function; }
    void setFunction(ZU_GFX_ALPHA_FUNCTION f) { _function = f; }
    float getReference() const { return _reference; }
    void setReference(float r) { _reference = r; }

    // Slot "alphaTest"; default: no alpha test. The reference is held to 0..1 (NaN as 0) and an
    // unknown function is drawn as GREATER.
    static int drawSlot();
    int getDrawSlot() const override { return drawSlot(); }
    void apply(zuDrawState& state) const override;
};
