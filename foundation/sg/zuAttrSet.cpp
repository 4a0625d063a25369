#include "foundation/sg/zuAttrSet.h"

ZU_IMPLEMENT_CLASS(zuAttrSet)

bool zuAttrSet::appendAttr(zuAttribute* attr) {
    if (!attr) return false;
    if (!_attributes) _attributes = zuCreate<zuAttributeList>(getMemoryPool());
    _attributes->append(attr);
    return true;
}

bool zuAttrSet::removeAttr(int i) {
    if (i < 0 || i >= getAttrCount()) return false;
    _attributes->remove(static_cast<uint32_t>(i));
    return true;
}
