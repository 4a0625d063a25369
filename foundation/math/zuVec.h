#pragma once
// Plain vector value types. Components are public and stored in order (x, y, z, w), so a vector is
// laid out as its float or double array; the reflected field kinds rely on that layout.
//
// Arithmetic is component-wise (a * b and a / b included); dot and cross are named. Exact equality
// compares every component, so a NaN makes two vectors unequal; almostEqual allows a tolerance per
// component. transformPoint and transformVector of zuTVec3 are defined in zuMatrix.h.
#include "foundation/core/zuMetaField.h"
#include "foundation/math/zuMathApi.h"

#include <cmath>
#include <cstdint>
#include <cstring>

template <class S> struct zuTMatrix44;

template <class S> struct zuTVec2 {
    S x = 0, y = 0;
    constexpr zuTVec2() = default;
    constexpr zuTVec2(S x_, S y_) : x(x_), y(y_) {}
    S* data() { return &x; }
    const S* data() const { return &x; }
    S& operator[](int i) { return (&x)[i]; }
    const S& operator[](int i) const { return (&x)[i]; }
    void set(S x_, S y_) { x = x_, y = y_; }

    friend constexpr zuTVec2 operator+(zuTVec2 a, zuTVec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr zuTVec2 operator-(zuTVec2 a, zuTVec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr zuTVec2 operator-(zuTVec2 a) { return {-a.x, -a.y}; }
    friend constexpr zuTVec2 operator*(zuTVec2 a, zuTVec2 b) { return {a.x * b.x, a.y * b.y}; }
    friend constexpr zuTVec2 operator/(zuTVec2 a, zuTVec2 b) { return {a.x / b.x, a.y / b.y}; }
    friend constexpr zuTVec2 operator*(zuTVec2 a, S s) { return {a.x * s, a.y * s}; }
    friend constexpr zuTVec2 operator*(S s, zuTVec2 a) { return {a.x * s, a.y * s}; }
    friend constexpr zuTVec2 operator/(zuTVec2 a, S s) { return {a.x / s, a.y / s}; }
    zuTVec2& operator+=(zuTVec2 b) { return *this = *this + b; }
    zuTVec2& operator-=(zuTVec2 b) { return *this = *this - b; }
    zuTVec2& operator*=(S s) { return *this = *this * s; }
    zuTVec2& operator/=(S s) { return *this = *this / s; }
    void add(zuTVec2 b) { *this += b; }
    void subtract(zuTVec2 b) { *this -= b; }
    void scale(S s) { *this *= s; }

    S dot(zuTVec2 b) const { return x * b.x + y * b.y; }
    S lengthSquared() const { return dot(*this); }
    S length() const { return std::sqrt(lengthSquared()); }
    // Makes the vector unit length and answers its former length; a zero vector stays as it is.
    S normalize() {
        S l = length();
        if (l > 0) *this /= l;
        return l;
    }
    zuTVec2 normalized() const {
        zuTVec2 v = *this;
        v.normalize();
        return v;
    }
    bool almostEqual(zuTVec2 b, S tolerance) const {
        return std::fabs(x - b.x) <= tolerance && std::fabs(y - b.y) <= tolerance;
    }
    static zuTVec2 minimum(zuTVec2 a, zuTVec2 b) { return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y}; }
    static zuTVec2 maximum(zuTVec2 a, zuTVec2 b) { return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y}; }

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

    static constexpr zuTVec3 unitX() { return {1, 0, 0}; }
    static constexpr zuTVec3 unitY() { return {0, 1, 0}; }
    static constexpr zuTVec3 unitZ() { return {0, 0, 1}; }

    friend constexpr zuTVec3 operator+(zuTVec3 a, zuTVec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr zuTVec3 operator-(zuTVec3 a, zuTVec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr zuTVec3 operator-(zuTVec3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr zuTVec3 operator*(zuTVec3 a, zuTVec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    friend constexpr zuTVec3 operator/(zuTVec3 a, zuTVec3 b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }
    friend constexpr zuTVec3 operator*(zuTVec3 a, S s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr zuTVec3 operator*(S s, zuTVec3 a) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr zuTVec3 operator/(zuTVec3 a, S s) { return {a.x / s, a.y / s, a.z / s}; }
    zuTVec3& operator+=(zuTVec3 b) { return *this = *this + b; }
    zuTVec3& operator-=(zuTVec3 b) { return *this = *this - b; }
    zuTVec3& operator*=(S s) { return *this = *this * s; }
    zuTVec3& operator/=(S s) { return *this = *this / s; }
    void add(zuTVec3 b) { *this += b; }
    void subtract(zuTVec3 b) { *this -= b; }
    void scale(S s) { *this *= s; }

    S dot(zuTVec3 b) const { return x * b.x + y * b.y + z * b.z; }
    zuTVec3 cross(zuTVec3 b) const { return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x}; }
    S lengthSquared() const { return dot(*this); }
    S length() const { return std::sqrt(lengthSquared()); }
    // Makes the vector unit length and answers its former length; a zero vector stays as it is.
    S normalize() {
        S l = length();
        if (l > 0) *this /= l;
        return l;
    }
    zuTVec3 normalized() const {
        zuTVec3 v = *this;
        v.normalize();
        return v;
    }
    bool almostEqual(zuTVec3 b, S tolerance) const {
        return std::fabs(x - b.x) <= tolerance && std::fabs(y - b.y) <= tolerance &&
               std::fabs(z - b.z) <= tolerance;
    }
    static zuTVec3 minimum(zuTVec3 a, zuTVec3 b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static zuTVec3 maximum(zuTVec3 a, zuTVec3 b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }

    // p x M with w = 1, divided by the resulting w when the matrix is projective (zuMatrix.h).
    zuTVec3 transformPoint(const zuTMatrix44<S>& m) const;
    // v x M with w = 0: the translation does not apply (zuMatrix.h).
    zuTVec3 transformVector(const zuTMatrix44<S>& m) const;

    friend bool operator==(const zuTVec3& a, const zuTVec3& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
    friend bool operator!=(const zuTVec3& a, const zuTVec3& b) { return !(a == b); }
};

// Byte layouts of a packed 32-bit colour (zuTVec4::packColor). Each component is clamped to 0..1
// and rounded to 0..255.
enum zuColorFormat {
    // Four bytes R, G, B, A in memory order, whatever the machine's byte order: what OpenGL reads as
    // unsigned-byte RGBA.
    ZU_COLOR_FORMAT_RGBA_BYTES = 0,
    // The 32-bit value 0xRRGGBBAA: alpha in the lowest byte of the value.
    ZU_COLOR_FORMAT_RGBA_PACKED = 1,
};

template <class S> struct zuTVec4 {
    S x = 0, y = 0, z = 0, w = 0;
    constexpr zuTVec4() = default;
    constexpr zuTVec4(S x_, S y_, S z_, S w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr zuTVec4(zuTVec3<S> v, S w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    S* data() { return &x; }
    const S* data() const { return &x; }
    S& operator[](int i) { return (&x)[i]; }
    const S& operator[](int i) const { return (&x)[i]; }
    void set(S x_, S y_, S z_, S w_) { x = x_, y = y_, z = z_, w = w_; }
    zuTVec3<S> xyz() const { return {x, y, z}; }

    friend constexpr zuTVec4 operator+(zuTVec4 a, zuTVec4 b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    friend constexpr zuTVec4 operator-(zuTVec4 a, zuTVec4 b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    friend constexpr zuTVec4 operator-(zuTVec4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
    friend constexpr zuTVec4 operator*(zuTVec4 a, zuTVec4 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    friend constexpr zuTVec4 operator/(zuTVec4 a, zuTVec4 b) {
        return {a.x / b.x, a.y / b.y, a.z / b.z, a.w / b.w};
    }
    friend constexpr zuTVec4 operator*(zuTVec4 a, S s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
    friend constexpr zuTVec4 operator*(S s, zuTVec4 a) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
    friend constexpr zuTVec4 operator/(zuTVec4 a, S s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
    zuTVec4& operator+=(zuTVec4 b) { return *this = *this + b; }
    zuTVec4& operator-=(zuTVec4 b) { return *this = *this - b; }
    zuTVec4& operator*=(S s) { return *this = *this * s; }
    zuTVec4& operator/=(S s) { return *this = *this / s; }
    void add(zuTVec4 b) { *this += b; }
    void subtract(zuTVec4 b) { *this -= b; }
    void scale(S s) { *this *= s; }

    S dot(zuTVec4 b) const { return x * b.x + y * b.y + z * b.z + w * b.w; }
    S lengthSquared() const { return dot(*this); }
    S length() const { return std::sqrt(lengthSquared()); }
    S normalize() {
        S l = length();
        if (l > 0) *this /= l;
        return l;
    }
    bool almostEqual(zuTVec4 b, S tolerance) const {
        return std::fabs(x - b.x) <= tolerance && std::fabs(y - b.y) <= tolerance &&
               std::fabs(z - b.z) <= tolerance && std::fabs(w - b.w) <= tolerance;
    }

    // The colour (x, y, z, w) = (red, green, blue, alpha) as 32 bits in the given zuColorFormat;
    // an unknown format packs as ZU_COLOR_FORMAT_RGBA_BYTES.
    uint32_t packColor(int format = ZU_COLOR_FORMAT_RGBA_BYTES) const {
        uint32_t r = toByte(x), g = toByte(y), b = toByte(z), a = toByte(w);
        if (format == ZU_COLOR_FORMAT_RGBA_PACKED) return r << 24 | g << 16 | b << 8 | a;
        unsigned char bytes[4] = {static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                  static_cast<unsigned char>(b), static_cast<unsigned char>(a)};
        uint32_t v;
        std::memcpy(&v, bytes, 4);
        return v;
    }
    static zuTVec4 unpackColor(uint32_t packed, int format = ZU_COLOR_FORMAT_RGBA_BYTES) {
        unsigned char c[4];
        if (format == ZU_COLOR_FORMAT_RGBA_PACKED) {
            c[0] = packed >> 24 & 0xff, c[1] = packed >> 16 & 0xff, c[2] = packed >> 8 & 0xff,
            c[3] = packed & 0xff;
        } else {
            std::memcpy(c, &packed, 4);
        }
        return {S(c[0]) / S(255), S(c[1]) / S(255), S(c[2]) / S(255), S(c[3]) / S(255)};
    }

    friend bool operator==(const zuTVec4& a, const zuTVec4& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
    friend bool operator!=(const zuTVec4& a, const zuTVec4& b) { return !(a == b); }

private:
    static uint32_t toByte(S c) {
        // NaN and values below 0 give 0.
        if (!(c > 0)) return 0;
        if (c >= 1) return 255;
        return static_cast<uint32_t>(c * S(255) + S(0.5));
    }
};

using zuVec2f = zuTVec2<float>;
using zuVec3f = zuTVec3<float>;
using zuVec4f = zuTVec4<float>;
using zuVec2d = zuTVec2<double>;
using zuVec3d = zuTVec3<double>;
using zuVec4d = zuTVec4<double>;
// Byte vectors (colours, packed normals): storage and comparison only, no arithmetic.
using zuVec3uc = zuTVec3<unsigned char>;
using zuVec4uc = zuTVec4<unsigned char>;

ZU_SCALAR_TRAITS(zuVec2f, Vec2f)
ZU_SCALAR_TRAITS(zuVec3f, Vec3f)
ZU_SCALAR_TRAITS(zuVec4f, Vec4f)
ZU_SCALAR_TRAITS(zuVec2d, Vec2d)
ZU_SCALAR_TRAITS(zuVec3d, Vec3d)
ZU_SCALAR_TRAITS(zuVec4d, Vec4d)

// Byte vectors are reflected as fixed arrays of their bytes.
template <uint32_t N> struct zuByteVectorTraits {
    static constexpr zuFieldKind kind = zuFieldKind::FixedArray;
    static void describe(zuMetaField* f) { f->setElement(zuMakeElementField<unsigned char>("element"), N); }
};
template <> struct zuFieldTraits<zuVec3uc> : zuByteVectorTraits<3> {};
template <> struct zuFieldTraits<zuVec4uc> : zuByteVectorTraits<4> {};
