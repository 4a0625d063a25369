#pragma once
#include "scenesmith/scene/zuImpTreeBuilder.h"

// A joint of a skeleton. Joint graphs exported outside actors are what the scene builder's joint
// check warns about; the joint's own build comes with skeleton support.
#define ZU_FIELDS_zuImpJointBuilder(F)                                                                       \
    F(zuSmartPointer<zuObject>, _zuJoint, nullptr, )                                                         \
    F(zuSmartPointer<zuObject>, _zuMatrixObject, nullptr, )

class ZU_SCENESMITH_API zuImpJointBuilder : public zuImpTreeBuilder {
    ZU_DECLARE_CLASS(zuImpJointBuilder, zuImpTreeBuilder)
public:
    // Drops the nodes the joint holds, so that the joint check counts only what the scene keeps.
    void releaseBuiltNodes();
};

ZU_DECLARE_OBJECT_LIST(ZU_SCENESMITH_API, zuImpJointBuilderList, zuImpJointBuilder)
ZU_DECLARE_IMP_POOL(ZU_SCENESMITH_API, impJointPool, zuImpJointBuilder)
