#pragma once
#include "panelkit/framework/zuGuiComponentController.h"
#include "panelkit/widgets/zuAction.h"

namespace Tovi {
namespace Gui {

// A button: the release of a push runs the action, as long as the component still has the focus
// (a press dragged off the button and released elsewhere runs nothing) and is enabled. The action
// may change anything, also remove or release the button itself.
#define ZU_FIELDS_zuActionController(F) F(zuSmartPointer<zuAction>, _action, nullptr, )

class ZU_PANELKIT_API zuActionController : public zuGuiComponentController {
    ZU_DECLARE_CLASS(zuActionController, zuGuiComponentController)
public:
    void setAction(zuAction* action) { _action = action; }
    zuAction* getAction() const { return _action; }

    void onPull() override;
};

} // namespace Gui
} // namespace Tovi
