#pragma once
#include "foundation/math/zuVec.h"
#include "panelkit/framework/zuModel.h"

namespace Tovi {
namespace Gui {

class zuGuiComponent;

// The state every component has. Each notifying setter stores and tells the views (FIELD_CHANGED,
// no source, the field's key) only when the value differs; setting a field to its current value
// tells nobody, which is what ends every chain of notifications.
//
// _component: back reference to the component, set while it is linked. _enabled: disabled
// components are skipped by focus navigation and mouse-over focusing. _hasFocus: the GUI system's
// focused component. _childHasFocus: this component or one below it has the focus. _size: width,
// height and depth, given by the parent's layout.
#define ZU_FIELDS_zuGuiComponentModel(F)                                                                     \
    F(zuGuiComponent*, _component, nullptr, .noWrite())                                                      \
    F(bool, _enabled, true, )                                                                                \
    F(bool, _hasFocus, false, )                                                                              \
    F(bool, _mouseOver, false, )                                                                             \
    F(bool, _pushed, false, )                                                                                \
    F(zuVec3f, _size, (zuVec3f(0, 0, 0)), )                                                                  \
    F(bool, _childHasFocus, false, )

class ZU_PANELKIT_API zuGuiComponentModel : public zuModel {
    ZU_DECLARE_CLASS(zuGuiComponentModel, zuModel)
public:
    zuGuiComponent* getComponent() const { return _component; }
    // Plain assignment; tells nobody.
    void setComponent(zuGuiComponent* component) { _component = component; }

    bool getEnabled() const { return _enabled; }
    bool getHasFocus() const { return _hasFocus; }
    bool getMouseOver() const { return _mouseOver; }
    bool getPushed() const { return _pushed; }
    const zuVec3f& getSize() const { return _size; }
    bool getChildHasFocus() const { return _childHasFocus; }

    void setEnabled(bool enabled) { setFlag(_enabled, enabled, k_enabled); }
    void setHasFocus(bool focus) { setFlag(_hasFocus, focus, k_hasFocus); }
    void setMouseOver(bool over) { setFlag(_mouseOver, over, k_mouseOver); }
    void setPushed(bool pushed) { setFlag(_pushed, pushed, k_pushed); }
    void setChildHasFocus(bool focus) { setFlag(_childHasFocus, focus, k_childHasFocus); }
    // Tells the views (all but `source`) when any of the three components differs.
    void setSize(const zuVec3f& size, zuView* source = nullptr);

    // A copy belongs to no component.
    void userCopyShallow(const zuObject* from) override;

private:
    void setFlag(bool& flag, bool value, const zuMetaField* key) {
        if (flag == value) return;
        flag = value;
        notifyFieldChanged(key);
    }
};

} // namespace Gui
} // namespace Tovi
