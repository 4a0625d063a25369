/*
 * Scrolls a list when its arrow button is released, by writing a new start index to the list's
 * model and leaving the redraw to the model's views.
 */
#include "panelkit/widgets/zuScrollListArrowController.h"

#include "panelkit/widgets/zuScrollListComponentModel.h"

#include <climits>

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuScrollListArrowController)

void zuScrollListArrowController::onPull() {
    zuGuiComponentModel* m = zuCast<zuGuiComponentModel>(_model);
    if (!m || !m->getEnabled() || !_scrollListModel) return;
    const long moved = static_cast<long>(_scrollListModel->getDisplayFirst()) + _increment;
    const int first = moved > INT_MAX ? INT_MAX : moved < INT_MIN ? INT_MIN : static_cast<int>(moved);
    // Held because the views told by setDisplayFirst may drop the last other reference to the
    // list.
    zuSmartPointer<zuScrollListComponentModel> list =
        _scrollListModel->getRefCount() > 0 ? _scrollListModel : nullptr;
    _scrollListModel->setDisplayFirst(first);
}

} // namespace Gui
} // namespace Tovi
