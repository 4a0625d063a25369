#include "panelkit/framework/zuGuiComponentModel.h"
#include "panelkit/framework/zuGuiComponent.h"

#include <cmath>

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuGuiComponentModel)

namespace {
// NaN equals NaN here: a size that is not a number must not make every layout pass tell the views
// again, which would never end.
bool same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
} // namespace

void zuGuiComponentModel::setSize(const zuVec3f& size, zuView* source) {
    if (same(size.x, _size.x) && same(size.y, _size.y) && same(size.z, _size.z)) return;
    _size = size;
    notifyFieldChanged(k_size, source);
}

void zuGuiComponentModel::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    _component = nullptr;
}

} // namespace Gui
} // namespace Tovi
