/*
 * Exports the library's symbols while it is built and imports them elsewhere.
 */
#pragma once
#include "foundation/core/zuExport.h"

#if defined(ZU_GFX_BUILD)
#define ZU_GFX_API ZU_DECL_EXPORT
#else
#define ZU_GFX_API ZU_DECL_IMPORT
#endif
