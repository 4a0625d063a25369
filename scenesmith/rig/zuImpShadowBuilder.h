#pragma once
#include "foundation/math/zuVec.h"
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
    // Wraps what `tree` built: `node` is the built node and `geometry` what casts the shadow.
    // Answers the node that takes `node`'s place.
    virtual zuSmartPointer<zuNode> insertShadow(zuImpTreeBuilder* tree, zuNode* node, zuNode* geometry) = 0;
};

// A shadow flattened onto the receiver's plane (normal x, y, z and offset w, in the scene's frame)
// along the rays of the shadow-producing lights that reach the tree, drawn in _color.
#define ZU_FIELDS_zuImpPlanarShadowBuilder(F)                                                                \
    F(zuVec4f, _color, (zuVec4f(0, 0, 0, 1)), )                                                              \
    F(zuVec4f, _receiverPlane, (zuVec4f(0, 0, 0, 0)), )

class ZU_SCENESMITH_API zuImpPlanarShadowBuilder : public zuImpShadowBuilder {
    ZU_DECLARE_CLASS(zuImpPlanarShadowBuilder, zuImpShadowBuilder)
public:
    void setColor(zuVec4f c) { _color = c; }
    zuVec4f getColor() const { return _color; }
    void setReceiverPlane(zuVec4f plane) { _receiverPlane = plane; }
    zuVec4f getReceiverPlane() const { return _receiverPlane; }

    // Without shadows cast, or without a usable receiver plane (a warning), answers `node`. Else
    // the planar-shadow shader over `geometry`: alone when the caster is hidden, otherwise in a
    // group after `node`.
    zuSmartPointer<zuNode> insertShadow(zuImpTreeBuilder* tree, zuNode* node, zuNode* geometry) override;
};
