// The plug-in library's entry point, built into the library only (the viewer's tests link the
// classes in and register them directly).
#include "foundation/core/zuLibrary.h"
#include "tools/zuview/plugins/gui/zuGuiOverlayPlugin.h"

extern "C" ZU_DECL_EXPORT void createLibraryObject(zuObject** out) {
    zuHandOutLibraryObject(out, &zuGuiOverlayPlugin_arkRegister);
}
