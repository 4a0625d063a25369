/*
 * Registers the scene graph's classes in one call, after the attribute classes they refer to.
 * Bases come before the classes derived from them, as with zuNode, zuGroup and then the grouping
 * shaders, and an element class comes before its list and the class holding that list. A new
 * scene-graph class needs its header included here and a line at a matching place in the sequence.
 */
#include "foundation/sg/zuJoint.h"
#include "foundation/sg/zuSg.h"

#include "foundation/attrs/zuAttrs.h"
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuBoundingBoxesMaker.h"
#include "foundation/sg/zuDOFCamera.h"
#include "foundation/sg/zuDOFShader.h"
#include "foundation/sg/zuEnvironmentMapShader2.h"
#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuHashedUserInfo.h"
#include "foundation/sg/zuIntersectTraversal.h"
#include "foundation/sg/zuLightSet.h"
#include "foundation/sg/zuLightStateSet.h"
#include "foundation/sg/zuLod.h"
#include "foundation/sg/zuMultiTextureShader.h"
#include "foundation/sg/zuPlanarShadowShader.h"
#include "foundation/sg/zuSceneInfo.h"
#include "foundation/sg/zuSegment.h"
#include "foundation/sg/zuShaderFactory.h"
#include "foundation/sg/zuSwitch.h"
#include "foundation/sg/zuTransformSequence.h"

void zuSg_arkRegister() {
    zuAttrs_arkRegister();
    // The null pointer is there only for its type, which selects the enumeration.
    zuMetaEnumFor(static_cast<ZU_SG_PLAY_MODE*>(nullptr));
    zuNode::arkRegister();
    zuNodeList::arkRegister();
    zuNonRefCountedNodeList::arkRegister();
    zuChildList::arkRegister();
    zuGroup::arkRegister();
    zuAttrSet::arkRegister();
    zuGeometry::arkRegister();
    zuTransformSource::arkRegister();
    zuTransform::arkRegister();
    zuJoint::arkRegister();
    zuTransformSequence::arkRegister();
    zuTransformSequence1_5::arkRegister();
    zuLod::arkRegister();
    zuSwitch::arkRegister();
    zuTimeSwitch::arkRegister();
    zuSegment::arkRegister();
    zuLightStateSet::arkRegister();
    zuLightSet::arkRegister();
    zuPlanarShadowShader::arkRegister();
    // The shader holds a list of stages, so stage, list and shader are registered in that order.
    zuMultiTextureStage::arkRegister();
    zuMultiTextureStageList::arkRegister();
    zuMultiTextureShader::arkRegister();
    zuShaderFactory::arkRegister();
    zuShaderFactoryList::arkRegister();
    // zuIniShaderManager::getShaderInfo registers this class too, so it may already be registered
    // when this line runs.
    zuShaderInfo::arkRegister();
    zuStringKey::arkRegister();
    zuStringValue::arkRegister();
    zuProperty::arkRegister();
    zuPropertyList::arkRegister();
    zuHashedUserInfo::arkRegister();
    zuCamera::arkRegister();
    zuDOFCamera::arkRegister();
    zuDOFShader::arkRegister();
    zuEnvironmentMapShader2::arkRegister();
    zuGraphPath::arkRegister();
    zuGraphPathList::arkRegister();
    zuSceneInfo::arkRegister();
    zuBoundingBoxesMaker::arkRegister();
    zuNonRefCountedTransformList::arkRegister();
    zuRayList::arkRegister();
    zuProbe::arkRegister();
    zuHit::arkRegister();
    zuIntersectTraversal::arkRegister();
}
