#pragma once
// A group that switches lights on or off for its subgraph, one light state attribute per light, in
// the order they were appended.
#include "foundation/attrs/zuLightStateAttr.h"
#include "foundation/sg/zuGroup.h"

#define ZU_FIELDS_zuLightStateSet(F) F(zuSmartPointer<zuLightStateAttrList>, _lightStates, nullptr, .owned())

class ZU_SG_API zuLightStateSet : public zuGroup {
    ZU_DECLARE_CLASS(zuLightStateSet, zuGroup)
public:
    int getLightStateAttrCount() const {
        return _lightStates ? static_cast<int>(_lightStates->getCount()) : 0;
    }
    zuLightStateAttr* getLightStateAttr(int i) const {
        return _lightStates && i >= 0 ? _lightStates->get(static_cast<uint32_t>(i)) : nullptr;
    }
    // The index of the first state of that light, or -1.
    int findLightStateAttr(const zuAttribute* light) const;
    // A null state is ignored (false).
    bool appendLightStateAttr(zuLightStateAttr* state);
    bool removeLightStateAttr(int i);
    void removeAllLightStateAttrs() {
        if (_lightStates) _lightStates->removeAll();
    }

    // Draws the children with each state's light switched on or off, in order (a later state for
    // one light wins).
    void draw(zuDrawWalk& walk) override;

private:
    bool _reportedFull = false;
};
