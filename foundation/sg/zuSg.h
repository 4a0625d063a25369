#pragma once
// Registration of the scene graph's classes (and of the math and attribute classes they hold).
#include "foundation/sg/zuSgApi.h"

ZU_SG_API void zuSg_arkRegister();
