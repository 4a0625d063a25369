/*
 * Copies blend types into keys and orders those keys by blend settings, not by object identity.
 */
#include "scenesmith/appearance/zuImpBlendType.h"

#include <tuple>

ZU_IMPLEMENT_CLASS(zuImpBlendType)
ZU_IMPLEMENT_CLASS(zuImpBlendId)

void zuImpBlendId::setBlendTypeCopy(const zuImpBlendType* b) {
    _blendType = b ? static_cast<zuImpBlendType*>(b->createCopy(getMemoryPool())) : nullptr;
}

int zuImpBlendId::compareTo(const zuImpId* other) const {
    const zuImpBlendType* a = _blendType;
    const zuImpBlendType* b = static_cast<const zuImpBlendId*>(other)->_blendType;
    // If one key has no blend type, the key that has one is greater: set against null gives 1,
    // null against set gives -1.
    if (!a || !b) return a == b ? 0 : a ? 1 : -1;
    // Tuples compare element by element, so the equation matters only when both functions are
    // equal.
    const auto ka = std::make_tuple(int(a->getSourceFunction()), int(a->getDestinationFunction()),
                                    int(a->getBlendingEquation()));
    const auto kb = std::make_tuple(int(b->getSourceFunction()), int(b->getDestinationFunction()),
                                    int(b->getBlendingEquation()));
    return ka < kb ? -1 : ka == kb ? 0 : 1;
}
