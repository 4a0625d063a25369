/*
 * Admits a triangle's matrices in two passes, so that a refusal changes nothing.
 */
#include "scenesmith/geometry/zuImpTriangleGroup.h"

ZU_IMPLEMENT_CLASS(zuImpTriangleGroup)
ZU_IMPLEMENT_CLASS(zuImpBlendedTriangleGroup)
ZU_IMPLEMENT_OBJECT_LIST(zuImpTriangleGroupList, zuImpTriangleGroup)

bool zuImpBlendedTriangleGroup::addMatrices(const zuIntList* matrices) {
    if (!matrices) return true;
    // With a maximum of 4 and 3 held, the new list {7, 7} takes room from 1 to -1 and is refused.
    int room = _maxInfluenceCount - static_cast<int>(_blendingMatrices->getCount());
    for (int m : *matrices) {
        if (!intheGroup(m) && --room < 0) return false;
    }
    for (int m : *matrices)
        if (!intheGroup(m)) _blendingMatrices->append(m);
    return true;
}
