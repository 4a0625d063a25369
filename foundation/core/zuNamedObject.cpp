/*
 * Supplies the reflection definitions of a class whose accessors are inline.
 */
#include "foundation/core/zuNamedObject.h"

ZU_IMPLEMENT_CLASS(zuNamedObject)
