#pragma once
#include "foundation/sg/zuTransform.h"
#include "panelkit/framework/zuGuiComponentAspect.h"
#include "panelkit/layout/zuFieldSynchronizer.h"

namespace Tovi {
namespace Gui {

class zuScalerModel;
class zuGuiComponent;

// Draws a scaler's child under a scaling transform and keeps the sizes in step both ways: the
// scaler's size is always its child's size times the scale. A size given to the scaler reaches the
// child divided by the scale (an axis scaled by zero keeps the child's size on that axis); a size
// the child takes reaches the scaler multiplied by it.
//
// _childTransform: scales the child's node. _childSizeSynchronizer: keeps the model's _childSize
// equal to the child's size.
#define ZU_FIELDS_zuScalerAspect(F)                                                                          \
    F(zuSmartPointer<zuTransform>, _childTransform, nullptr, .owned("Node").noWrite())                       \
    F(zuSmartPointer<zuFieldSynchronizer>, _childSizeSynchronizer, nullptr, .noWrite())

class ZU_PANELKIT_API zuScalerAspect : public zuGuiComponentAspect {
    ZU_DECLARE_CLASS(zuScalerAspect, zuGuiComponentAspect)
public:
    bool isCompatible(zuModel* model) override;
    void initialize() override;
    void uninitialize() override;
    void modelChanged(const zuNotifyEvent& event) override;

    // The child transform's matrix becomes the scale.
    virtual void updateTransform();
    // The child size follows the scaler's size.
    virtual void updateChildSize();
    // The scaler's size follows the child size, and its minimum size the child's, scaled.
    virtual void updateSize();
    // Shows `child` (null: nothing) and couples its size with the model's _childSize.
    void setChild(zuGuiComponent* child);
    zuTransform* getChildTransform() const { return _childTransform; }

protected:
    void runLayout(unsigned work) override;

private:
    zuScalerModel* scalerModel() const;
    // The direction asked for last wins: a change from either side overrides an older one.
    enum Direction : unsigned { kToChild = 1, kFromChild = 2 };
    void follow(Direction direction);
    Direction _direction = kFromChild;
};

} // namespace Gui
} // namespace Tovi
