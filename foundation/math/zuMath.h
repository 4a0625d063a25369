#pragma once
// Registration of the math library's reflected classes and enumerations.
#include "foundation/math/zuMathApi.h"

ZU_MATH_API void zuMath_arkRegister();
