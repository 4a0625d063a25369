#pragma once
// Node flags of the built geometry: collidable (16), invisible (32) and dynamic geometry (128).
#include "scenesmith/geometry/zuImpGeometryModule.h"

#define ZU_FIELDS_zuImpGeometryFlags(F)                                                                      \
    F(bool, _collidable, true, )                                                                             \
    F(bool, _invisible, false, )                                                                             \
    F(bool, _dynamicGeometry, false, )

class ZU_SCENESMITH_API zuImpGeometryFlags : public zuImpGeometryModule {
    ZU_DECLARE_CLASS(zuImpGeometryFlags, zuImpGeometryModule)
public:
    // Sets the three flags of the geometry node (`source`) and answers the decoration as it is.
    zuSmartPointer<zuNode> decorateGeometryNode(zuImpVertexTable* table, zuNode* node, zuAttrSet* set,
                                                zuNode* source) override;

    void setCollidable(bool on) { _collidable = on; }
    bool getCollidable() const { return _collidable; }
    void setInvisible(bool on) { _invisible = on; }
    bool getInvisible() const { return _invisible; }
    void setDynamicGeometry(bool on) { _dynamicGeometry = on; }
    bool getDynamicGeometry() const { return _dynamicGeometry; }
};
