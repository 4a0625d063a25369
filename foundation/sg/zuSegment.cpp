/*
 * Supplies the class implementation for a group adding nothing to zuGroup.
 */
#include "foundation/sg/zuSegment.h"

ZU_IMPLEMENT_CLASS(zuSegment)
