#include "foundation/attrs/zuColorAttr.h"

ZU_IMPLEMENT_CLASS(zuColorAttr)
