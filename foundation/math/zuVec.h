#pragma once
// Plain vector value types. Components are public and stored in order (x, y, z, w), so a vector is
// laid out as its float or double array; the reflected field kinds rely on that layout.
#include "foundation/core/zuMetaField.h"
#include "foundation/math/zuMathApi.h"

#include <cmath>

template <class S> struct zuTVec2 {
    S x = 0, y = 0;
    constexpr zuTVec2() = default;
    constexpr zuTVec2(S x_, S y_) : x(x_), y(y_) {}
    S* data() { return &x; }
    const S* data() const { return &x; }
    S& operator[](int i) { return (&x)[i]; }
    const S& operator[](int i) const { return (&x)[i]; }
    void set(S x_, S y_) { x = x_, y = y_; }
    friend bool operator==(const zuTVec2& a, const zuTVec2& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const zuTVec2& a, const zuTVec2& b) { return !(a == b); }
};

template <class S> struct zuTVec3 {
    S x = 0, y = 0, z = 0;
    constexpr zuTVec3() = default;
    constexpr zuTVec3(S x_, S y_, S z_) : x(x_), y(y_), z(z_) {}
    S* data() { return &x; }
    const S* data() const { return &x; }
    S& operator[](int i) { return (&x)[i]; }
    const S& operator[](int i) const { return (&x)[i]; }
    void set(S x_, S y_, S z_) { x = x_, y = y_, z = z_; }
    friend bool operator==(const zuTVec3& a, const zuTVec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    friend bool operator!=(const zuTVec3& a, const zuTVec3& b) { return !(a == b); }
};

template <class S> struct zuTVec4 {
    S x = 0, y = 0, z = 0, w = 0;
    constexpr zuTVec4() = default;
    constexpr zuTVec4(S x_, S y_, S z_, S w_) : x(x_), y(y_), z(z_), w(w_) {}
    S* data() { return &x; }
    const S* data() const { return &x; }
    S& operator[](int i) { return (&x)[i]; }
    const S& operator[](int i) const { return (&x)[i]; }
    void set(S x_, S y_, S z_, S w_) { x = x_, y = y_, z = z_, w = w_; }
    friend bool operator==(const zuTVec4& a, const zuTVec4& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
    friend bool operator!=(const zuTVec4& a, const zuTVec4& b) { return !(a == b); }
};

using zuVec2f = zuTVec2<float>;
using zuVec3f = zuTVec3<float>;
using zuVec4f = zuTVec4<float>;
using zuVec2d = zuTVec2<double>;
using zuVec3d = zuTVec3<double>;
using zuVec4d = zuTVec4<double>;

ZU_SCALAR_TRAITS(zuVec2f, Vec2f)
ZU_SCALAR_TRAITS(zuVec3f, Vec3f)
ZU_SCALAR_TRAITS(zuVec4f, Vec4f)
ZU_SCALAR_TRAITS(zuVec2d, Vec2d)
ZU_SCALAR_TRAITS(zuVec3d, Vec3d)
ZU_SCALAR_TRAITS(zuVec4d, Vec4d)
