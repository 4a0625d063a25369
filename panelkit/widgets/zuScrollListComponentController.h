#pragma once
#include "panelkit/layout/zuBoxController.h"

namespace Tovi {
namespace Gui {

class zuScrollListComponentModel;

// Keeps a scrolling list's box children in step with its model. When it attaches, and whenever the
// items, the window size or an arrow change, it builds the children afresh: the up arrow, the items
// of the window, the down arrow. When only the window's start moves it scrolls: items entering the
// window are inserted and items leaving it removed, one step at a time, so that the children that
// stay keep their places (and the focus). The start is first brought into range, 0 to the last
// start that still fills the window (0 when every item fits), and the arrows are enabled for it.
//
// _lastDisplayFirst: the first item shown now; -1 before the first build.
#define ZU_FIELDS_zuScrollListComponentController(F) F(int, _lastDisplayFirst, -1, .noWrite())

class ZU_PANELKIT_API zuScrollListComponentController : public zuBoxController {
    ZU_DECLARE_CLASS(zuScrollListComponentController, zuBoxController)
public:
    // True for a zuScrollListComponentModel.
    bool isCompatible(zuModel* model) override;
    void notify(const zuNotifyEvent& event) override;
    int getLastDisplayFirst() const { return _lastDisplayFirst; }

private:
    zuScrollListComponentModel* listModel() const;
    // Brings the start into range (telling the model's other views); the start then.
    int clampDisplayFirst();
    void rebuild();
    void updateDisplay();
    // Whether the children are what the last build or scroll left: the arrows around exactly
    // _displayCount items from _lastDisplayFirst on.
    bool showsFullWindow() const;
};

} // namespace Gui
} // namespace Tovi
