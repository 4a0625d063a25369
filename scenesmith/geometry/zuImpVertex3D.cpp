/*
 * Compares vertices attribute by attribute so that equal ones can be merged.
 */
#include "scenesmith/geometry/zuImpVertex3D.h"

ZU_IMPLEMENT_CLASS(zuImpVertex3D)
ZU_IMPLEMENT_OBJECT_LIST(zuImpVertex3DList, zuImpVertex3D)
ZU_IMPLEMENT_OBJECT_LIST(zuImpVertex3DListList, zuImpVertex3DList)

namespace {
bool sameVectors(const zuVec3fList* a, const zuVec3fList* b) {
    // A null list counts as empty, so it equals a list of no vectors. Lists of different length
    // differ, which also keeps the loop within both.
    uint32_t n = a ? a->getCount() : 0;
    if (n != (b ? b->getCount() : 0)) return false;
    for (uint32_t i = 0; i < n; ++i)
        if (a->get(i) != b->get(i)) return false;
    return true;
}
} // namespace

bool zuImpVertex3D::equalsTo(const zuImpVertex3D* o) const {
    return o && sameVectors(_textureCoordinates, o->_textureCoordinates) &&
           sameVectors(_vertexDisplacement, o->_vertexDisplacement) &&
           sameVectors(_normalDisplacement, o->_normalDisplacement) && _normal == o->_normal &&
           _color == o->_color;
}
