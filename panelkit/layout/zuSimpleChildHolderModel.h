#pragma once
#include "panelkit/framework/zuGuiComponent.h"

namespace Tovi {
namespace Gui {

// A container of one component. _child: the held component; _childSize: its size, kept equal to
// it by the holder's aspect. Setting a child makes the holder's component its parent and tells the
// views (k_child); the child it replaces is let go of (the GUI system forgets it, its parent is
// cleared). A child the holder may not take (in another container, or holding the holder) is
// refused with a warning.
#define ZU_FIELDS_zuSimpleChildHolderModel(F)                                                                \
    F(zuSmartPointer<zuGuiComponent>, _child, nullptr, )                                                     \
    F(zuVec3f, _childSize, (zuVec3f(0, 0, 0)), )

class ZU_PANELKIT_API zuSimpleChildHolderModel : public zuGuiComponentModel {
    ZU_DECLARE_CLASS(zuSimpleChildHolderModel, zuGuiComponentModel)
public:
    zuGuiComponent* getChild() const { return _child; }
    virtual bool setChild(zuGuiComponent* child);
    const zuVec3f& getChildSize() const { return _childSize; }
    // Tells the views (k_childSize) when it changes, with `source` left out.
    void setChildSize(const zuVec3f& size, zuView* source = nullptr);

    // A copy holds nothing: a component is in one container.
    void userCopyShallow(const zuObject* from) override;

protected:
    // Replaces the component held in `slot`, telling the views with `key`.
    bool replaceHeld(zuSmartPointer<zuGuiComponent>& slot, zuGuiComponent* c, const zuMetaField* key);
};

} // namespace Gui
} // namespace Tovi
