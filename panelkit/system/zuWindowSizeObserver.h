#pragma once
#include "panelkit/framework/zuModel.h"

namespace Tovi {
namespace Gui {

// Keeps a GUI system's projection in step with its window: an orthographic projection in window
// pixels, origin at the top left, y growing downwards, depth -2..2. A size of zero (or one that is
// not a number) counts as 1, so that the projection can always be inverted for picking.
#define ZU_FIELDS_zuWindowSizeObserver(F)

class ZU_PANELKIT_API zuWindowSizeObserver : public zuView {
    ZU_DECLARE_CLASS(zuWindowSizeObserver, zuView)
public:
    bool isCompatible(zuModel* model) override;
    // On its attach and on every window-size change.
    void notify(const zuNotifyEvent& event) override;
};

} // namespace Gui
} // namespace Tovi
