/*
 * Stores a scrolling list's items, arrows and window, and tells the views about each change after
 * it is made, so that they read the new state. It never touches the box children itself; a
 * controller attached as a view does that, then calls updateArrows once the start is in range. A
 * component may have one role only, item or arrow, which insertItem and the arrow setters check
 * against each other.
 */
#include "panelkit/widgets/zuScrollListComponentModel.h"

#include "foundation/core/zuReport.h"
#include "panelkit/widgets/zuScrollListArrowController.h"

#include <algorithm>

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuScrollListComponentModel)

bool zuScrollListComponentModel::insertItem(int index, zuGuiComponent* item) {
    if (!item) {
        zuReportWarning("A scrolling list cannot hold a null item.");
        return false;
    }
    if (index < 0 || index > getItemCount()) {
        zuReportWarning("A scrolling list cannot insert an item at %d: it has %d.", index, getItemCount());
        return false;
    }
    if (_items->contains(item) || item == _upArrow || item == _downArrow) {
        zuReportWarning("A component is already shown by this scrolling list.");
        return false;
    }
    _items->insert(static_cast<uint32_t>(index), item);
    notifyInserted(k_items, index);
    return true;
}

bool zuScrollListComponentModel::removeItem(int index) {
    // Held past its removal from the list, so that it still exists while the views are told. An
    // index out of range gives null and is refused below.
    zuSmartPointer<zuGuiComponent> item = getItem(index);
    if (!item) {
        zuReportWarning("A scrolling list cannot remove item %d: it has %d.", index, getItemCount());
        return false;
    }
    _items->remove(static_cast<uint32_t>(index));
    notifyRemoved(k_items, index);
    return true;
}

bool zuScrollListComponentModel::removeItem(zuGuiComponent* item) {
    const int index = item ? _items->find(item) : -1;
    return index >= 0 && removeItem(index);
}

void zuScrollListComponentModel::removeAllItems() {
    // Going from the end leaves the other indices as they are, and the views hear of each removal;
    // a refused one ends the loop.
    while (getItemCount() > 0)
        if (!removeItem(getItemCount() - 1)) break;
}

void zuScrollListComponentModel::setUpArrow(zuGuiComponent* arrow) {
    if (arrow == _upArrow) return;
    // Null passes this check and takes the arrow away.
    if (arrow && (arrow == _downArrow || _items->contains(arrow))) {
        zuReportWarning("A component is already shown by this scrolling list.");
        return;
    }
    _upArrow = arrow;
    notifyFieldChanged(k_upArrow);
}

void zuScrollListComponentModel::setDownArrow(zuGuiComponent* arrow) {
    if (arrow == _downArrow) return;
    if (arrow && (arrow == _upArrow || _items->contains(arrow))) {
        zuReportWarning("A component is already shown by this scrolling list.");
        return;
    }
    _downArrow = arrow;
    notifyFieldChanged(k_downArrow);
}

void zuScrollListComponentModel::setDisplayFirst(int first, zuView* source) {
    // The range is not checked here, so a start of -1 or one past the end is stored and told like
    // any other.
    if (first == _displayFirst) return;
    _displayFirst = first;
    notifyFieldChanged(k_displayFirst, source);
}

void zuScrollListComponentModel::setDisplayCount(int count) {
    count = std::max(count, 1);
    if (count == _displayCount) return;
    _displayCount = count;
    notifyFieldChanged(k_displayCount);
}

int zuScrollListComponentModel::getLastDisplayFirst() const {
    // Ten items with a window of 4 give 6; three items with a window of 8 give 0 instead of -5.
    return std::max(getItemCount() - _displayCount, 0);
}

void zuScrollListComponentModel::updateArrows() {
    if (_upArrow) _upArrow->setEnabled(_displayFirst != 0);
    // With 10 items, a window of 4 and a start of 6, the sum is 10 and the down arrow goes off; at
    // 5 it is 9 and the arrow stays on.
    if (_downArrow) _downArrow->setEnabled(_displayFirst + _displayCount < getItemCount());
}

void zuScrollListComponentModel::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    _items = zuCreate<zuGuiComponentList>(getMemoryPool());
    _upArrow = nullptr;
    _downArrow = nullptr;
}

void zuScrollListComponentModel::userRelease() {
    for (zuGuiComponent* arrow : {_upArrow.get(), _downArrow.get()}) {
        auto* c = arrow ? zuCast<zuScrollListArrowController>(arrow->getController()) : nullptr;
        // The arrow's controller keeps a plain pointer to the list, which would dangle once the
        // list is gone. One that has since been pointed at another list is left alone.
        if (c && c->getScrollListModel() == this) c->setScrollListModel(nullptr);
    }
    Super::userRelease();
}

} // namespace Gui
} // namespace Tovi
