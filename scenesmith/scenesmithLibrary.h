#pragma once
#include "foundation/core/zuLibrary.h"
#include "scenesmith/scenesmithApi.h"

// Registers every reflected class of the library, parents first.
ZU_SCENESMITH_API void scenesmith_arkRegister();
// Sets the library's one-shot initialised flag (class registrations set it too).
ZU_SCENESMITH_API void _scenesmith_Init();
ZU_SCENESMITH_API bool scenesmith_isInitialized();

// Creates a library object (pool "MetaData") carrying scenesmith_arkRegister and hands it to the
// caller through the held reference.
extern "C" ZU_SCENESMITH_API void createLibraryObject(zuSmartPointer<zuLibrary>& library);
