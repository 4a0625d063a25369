#pragma once
#include "panelkit/framework/zuGuiComponent.h"

namespace Tovi {
namespace Gui {

// The children of a box, in layout order. Every change tells the views (k_children with the
// position: INSERTED, REMOVED, or FIELD_CHANGED for a replaced child) and keeps the children's
// parent, the box's component, right.
//
// A child is one component in one place: a null component, one already among the children, one
// already in another container, and one that holds the box itself are refused with a warning, and
// so are positions out of range. A child that leaves while the GUI system has it (or something
// inside it) focused, pushed or under the mouse is let go of first: the focus moves on to the next
// component, nothing stays pushed.
#define ZU_FIELDS_zuBoxModel(F) F(zuSmartPointer<zuGuiComponentList>, _children, nullptr, .owned())

class ZU_PANELKIT_API zuBoxModel : public zuGuiComponentModel {
    ZU_DECLARE_CLASS(zuBoxModel, zuGuiComponentModel)
public:
    int getChildCount() const { return static_cast<int>(_children->getCount()); }
    // Null when out of range.
    zuGuiComponent* getChild(int i) const {
        return i >= 0 ? _children->get(static_cast<uint32_t>(i)) : nullptr;
    }
    int findChild(const zuGuiComponent* c) const { return _children->find(c); }
    // index 0..count; false when refused.
    bool insertChild(int index, zuGuiComponent* child);
    bool appendChild(zuGuiComponent* child) { return insertChild(getChildCount(), child); }
    bool setChild(int index, zuGuiComponent* child);
    bool removeChild(int index);
    // Nothing (false) when the component is not a child.
    bool removeChild(zuGuiComponent* child);
    void removeAllChildren();

    // A copy has its own (empty) list of children: a component is a child of one box.
    void userCopyShallow(const zuObject* from) override;

private:
    bool accepts(zuGuiComponent* child, const zuGuiComponent* replaced) const;
};

} // namespace Gui
} // namespace Tovi
