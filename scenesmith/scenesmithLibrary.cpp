#include "scenesmith/scenesmithLibrary.h"

namespace {
bool initialized = false;
}

void _scenesmith_Init() { initialized = true; }
bool scenesmith_isInitialized() { return initialized; }

void scenesmith_arkRegister() {
    _scenesmith_Init();
}

extern "C" void createLibraryObject(zuSmartPointer<zuLibrary>& library) {
    zuMakeLibraryObject(library, &scenesmith_arkRegister);
}
