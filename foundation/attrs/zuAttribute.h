#pragma once
// Render attributes: reflected objects that attribute sets and geometry nodes hold in order. The
// order is kept, because applying attributes is not commutative (a state attribute comes before
// the attribute it switches on).
#include "foundation/attrs/zuAttrsApi.h"
#include "foundation/core/zuNamedObject.h"
#include "foundation/core/zuObjectList.h"

class zuAABox;
class zuDrawState;

#define ZU_FIELDS_zuAttribute(F)

// Drawing (see zuDrawState): a state attribute answers the draw slot its class registered and
// makes GL follow it in apply(); an attribute that carries something to draw (geometry, text) draws
// it in draw(), with the state already applied. A class adds itself to drawing by overriding these,
// with no change anywhere else.
class ZU_ATTRS_API zuAttribute : public zuNamedObject {
    ZU_DECLARE_CLASS(zuAttribute, zuNamedObject)
public:
    // Attributes that carry geometry extend `box` by it and answer true; the others answer false.
    virtual bool extendBound(zuAABox* /*box*/) const { return false; }
    // Whether the attribute is a texture, for the scene information's texture list.
    virtual bool isTexture() const { return false; }

    // The slot this attribute sets (-1: not a state attribute).
    virtual int getDrawSlot() const { return -1; }
    // Makes GL follow this attribute: all of its slot's state.
    virtual void apply(zuDrawState& /*state*/) const {}
    // Draws what the attribute carries.
    virtual void draw(zuDrawState& /*state*/) const {}
    // Whether drawing under this attribute blends with what is behind (a walk that sorts
    // transparent geometry draws it last, back to front).
    virtual bool isBlending() const { return false; }
};

ZU_DECLARE_OBJECT_LIST(ZU_ATTRS_API, zuAttributeList, zuAttribute)

// An attribute that switches a part of the drawing state on or off.
#define ZU_FIELDS_zuStateAttr(F) F(bool, _enabled, false, )

class ZU_ATTRS_API zuStateAttr : public zuAttribute {
    ZU_DECLARE_CLASS(zuStateAttr, zuAttribute)
public:
    bool isEnabled() const { return _enabled; }
    void setEnable(bool on) { _enabled = on; }
};
