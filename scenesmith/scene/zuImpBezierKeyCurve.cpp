/*
 * Instantiates the key class and the time-ordered pool of keys.
 */
#include "scenesmith/scene/zuImpBezierKeyCurve.h"

ZU_IMPLEMENT_CLASS(zuImpBezierKey)
ZU_IMPLEMENT_IMP_POOL(zuImpBezierKeyCurve)
