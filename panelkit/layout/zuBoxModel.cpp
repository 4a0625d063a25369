/*
 * Holds a box's child list and changes it in a fixed order: check, let the GUI system release a
 * leaving child, change the list, tell the views. The parent links are handled by the functions
 * shared with other containers, and _component may be null, in which case no parent is set.
 */
#include "panelkit/layout/zuBoxModel.h"

#include "foundation/core/zuReport.h"
#include "panelkit/layout/zuContainerChild.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuBoxModel)

bool zuBoxModel::accepts(zuGuiComponent* child, const zuGuiComponent* replaced) const {
    if (!zuCanAdoptChild(_component, child)) return false;
    if (child != replaced && _children->contains(child)) {
        zuReportWarning("A component is already a child of this box.");
        return false;
    }
    return true;
}

bool zuBoxModel::insertChild(int index, zuGuiComponent* child) {
    if (index < 0 || index > getChildCount()) {
        zuReportWarning("A box cannot insert a child at %d: it has %d children.", index, getChildCount());
        return false;
    }
    if (!accepts(child, nullptr)) return false;
    zuAdoptChild(_component, child);
    _children->insert(static_cast<uint32_t>(index), child);
    notifyInserted(k_children, index);
    return true;
}

bool zuBoxModel::setChild(int index, zuGuiComponent* child) {
    // Held, because the list's entry for the old child is overwritten below. An index out of range
    // gives null.
    zuSmartPointer<zuGuiComponent> old = getChild(index);
    if (!old) {
        zuReportWarning("A box cannot replace child %d: it has %d children.", index, getChildCount());
        return false;
    }
    // Putting the same child back succeeds without telling the views.
    if (child == old) return true;
    if (!accepts(child, old)) return false;
    zuChildLeaving(_component, old);
    // Letting go of the old child may have changed the list.
    index = _children->find(old);
    // The old child is already gone, so nothing is replaced and the new child has not been
    // adopted.
    if (index < 0) return false;
    zuChildLeft(_component, old);
    zuAdoptChild(_component, child);
    _children->set(static_cast<uint32_t>(index), child);
    notifyFieldChanged(k_children, nullptr, index);
    return true;
}

bool zuBoxModel::removeChild(int index) {
    // Held until the views have heard of the removal.
    zuSmartPointer<zuGuiComponent> child = getChild(index);
    if (!child) {
        zuReportWarning("A box cannot remove child %d: it has %d children.", index, getChildCount());
        return false;
    }
    zuChildLeaving(_component, child);
    // Letting go of the child can change the list, so its position is looked up again. A child
    // asked for at 2 is found at 1 if the one at 0 has gone meanwhile.
    index = _children->find(child);
    if (index < 0) return false;
    _children->remove(static_cast<uint32_t>(index));
    notifyRemoved(k_children, index);
    // The parent is cleared only after the views were told, so during the notification the removed
    // child still names this box as its parent.
    zuChildLeft(_component, child);
    return true;
}

bool zuBoxModel::removeChild(zuGuiComponent* child) {
    const int index = child ? _children->find(child) : -1;
    return index >= 0 && removeChild(index);
}

void zuBoxModel::removeAllChildren() {
    // Removes from the end, so the remaining children keep their positions. The break prevents an
    // endless loop when a removal fails.
    while (getChildCount() > 0)
        if (!removeChild(getChildCount() - 1)) break;
}

void zuBoxModel::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    // Replaces whatever list the base copy left here, so changes to the copy cannot touch the
    // original's children.
    _children = zuCreate<zuGuiComponentList>(getMemoryPool());
}

} // namespace Gui
} // namespace Tovi
