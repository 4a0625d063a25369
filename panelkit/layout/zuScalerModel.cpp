/*
 * Stores the scale and notifies after storing it; an equal scale notifies nobody.
 */
#include "panelkit/layout/zuScalerModel.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuScalerModel)

void zuScalerModel::setScale(const zuVec3f& scale) {
    if (scale == _scale) return;
    _scale = scale;
    notifyFieldChanged(k_scale);
}

} // namespace Gui
} // namespace Tovi
