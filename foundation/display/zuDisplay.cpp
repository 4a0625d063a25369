/*
 * Registers the display library's classes from a single call. zuController comes before its list
 * class, and zuEventProducer before the zuControllerManager derived from it; a class added to the
 * library needs its own line here.
 */
#include "foundation/display/zuDisplay.h"

#include "foundation/display/zuController.h"
#include "foundation/display/zuControllerManager.h"
#include "foundation/display/zuInterfaceManager.h"
#include "foundation/display/zuMouse.h"
#include "foundation/display/zuOffscreenWindow.h"
#include "foundation/display/zuSdlWindow.h"

void zuDisplay_arkRegister() {
    zuMouse::arkRegister();
    zuController::arkRegister();
    zuControllerList::arkRegister();
    zuEventProducer::arkRegister();
    zuEventProducerList::arkRegister();
    zuInterfaceManager::arkRegister();
    zuWindow::arkRegister();
    zuOffscreenWindow::arkRegister();
    zuSdlGlSurface::arkRegister();
    zuSdlWindow::arkRegister();
    zuControllerManager::arkRegister();
}
