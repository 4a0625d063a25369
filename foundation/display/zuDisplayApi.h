/*
 * Marks the library's symbols for export while ZU_DISPLAY_BUILD is defined, and for import
 * otherwise.
 */
#pragma once
#include "foundation/core/zuExport.h"

#if defined(ZU_DISPLAY_BUILD)
#define ZU_DISPLAY_API ZU_DECL_EXPORT
#else
#define ZU_DISPLAY_API ZU_DECL_IMPORT
#endif
