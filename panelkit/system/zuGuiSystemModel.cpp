/*
 * Stores the GUI system's state and notifies the views after each store, so a view reads the new
 * value. Views may call setters from inside a notification, so a field can already differ from
 * what was passed when its setter returns.
 */
#include "panelkit/system/zuGuiSystemModel.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuGuiSystemModel)

void zuGuiSystemModel::setWindowSize(const zuVec2f& size) {
    _windowSize = size;
    notifyFieldChanged(k_windowSize);
}

void zuGuiSystemModel::setMousePosition(const zuVec2f& position) {
    _mousePosition = position;
    notifyFieldChanged(k_mousePosition);
}

void zuGuiSystemModel::setMousePressed(bool pressed) {
    _mousePressed = pressed;
    notifyFieldChanged(k_mousePressed);
}

void zuGuiSystemModel::setViewMatrix(const zuMatrix44f& m, zuView* source) {
    _viewMatrix = m;
    notifyFieldChanged(k_viewMatrix, source);
}

void zuGuiSystemModel::setProjectionMatrix(const zuMatrix44f& m, zuView* source) {
    _projectionMatrix = m;
    notifyFieldChanged(k_projectionMatrix, source);
}

// Turning this off makes zuActiveComponentsObserver drop the pushed component within this call;
// focus and hover stay.
void zuGuiSystemModel::setActive(bool active) {
    _active = active;
    notifyFieldChanged(k_active);
}

// Only stores the pointer. zuGuiSystem::setRootComponent also lets go of the old tree and swaps
// the nodes.
void zuGuiSystemModel::setRootComponent(zuGuiComponent* c) {
    _rootComponent = c;
    notifyFieldChanged(k_rootComponent);
}

// Does not check that c is enabled; that is left to the caller.
void zuGuiSystemModel::setFocusedComponent(zuGuiComponent* c) {
    // Held across the notification: a view may drop the model's reference.
    zuSmartPointer<zuGuiComponent> hold = c;
    _focusedComponent = c;
    notifyFieldChanged(k_focusedComponent);
}

void zuGuiSystemModel::setComponentUnderMouse(zuGuiComponent* c, zuView* source) {
    zuSmartPointer<zuGuiComponent> hold = c;
    _componentUnderMouse = c;
    notifyFieldChanged(k_componentUnderMouse, source);
}

void zuGuiSystemModel::setPushedComponent(zuGuiComponent* c) {
    zuSmartPointer<zuGuiComponent> hold = c;
    _pushedComponent = c;
    notifyFieldChanged(k_pushedComponent);
}

void zuGuiSystemModel::setWindowCloseRequested(bool requested) {
    _windowCloseRequested = requested;
    notifyFieldChanged(k_windowCloseRequested);
}

} // namespace Gui
} // namespace Tovi
