/*
 * Holds one child and its size, and moves parenthood along with the slot when the child is
 * exchanged.
 */
#include "panelkit/layout/zuSimpleChildHolderModel.h"

#include "panelkit/layout/zuContainerChild.h"

#include <cmath>

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuSimpleChildHolderModel)

bool zuSimpleChildHolderModel::replaceHeld(zuSmartPointer<zuGuiComponent>& slot, zuGuiComponent* c,
                                           const zuMetaField* key) {
    // Setting the held child again succeeds without a notification.
    if (c == slot) return true;
    if (c && !zuCanAdoptChild(_component, c)) return false;
    // Held until the views have heard of the change.
    zuSmartPointer<zuGuiComponent> old = slot;
    // The old child's leaving is announced while the slot still holds it; views hear of the change
    // once the slot has the new one.
    if (old) zuChildLeaving(_component, old);
    zuAdoptChild(_component, c);
    slot = c;
    notifyFieldChanged(key);
    // A listener may have put the old child back during the notification, in which case it has not
    // left.
    if (old && old != slot) zuChildLeft(_component, old);
    return true;
}

bool zuSimpleChildHolderModel::setChild(zuGuiComponent* child) { return replaceHeld(_child, child, k_child); }

void zuSimpleChildHolderModel::setChildSize(const zuVec3f& size, zuView* source) {
    auto same = [](float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    if (same(size.x, _childSize.x) && same(size.y, _childSize.y) && same(size.z, _childSize.z)) return;
    _childSize = size;
    notifyFieldChanged(k_childSize, source);
}

void zuSimpleChildHolderModel::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    // Cleared directly, not through setChild, so that no child is told it is leaving.
    _child = nullptr;
}

} // namespace Gui
} // namespace Tovi
