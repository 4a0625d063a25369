#pragma once
// How animated values move between two keys.
#include "foundation/core/zuMetaEnum.h"
#include "foundation/math/zuMathApi.h"

enum ZU_MATH_INTERPOLATION : int {
    // The value of the earlier key holds until the next key.
    ZU_MATH_INTERPOLATION_STEP = 0,
    // Straight-line interpolation (quaternions: normalised linear interpolation).
    ZU_MATH_INTERPOLATION_LINEAR = 1,
    // A cubic Bezier segment through the two keys and their control points.
    ZU_MATH_INTERPOLATION_BEZIER = 2,
    // Spherical interpolation of rotations along the shorter arc.
    ZU_MATH_INTERPOLATION_SLERP = 3,
};
ZU_META_ENUM(ZU_MATH_API, ZU_MATH_INTERPOLATION)

template <class V, class S> V zuLerp(const V& a, const V& b, S t) { return a + (b - a) * t; }

// The cubic Bezier of p0, p1, p2, p3 at t in 0..1 (p0 at t = 0, p3 at t = 1).
template <class V, class S> V zuBezier(const V& p0, const V& p1, const V& p2, const V& p3, S t) {
    S u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}
