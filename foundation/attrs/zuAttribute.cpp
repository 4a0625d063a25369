/*
 * Supplies the class definitions behind the attribute base types and list.
 */
#include "foundation/attrs/zuAttribute.h"

ZU_IMPLEMENT_CLASS(zuAttribute)
ZU_IMPLEMENT_OBJECT_LIST(zuAttributeList, zuAttribute)
ZU_IMPLEMENT_CLASS(zuStateAttr)
