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

extern "C" void createLibraryObject(zuObject** out) { zuHandOutLibraryObject(out, &Tovi::viewdeck_arkRegister); }
