/*
 * Defines the light switch attribute's class and its list type.
 */
#include "foundation/attrs/zuLightStateAttr.h"

ZU_IMPLEMENT_CLASS(zuLightStateAttr)
ZU_IMPLEMENT_OBJECT_LIST(zuLightStateAttrList, zuLightStateAttr)
