/*
 * Builds segments and finds where they first meet boxes, spheres, planes and triangles. The tests
 * solve for a distance along the unit _direction, so the result compares directly with _length. A
 * miss returns false and leaves the outputs untouched, while a hit passes through answer, which
 * writes the distance only if the caller asked for it.
 */
#include "foundation/math/zuRay.h"

#include "foundation/math/zuAABox.h"
#include "foundation/math/zuPlane.h"
#include "foundation/math/zuSphere.h"

#include <utility>

ZU_IMPLEMENT_CLASS(zuRay)

namespace {
bool answer(float t, float* distance) {
    if (distance) *distance = t;
    return true;
}
} // namespace

void zuRay::set(zuVec3f origin, zuVec3f direction, float length) {
    _origin = origin;
    _direction = direction.normalized();
    _length = length;
}

void zuRay::make(zuVec3f p0, zuVec3f p1) {
    _origin = p0;
    _direction = p1 - p0;
    _length = _direction.normalize();
}

void zuRay::transform(const zuMatrix44f& m) { make(m.transformPoint(_origin), m.transformPoint(getEnd())); }

bool zuRay::intersect(const zuAABox* box, float* distance) const {
    zuVec3f lo, hi;
    if (!box || !box->getBox(lo, hi)) return false;
    // Each axis narrows tNear..tFar to the stretch between its two faces. With x faces at 2 and 4,
    // a ray from x = 0 along +x with length 3 keeps 2..3 and answers 2.
    float tNear = 0, tFar = _length;
    for (int a = 0; a < 3; ++a) {
        float o = _origin[a], d = _direction[a];
        // A ray parallel to these faces stays between them or misses; dividing by zero would give
        // NaN for an origin on a face.
        if (d == 0) {
            if (o < lo[a] || o > hi[a]) return false;
            continue;
        }
        float t0 = (lo[a] - o) / d, t1 = (hi[a] - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        tNear = t0 > tNear ? t0 : tNear;
        tFar = t1 < tFar ? t1 : tFar;
        if (tNear > tFar) return false;
    }
    return answer(tNear, distance);
}

bool zuRay::intersect(const zuSphere* sphere, float* distance) const {
    if (!sphere || sphere->isEmpty()) return false;
    zuVec3f oc = _origin - sphere->getCenter();
    float r = sphere->getRadius();
    float c = oc.lengthSquared() - r * r;
    if (c <= 0) return answer(0, distance);
    float b = oc.dot(_direction);
    float disc = b * b - c;
    // The origin is outside here, so b > 0 means the ray heads away from the sphere.
    if (b > 0 || disc < 0) return false;
    float t = -b - std::sqrt(disc);
    if (t > _length) return false;
    return answer(t, distance);
}

bool zuRay::intersect(const zuPlane* plane, float* distance) const {
    if (!plane || plane->isEmpty()) return false;
    float denom = plane->getNormal().dot(_direction);
    float d0 = plane->distanceTo(_origin);
    // A parallel ray meets the plane only if it lies in it.
    if (denom == 0) return d0 == 0 && answer(0, distance);
    float t = -d0 / denom;
    if (t < 0 || t > _length) return false;
    return answer(t, distance);
}

bool zuRay::intersectTriangle(zuVec3f a, zuVec3f b, zuVec3f c, float* distance, float* u, float* v) const {
    zuVec3f e1 = b - a, e2 = c - a;
    zuVec3f p = _direction.cross(e2);
    float det = e1.dot(p);
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1 / det;
    zuVec3f s = _origin - a;
    float bu = s.dot(p) * inv;
    if (bu < 0 || bu > 1) return false;
    zuVec3f q = s.cross(e1);
    float bv = _direction.dot(q) * inv;
    if (bv < 0 || bu + bv > 1) return false;
    float t = e2.dot(q) * inv;
    if (t < 0 || t > _length) return false;
    if (u) *u = bu;
    if (v) *v = bv;
    return answer(t, distance);
}
