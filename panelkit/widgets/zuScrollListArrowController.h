#pragma once
#include "panelkit/framework/zuGuiComponentController.h"

namespace Tovi {
namespace Gui {

class zuScrollListComponentModel;

// An arrow button of a scrolling list: each release of a push moves the list's window by
// _increment items (negative: up), while the arrow is enabled. It does not check the range: the
// list's controller brings the window back into it.
//
// _scrollListModel: a back reference to the list scrolled.
#define ZU_FIELDS_zuScrollListArrowController(F)                                                             \
    F(zuScrollListComponentModel*, _scrollListModel, nullptr, .noWrite())                                    \
    F(int, _increment, 1, )

class ZU_PANELKIT_API zuScrollListArrowController : public zuGuiComponentController {
    ZU_DECLARE_CLASS(zuScrollListArrowController, zuGuiComponentController)
public:
    void setScrollListModel(zuScrollListComponentModel* model) { _scrollListModel = model; }
    zuScrollListComponentModel* getScrollListModel() const { return _scrollListModel; }
    void setIncrement(int increment) { _increment = increment; }
    int getIncrement() const { return _increment; }

    void onPull() override;
};

} // namespace Gui
} // namespace Tovi
