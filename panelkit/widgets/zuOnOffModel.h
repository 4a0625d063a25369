#pragma once
#include "panelkit/framework/zuGuiComponentModel.h"

namespace Tovi {
namespace Gui {

// The state of an on/off switch: _value, told to the views when it changes.
#define ZU_FIELDS_zuOnOffModel(F) F(bool, _value, false, )

class ZU_PANELKIT_API zuOnOffModel : public zuGuiComponentModel {
    ZU_DECLARE_CLASS(zuOnOffModel, zuGuiComponentModel)
public:
    bool getValue() const { return _value; }
    void setValue(bool value) {
        if (value == _value) return;
        _value = value;
        notifyFieldChanged(k_value);
    }
};

} // namespace Gui
} // namespace Tovi
