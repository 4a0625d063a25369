#pragma once
// Blending: the state attribute switches it on, the function attribute says how a fragment mixes
// with what is already drawn: result = equation(source x sourceFactor, destination x
// destinationFactor).
#include "foundation/attrs/zuAttribute.h"
#include "foundation/core/zuMetaEnum.h"

// Factors, numbered in the order of the graphics library's own blend factors.
enum ZU_GFX_BLENDING_FUNCTION : int {
    ZU_GFX_BLENDING_FUNCTION_ZERO = 0,
    ZU_GFX_BLENDING_FUNCTION_ONE = 1,
    ZU_GFX_BLENDING_FUNCTION_SRC_COLOR = 2,
    ZU_GFX_BLENDING_FUNCTION_ONE_MINUS_SRC_COLOR = 3,
    ZU_GFX_BLENDING_FUNCTION_SRC_ALPHA = 4,
    ZU_GFX_BLENDING_FUNCTION_ONE_MINUS_SRC_ALPHA = 5,
    ZU_GFX_BLENDING_FUNCTION_DST_ALPHA = 6,
    ZU_GFX_BLENDING_FUNCTION_ONE_MINUS_DST_ALPHA = 7,
    ZU_GFX_BLENDING_FUNCTION_DST_COLOR = 8,
    ZU_GFX_BLENDING_FUNCTION_ONE_MINUS_DST_COLOR = 9,
    ZU_GFX_BLENDING_FUNCTION_SRC_ALPHA_SATURATE = 10,
};
ZU_META_ENUM(ZU_ATTRS_API, ZU_GFX_BLENDING_FUNCTION)

// How the two weighted colours combine. SUBTRACT is source - destination; REVERSE_SUBTRACT is
// destination - source, the one that darkens what is drawn (subtractive blending).
enum ZU_GFX_BLENDING_EQUATION : int {
    ZU_GFX_BLENDING_EQUATION_ADD = 0,
    ZU_GFX_BLENDING_EQUATION_SUBTRACT = 1,
    ZU_GFX_BLENDING_EQUATION_REVERSE_SUBTRACT = 2,
    ZU_GFX_BLENDING_EQUATION_MIN = 3,
    ZU_GFX_BLENDING_EQUATION_MAX = 4,
};
ZU_META_ENUM(ZU_ATTRS_API, ZU_GFX_BLENDING_EQUATION)

// Whether fragments blend at all.
#define ZU_FIELDS_zuBlendStateAttr(F)

class ZU_ATTRS_API zuBlendStateAttr : public zuStateAttr {
    ZU_DECLARE_CLASS(zuBlendStateAttr, zuStateAttr)
public:
    // Slot "blend"; default: off.
    static int drawSlot();
    int getDrawSlot() const override { return drawSlot(); }
    void apply(zuDrawState& state) const override;
    bool isBlending() const override { return _enabled; }
};

// The default is ordinary transparency: source alpha over one minus source alpha, added. It is also
// what blending does where no function attribute applies, so that a blend state alone blends
// normally.
#define ZU_FIELDS_zuBlendFunctionAttr(F)                                                                     \
    F(ZU_GFX_BLENDING_FUNCTION, _sourceFactor, ZU_GFX_BLENDING_FUNCTION_SRC_ALPHA, )                         \
    F(ZU_GFX_BLENDING_FUNCTION, _destinationFactor, ZU_GFX_BLENDING_FUNCTION_ONE_MINUS_SRC_ALPHA, )          \
    F(ZU_GFX_BLENDING_EQUATION, _equation, ZU_GFX_BLENDING_EQUATION_ADD, )

class ZU_ATTRS_API zuBlendFunctionAttr : public zuAttribute {
    ZU_DECLARE_CLASS(zuBlendFunctionAttr, zuAttribute)
public:
    ZU_GFX_BLENDING_FUNCTION getSourceFactor() const { return _sourceFactor; }
    void setSourceFactor(ZU_GFX_BLENDING_FUNCTION f) { _sourceFactor = f; }
    ZU_GFX_BLENDING_FUNCTION getDestinationFactor() const { return _destinationFactor; }
    void setDestinationFactor(ZU_GFX_BLENDING_FUNCTION f) { _destinationFactor = f; }
    ZU_GFX_BLENDING_EQUATION getEquation() const { return _equation; }
    void setEquation(ZU_GFX_BLENDING_EQUATION e) { _equation = e; }
    void set(ZU_GFX_BLENDING_FUNCTION source, ZU_GFX_BLENDING_FUNCTION destination,
             ZU_GFX_BLENDING_EQUATION equation) {
        _sourceFactor = source;
        _destinationFactor = destination;
        _equation = equation;
    }

    // Slot "blendFunction"; default: ordinary transparency while blending is on (see above), the
    // graphics library's own default (one, zero, added) otherwise.
    static int drawSlot();
    int getDrawSlot() const override { return drawSlot(); }
    void apply(zuDrawState& state) const override;
};
