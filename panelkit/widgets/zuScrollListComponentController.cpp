/*
 * Turns changes of a scrolling list's model into changes of its box children. A moved start goes
 * to updateDisplay, which shifts the children step by step where it can; the other list changes go
 * to rebuild, which is also the fallback whenever the children are not the full window that
 * scrolling relies on. Both bring the start into range first and finish by storing it in
 * _lastDisplayFirst, which must describe the children now shown.
 */
#include "panelkit/widgets/zuScrollListComponentController.h"

#include "panelkit/widgets/zuScrollListComponentModel.h"

#include <algorithm>
#include <cstdlib>

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuScrollListComponentController)

bool zuScrollListComponentController::isCompatible(zuModel* model) {
    return model && model->isOfType(zuScrollListComponentModel::getClassMeta());
}

zuScrollListComponentModel* zuScrollListComponentController::listModel() const {
    return zuCast<zuScrollListComponentModel>(_model);
}

void zuScrollListComponentController::notify(const zuNotifyEvent& event) {
    zuScrollListComponentModel* m = listModel();
    if (!m) {
        Super::notify(event);
        return;
    }
    // Held: the children that leave let go of the focus, and what that sets off may drop the
    // last other references to the list.
    zuSmartPointer<zuScrollListComponentController> self = getRefCount() > 0 ? this : nullptr;
    zuSmartPointer<zuScrollListComponentModel> hold = m->getRefCount() > 0 ? m : nullptr;
    switch (event.type) {
    case zuNotifyEvent::ATTACHED:
        Super::notify(event);
        rebuild();
        return;
    case zuNotifyEvent::DETACHED:
        Super::notify(event);
        // No window is known any more, so showsFullWindow answers false until the next build.
        _lastDisplayFirst = -1;
        return;
    default:
        break;
    }
    const zuMetaField* f = event.field;
    if (f == zuScrollListComponentModel::k_displayFirst)
        updateDisplay();
    else if (f == zuScrollListComponentModel::k_items || f == zuScrollListComponentModel::k_displayCount ||
             f == zuScrollListComponentModel::k_upArrow || f == zuScrollListComponentModel::k_downArrow)
        rebuild();
    else
        Super::notify(event);
}

int zuScrollListComponentController::clampDisplayFirst() {
    zuScrollListComponentModel* m = listModel();
    const int first = m->getDisplayFirst();
    const int clamped = std::clamp(first, 0, m->getLastDisplayFirst());
    // Passing itself as the source keeps this correction from coming back to notify. With 10 items
    // and a window of 4, a start of 7 becomes 6.
    if (clamped != first) m->setDisplayFirst(clamped, this);
    return clamped;
}

void zuScrollListComponentController::rebuild() {
    zuScrollListComponentModel* m = listModel();
    const int first = clampDisplayFirst();
    // Three items in a window of 8 give a start of 0 and 3 shown; an empty list gives 0.
    const int shown = std::max(std::min(m->getItemCount() - first, m->getDisplayCount()), 0);
    while (m->getChildCount() > 0)
        if (!m->removeChild(m->getChildCount() - 1)) break;
    if (zuGuiComponent* up = m->getUpArrow()) m->appendChild(up);
    for (int i = first; i < first + shown; ++i) m->appendChild(m->getItem(i));
    if (zuGuiComponent* down = m->getDownArrow()) m->appendChild(down);
    _lastDisplayFirst = first;
    m->updateArrows();
}

bool zuScrollListComponentController::showsFullWindow() const {
    const zuScrollListComponentModel* m = listModel();
    const int a = m->getUpArrow() ? 1 : 0, b = m->getDownArrow() ? 1 : 0;
    const int n = m->getDisplayCount(), l = _lastDisplayFirst;
    // A list shorter than its window fails here, so it is rebuilt and not scrolled. Past this
    // point the arrows and only the first and last item are compared.
    if (l < 0 || l + n > m->getItemCount() || m->getChildCount() != a + n + b) return false;
    if (a && m->getChild(0) != m->getUpArrow()) return false;
    if (b && m->getChild(a + n) != m->getDownArrow()) return false;
    return m->getChild(a) == m->getItem(l) && m->getChild(a + n - 1) == m->getItem(l + n - 1);
}

void zuScrollListComponentController::updateDisplay() {
    zuScrollListComponentModel* m = listModel();
    const int f = clampDisplayFirst(), l = _lastDisplayFirst, n = m->getDisplayCount();
    // An arrow pushed at the end of the list stops here: its step was clamped back to the start
    // already shown.
    if (f == l) return;
    // Scrolling step by step needs the window it steps from; a jump past a whole window leaves
    // nothing in place, so it is built afresh too.
    if (!showsFullWindow() || std::abs(f - l) >= n) {
        rebuild();
        return;
    }
    const int a = m->getUpArrow() ? 1 : 0;
    if (f < l) {
        // The new item goes in at the top, which pushes the last one from n + a - 1 to n + a, the
        // place then removed. The order of the two calls matters for these indices.
        for (int j = 1; j <= l - f; ++j) {
            m->insertChild(a, m->getItem(l - j));
            m->removeChild(n + a);
        }
    } else {
        // With an up arrow, a window of 4 and a start going from 2 to 3, item 6 goes in at place
        // 5, behind item 5, and then item 2 leaves place 1.
        for (int j = 0; j < f - l; ++j) {
            m->insertChild(n + a, m->getItem(l + n + j));
            m->removeChild(a);
        }
    }
    _lastDisplayFirst = f;
    // A step the box refused (an item put into another container meanwhile) is mended by a build.
    if (!showsFullWindow()) {
        rebuild();
        return;
    }
    m->updateArrows();
}

} // namespace Gui
} // namespace Tovi
