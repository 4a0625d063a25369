#pragma once
#include "panelkit/framework/zuGuiComponentController.h"

namespace Tovi {
namespace Gui {

class zuBoxModel;

// Focus navigation through a box's children: _prevDirection goes to the child before,
// _nextDirection to the child after; other directions leave the box (and enter it at its first
// enabled child). While attached it is what makes the box's component the parent of its children,
// so a tree built before it was linked has its parents from the link on.
#define ZU_FIELDS_zuBoxController(F)                                                                         \
    F(ZU_DIRECTION, _prevDirection, ZU_DIRECTION_LEFT, )                                                     \
    F(ZU_DIRECTION, _nextDirection, ZU_DIRECTION_RIGHT, )

class ZU_PANELKIT_API zuBoxController : public zuGuiComponentController {
    ZU_DECLARE_CLASS(zuBoxController, zuGuiComponentController)
public:
    bool isCompatible(zuModel* model) override;
    void notify(const zuNotifyEvent& event) override;
    // From `child` (null: focus enters the box from outside) in `dir`. Previous from the first
    // child and next from the last give null; so does any other direction from a child.
    zuGuiComponent* getNextChild(zuGuiComponent* child, ZU_DIRECTION dir) override;

    ZU_DIRECTION getPrevDirection() const { return _prevDirection; }
    void setPrevDirection(ZU_DIRECTION dir) { _prevDirection = dir; }
    ZU_DIRECTION getNextDirection() const { return _nextDirection; }
    void setNextDirection(ZU_DIRECTION dir) { _nextDirection = dir; }

private:
    zuBoxModel* boxModel() const;
};

} // namespace Gui
} // namespace Tovi
