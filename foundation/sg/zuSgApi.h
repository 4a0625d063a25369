/*
 * Exports scene graph symbols when building the library, otherwise imports them.
 */
#pragma once
#include "foundation/core/zuExport.h"

#if defined(ZU_SG_BUILD)
#define ZU_SG_API ZU_DECL_EXPORT
#else
#define ZU_SG_API ZU_DECL_IMPORT
#endif
