/*
 * Registers the viewdeck classes with the object system and offers the library's entry point for
 * doing so. The entry point hands out a library object that carries viewdeck_arkRegister as a
 * function pointer. Running that function sets the initialised flag and then registers the classes
 * one by one.
 */
#include "viewdeck/viewdeckLibrary.h"

#include "viewdeck/core/zuFlushRenderer.h"
#include "viewdeck/core/zuInfoManager.h"
#include "viewdeck/core/zuLookoutCore.h"
#include "viewdeck/core/zuLookoutPlugin.h"
#include "viewdeck/core/zuLookoutScheduler.h"
#include "viewdeck/core/zuZClearRenderer.h"
#include "viewdeck/messaging/zuMessage.h"
#include "viewdeck/messaging/zuMessageDispatcher.h"
#include "viewdeck/messaging/zuMessageFilter.h"
#include "viewdeck/messaging/zuMessageReceiver.h"
#include "viewdeck/messaging/zuMessenger.h"
#include "viewdeck/messaging/zuTriggerManager.h"
#include "viewdeck/messaging/zuTriggerMessage.h"
#include "viewdeck/messaging/zuTriggerable.h"
#include "viewdeck/messaging/zuWindowResizeEventReceiver.h"

namespace Tovi {
namespace {
// Goes from false to true and is never reset here, so repeated calls to _viewdeck_Init are
// harmless. It is a plain bool with no locking.
bool initialized = false;
}

void _viewdeck_Init() { initialized = true; }
bool viewdeck_isInitialized() { return initialized; }

void viewdeck_arkRegister() {
    // The flag is set before the first class registers, so viewdeck_isInitialized already returns
    // true during the registrations and does not prove that they have finished.
    _viewdeck_Init();
    Lookout::zuFlushRenderer::arkRegister();
    Lookout::zuFilterMessageDispatcher::arkRegister();
    Lookout::zuInfoManagerList::arkRegister();
    Lookout::zuInfoManager::arkRegister();
    Lookout::zuLookoutCore::arkRegister();
    Lookout::zuInfoManagerOrderedList::arkRegister();
    Lookout::zuViewportResizedMessage::arkRegister();
    Lookout::zuLookoutPluginList::arkRegister();
    Lookout::zuLookoutPlugin::arkRegister();
    Lookout::zuLookoutScheduler::arkRegister();
    Lookout::zuMessageBox::arkRegister();
    Lookout::zuMessageDefaultReceiver::arkRegister();
    Lookout::zuMessageReceiverList::arkRegister();
    Lookout::zuMessageDispatcher::arkRegister();
    Lookout::zuMessageFilterList::arkRegister();
    Lookout::zuMessageFilter::arkRegister();
    Lookout::zuWindowResizeEventReceiver::arkRegister();
    Lookout::zuMessageReceiver::arkRegister();
    Lookout::zuMessenger::arkRegister();
    Lookout::zuMessage::arkRegister();
    Lookout::zuSerialScheduler::arkRegister();
    Lookout::zuTriggerManager::arkRegister();
    Lookout::zuTriggerMessage::arkRegister();
    Lookout::zuTriggerableList::arkRegister();
    Lookout::zuTriggerable::arkRegister();
    Lookout::zuZClearRenderer::arkRegister();
}
} // namespace Tovi

// C linkage keeps the exported name unmangled, so it can be looked up by its plain name. The body
// passes only the address of viewdeck_arkRegister and does not call it itself.
extern "C" void createLibraryObject(zuObject** out) {
    zuHandOutLibraryObject(out, &Tovi::viewdeck_arkRegister);
}
