#pragma once
#include "panelkit/elements/zuDefaultAspectElement.h"
#include "panelkit/framework/zuGuiComponentAspect.h"

namespace Tovi {
namespace Gui {

// The look of a simple widget: elements stacked at the component's origin, drawn in list order
// (the first one at the back). The component's minimum size is the largest minimum size of its
// elements, and its size starts there; every size the component is given places the elements
// again (zuDefaultAspectElement), and every change of the enabled, focus and push flags, and of
// an on/off switch's value, colours them again.
//
// Elements are shown while the component is linked. An element appended to a linked component
// shows from the next link (unlink and link, or replace the aspect).
//
// _elementList: the elements, in drawing order.
#define ZU_FIELDS_zuDefaultAspect(F)                                                                         \
    F(zuSmartPointer<zuDefaultAspectElementList>, _elementList, nullptr, .owned())

class ZU_PANELKIT_API zuDefaultAspect : public zuGuiComponentAspect {
    ZU_DECLARE_CLASS(zuDefaultAspect, zuGuiComponentAspect)
public:
    // Appends to the list (a null element is refused with a warning); see above for when it shows.
    void appendElement(zuDefaultAspectElement* element);
    zuDefaultAspectElementList* getElementList() const { return _elementList; }
    int getElementCount() const { return static_cast<int>(_elementList->getCount()); }
    zuDefaultAspectElement* getElement(int i) const {
        return i >= 0 ? _elementList->get(static_cast<uint32_t>(i)) : nullptr;
    }

    // Measures the elements again: their largest minimum size becomes the aspect's minimum size
    // and the component's size, told to the model's views even when it stays the same (so that a
    // container measures again too). Call it after an element's natural size changed (a label
    // given a new text, say): nothing watches elements.
    void updateSize();
    // Colours every element for the model's state.
    void setColors();
    // Places every element inside the model's size.
    void setSizes();

    // Shows the elements under the component's node, colours and measures them.
    void initialize() override;
    // Takes the elements away again and gives the component the size (0, 0, 0).
    void uninitialize() override;
    void modelChanged(const zuNotifyEvent& event) override;

    // A copy has copies of the elements, so that it can show them beside the original.
    void userCopyShallow(const zuObject* from) override;

private:
    zuGuiComponentModel* componentModel() const;
};

} // namespace Gui
} // namespace Tovi
