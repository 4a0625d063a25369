#pragma once
// A leaf node drawing its geometry attributes (with the other attributes it holds) in order. Its
// bound is the box around what its attributes carry.
#include "foundation/attrs/zuAttribute.h"
#include "foundation/sg/zuNode.h"

#define ZU_FIELDS_zuGeometry(F) F(zuSmartPointer<zuAttributeList>, _attributes, nullptr, .owned())

class ZU_SG_API zuGeometry : public zuNode {
    ZU_DECLARE_CLASS(zuGeometry, zuNode)
public:
    int getAttrCount() const { return _attributes ? static_cast<int>(_attributes->getCount()) : 0; }
    zuAttribute* getAttr(int i) const {
        return _attributes && i >= 0 ? _attributes->get(static_cast<uint32_t>(i)) : nullptr;
    }
    int findAttr(const zuMetaObject* meta, int start = 0) const {
        return _attributes && start >= 0 ? _attributes->findByMeta(meta, false, static_cast<uint32_t>(start))
                                         : -1;
    }
    // A null attribute is ignored (false).
    bool appendAttr(zuAttribute* attr);
    bool removeAttr(int i);
    void removeAllAttrs() {
        if (_attributes) _attributes->removeAll();
    }
    zuAttributeList* getAttrList() const { return _attributes; }
    void forEachAttribute(AttributeFn fn, void* data) const override;

    bool computeBound(zuAABox* box) const override;

    // Pushes the state attributes, applies the state and draws the others (or, when the walk sorts
    // transparent geometry and the state blends, hands itself to the walk for later), then pops.
    void draw(zuDrawWalk& walk) override;
    // Calls draw on every attribute, in order, with the state as it is.
    void drawAttributes(zuDrawState& state) const;
};
