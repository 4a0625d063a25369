#pragma once
#include "panelkit/framework/zuGuiComponentController.h"

namespace Tovi {
namespace Gui {

// Focus navigation into a holder's one child: from outside the holder, in any direction, the
// held child; from the child, out of the holder. While attached it makes the holder's component
// the child's parent (a child set before the holder was linked gets its parent then).
#define ZU_FIELDS_zuSimpleChildHolderController(F)

class ZU_PANELKIT_API zuSimpleChildHolderController : public zuGuiComponentController {
    ZU_DECLARE_CLASS(zuSimpleChildHolderController, zuGuiComponentController)
public:
    bool isCompatible(zuModel* model) override;
    void notify(const zuNotifyEvent& event) override;
    zuGuiComponent* getNextChild(zuGuiComponent* child, ZU_DIRECTION dir) override;
};

} // namespace Gui
} // namespace Tovi
