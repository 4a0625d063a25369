#include "foundation/sg/zuCamera.h"

ZU_IMPLEMENT_CLASS(zuCamera)
