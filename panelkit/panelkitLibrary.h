#pragma once
#include "foundation/core/zuLibrary.h"
#include "panelkit/panelkitApi.h"

namespace Tovi {
// Registers every reflected class of the library, parents first.
ZU_PANELKIT_API void panelkit_arkRegister();
// Sets the library's one-shot initialised flag (class registrations set it too).
ZU_PANELKIT_API void _panelkit_Init();
ZU_PANELKIT_API bool panelkit_isInitialized();
} // namespace Tovi

// Creates a library object (pool "MetaData") carrying panelkit_arkRegister and assigns it to the
// caller's slot, which takes a reference.
extern "C" ZU_PANELKIT_API void createLibraryObject(zuSmartPointer<zuLibrary>& library);
