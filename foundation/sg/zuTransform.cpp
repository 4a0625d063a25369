#include "foundation/sg/zuTransform.h"

#include "foundation/math/zuAABox.h"

ZU_IMPLEMENT_CLASS(zuTransformSource)
ZU_IMPLEMENT_CLASS(zuTransform)
ZU_IMPLEMENT_NON_REF_COUNTED_OBJECT_LIST(zuNonRefCountedTransformList, zuTransform)

void zuTransform::animate(int64_t timeNs) {
    if (_transformSource) _transformSource->evaluate(timeNs, _matrix);
}

bool zuTransform::computeBound(zuAABox* box) const {
    zuVec3f lo, hi;
    if (!childrenBox(lo, hi)) return false;
    for (int i = 0; i < 8; ++i)
        box->extendBy(
            _matrix.transformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
    return true;
}
