/*
 * Applies one matrix to a group: animate refreshes it from the source, draw holds it pushed while
 * the children draw, and computeBound carries the children's box through it.
 */
#include "foundation/sg/zuTransform.h"

#include "foundation/math/zuAABox.h"
#include "foundation/sg/zuDrawWalk.h"

ZU_IMPLEMENT_CLASS(zuTransformSource)
ZU_IMPLEMENT_CLASS(zuTransform)
ZU_IMPLEMENT_NON_REF_COUNTED_OBJECT_LIST(zuNonRefCountedTransformList, zuTransform)

void zuTransform::animate(int64_t timeNs) {
    if (_transformSource) _transformSource->evaluate(timeNs, _matrix);
}

void zuTransform::draw(zuDrawWalk& walk) {
    zuDrawState& state = walk.getState();
    int unit = _target - kTargetTexture0;
    if (_target == kTargetModel) {
        state.pushModelMatrix(_matrix);
        zuGroup::draw(walk);
        state.popModelMatrix();
    } else if (unit >= 0 && unit < zuDrawState::kTextureUnits) {
        state.pushTextureMatrix(unit, _matrix);
        zuGroup::draw(walk);
        state.popTextureMatrix(unit);
    } else {
        zuGroup::draw(walk);
    }
}

bool zuTransform::computeBound(zuAABox* box) const {
    zuVec3f lo, hi;
    if (!childrenBox(lo, hi)) return false;
    // All eight corners are needed, because a rotation can make any of them the extreme one. Bits
    // 0, 1 and 2 of i choose hi for x, y and z: i = 5 is (hi.x, lo.y, hi.z).
    for (int i = 0; i < 8; ++i)
        box->extendBy(
            _matrix.transformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
    return true;
}
