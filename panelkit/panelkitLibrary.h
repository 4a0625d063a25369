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

// The entry point every library exports by this name: creates a library object (pool "MetaData")
// carrying the register function and hands it to the caller through the slot, which receives one
// reference. One C name needs one signature, so all four libraries share this one.
extern "C" ZU_PANELKIT_API void createLibraryObject(zuObject** out);
