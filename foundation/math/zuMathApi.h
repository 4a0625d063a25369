/*
 * Marks math symbols for export while building the library, otherwise for import.
 */
#pragma once
#include "foundation/core/zuExport.h"

#if defined(ZU_MATH_BUILD)
#define ZU_MATH_API ZU_DECL_EXPORT
#else
#define ZU_MATH_API ZU_DECL_IMPORT
#endif
