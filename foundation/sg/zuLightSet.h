#pragma once
// A node that places lights: its light attributes sit in its frame and light its own subgraph.
// Other parts of the graph switch them on with light state sets. A light belongs to the last set
// it was appended to.
#include "foundation/attrs/zuLightAttr.h"
#include "foundation/math/zuMatrix.h"
#include "foundation/sg/zuGroup.h"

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
};
