/*
 * Turns changes in the GUI system's model into flag changes on the components concerned. On
 * attaching, notify marks what the model already holds; after that it sends each field change it
 * handles to the matching handler. A handler stores the new component as the one last marked
 * before it touches a flag, because a flag's views may change the model and re-enter notify.
 */
#include "panelkit/system/zuActiveComponentsObserver.h"

#include "panelkit/system/zuGuiSystemModel.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuActiveComponentsObserver)

bool zuActiveComponentsObserver::isCompatible(zuModel* model) {
    return model && model->isOfType(zuGuiSystemModel::getClassMeta());
}

// focusChanged calls this while the old flags are still set, so the result is where the new chain
// of ancestors meets the old one. Components without a model are passed over.
zuGuiComponent* zuActiveComponentsObserver::findFocusedComponentUp(zuGuiComponent* c) {
    for (; c; c = c->getParent())
        if (c->getModel() && c->getModel()->getChildHasFocus()) return c;
    return nullptr;
}

void zuActiveComponentsObserver::propagateChildHasFocus(zuGuiComponent* from, zuGuiComponent* to,
                                                        bool value) {
    for (zuGuiComponent* c = from; c && c != to; c = c->getParent())
        if (zuGuiComponentModel* m = c->getModel()) m->setChildHasFocus(value);
}

void zuActiveComponentsObserver::notify(const zuNotifyEvent& event) {
    zuGuiSystemModel* m = zuCast<zuGuiSystemModel>(_model);
    if (!m) return;
    if (event.type == zuNotifyEvent::ATTACHED) {
        _oldPushedComponent = m->getPushedComponent();
        _oldFocusedComponent = m->getFocusedComponent();
        _oldComponentUnderMouse = m->getComponentUnderMouse();
        if (_oldPushedComponent) _oldPushedComponent->setPushed(true);
        if (_oldFocusedComponent) _oldFocusedComponent->setHasFocus(true);
        if (_oldComponentUnderMouse) _oldComponentUnderMouse->setMouseOver(true);
        return;
    }
    if (event.type != zuNotifyEvent::FIELD_CHANGED) return;
    // Held: the flags' own views may change the model again.
    zuSmartPointer<zuActiveComponentsObserver> self = getRefCount() > 0 ? this : nullptr;
    // The last branch only changes the model: the null push comes back here as a change of
    // k_pushedComponent, and pushedChanged clears the flag.
    if (event.field == zuGuiSystemModel::k_componentUnderMouse)
        underMouseChanged();
    else if (event.field == zuGuiSystemModel::k_focusedComponent)
        focusChanged();
    else if (event.field == zuGuiSystemModel::k_pushedComponent)
        pushedChanged();
    else if (event.field == zuGuiSystemModel::k_active && !m->getActive() && m->getPushedComponent())
        m->setPushedComponent(nullptr);
}

void zuActiveComponentsObserver::underMouseChanged() {
    zuGuiSystemModel* m = static_cast<zuGuiSystemModel*>(_model);
    zuSmartPointer<zuGuiComponent> n = m->getComponentUnderMouse();
    if (n != _oldComponentUnderMouse) {
        zuSmartPointer<zuGuiComponent> o = _oldComponentUnderMouse;
        _oldComponentUnderMouse = n;
        if (o) o->setMouseOver(false);
        if (!n) return;
        n->setMouseOver(true);
    }
    // Also reached when the same component is set again, so the mouse takes back a focus that keys
    // had moved away. With nothing under the mouse the focus stays.
    if (n && n->isEnabled() && n != m->getFocusedComponent()) m->setFocusedComponent(n);
}

void zuActiveComponentsObserver::focusChanged() {
    zuGuiSystemModel* m = static_cast<zuGuiSystemModel*>(_model);
    zuSmartPointer<zuGuiComponent> n = m->getFocusedComponent();
    zuSmartPointer<zuGuiComponent> o = _oldFocusedComponent;
    // Has to come before the clearing below. If the focus goes from leaf L1 to leaf L2 of box B, B
    // is still flagged and becomes `above`, so only L1 is cleared and only L2 set. With no new
    // component it is null and the clearing runs to the top.
    zuGuiComponent* above = findFocusedComponentUp(n);
    _oldFocusedComponent = n;
    if (o) {
        o->setHasFocus(false);
        propagateChildHasFocus(o, above, false);
    }
    // A controller told of the loss may have moved the focus on already; that change is done.
    if (m->getFocusedComponent() != n) return;
    if (n) {
        n->setHasFocus(true);
        propagateChildHasFocus(n, above, true);
    }
}

void zuActiveComponentsObserver::pushedChanged() {
    zuGuiSystemModel* m = static_cast<zuGuiSystemModel*>(_model);
    zuSmartPointer<zuGuiComponent> n = m->getPushedComponent();
    zuSmartPointer<zuGuiComponent> o = _oldPushedComponent;
    _oldPushedComponent = n;
    if (o) o->setPushed(false);
    // Clearing the old flag may have led to another push, which the nested call has already
    // marked.
    if (n && m->getPushedComponent() == n) n->setPushed(true);
}

} // namespace Gui
} // namespace Tovi
