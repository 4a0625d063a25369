/*
 * Keeps a box as two corners, with emptiness expressed by min lying above max instead of by a
 * flag. Points and boxes are merged axis by axis, and a transform rebuilds the box through that
 * same point merge.
 */
#include "foundation/math/zuAABox.h"

#include "foundation/math/zuSphere.h"

ZU_IMPLEMENT_CLASS(zuAABox)

void zuAABox::makeEmpty() {
    _min.set(FLT_MAX, FLT_MAX, FLT_MAX);
    _max.set(-FLT_MAX, -FLT_MAX, -FLT_MAX);
}

void zuAABox::extendBy(zuVec3f p) {
    _min = zuVec3f::minimum(_min, p);
    _max = zuVec3f::maximum(_max, p);
}

void zuAABox::extendBy(zuVec3f min, zuVec3f max) {
    // Written as a negation so that a NaN corner is rejected along with an inverted one.
    if (!(min.x <= max.x && min.y <= max.y && min.z <= max.z)) return;
    _min = zuVec3f::minimum(_min, min);
    _max = zuVec3f::maximum(_max, max);
}

void zuAABox::extendBy(const zuAABox* box) {
    if (box) extendBy(box->_min, box->_max);
}

bool zuAABox::contains(zuVec3f p) const {
    return p.x >= _min.x && p.x <= _max.x && p.y >= _min.y && p.y <= _max.y && p.z >= _min.z && p.z <= _max.z;
}

bool zuAABox::intersects(const zuAABox* b) const {
    if (!b || isEmpty() || b->isEmpty()) return false;
    return _min.x <= b->_max.x && b->_min.x <= _max.x && _min.y <= b->_max.y && b->_min.y <= _max.y &&
           _min.z <= b->_max.z && b->_min.z <= _max.z;
}

bool zuAABox::intersects(const zuSphere* s) const { return s && s->intersects(this); }

void zuAABox::transform(const zuMatrix44f& m) {
    if (isEmpty()) return;
    // Copied first because makeEmpty overwrites the corners that the loop still reads. For i = 5
    // the corner is (hi.x, lo.y, hi.z).
    zuVec3f lo = _min, hi = _max;
    makeEmpty();
    for (int i = 0; i < 8; ++i) {
        zuVec3f c(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        extendBy(m.transformPoint(c));
    }
}

bool zuAABox::getBox(zuVec3f& min, zuVec3f& max) const {
    if (isEmpty()) return false;
    min = _min, max = _max;
    return true;
}
