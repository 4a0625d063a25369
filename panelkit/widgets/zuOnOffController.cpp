#include "panelkit/widgets/zuOnOffController.h"

#include "panelkit/widgets/zuOnOffModel.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuOnOffController)

bool zuOnOffController::isCompatible(zuModel* model) {
    return model && model->isOfType(zuOnOffModel::getClassMeta());
}

void zuOnOffController::onPull() {
    zuOnOffModel* m = zuCast<zuOnOffModel>(_model);
    if (!m || !m->getHasFocus() || !m->getEnabled()) return;
    // Always a change, so always told.
    m->setValue(!m->getValue());
}

} // namespace Gui
} // namespace Tovi
