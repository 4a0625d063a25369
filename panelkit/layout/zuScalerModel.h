#pragma once
#include "panelkit/layout/zuSimpleChildHolderModel.h"

namespace Tovi {
namespace Gui {

// A holder whose child is drawn scaled by _scale: the holder's size is the child's size times the
// scale.
#define ZU_FIELDS_zuScalerModel(F) F(zuVec3f, _scale, (zuVec3f(1, 1, 1)), )

class ZU_PANELKIT_API zuScalerModel : public zuSimpleChildHolderModel {
    ZU_DECLARE_CLASS(zuScalerModel, zuSimpleChildHolderModel)
public:
    const zuVec3f& getScale() const { return _scale; }
    // Tells the views (k_scale) when it changes.
    void setScale(const zuVec3f& scale);
};

} // namespace Gui
} // namespace Tovi
