#pragma once
#include "foundation/core/zuLibrary.h"
#include "toolchest/toolchestApi.h"

namespace Tovi {
// Registers every reflected class of the library, parents first.
ZU_TOOLCHEST_API void toolchest_arkRegister();
// Sets the library's one-shot initialised flag (class registrations set it too).
ZU_TOOLCHEST_API void _toolchest_Init();
ZU_TOOLCHEST_API bool toolchest_isInitialized();
} // namespace Tovi

// Creates a library object (pool "MetaData") carrying toolchest_arkRegister, assigns it to *out
// with one reference, and drops its own.
extern "C" ZU_TOOLCHEST_API void createLibraryObject(zuObject** out);
