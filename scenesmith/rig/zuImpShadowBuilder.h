#pragma once
#include "foundation/sg/zuNode.h"
#include "scenesmith/scenesmithApi.h"

class zuImpTreeBuilder;

// What a tree builder's shadow looks like; the kinds decide how the shadow wraps the built nodes.
#define ZU_FIELDS_zuImpShadowBuilder(F)                                                                      \
    F(bool, _castsShadows, true, )                                                                           \
    F(bool, _hideShadowCaster, false, )

class ZU_SCENESMITH_API zuImpShadowBuilder : public zuObject {
    ZU_DECLARE_CLASS(zuImpShadowBuilder, zuObject)
public:
    void setCasterState(bool on) { _castsShadows = on; }
    bool getCasterState() const { return _castsShadows; }
    void setHideShadowCaster(bool on) { _hideShadowCaster = on; }
    bool getHideShadowCaster() const { return _hideShadowCaster; }
    virtual zuSmartPointer<zuNode> insertShadow(zuImpTreeBuilder* tree, zuNode* node, zuNode* geometry) = 0;
};
