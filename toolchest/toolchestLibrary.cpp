#include "toolchest/toolchestLibrary.h"

namespace Tovi {
namespace {
bool initialized = false;
}

void _toolchest_Init() { initialized = true; }
bool toolchest_isInitialized() { return initialized; }

void toolchest_arkRegister() {
    _toolchest_Init();
}
} // namespace Tovi

extern "C" void createLibraryObject(zuObject** out) {
    if (!out) return;
    zuSmartPointer<zuLibrary> lib;
    zuMakeLibraryObject(lib, &Tovi::toolchest_arkRegister);
    if (lib) lib->incrementRefCount();
    *out = lib.get();
}
