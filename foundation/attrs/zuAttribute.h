#pragma once
// Render attributes: reflected objects that attribute sets and geometry nodes hold in order. The
// order is kept, because applying attributes is not commutative (a state attribute comes before
// the attribute it switches on).
#include "foundation/attrs/zuAttrsApi.h"
#include "foundation/core/zuNamedObject.h"
#include "foundation/core/zuObjectList.h"

class zuAABox;

#define ZU_FIELDS_zuAttribute(F)

class ZU_ATTRS_API zuAttribute : public zuNamedObject {
    ZU_DECLARE_CLASS(zuAttribute, zuNamedObject)
public:
    // Attributes that carry geometry extend `box` by it and answer true; the others answer false.
    virtual bool extendBound(zuAABox* /*box*/) const { return false; }
    // Whether the attribute is a texture, for the scene information's texture list.
    virtual bool isTexture() const { return false; }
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
