/*
 * Makes ZU_OPT_API export under ZU_OPT_BUILD and import otherwise.
 */
#pragma once
#include "foundation/core/zuExport.h"

#if defined(ZU_OPT_BUILD)
#define ZU_OPT_API ZU_DECL_EXPORT
#else
#define ZU_OPT_API ZU_DECL_IMPORT
#endif
