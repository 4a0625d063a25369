#include "panelkit/panelkitLibrary.h"

namespace Tovi {
namespace {
bool initialized = false;
}

void _panelkit_Init() { initialized = true; }
bool panelkit_isInitialized() { return initialized; }

void panelkit_arkRegister() {
    _panelkit_Init();
}
} // namespace Tovi

extern "C" void createLibraryObject(zuObject** out) { zuHandOutLibraryObject(out, &Tovi::panelkit_arkRegister); }
