/*
 * Answers the colour of a widget element from the enabled, focus and push flags of its model. The
 * changers that look at the model copy its flags into a State, test the disabled case first and
 * then index _colors. The on/off changer reads that same array by a different index, so colours
 * set for one rule mean something else under the other.
 */
#include "panelkit/elements/zuColorChanger.h"

#include "panelkit/framework/zuGuiComponentModel.h"
#include "panelkit/widgets/zuOnOffModel.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuColorChanger)
ZU_IMPLEMENT_CLASS(zuBasicColorChanger)
ZU_IMPLEMENT_CLASS(zuOnOffColorChanger)

namespace {
const zuVec4f kNoColor(0, 0, 0, 0);

struct State {
    bool enabled = true, focused = false, pushed = false;
};
State stateOf(const zuGuiComponentModel* m) {
    State s;
    if (m) {
        s.enabled = m->getEnabled();
        s.focused = m->getHasFocus();
        s.pushed = m->getPushed();
    }
    return s;
}
} // namespace

const zuVec4f& zuColorChanger::getColor(zuGuiComponentModel*) { return kNoColor; }

const zuVec4f& zuBasicColorChanger::getColor(zuGuiComponentModel* model) {
    const State s = stateOf(model);
    if (!s.enabled) return _disabledColor;
    // Pushed without focus gives 0 + 2 = colour 2; focused and pushed gives 1 + 2 = colour 3.
    return _colors[(s.focused ? 1u : 0u) + (s.pushed ? 2u : 0u)];
}

void zuBasicColorChanger::setColor(bool focused, bool pushed, bool disabled, const zuVec4f& color) {
    if (disabled)
        _disabledColor = color;
    else
        _colors[(focused ? 1u : 0u) + (pushed ? 2u : 0u)] = color;
}

void zuBasicColorChanger::setAllColors(const zuVec4f& color) {
    _colors.fill(color);
    _disabledColor = color;
}

const zuVec4f& zuOnOffColorChanger::getColor(zuGuiComponentModel* model) {
    const zuOnOffModel* onOff = zuCast<zuOnOffModel>(model);
    if (!onOff) return zuBasicColorChanger::getColor(model);
    const State s = stateOf(model);
    if (!s.enabled) return _disabledColor;
    const bool on = onOff->getValue();
    // A push without focus falls through to the next line and shows the current value.
    if (s.pushed && s.focused) return _colors[on ? 1u : 3u];
    return _colors[(on ? 2u : 0u) + (s.focused ? 1u : 0u)];
}

} // namespace Gui
} // namespace Tovi
