#include "scenesmith/appearance/zuImpOpacityChannel.h"

ZU_IMPLEMENT_CLASS(zuImpOpacityChannel)
