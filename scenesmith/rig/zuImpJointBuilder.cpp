/*
 * Lets a joint drop its references to built objects, both the inherited ones and its own two.
 */
#include "scenesmith/rig/zuImpJointBuilder.h"

ZU_IMPLEMENT_CLASS(zuImpJointBuilder)
ZU_IMPLEMENT_OBJECT_LIST(zuImpJointBuilderList, zuImpJointBuilder)
ZU_IMPLEMENT_IMP_POOL(impJointPool)

void zuImpJointBuilder::releaseBuiltNodes() {
    _node = nullptr;
    _transform = nullptr;
    _zuJoint = nullptr;
    _zuMatrixObject = nullptr;
}
