#pragma once
// Registration of the graphics library's classes.
#include "foundation/gfx/zuGfxApi.h"

ZU_GFX_API void zuGfx_arkRegister();
