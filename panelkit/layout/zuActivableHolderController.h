#pragma once
#include "panelkit/framework/zuGuiComponentController.h"
#include "panelkit/layout/zuFieldSynchronizer.h"

namespace Tovi {
namespace Gui {

class zuActivableHolderModel;

// Opens and closes a pop-up. Moving on (_nextDirection) from the activer opens the child and
// enters it; moving back (_prevDirection) from inside returns to the activer; the child closes when
// the focus leaves the holder and everything in it. An activer that is an on/off switch is coupled
// with _active: toggling it opens and closes the child, and its value is taken over at once.
// While attached it makes the holder's component the parent of the activer and the child.
//
// _activeSynchronizer: couples _active with the switch's value.
#define ZU_FIELDS_zuActivableHolderController(F)                                                             \
    F(ZU_DIRECTION, _prevDirection, ZU_DIRECTION_LEFT, )                                                     \
    F(ZU_DIRECTION, _nextDirection, ZU_DIRECTION_RIGHT, )                                                    \
    F(zuSmartPointer<zuFieldSynchronizer>, _activeSynchronizer, nullptr, .noWrite())

class ZU_PANELKIT_API zuActivableHolderController : public zuGuiComponentController {
    ZU_DECLARE_CLASS(zuActivableHolderController, zuGuiComponentController)
public:
    bool isCompatible(zuModel* model) override;
    void notify(const zuNotifyEvent& event) override;
    zuGuiComponent* getNextChild(zuGuiComponent* child, ZU_DIRECTION dir) override;
    void setActiver(zuGuiComponent* activer);

    ZU_DIRECTION getPrevDirection() const { return _prevDirection; }
    void setPrevDirection(ZU_DIRECTION dir) { _prevDirection = dir; }
    ZU_DIRECTION getNextDirection() const { return _nextDirection; }
    void setNextDirection(ZU_DIRECTION dir) { _nextDirection = dir; }

private:
    zuActivableHolderModel* holderModel() const;
};

} // namespace Gui
} // namespace Tovi
