#pragma once
#include "panelkit/framework/zuGuiEnumerations.h"
#include "panelkit/framework/zuModel.h"

namespace Tovi {
namespace Gui {

class zuGuiComponent;
class zuGuiSystem;

// The view of a component's model that reacts to its state (enabled, focus, mouse over, push) and
// tells the GUI system how focus moves between the component's children. The base reacts to
// nothing and has no children; widgets override the hooks.
#define ZU_FIELDS_zuGuiComponentController(F)

class ZU_PANELKIT_API zuGuiComponentController : public zuView {
    ZU_DECLARE_CLASS(zuGuiComponentController, zuView)
public:
    // True for any zuGuiComponentModel.
    bool isCompatible(zuModel* model) override;
    // Calls the hook for the field that changed, reading its new value from the model: enabled
    // gives onEnable / onDisable, focus onGetFocus / onLoseFocus, mouse over onMouseEnter /
    // onMouseLeave, pushed onPush / onPull. Other fields, attach and detach call nothing.
    void notify(const zuNotifyEvent& event) override;
    // The child focus goes to from `child` in `dir` (from outside the component when child is
    // null); null when focus leaves the component. The base has no children.
    virtual zuGuiComponent* getNextChild(zuGuiComponent* child, ZU_DIRECTION dir);
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onGetFocus() {}
    virtual void onLoseFocus() {}
    virtual void onMouseEnter() {}
    virtual void onMouseLeave() {}
    virtual void onPush() {}
    // The release of a push: where buttons act.
    virtual void onPull() {}
    // Whether the controller consumes a navigation key itself (the base does not).
    virtual bool userMove(ZU_DIRECTION /*dir*/) { return false; }

    // The component of the watched model, and the GUI system above it (null outside one).
    zuGuiComponent* getGuiComponent() const;
    zuGuiSystem* getGuiSystem() const;
};

} // namespace Gui
} // namespace Tovi
