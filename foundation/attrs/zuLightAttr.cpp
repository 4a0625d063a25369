#include "foundation/attrs/zuLightAttr.h"

ZU_IMPLEMENT_CLASS(zuLightAttr)
