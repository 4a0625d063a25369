/*
 * Supplies the default answer for each event, so a subclass overrides just those it wants. The
 * false matters: it lets the dispatcher go on to the next receiver, where true would end the walk
 * at a receiver with no interest in the event.
 */
#include "panelkit/render/zuEventReceiver.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuEventReceiver)
ZU_IMPLEMENT_OBJECT_LIST(zuEventReceiverList, zuEventReceiver)
ZU_IMPLEMENT_DEPENDENCY_ORDERED_LIST(zuEventReceiverOrderedList)

bool zuEventReceiver::keyEvent(zuKey::KEY_VALUES, bool) { return false; }
bool zuEventReceiver::mouseMotionEvent(float, float) { return false; }
bool zuEventReceiver::mouseButtonEvent(zuMouse::MOUSE_BUTTON, bool) { return false; }
bool zuEventReceiver::controllerMotionEvent(int, unsigned short, float, float) { return false; }
bool zuEventReceiver::controllerButtonEvent(int, zuController::BUTTONS, bool) { return false; }
bool zuEventReceiver::controllerButtonPressureEvent(int, zuController::BUTTONS, float) { return false; }
bool zuEventReceiver::controllerSlider(int, unsigned short, float) { return false; }
bool zuEventReceiver::controllerPointOfView(int, unsigned short, float) { return false; }
bool zuEventReceiver::controllerConnectionEvent(int, bool) { return false; }
// The dispatcher also calls this when it is given a window, not only after a resize.
bool zuEventReceiver::windowResizeEvent(int, int) { return false; }
bool zuEventReceiver::windowMoveEvent(int, int) { return false; }
// If no receiver answers true, the dispatcher runs the window's default close.
bool zuEventReceiver::windowCloseEvent() { return false; }

} // namespace Gui
} // namespace Tovi
