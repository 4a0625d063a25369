#include "viewdeck/viewdeckLibrary.h"

namespace Tovi {
namespace {
bool initialized = false;
}

void _viewdeck_Init() { initialized = true; }
bool viewdeck_isInitialized() { return initialized; }

void viewdeck_arkRegister() {
    _viewdeck_Init();
}
} // namespace Tovi

extern "C" void createLibraryObject(zuObject** out) {
    if (!out) return;
    zuSmartPointer<zuLibrary> lib;
    zuMakeLibraryObject(lib, &Tovi::viewdeck_arkRegister);
    if (lib) lib->incrementRefCount();
    *out = lib.get();
}
