#pragma once
// One colour for everything drawn below it that carries no vertex colours: the drawn colour when
// lighting is off, and the colour a material mode lets stand for a material colour.
#include "foundation/attrs/zuAttribute.h"
#include "foundation/math/zuVec.h"

#define ZU_FIELDS_zuColorAttr(F) F(zuVec4f, _color, (zuVec4f(1, 1, 1, 1)), )

class ZU_ATTRS_API zuColorAttr : public zuAttribute {
    ZU_DECLARE_CLASS(zuColorAttr, zuAttribute)
public:
    const zuVec4f& getColor() const { return _color; }
    void setColor(const zuVec4f& c) { _color = c; }
    // The colour as RGBA floats; it is kept unpacked, so no precision is lost to 8 bits.
    const zuVec4f& getUnpackedColor() const { return _color; }
    bool hasAlpha() const { return _color.w < 1.0f; }

    // Slot "color": the current colour of the draw state; default: opaque white.
    int getDrawSlot() const override;
    void apply(zuDrawState& state) const override;
};
