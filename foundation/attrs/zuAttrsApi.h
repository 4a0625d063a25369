/*
 * Selects symbol export when building this library, import when using it.
 */
#pragma once
#include "foundation/core/zuExport.h"

#if defined(ZU_ATTRS_BUILD)
#define ZU_ATTRS_API ZU_DECL_EXPORT
#else
#define ZU_ATTRS_API ZU_DECL_IMPORT
#endif
