// A shared library that is not a library of this system: it exports no createLibraryObject.
#include "foundation/core/zuExport.h"

extern "C" ZU_DECL_EXPORT int zuTestPluginNoEntryValue() { return 7; }
