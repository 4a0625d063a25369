/*
 * Instantiates the class support for a skin that counts bones.
 */
#include "scenesmith/rig/zuImpSkin.h"

ZU_IMPLEMENT_CLASS(zuImpSkin)
