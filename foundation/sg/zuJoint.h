#pragma once
// A joint of a skeleton: a transform node that skins follow.
#include "foundation/sg/zuTransform.h"

#define ZU_FIELDS_zuJoint(F)

class ZU_SG_API zuJoint : public zuTransform {
    ZU_DECLARE_CLASS(zuJoint, zuTransform)
};
