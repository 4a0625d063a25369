#pragma once
// A group whose attributes apply to its whole subgraph, in the order they were appended.
#include "foundation/attrs/zuAttribute.h"
#include "foundation/sg/zuGroup.h"

#define ZU_FIELDS_zuAttrSet(F) F(zuSmartPointer<zuAttributeList>, _attributes, nullptr, .owned())

class ZU_SG_API zuAttrSet : public zuGroup {
    ZU_DECLARE_CLASS(zuAttrSet, zuGroup)
public:
    int getAttrCount() const { return _attributes ? static_cast<int>(_attributes->getCount()) : 0; }
    zuAttribute* getAttr(int i) const {
        return _attributes && i >= 0 ? _attributes->get(static_cast<uint32_t>(i)) : nullptr;
    }
    // The first attribute of that class (or a derived one), or -1.
    int findAttr(const zuMetaObject* meta) const { return _attributes ? _attributes->findByMeta(meta) : -1; }
    // A null attribute is ignored (false).
    bool appendAttr(zuAttribute* attr);
    bool removeAttr(int i);
    bool removeAttr(zuAttribute* attr) { return removeAttr(_attributes ? _attributes->find(attr) : -1); }
    void removeAllAttrs() {
        if (_attributes) _attributes->removeAll();
    }
    zuAttributeList* getAttrList() const { return _attributes; }
    void forEachAttribute(AttributeFn fn, void* data) const override;

    // The attributes are pushed in list order for the children and popped in reverse.
    void draw(zuDrawWalk& walk) override;
};
