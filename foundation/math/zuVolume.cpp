/*
 * Expands the implementation macros for the abstract volume class and its list.
 */
#include "foundation/math/zuVolume.h"

ZU_IMPLEMENT_CLASS(zuVolume)
ZU_IMPLEMENT_OBJECT_LIST(zuVolumeList, zuVolume)
