#include "scenesmith/appearance/zuImpBlendType.h"

#include <tuple>

ZU_IMPLEMENT_CLASS(zuImpBlendType)
ZU_IMPLEMENT_CLASS(zuImpBlendId)

void zuImpBlendId::setBlendTypeCopy(const zuImpBlendType* b) {
    _blendType = b ? static_cast<zuImpBlendType*>(b->createCopy(getMemoryPool())) : nullptr;
}

namespace {
auto key(const zuImpBlendType* b) {
    return std::make_tuple(static_cast<int>(b->getSourceFunction()),
                           static_cast<int>(b->getDestinationFunction()),
                           static_cast<int>(b->getBlendingEquation()));
}
} // namespace

bool zuImpBlendId::equalsTo(const zuImpId* other) const {
    const zuImpBlendType* a = _blendType;
    const zuImpBlendType* b = static_cast<const zuImpBlendId*>(other)->_blendType;
    if (!a || !b) return a == b;
    return key(a) == key(b);
}

bool zuImpBlendId::lessThan(const zuImpId* other) const {
    const zuImpBlendType* a = _blendType;
    const zuImpBlendType* b = static_cast<const zuImpBlendId*>(other)->_blendType;
    if (!a || !b) return !a && b;
    return key(a) < key(b);
}
