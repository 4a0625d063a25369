#pragma once
#include "foundation/core/zuExport.h"

// The GUI overlay plug-in's classes are visible to the viewer's tests, which link them in.
#if defined(ZU_GUIOVERLAY_BUILD)
#define ZU_GUIOVERLAY_API ZU_DECL_EXPORT
#else
#define ZU_GUIOVERLAY_API ZU_DECL_IMPORT
#endif
