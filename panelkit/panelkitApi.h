/*
 * Exports the library's symbols while building it and imports them elsewhere.
 */
#pragma once
#include "foundation/core/zuExport.h"

#if defined(ZU_PANELKIT_BUILD)
#define ZU_PANELKIT_API ZU_DECL_EXPORT
#else
#define ZU_PANELKIT_API ZU_DECL_IMPORT
#endif
