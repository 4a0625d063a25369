#pragma once
#include "foundation/attrs/zuAttribute.h"

// Switches one light on or off for the subgraph below the light state set that holds it. The light
// is a light attribute, held by reference: several states share one light.
#define ZU_FIELDS_zuLightStateAttr(F) F(zuSmartPointer<zuAttribute>, _light, nullptr, )

class ZU_ATTRS_API zuLightStateAttr : public zuStateAttr {
    ZU_DECLARE_CLASS(zuLightStateAttr, zuStateAttr)
public:
    zuAttribute* getLight() const { return _light; }
    void setLight(zuAttribute* light) { _light = light; }
};

ZU_DECLARE_OBJECT_LIST(ZU_ATTRS_API, zuLightStateAttrList, zuLightStateAttr)
