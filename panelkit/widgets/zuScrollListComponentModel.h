#pragma once
#include "panelkit/layout/zuBoxModel.h"

namespace Tovi {
namespace Gui {

// A scrolling list: all its items, and the window of at most _displayCount of them, from item
// _displayFirst on, that it shows. The box children (the inherited _children) are what is shown:
// the up arrow, the items of the window, the down arrow. The list's controller
// (zuScrollListComponentController) keeps the children in step with the fields; scroll positions
// out of range are tolerated until the controller sees them, and it brings them back into range.
//
// _upArrow, _downArrow: optional components shown first and last, usually buttons scrolling the
// list (zuScrollListArrowController); each is enabled exactly while there is something to scroll
// to on its side. _items: every item, in order.
#define ZU_FIELDS_zuScrollListComponentModel(F)                                                              \
    F(zuSmartPointer<zuGuiComponent>, _upArrow, nullptr, )                                                   \
    F(zuSmartPointer<zuGuiComponent>, _downArrow, nullptr, )                                                 \
    F(zuSmartPointer<zuGuiComponentList>, _items, nullptr, .owned())                                         \
    F(int, _displayFirst, 0, )                                                                               \
    F(int, _displayCount, 8, )

class ZU_PANELKIT_API zuScrollListComponentModel : public zuBoxModel {
    ZU_DECLARE_CLASS(zuScrollListComponentModel, zuBoxModel)
public:
    // Item changes tell the views (k_items, INSERTED or REMOVED with the index). A null item, one
    // already in the list, one of the arrows, and an index out of range are refused with a warning.
    bool insertItem(int index, zuGuiComponent* item);
    bool appendItem(zuGuiComponent* item) { return insertItem(getItemCount(), item); }
    bool removeItem(int index);
    // Nothing (false) when the component is not an item.
    bool removeItem(zuGuiComponent* item);
    void removeAllItems();
    // Null when out of range.
    zuGuiComponent* getItem(int index) const {
        return index >= 0 ? _items->get(static_cast<uint32_t>(index)) : nullptr;
    }
    int getItemCount() const { return static_cast<int>(_items->getCount()); }
    int findItem(const zuGuiComponent* item) const { return _items->find(item); }

    // The setters tell the views (but `source`) when the value changes.
    void setUpArrow(zuGuiComponent* arrow);
    zuGuiComponent* getUpArrow() const { return _upArrow; }
    void setDownArrow(zuGuiComponent* arrow);
    zuGuiComponent* getDownArrow() const { return _downArrow; }
    void setDisplayFirst(int first, zuView* source = nullptr);
    int getDisplayFirst() const { return _displayFirst; }
    // At least 1 (a smaller count is taken as 1).
    void setDisplayCount(int count);
    int getDisplayCount() const { return _displayCount; }
    // The first item that can be shown first: the window then ends with the last item (0 when all
    // items fit).
    int getLastDisplayFirst() const;

    // Enables the up arrow exactly while the window does not start at the first item, and the down
    // arrow exactly while items follow the window (each told only when it changes).
    void updateArrows();

    // A copy has no items of its own: a component is an item of one list.
    void userCopyShallow(const zuObject* from) override;
    // Arrows that outlive the list stop scrolling it.
    void userRelease() override;
};

} // namespace Gui
} // namespace Tovi
