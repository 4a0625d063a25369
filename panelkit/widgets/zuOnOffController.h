#pragma once
#include "panelkit/framework/zuGuiComponentController.h"

namespace Tovi {
namespace Gui {

// An on/off switch: the release of a push turns it over while the component has the focus and is
// enabled (the model's views hear k_value every time).
#define ZU_FIELDS_zuOnOffController(F)

class ZU_PANELKIT_API zuOnOffController : public zuGuiComponentController {
    ZU_DECLARE_CLASS(zuOnOffController, zuGuiComponentController)
public:
    // True for a zuOnOffModel.
    bool isCompatible(zuModel* model) override;
    void onPull() override;
};

} // namespace Gui
} // namespace Tovi
