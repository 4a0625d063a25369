#pragma once
#include "foundation/core/zuLibrary.h"
#include "scenesmith/scenesmithApi.h"

// Registers every reflected class of the library, parents first.
ZU_SCENESMITH_API void scenesmith_arkRegister();
// Sets the library's one-shot initialised flag (class registrations set it too).
ZU_SCENESMITH_API void _scenesmith_Init();
ZU_SCENESMITH_API bool scenesmith_isInitialized();

// The entry point every library exports by this name: creates a library object (pool "MetaData")
// carrying the register function and hands it to the caller through the slot, which receives one
// reference. One C name needs one signature, so all four libraries share this one.
extern "C" ZU_SCENESMITH_API void createLibraryObject(zuObject** out);
