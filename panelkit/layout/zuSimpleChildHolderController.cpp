/*
 * Ties the held child to the holder's component as the controller is attached and detached, and
 * answers navigation queries from the same model. Without a model or a child, both do nothing.
 */
#include "panelkit/layout/zuSimpleChildHolderController.h"

#include "panelkit/layout/zuContainerChild.h"
#include "panelkit/layout/zuSimpleChildHolderModel.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuSimpleChildHolderController)

bool zuSimpleChildHolderController::isCompatible(zuModel* model) {
    return model && model->isOfType(zuSimpleChildHolderModel::getClassMeta());
}

void zuSimpleChildHolderController::notify(const zuNotifyEvent& event) {
    Super::notify(event);
    zuSimpleChildHolderModel* m = zuCast<zuSimpleChildHolderModel>(_model);
    if (!m || !m->getChild()) return;
    if (event.type == zuNotifyEvent::ATTACHED) {
        // A child that fails the check is not adopted, though it stays in the model.
        if (zuCanAdoptChild(m->getComponent(), m->getChild())) zuAdoptChild(m->getComponent(), m->getChild());
    } else if (event.type == zuNotifyEvent::DETACHED) {
        zuChildLeft(m->getComponent(), m->getChild());
    }
}

zuGuiComponent* zuSimpleChildHolderController::getNextChild(zuGuiComponent* child, ZU_DIRECTION) {
    zuSimpleChildHolderModel* m = zuCast<zuSimpleChildHolderModel>(_model);
    // Null asks for a way in and gets the child; a given child has no sibling, so null leads out.
    return m && !child ? m->getChild() : nullptr;
}

} // namespace Gui
} // namespace Tovi
