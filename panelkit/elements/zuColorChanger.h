#pragma once
// Colour changers: the colour an element of a default aspect takes from its component's state.
#include "foundation/core/zuReflect.h"
#include "foundation/math/zuVec.h"
#include "panelkit/panelkitApi.h"

#include <array>

namespace Tovi {
namespace Gui {

class zuGuiComponentModel;

// The colours of a basic changer, one per state.
using zuStateColorArray = std::array<zuVec4f, 4>;

// The base answers transparent black (0, 0, 0, 0) for every state.
#define ZU_FIELDS_zuColorChanger(F)

class ZU_PANELKIT_API zuColorChanger : public zuObject {
    ZU_DECLARE_CLASS(zuColorChanger, zuObject)
public:
    // The colour for the model's state now; valid until the changer changes. A null model counts as
    // a new one (enabled, no focus, not pushed).
    virtual const zuVec4f& getColor(zuGuiComponentModel* model);
};

// _colors: a colour per state, at index (focused ? 1 : 0) + (pushed ? 2 : 0). _disabledColor: the
// colour of a disabled component, whatever else holds.
#define ZU_FIELDS_zuBasicColorChanger(F)                                                                     \
    F(zuStateColorArray, _colors, {}, )                                                                      \
    F(zuVec4f, _disabledColor, (zuVec4f(0, 0, 0, 0)), )

class ZU_PANELKIT_API zuBasicColorChanger : public zuColorChanger {
    ZU_DECLARE_CLASS(zuBasicColorChanger, zuColorChanger)
public:
    const zuVec4f& getColor(zuGuiComponentModel* model) override;
    // With `disabled` the disabled colour (the other flags do not matter), otherwise the colour of
    // that focus and push.
    void setColor(bool focused, bool pushed, bool disabled, const zuVec4f& color);
    // Every state in one colour, the disabled one included.
    void setAllColors(const zuVec4f& color);
    const zuVec4f& getStateColor(int index) const { return _colors[static_cast<size_t>(index & 3)]; }
    const zuVec4f& getDisabledColor() const { return _disabledColor; }
};

// For the elements of an on/off switch (a zuOnOffModel); _colors are 0 off, 1 off and focused,
// 2 on, 3 on and focused. While a focused switch is pushed it previews the state the release
// will give it: the colour of focused-off while it is on, of focused-on while it is off. A model
// that is no switch is coloured by the basic rule.
#define ZU_FIELDS_zuOnOffColorChanger(F)

class ZU_PANELKIT_API zuOnOffColorChanger : public zuBasicColorChanger {
    ZU_DECLARE_CLASS(zuOnOffColorChanger, zuBasicColorChanger)
public:
    const zuVec4f& getColor(zuGuiComponentModel* model) override;
    // The colour of a switch state (index as for _colors: (on ? 2 : 0) + (focused ? 1 : 0)).
    void setOnOffColor(bool on, bool focused, const zuVec4f& color) {
        _colors[static_cast<size_t>((on ? 2 : 0) + (focused ? 1 : 0))] = color;
    }
};

} // namespace Gui
} // namespace Tovi
