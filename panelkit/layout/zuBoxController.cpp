/*
 * Moves the focus between a box's children and ties their parent links to the time the controller
 * is attached to the model. Attaching adopts the children already in the list, and detaching
 * clears the parents that still point to this box.
 */
#include "panelkit/layout/zuBoxController.h"

#include "panelkit/layout/zuBoxModel.h"
#include "panelkit/layout/zuContainerChild.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuBoxController)

bool zuBoxController::isCompatible(zuModel* model) {
    return model && model->isOfType(zuBoxModel::getClassMeta());
}

zuBoxModel* zuBoxController::boxModel() const { return zuCast<zuBoxModel>(_model); }

void zuBoxController::notify(const zuNotifyEvent& event) {
    Super::notify(event);
    zuBoxModel* m = boxModel();
    if (!m) return;
    zuGuiComponent* self = m->getComponent();
    if (event.type == zuNotifyEvent::ATTACHED) {
        for (int i = 0; i < m->getChildCount(); ++i) {
            zuGuiComponent* c = m->getChild(i);
            // Asked first because a child may have gained another parent while the box was
            // unlinked; such a child keeps that parent.
            if (zuCanAdoptChild(self, c)) zuAdoptChild(self, c);
        }
    } else if (event.type == zuNotifyEvent::DETACHED) {
        // An unlinked box holds its children without being their container.
        for (int i = 0; i < m->getChildCount(); ++i) zuChildLeft(self, m->getChild(i));
    }
}

// Entering with _prevDirection starts at the last child, with _nextDirection at the first. From
// the middle one of three children, next gives the third, and next again gives null.
zuGuiComponent* zuBoxController::getNextChild(zuGuiComponent* child, ZU_DIRECTION dir) {
    zuBoxModel* m = boxModel();
    const int n = m ? m->getChildCount() : 0;
    if (n == 0) return nullptr;
    // A component that is not a child gives -1, which leads to null in every direction.
    const int at = child ? m->findChild(child) : -1;
    if (dir == _prevDirection) {
        if (!child) return m->getChild(n - 1);
        return at > 0 ? m->getChild(at - 1) : nullptr;
    }
    if (dir == _nextDirection) {
        if (!child) return m->getChild(0);
        return at >= 0 && at + 1 < n ? m->getChild(at + 1) : nullptr;
    }
    if (child) return nullptr;
    for (int i = 0; i < n; ++i)
        if (zuGuiComponent* c = m->getChild(i); c && c->isEnabled()) return c;
    return nullptr;
}

} // namespace Gui
} // namespace Tovi
