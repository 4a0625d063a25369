/*
 * Derives the projection from the window size when attached and on each size change, then stores
 * it in the model, naming itself as the second argument.
 */
#include "panelkit/system/zuWindowSizeObserver.h"

#include "panelkit/system/zuGuiSystemModel.h"

#include <cmath>

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuWindowSizeObserver)

bool zuWindowSizeObserver::isCompatible(zuModel* model) {
    return model && model->isOfType(zuGuiSystemModel::getClassMeta());
}

void zuWindowSizeObserver::notify(const zuNotifyEvent& event) {
    zuGuiSystemModel* m = zuCast<zuGuiSystemModel>(_model);
    if (!m) return;
    if (event.type != zuNotifyEvent::ATTACHED &&
        !(event.type == zuNotifyEvent::FIELD_CHANGED && event.field == zuGuiSystemModel::k_windowSize))
        return;
    // A width of 640 stays 640, while 0, infinity and not-a-number give 1; a comparison with
    // not-a-number is false, so it takes the same branch.
    auto extent = [](float v) { return std::fabs(v) > 5e-7f && std::isfinite(v) ? v : 1.0f; };
    const float w = extent(m->getWindowSize().x), h = extent(m->getWindowSize().y);
    zuMatrix44f projection;
    projection.makeOrthographicProjection(0, w, h, 0, -2, 2);
    m->setProjectionMatrix(projection, this);
}

} // namespace Gui
} // namespace Tovi
