#pragma once
// Animated visibility: with a data-pump interface, the decoration goes under a switch whose child
// mask a data pump drives from the interface (the pump is registered with the scene's data-pump
// info by the builder). Without one, nothing changes.
#include "scenesmith/geometry/zuImpGeometryModule.h"

#define ZU_FIELDS_zuImpVisibilityModule(F)

class ZU_SCENESMITH_API zuImpVisibilityModule : public zuImpGeometryModule {
    ZU_DECLARE_CLASS(zuImpVisibilityModule, zuImpGeometryModule)
public:
    zuSmartPointer<zuNode> decorateGeometryNode(zuImpVertexTable* table, zuNode* node, zuAttrSet* set,
                                                zuNode* source) override;
};
