#pragma once
// Registration of the render attributes.
#include "foundation/attrs/zuAttrsApi.h"

ZU_ATTRS_API void zuAttrs_arkRegister();
