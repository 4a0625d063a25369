/*
 * Grows, tests and transforms a bounding sphere. Emptiness is checked before any arithmetic, since
 * the negative radius that marks it is not a real size. An empty sphere therefore takes over the
 * first point or sphere added to it, and a box is added corner by corner through the point
 * overload.
 */
#include "foundation/math/zuSphere.h"

#include "foundation/math/zuAABox.h"

ZU_IMPLEMENT_CLASS(zuSphere)

void zuSphere::extendBy(zuVec3f p) {
    if (isEmpty()) {
        set(p, 0);
        return;
    }
    zuVec3f d = p - _center;
    float l = d.length();
    if (l <= _radius) return;
    // The new sphere touches the far side of the old one and the point.
    float r = (l + _radius) * 0.5f;
    // From radius 1 at the origin, a point at x = 5 gives r = 3 and moves the centre to x = 2,
    // spanning -1..5.
    _center += d * ((r - _radius) / l);
    _radius = r;
}

void zuSphere::extendBy(const zuSphere* s) {
    if (!s || s->isEmpty()) return;
    if (isEmpty()) {
        set(s->_center, s->_radius);
        return;
    }
    zuVec3f d = s->_center - _center;
    float l = d.length();
    if (l + s->_radius <= _radius) return;
    if (l + _radius <= s->_radius) {
        set(s->_center, s->_radius);
        return;
    }
    // The containment checks above have returned for coincident centres, so l is not zero in the
    // division below.
    float r = (l + _radius + s->_radius) * 0.5f;
    _center += d * ((r - _radius) / l);
    _radius = r;
}

void zuSphere::extendBy(const zuAABox* box) {
    zuVec3f lo, hi;
    if (!box || !box->getBox(lo, hi)) return;
    for (int i = 0; i < 8; ++i)
        extendBy(zuVec3f(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z));
}

bool zuSphere::contains(zuVec3f p) const {
    return !isEmpty() && (p - _center).lengthSquared() <= _radius * _radius;
}

bool zuSphere::intersects(const zuSphere* s) const {
    if (!s || isEmpty() || s->isEmpty()) return false;
    float r = _radius + s->_radius;
    return (s->_center - _center).lengthSquared() <= r * r;
}

bool zuSphere::intersects(const zuAABox* box) const {
    zuVec3f lo, hi;
    if (!box || isEmpty() || !box->getBox(lo, hi)) return false;
    // Clamping the centre to the box gives its nearest point, which is the centre itself when that
    // lies inside.
    zuVec3f nearest = zuVec3f::maximum(lo, zuVec3f::minimum(_center, hi));
    return (nearest - _center).lengthSquared() <= _radius * _radius;
}

void zuSphere::transform(const zuMatrix44f& m) {
    if (isEmpty()) return;
    float s2 = 0;
    for (int i = 0; i < 3; ++i) {
        float l = m.getAxis(i).lengthSquared();
        s2 = l > s2 ? l : s2;
    }
    _center = m.transformPoint(_center);
    _radius *= std::sqrt(s2);
}

bool zuSphere::getBox(zuVec3f& min, zuVec3f& max) const {
    if (isEmpty()) return false;
    zuVec3f r(_radius, _radius, _radius);
    min = _center - r, max = _center + r;
    return true;
}
