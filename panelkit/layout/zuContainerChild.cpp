/*
 * Holds the parent rules shared by the containers. A container calls zuCanAdoptChild before
 * zuAdoptChild, and puts the removal between zuChildLeaving and zuChildLeft.
 */
#include "panelkit/layout/zuContainerChild.h"

#include "foundation/core/zuReport.h"
#include "panelkit/system/zuGuiSystem.h"

namespace Tovi {
namespace Gui {

bool zuCanAdoptChild(const zuGuiComponent* container, const zuGuiComponent* child) {
    if (!child) {
        zuReportWarning("A container cannot hold a null component.");
        return false;
    }
    // A child whose parent is already this container passes, so a container can adopt its children
    // again.
    if (child->getParent() && child->getParent() != container) {
        zuReportWarning("A component that is already in a container cannot be put into another one.");
        return false;
    }
    if (container && child->isAncestorOf(container)) {
        zuReportWarning("A component cannot be placed inside its own subtree.");
        return false;
    }
    return true;
}

void zuAdoptChild(zuGuiComponent* container, zuGuiComponent* child) {
    if (child && container) child->setParent(container);
}

void zuChildLeaving(zuGuiComponent* container, zuGuiComponent* child) {
    if (!container || !child) return;
    if (zuGuiSystem* system = container->getGuiSystem()) system->componentLeaving(child);
}

void zuChildLeft(zuGuiComponent* container, zuGuiComponent* child) {
    // A child that has another parent by now keeps it.
    if (child && child->getParent() == container && container) child->setParent(nullptr);
}

} // namespace Gui
} // namespace Tovi
