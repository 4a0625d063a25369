/*
 * Keeps one mipmap attribute for each pair of level and bias by looking the pair up in a sorted
 * pool and filing a new attribute when it is missing.
 */
#include "scenesmith/appearance/zuImpMipMapBuilder.h"

#include "foundation/core/zuReport.h"

#include <cmath>

ZU_IMPLEMENT_CLASS(zuImpMipMapKLId)
ZU_IMPLEMENT_IMP_POOL(impMipMapAttrPool)
ZU_IMPLEMENT_CLASS(zuImpMipMapBuilder)

bool zuImpMipMapKLId::equalsTo(const zuImpId* other) const {
    auto* o = static_cast<const zuImpMipMapKLId*>(other);
    return _l == o->_l && _k == o->_k;
}

bool zuImpMipMapKLId::lessThan(const zuImpId* other) const {
    auto* o = static_cast<const zuImpMipMapKLId*>(other);
    // Level 2 with bias 0.5 comes before level 2 with bias 1, and both before level 3 with bias
    // -1.
    return _l < o->_l || (_l == o->_l && _k < o->_k);
}

zuMipMapAttr* zuImpMipMapBuilder::getMipMapAttr(int l, float k) {
    if (std::isnan(k)) {
        // No key equals a NaN, so its attribute could be neither found nor shared.
        zuReportWarning("Mipmap bias K is not a number; 0 is used.");
        k = 0.0f;
    }
    zuMemoryPool* attributes = zuGetMemoryPool("Attribute");
    zuSmartPointer<zuImpMipMapKLId> key = zuCreate<zuImpMipMapKLId>(attributes);
    // setKL takes the bias first, the reverse of this method; swapped arguments would still
    // compile, as int and float convert into each other.
    key->setKL(k, l);
    if (zuMipMapAttr* found = _mipMapPool->get(key)) return found;
    zuSmartPointer<zuMipMapAttr> attr = zuCreate<zuMipMapAttr>(attributes);
    attr->setLevel(l);
    attr->setBias(k);
    _mipMapPool->insert(attr, key);
    return attr;
}
