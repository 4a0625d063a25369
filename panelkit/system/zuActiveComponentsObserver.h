#pragma once
#include "panelkit/framework/zuGuiComponent.h"
#include "panelkit/framework/zuModel.h"

namespace Tovi {
namespace Gui {

// Keeps the flags of the component models in step with a GUI system's model: the component under
// the mouse has its mouse-over flag set (and, when enabled, takes the focus: focus follows the
// mouse), the focused component its focus flag and, up through its ancestors, the child-focus flag,
// the pushed component its pushed flag. Only what changes is touched: moving the focus between two
// leaves of one box leaves the box's child-focus flag alone.
//
// While the GUI system does not take input (the model's _active turned false), nothing stays
// pushed.
//
// _old...: the components last marked.
#define ZU_FIELDS_zuActiveComponentsObserver(F)                                                              \
    F(zuSmartPointer<zuGuiComponent>, _oldComponentUnderMouse, nullptr, .noWrite())                          \
    F(zuSmartPointer<zuGuiComponent>, _oldFocusedComponent, nullptr, .noWrite())                             \
    F(zuSmartPointer<zuGuiComponent>, _oldPushedComponent, nullptr, .noWrite())

class ZU_PANELKIT_API zuActiveComponentsObserver : public zuView {
    ZU_DECLARE_CLASS(zuActiveComponentsObserver, zuView)
public:
    bool isCompatible(zuModel* model) override;
    void notify(const zuNotifyEvent& event) override;

private:
    // c itself or its nearest ancestor with the child-focus flag set; null if none.
    static zuGuiComponent* findFocusedComponentUp(zuGuiComponent* c);
    // Sets the child-focus flag to `value` from `from` up through its ancestors, stopping before
    // `to` (or at the top).
    static void propagateChildHasFocus(zuGuiComponent* from, zuGuiComponent* to, bool value);
    void underMouseChanged();
    void focusChanged();
    void pushedChanged();
};

} // namespace Gui
} // namespace Tovi
