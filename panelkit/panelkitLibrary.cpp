#include "panelkit/panelkitLibrary.h"

#include "panelkit/render/zuClearRenderer.h"
#include "panelkit/render/zuEventDispatcher.h"
#include "panelkit/render/zuEventReceiver.h"
#include "panelkit/render/zuRenderer.h"

namespace Tovi {
namespace {
bool initialized = false;
}

void _panelkit_Init() { initialized = true; }
bool panelkit_isInitialized() { return initialized; }

void panelkit_arkRegister() {
    _panelkit_Init();
    Gui::zuRenderer::arkRegister();
    Gui::zuClearRenderer::arkRegister();
    Gui::zuEventReceiver::arkRegister();
    Gui::zuEventDispatcher::arkRegister();
    Gui::zuRendererList::arkRegister();
    Gui::zuRendererOrderedList::arkRegister();
    Gui::zuEventReceiverList::arkRegister();
    Gui::zuEventReceiverOrderedList::arkRegister();
}
} // namespace Tovi

extern "C" void createLibraryObject(zuObject** out) {
    zuHandOutLibraryObject(out, &Tovi::panelkit_arkRegister);
}
