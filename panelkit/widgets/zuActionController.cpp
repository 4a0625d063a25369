#include "panelkit/widgets/zuActionController.h"

#include "panelkit/framework/zuGuiComponentModel.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuActionController)

void zuActionController::onPull() {
    zuGuiComponentModel* m = zuCast<zuGuiComponentModel>(_model);
    if (!m || !m->getHasFocus() || !m->getEnabled() || !_action) return;
    // Held: the action may replace itself, or release the button and this controller with it.
    zuSmartPointer<zuAction> action = _action;
    action->doIt();
}

} // namespace Gui
} // namespace Tovi
