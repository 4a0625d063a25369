/*
 * Defines zuJoint, which adds no behaviour of its own to zuTransform.
 */
#include "foundation/sg/zuJoint.h"

ZU_IMPLEMENT_CLASS(zuJoint)
