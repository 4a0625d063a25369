/*
 * Ties a pop-up's open state to focus, navigation and an on/off activer. notify reacts to the
 * model: attaching adopts the held components and couples the switch, losing the focus closes the
 * child, and a new activer is coupled afresh. getNextChild opens the child when navigation steps
 * on from the activer.
 */
#include "panelkit/layout/zuActivableHolderController.h"

#include "panelkit/layout/zuActivableHolderModel.h"
#include "panelkit/layout/zuContainerChild.h"
#include "panelkit/widgets/zuOnOffModel.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuActivableHolderController)

bool zuActivableHolderController::isCompatible(zuModel* model) {
    return model && model->isOfType(zuActivableHolderModel::getClassMeta());
}

zuActivableHolderModel* zuActivableHolderController::holderModel() const {
    return zuCast<zuActivableHolderModel>(_model);
}

void zuActivableHolderController::notify(const zuNotifyEvent& event) {
    Super::notify(event);
    zuActivableHolderModel* m = holderModel();
    if (!m) return;
    zuGuiComponent* self = m->getComponent();
    switch (event.type) {
    case zuNotifyEvent::ATTACHED:
        for (zuGuiComponent* c : {m->getActiver(), m->getChild()})
            if (c && zuCanAdoptChild(self, c)) zuAdoptChild(self, c);
        setActiver(m->getActiver());
        break;
    case zuNotifyEvent::DETACHED:
        // The model can still be read here, since a view's _model is cleared only after it has
        // heard DETACHED.
        for (zuGuiComponent* c : {m->getActiver(), m->getChild()}) zuChildLeft(self, c);
        _activeSynchronizer = nullptr;
        break;
    case zuNotifyEvent::FIELD_CHANGED:
        if (event.field == zuGuiComponentModel::k_childHasFocus && !m->getChildHasFocus())
            m->setActive(false);
        else if (event.field == zuActivableHolderModel::k_activer)
            setActiver(m->getActiver());
        break;
    default:
        break;
    }
}

void zuActivableHolderController::setActiver(zuGuiComponent* activer) {
    // Dropped first, so an activer that is no on/off switch leaves _active coupled with nothing.
    _activeSynchronizer = nullptr;
    zuActivableHolderModel* m = holderModel();
    zuOnOffModel* onOff = activer ? zuCast<zuOnOffModel>(activer->getModel()) : nullptr;
    if (!m || !onOff) return;
    _activeSynchronizer = zuCreate<zuFieldSynchronizer>(getMemoryPool());
    _activeSynchronizer->appendModelAndField(m, zuActivableHolderModel::getk_active());
    _activeSynchronizer->appendModelAndField(onOff, zuOnOffModel::getk_value());
}

// A null child asks where to enter, and a null answer ends the walk inside the holder. Going
// forward: activer, child, out. Going back: the child if it is open, activer, out. Any other
// direction enters at the activer and leaves from wherever it is.
zuGuiComponent* zuActivableHolderController::getNextChild(zuGuiComponent* child, ZU_DIRECTION dir) {
    zuActivableHolderModel* m = holderModel();
    if (!m) return nullptr;
    zuGuiComponent* activer = m->getActiver();
    zuGuiComponent* held = m->getChild();
    if (dir == _nextDirection) {
        if (!child) return activer;
        if (child != activer || !held) return nullptr;
        // Navigation opens the panel and enters it.
        m->setActive(true);
        return held;
    }
    if (dir == _prevDirection) {
        if (!child) return m->isActive() && held ? held : activer;
        return child != activer ? activer : nullptr;
    }
    return child ? nullptr : activer;
}

} // namespace Gui
} // namespace Tovi
