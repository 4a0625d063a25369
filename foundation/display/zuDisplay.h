#pragma once
// Registration of the display library's classes.
#include "foundation/display/zuDisplayApi.h"

ZU_DISPLAY_API void zuDisplay_arkRegister();
