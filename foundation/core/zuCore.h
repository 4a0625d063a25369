#pragma once
// Registration of the object model's own classes.
#include "foundation/core/zuExport.h"

ZU_CORE_API void zuCore_arkRegister();
