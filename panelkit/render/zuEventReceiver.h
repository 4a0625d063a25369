#pragma once
#include "foundation/core/zuDependencyOrderedList.h"
#include "foundation/core/zuObjectList.h"
#include "foundation/core/zuReflect.h"
#include "foundation/display/zuController.h"
#include "foundation/display/zuKey.h"
#include "foundation/display/zuMouse.h"
#include "panelkit/panelkitApi.h"

namespace Tovi {
namespace Gui {

// Takes input from an event dispatcher. Each operation answers whether the receiver consumed the
// event: true hides it from every receiver after this one. Here nothing is consumed.
//
// Values come as the display library gives them. The mouse position is normalised (-1..1, x to
// the right, y up). A controller index is the controller's place in the controller manager's list,
// or -1 for a controller not in it.
#define ZU_FIELDS_zuEventReceiver(F)

class ZU_PANELKIT_API zuEventReceiver : public zuObject {
    ZU_DECLARE_CLASS(zuEventReceiver, zuObject)
public:
    virtual bool keyEvent(zuKey::KEY_VALUES key, bool pressed);
    virtual bool mouseMotionEvent(float x, float y);
    virtual bool mouseButtonEvent(zuMouse::MOUSE_BUTTON button, bool pressed);
    virtual bool controllerMotionEvent(int controller, unsigned short stick, float x, float y);
    virtual bool controllerButtonEvent(int controller, zuController::BUTTONS button, bool pressed);
    virtual bool controllerButtonPressureEvent(int controller, zuController::BUTTONS button, float pressure);
    virtual bool controllerSlider(int controller, unsigned short slider, float value);
    virtual bool controllerPointOfView(int controller, unsigned short pointOfView, float value);
    virtual bool controllerConnectionEvent(int controller, bool connected);
    virtual bool windowResizeEvent(int width, int height);
    virtual bool windowMoveEvent(int x, int y);
    virtual bool windowCloseEvent();
};

ZU_DECLARE_OBJECT_LIST(ZU_PANELKIT_API, zuEventReceiverList, zuEventReceiver)
ZU_DECLARE_DEPENDENCY_ORDERED_LIST(ZU_PANELKIT_API, zuEventReceiverOrderedList, zuEventReceiver)

} // namespace Gui
} // namespace Tovi
