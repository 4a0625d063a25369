#pragma once
#include "foundation/sg/zuTransform.h"
#include "panelkit/framework/zuGuiComponentAspect.h"

namespace Tovi {
namespace Gui {

class zuBoxAspect;
class zuBoxModel;

// Watches the size of one child of a box and has the box lay out again when it changes.
// _boxAspect is a back reference to the box.
#define ZU_FIELDS_zuChildSizeObserver(F) F(zuBoxAspect*, _boxAspect, nullptr, .noWrite())

class ZU_PANELKIT_API zuChildSizeObserver : public zuView {
    ZU_DECLARE_CLASS(zuChildSizeObserver, zuView)
public:
    bool isCompatible(zuModel* model) override;
    void notify(const zuNotifyEvent& event) override;
    zuBoxAspect* getBoxAspect() const { return _boxAspect; }
    void setBoxAspect(zuBoxAspect* aspect) { _boxAspect = aspect; }
};

ZU_DECLARE_OBJECT_LIST(ZU_PANELKIT_API, zuChildSizeObserverList, zuChildSizeObserver)

// Lines a box's children up along one axis (x for HORIZONTAL, y for VERTICAL, z for STACK), each
// under a transform of its own that places it. Sizes flow up: the children are packed without
// gaps at their minimum sizes, in order, and the box takes the sum of those along the axis and,
// across it, the largest of its current size and the children's minimum sizes; that is its new
// minimum size and model size. Sizes flow down: when the box's size changes, each child is given
// the box's size across the axis (keeping its own extent along it), within the child's maximum.
// Every size change of a child lays the box out again, so the tree settles by itself.
//
// _transformList: the placing transforms, one per child in order (the node owns them).
// _childSizeObserverList: one size observer per child, in order.
#define ZU_FIELDS_zuBoxAspect(F)                                                                             \
    F(ORIENTATION, _orientation, HORIZONTAL, )                                                               \
    F(zuSmartPointer<zuNonRefCountedTransformList>, _transformList, nullptr, .owned().noWrite())             \
    F(zuSmartPointer<zuChildSizeObserverList>, _childSizeObserverList, nullptr, .owned().noWrite())

class ZU_PANELKIT_API zuBoxAspect : public zuGuiComponentAspect {
public:
    enum ORIENTATION : int { HORIZONTAL = 0, VERTICAL = 1, STACK = 2 };
    ZU_DECLARE_CLASS(zuBoxAspect, zuGuiComponentAspect)
public:
    static zuMetaEnum* getORIENTATIONMetaEnum();

    bool isCompatible(zuModel* model) override;
    // Places every child's node under a transform of its own and watches its size; lays out when
    // there is a child (a box without children keeps its size).
    void initialize() override;
    // Takes the transforms and observers away again.
    void uninitialize() override;
    // Size changes stretch the children (and set the node's bound to 0..size); insertions and
    // removals of children lay the box out again; a replaced child takes the place of the old one
    // and keeps its position until the next layout.
    void modelChanged(const zuNotifyEvent& event) override;

    // The layout: positions of the children, then the box's minimum size and size. A result that
    // changes neither size tells nobody but stretches the children again.
    virtual void setPositionsAndSize();
    // The stretching of the children to the box's size.
    virtual void setChildrenSizes();

    ORIENTATION getOrientation() const { return _orientation; }
    void setOrientation(ORIENTATION orientation);
    // The placing transform of child i (null when out of range).
    zuTransform* getTransform(int i) const {
        return i >= 0 ? _transformList->get(static_cast<uint32_t>(i)) : nullptr;
    }

protected:
    void runLayout(unsigned work) override;

private:
    friend class zuChildSizeObserver;
    enum Work : unsigned { kLayout = 1, kStretch = 2 };
    zuBoxModel* boxModel() const;
    int axis() const;
    // Puts child i under a new transform at place i, and watches it.
    void placeChild(int i);
    void unplaceChild(int i);
    void replaceChild(int i);
    void rebuild();
};

ZU_META_ENUM(ZU_PANELKIT_API, zuBoxAspect::ORIENTATION)

} // namespace Gui
} // namespace Tovi
