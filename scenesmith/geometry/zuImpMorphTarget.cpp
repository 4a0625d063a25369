/*
 * Supplies the class macros' definitions for the morph target and its list.
 */
#include "scenesmith/geometry/zuImpMorphTarget.h"

ZU_IMPLEMENT_CLASS(zuImpMorphTarget)
ZU_IMPLEMENT_OBJECT_LIST(zuImpMorphTargetList, zuImpMorphTarget)
