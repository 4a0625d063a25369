#pragma once
#include "foundation/core/zuLibrary.h"
#include "viewdeck/viewdeckApi.h"

namespace Tovi {
// Registers every reflected class of the library, parents first.
ZU_VIEWDECK_API void viewdeck_arkRegister();
// Sets the library's one-shot initialised flag (class registrations set it too).
ZU_VIEWDECK_API void _viewdeck_Init();
ZU_VIEWDECK_API bool viewdeck_isInitialized();
} // namespace Tovi

// Creates a library object (pool "MetaData") carrying viewdeck_arkRegister, assigns it to *out
// with one reference, and drops its own.
extern "C" ZU_VIEWDECK_API void createLibraryObject(zuObject** out);
