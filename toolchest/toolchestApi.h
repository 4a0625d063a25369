/*
 * Exports the library's symbols when ZU_TOOLCHEST_BUILD is defined and imports them otherwise.
 */
#pragma once
#include "foundation/core/zuExport.h"

#if defined(ZU_TOOLCHEST_BUILD)
#define ZU_TOOLCHEST_API ZU_DECL_EXPORT
#else
#define ZU_TOOLCHEST_API ZU_DECL_IMPORT
#endif
