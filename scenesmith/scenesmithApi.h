/*
 * Marks the library's symbols as exported while it builds, imported elsewhere.
 */
#pragma once
#include "foundation/core/zuExport.h"

#if defined(ZU_SCENESMITH_BUILD)
#define ZU_SCENESMITH_API ZU_DECL_EXPORT
#else
#define ZU_SCENESMITH_API ZU_DECL_IMPORT
#endif
