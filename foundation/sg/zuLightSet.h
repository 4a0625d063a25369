#pragma once
// A node that places lights: its light attributes sit in its frame and light its own subgraph.
// Other parts of the graph switch them on with light state sets. A light belongs to the last set
// it was appended to.
#include "foundation/attrs/zuLightAttr.h"
#include "foundation/math/zuMatrix.h"
#include "foundation/sg/zuGroup.h"

class zuDrawState;

#define ZU_FIELDS_zuLightSet(F) F(zuSmartPointer<zuLightAttrList>, _lights, nullptr, .owned())

class ZU_SG_API zuLightSet : public zuGroup {
    ZU_DECLARE_CLASS(zuLightSet, zuGroup)
public:
    int getLightAttrCount() const { return _lights ? static_cast<int>(_lights->getCount()) : 0; }
    zuLightAttr* getLightAttr(int i) const {
        return _lights && i >= 0 ? _lights->get(static_cast<uint32_t>(i)) : nullptr;
    }
    // A null light is ignored (false).
    bool appendLightAttr(zuLightAttr* light);
    bool removeLightAttr(int i);

    // The frame of the set's lights: the model transforms from the set up to the top of its graph,
    // following each node's first parent (p x matrix places a point of the set's frame).
    zuMatrix44f getPlacementMatrix() const;
    // The placement of any light: that of its light set, or the identity for a light no set holds.
    static zuMatrix44f getLightPlacement(const zuLightAttr* light);

    void userRelease() override;
    // Lights read from a file learn their set here.
    void postRead() override;

    // Draws the children with the set's lights on.
    void draw(zuDrawWalk& walk) override;

    // Switches `light` on (onto a free light unit, placed) or off (its unit pushed empty) for what
    // is drawn until the matching zuDrawState::popSlot, and answers the slot pushed: -1 when
    // nothing changes (a light already on, or off), -2 when every unit is taken.
    static int switchLight(zuDrawState& state, zuLightAttr* light, bool on);
    // Switches lights the way switchLight does and pops them again in reverse order: the pushes of
    // one node. Reports once per node that lights were left out for want of units.
    class Switches {
    public:
        Switches(zuDrawState& state, const zuNamedObject* owner, bool* reported)
            : _state(state), _owner(owner), _reported(reported) {}
        ~Switches();
        Switches(const Switches&) = delete;
        Switches& operator=(const Switches&) = delete;
        void set(zuLightAttr* light, bool on);

    private:
        static constexpr int kMax = 2 * zuLightAttr::kUnits;
        zuDrawState& _state;
        const zuNamedObject* _owner;
        bool* _reported;
        int _slots[kMax];
        int _count = 0;
    };

private:
    bool _reportedFull = false;
};
