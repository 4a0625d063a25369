/*
 * Holds a pop-up's activer and whether its child is open, refusing one component in both roles and
 * telling the views when the open state really changes.
 */
#include "panelkit/layout/zuActivableHolderModel.h"

#include "foundation/core/zuReport.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuActivableHolderModel)

namespace {
bool refuseBoth() {
    zuReportWarning("A pop-up's activer cannot also be its child.");
    return false;
}
} // namespace

bool zuActivableHolderModel::setActiver(zuGuiComponent* activer) {
    if (activer && activer == _child) return refuseBoth();
    return replaceHeld(_activer, activer, k_activer);
}

bool zuActivableHolderModel::setChild(zuGuiComponent* child) {
    if (child && child == _activer) return refuseBoth();
    return Super::setChild(child);
}

void zuActivableHolderModel::setActive(bool active) {
    // An unchanged value tells nobody, so fields coupled with _active do not keep setting each
    // other off.
    if (active == _active) return;
    _active = active;
    notifyFieldChanged(k_active);
}

void zuActivableHolderModel::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    _activer = nullptr;
}

} // namespace Gui
} // namespace Tovi
