/*
 * Translates field changes of the watched model into controller hooks, and reaches the component
 * and its GUI system through that same model.
 */
#include "panelkit/framework/zuGuiComponentController.h"
#include "panelkit/framework/zuGuiComponent.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuGuiComponentController)

bool zuGuiComponentController::isCompatible(zuModel* model) {
    return model && model->isOfType(zuGuiComponentModel::getClassMeta());
}

void zuGuiComponentController::notify(const zuNotifyEvent& event) {
    zuGuiComponentModel* m = zuCast<zuGuiComponentModel>(_model);
    if (!m || !event.field) return;
    if (event.field == zuGuiComponentModel::k_enabled)
        m->getEnabled() ? onEnable() : onDisable();
    else if (event.field == zuGuiComponentModel::k_hasFocus)
        m->getHasFocus() ? onGetFocus() : onLoseFocus();
    else if (event.field == zuGuiComponentModel::k_mouseOver)
        m->getMouseOver() ? onMouseEnter() : onMouseLeave();
    else if (event.field == zuGuiComponentModel::k_pushed)
        m->getPushed() ? onPush() : onPull();
}

zuGuiComponent* zuGuiComponentController::getNextChild(zuGuiComponent*, ZU_DIRECTION) { return nullptr; }

zuGuiComponent* zuGuiComponentController::getGuiComponent() const {
    zuGuiComponentModel* m = zuCast<zuGuiComponentModel>(_model);
    // Null while no model is attached, so hooks that use the component have to allow for that.
    return m ? m->getComponent() : nullptr;
}

zuGuiSystem* zuGuiComponentController::getGuiSystem() const {
    zuGuiComponent* c = getGuiComponent();
    return c ? c->getGuiSystem() : nullptr;
}

} // namespace Gui
} // namespace Tovi
