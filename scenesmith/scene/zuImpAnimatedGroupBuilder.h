#pragma once
#include "scenesmith/scene/zuImpTreeBuilder.h"

// Children switched over time: each child shows from its start time until the next one's.
#define ZU_FIELDS_zuImpAnimatedGroupBuilder(F)                                                               \
    F(zuSmartPointer<impTreePool>, _childrenPool, nullptr, .owned())

class ZU_SCENESMITH_API zuImpAnimatedGroupBuilder : public zuImpTreeBuilder {
    ZU_DECLARE_CLASS(zuImpAnimatedGroupBuilder, zuImpTreeBuilder)
public:
    // An equal start time keeps the first tree.
    void appendChild(float startTime, zuImpTreeBuilder* tree);
    impTreePool* getChildrenPool() const { return _childrenPool; }
    bool createOrreryGraph() override;
};
