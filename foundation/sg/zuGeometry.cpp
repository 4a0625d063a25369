#include "foundation/sg/zuGeometry.h"

ZU_IMPLEMENT_CLASS(zuGeometry)

bool zuGeometry::appendAttr(zuAttribute* attr) {
    if (!attr) return false;
    if (!_attributes) _attributes = zuCreate<zuAttributeList>(getMemoryPool());
    _attributes->append(attr);
    return true;
}

bool zuGeometry::removeAttr(int i) {
    if (i < 0 || i >= getAttrCount()) return false;
    _attributes->remove(static_cast<uint32_t>(i));
    return true;
}

bool zuGeometry::computeBound(zuAABox* box) const {
    bool any = false;
    for (int i = 0; i < getAttrCount(); ++i) {
        zuAttribute* a = getAttr(i);
        if (a && a->extendBound(box)) any = true;
    }
    return any;
}
