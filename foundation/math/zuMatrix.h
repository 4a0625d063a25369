#pragma once
// 4x4 matrices. Storage is 16 scalars m[0..15]; the translation sits at m[12], m[13], m[14], and
// points transform as row vectors: p' = p x M, so M = A x B applies A first, then B. Element
// (row r, column c) is m[4 * r + c]. Text forms list the 16 scalars in storage order.
//
// Row r (r < 3) of an affine matrix is the image of the r-th unit axis, so a rotation by angle a
// about z has m[0] = cos a, m[1] = sin a, m[4] = -sin a, m[5] = cos a. The projection makers
// produce OpenGL clip space (x, y, z in -1..1 after the divide by w, the eye looking down -z) for
// row vectors: they are the transposes of the familiar column-vector matrices.
//
// "post" operations append (M = M x op: op applies after what M did); "pre" ones prepend.
#include "foundation/math/zuVec.h"

#include <limits>

template <class S> struct zuTQuaternion;

template <class S> struct zuTMatrix44 {
    S m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    constexpr zuTMatrix44() = default;
    S* data() { return m; }
    const S* data() const { return m; }
    S& operator()(int r, int c) { return m[4 * r + c]; }
    const S& operator()(int r, int c) const { return m[4 * r + c]; }
    // 16 scalars in storage order.
    void set(const S* values) {
        for (int i = 0; i < 16; ++i) m[i] = values[i];
    }
    template <class T> static zuTMatrix44 convertFrom(const zuTMatrix44<T>& o) {
        zuTMatrix44 r;
        for (int i = 0; i < 16; ++i) r.m[i] = static_cast<S>(o.m[i]);
        return r;
    }

    static zuTMatrix44 identity() { return zuTMatrix44(); }
    void makeIdentity() { *this = zuTMatrix44(); }
    bool isIdentity(S tolerance = 0) const { return almostEqual(zuTMatrix44(), tolerance); }

    // this = a x b; a or b may be this matrix.
    void multiply(const zuTMatrix44& a, const zuTMatrix44& b) {
        S r[16];
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                r[4 * i + j] = a.m[4 * i] * b.m[j] + a.m[4 * i + 1] * b.m[4 + j] +
                               a.m[4 * i + 2] * b.m[8 + j] + a.m[4 * i + 3] * b.m[12 + j];
        set(r);
    }
    friend zuTMatrix44 operator*(const zuTMatrix44& a, const zuTMatrix44& b) {
        zuTMatrix44 r;
        r.multiply(a, b);
        return r;
    }
    zuTMatrix44& operator*=(const zuTMatrix44& b) { return postMultiply(b); }
    // this = a x this: a applies first.
    zuTMatrix44& preMultiply(const zuTMatrix44& a) {
        multiply(a, *this);
        return *this;
    }
    // this = this x b: b applies last.
    zuTMatrix44& postMultiply(const zuTMatrix44& b) {
        multiply(*this, b);
        return *this;
    }

    friend zuTMatrix44 operator+(const zuTMatrix44& a, const zuTMatrix44& b) {
        zuTMatrix44 r;
        for (int i = 0; i < 16; ++i) r.m[i] = a.m[i] + b.m[i];
        return r;
    }
    friend zuTMatrix44 operator-(const zuTMatrix44& a, const zuTMatrix44& b) {
        zuTMatrix44 r;
        for (int i = 0; i < 16; ++i) r.m[i] = a.m[i] - b.m[i];
        return r;
    }
    // The largest absolute value among the 16 elements (so that the difference of two matrices
    // measures how far apart they are, whatever the signs).
    S getMaxElement() const {
        S r = 0;
        for (S v : m) r = std::fabs(v) > r ? std::fabs(v) : r;
        return r;
    }
    bool almostEqual(const zuTMatrix44& o, S tolerance) const {
        for (int i = 0; i < 16; ++i)
            if (!(std::fabs(m[i] - o.m[i]) <= tolerance)) return false;
        return true;
    }

    zuTMatrix44& transpose() {
        for (int r = 0; r < 4; ++r)
            for (int c = r + 1; c < 4; ++c) {
                S t = m[4 * r + c];
                m[4 * r + c] = m[4 * c + r];
                m[4 * c + r] = t;
            }
        return *this;
    }
    zuTMatrix44 transposed() const {
        zuTMatrix44 t = *this;
        return t.transpose();
    }

    S determinant() const {
        const S* a = m;
        S s0 = a[0] * a[5] - a[1] * a[4], s1 = a[0] * a[6] - a[2] * a[4], s2 = a[0] * a[7] - a[3] * a[4];
        S s3 = a[1] * a[6] - a[2] * a[5], s4 = a[1] * a[7] - a[3] * a[5], s5 = a[2] * a[7] - a[3] * a[6];
        S c5 = a[10] * a[15] - a[11] * a[14], c4 = a[9] * a[15] - a[11] * a[13],
          c3 = a[9] * a[14] - a[10] * a[13];
        S c2 = a[8] * a[15] - a[11] * a[12], c1 = a[8] * a[14] - a[10] * a[12],
          c0 = a[8] * a[13] - a[9] * a[12];
        return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    }
    // The inverse into `out`; false (out untouched) when the matrix is singular or not finite.
    bool getInverse(zuTMatrix44& out) const {
        // Worked in double so that float matrices keep their precision through the cofactors.
        double a[16];
        for (int i = 0; i < 16; ++i) a[i] = m[i];
        double s0 = a[0] * a[5] - a[1] * a[4], s1 = a[0] * a[6] - a[2] * a[4], s2 = a[0] * a[7] - a[3] * a[4];
        double s3 = a[1] * a[6] - a[2] * a[5], s4 = a[1] * a[7] - a[3] * a[5], s5 = a[2] * a[7] - a[3] * a[6];
        double c5 = a[10] * a[15] - a[11] * a[14], c4 = a[9] * a[15] - a[11] * a[13];
        double c3 = a[9] * a[14] - a[10] * a[13], c2 = a[8] * a[15] - a[11] * a[12];
        double c1 = a[8] * a[14] - a[10] * a[12], c0 = a[8] * a[13] - a[9] * a[12];
        double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
        if (!(std::fabs(det) > std::numeric_limits<double>::min()) || !std::isfinite(det)) return false;
        double k = 1.0 / det;
        double r[16] = {
            (a[5] * c5 - a[6] * c4 + a[7] * c3) * k,     (-a[1] * c5 + a[2] * c4 - a[3] * c3) * k,
            (a[13] * s5 - a[14] * s4 + a[15] * s3) * k,  (-a[9] * s5 + a[10] * s4 - a[11] * s3) * k,
            (-a[4] * c5 + a[6] * c2 - a[7] * c1) * k,    (a[0] * c5 - a[2] * c2 + a[3] * c1) * k,
            (-a[12] * s5 + a[14] * s2 - a[15] * s1) * k, (a[8] * s5 - a[10] * s2 + a[11] * s1) * k,
            (a[4] * c4 - a[5] * c2 + a[7] * c0) * k,     (-a[0] * c4 + a[1] * c2 - a[3] * c0) * k,
            (a[12] * s4 - a[13] * s2 + a[15] * s0) * k,  (-a[8] * s4 + a[9] * s2 - a[11] * s0) * k,
            (-a[4] * c3 + a[5] * c1 - a[6] * c0) * k,    (a[0] * c3 - a[1] * c1 + a[2] * c0) * k,
            (-a[12] * s3 + a[13] * s1 - a[14] * s0) * k, (a[8] * s3 - a[9] * s1 + a[10] * s0) * k};
        for (int i = 0; i < 16; ++i) out.m[i] = static_cast<S>(r[i]);
        return true;
    }
    // Inverts in place; false (matrix unchanged) when it is singular.
    bool invert() { return getInverse(*this); }

    zuTVec3<S> getTranslation() const { return {m[12], m[13], m[14]}; }
    void setTranslation(zuTVec3<S> t) { m[12] = t.x, m[13] = t.y, m[14] = t.z; }
    // Row r (0..2): the image of the r-th unit axis under the linear part.
    zuTVec3<S> getAxis(int r) const { return {m[4 * r], m[4 * r + 1], m[4 * r + 2]}; }
    void setAxis(int r, zuTVec3<S> v) { m[4 * r] = v.x, m[4 * r + 1] = v.y, m[4 * r + 2] = v.z; }

    void makeTranslation(zuTVec3<S> t) {
        makeIdentity();
        setTranslation(t);
    }
    void makeScale(zuTVec3<S> s) {
        makeIdentity();
        m[0] = s.x, m[5] = s.y, m[10] = s.z;
    }
    // A rotation by `angle` radians about `axis` (normalised here; a zero axis gives the identity),
    // counter-clockwise when the axis points at the viewer.
    void makeRotationRadians(S angle, zuTVec3<S> axis) {
        makeIdentity();
        if (axis.normalize() == 0) return;
        S c = std::cos(angle), s = std::sin(angle), t = 1 - c;
        S x = axis.x, y = axis.y, z = axis.z;
        m[0] = t * x * x + c, m[1] = t * x * y + s * z, m[2] = t * x * z - s * y;
        m[4] = t * x * y - s * z, m[5] = t * y * y + c, m[6] = t * y * z + s * x;
        m[8] = t * x * z + s * y, m[9] = t * y * z - s * x, m[10] = t * z * z + c;
    }
    // Rotations about x, then y, then z by the components of `radians`.
    void makeEulerRotation(zuTVec3<S> radians) {
        zuTMatrix44 rx, ry, rz;
        rx.makeRotationRadians(radians.x, zuTVec3<S>::unitX());
        ry.makeRotationRadians(radians.y, zuTVec3<S>::unitY());
        rz.makeRotationRadians(radians.z, zuTVec3<S>::unitZ());
        multiply(rx, ry);
        postMultiply(rz);
    }
    zuTMatrix44& postTranslation(zuTVec3<S> t) {
        // Appending a translation only moves the translation row, and the w column of projective
        // matrices.
        for (int r = 0; r < 4; ++r) {
            S w = m[4 * r + 3];
            m[4 * r] += w * t.x, m[4 * r + 1] += w * t.y, m[4 * r + 2] += w * t.z;
        }
        return *this;
    }
    zuTMatrix44& postScale(zuTVec3<S> s) {
        for (int r = 0; r < 4; ++r) m[4 * r] *= s.x, m[4 * r + 1] *= s.y, m[4 * r + 2] *= s.z;
        return *this;
    }
    zuTMatrix44& postRotationRadians(S angle, zuTVec3<S> axis) {
        zuTMatrix44 r;
        r.makeRotationRadians(angle, axis);
        return postMultiply(r);
    }
    zuTMatrix44& preTranslation(zuTVec3<S> t) {
        zuTMatrix44 r;
        r.makeTranslation(t);
        return preMultiply(r);
    }
    zuTMatrix44& preScale(zuTVec3<S> s) {
        zuTMatrix44 r;
        r.makeScale(s);
        return preMultiply(r);
    }
    zuTMatrix44& preRotationRadians(S angle, zuTVec3<S> axis) {
        zuTMatrix44 r;
        r.makeRotationRadians(angle, axis);
        return preMultiply(r);
    }

    // Maps the box l..r, b..t, -n..-f of eye space onto clip space -1..1; false (matrix unchanged)
    // when a pair of planes coincides.
    bool makeOrthographicProjection(S l, S r, S b, S t, S n, S f) {
        if (r == l || t == b || f == n) return false;
        makeIdentity();
        m[0] = 2 / (r - l), m[5] = 2 / (t - b), m[10] = -2 / (f - n);
        m[12] = -(r + l) / (r - l), m[13] = -(t + b) / (t - b), m[14] = -(f + n) / (f - n);
        return true;
    }
    // A perspective of vertical field of view `fovY` radians and width / height `aspect`, with
    // near and far planes at distances n and f (0 < n < f); false (matrix unchanged) otherwise.
    bool makePerspectiveProjection(S fovY, S aspect, S n, S f) {
        S tanHalf = std::tan(fovY / 2);
        if (!(n > 0) || !(f > n) || !(aspect > 0) || !(tanHalf > 0) || !std::isfinite(tanHalf)) return false;
        makeIdentity();
        S k = 1 / tanHalf;
        m[0] = k / aspect, m[5] = k;
        m[10] = (f + n) / (n - f), m[11] = -1;
        m[14] = 2 * f * n / (n - f), m[15] = 0;
        return true;
    }

    zuTVec3<S> transformPoint(zuTVec3<S> p) const {
        S x = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
        S y = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
        S z = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
        S w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
        if (w != 1 && w != 0) return {x / w, y / w, z / w};
        return {x, y, z};
    }
    zuTVec3<S> transformVector(zuTVec3<S> v) const {
        return {v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
                v.x * m[2] + v.y * m[6] + v.z * m[10]};
    }
    zuTVec4<S> transform(zuTVec4<S> v) const {
        zuTVec4<S> r;
        for (int c = 0; c < 4; ++c) r[c] = v.x * m[c] + v.y * m[4 + c] + v.z * m[8 + c] + v.w * m[12 + c];
        return r;
    }

    // Rotation and decomposition (zuQuaternion.h). The rotation of a matrix is that of its linear
    // part with the scale divided out of each axis.
    void makeRotation(const zuTQuaternion<S>& q);
    zuTQuaternion<S> getRotation() const;
    // M = scale x rotation x translation. decompose answers false (outputs untouched) when an axis
    // has no length; a mirrored matrix gets a negative x scale.
    bool decompose(zuTVec3<S>& translation, zuTQuaternion<S>& rotation, zuTVec3<S>& scale) const;
    void compose(zuTVec3<S> translation, const zuTQuaternion<S>& rotation, zuTVec3<S> scale);

    friend bool operator==(const zuTMatrix44& a, const zuTMatrix44& b) {
        for (int i = 0; i < 16; ++i)
            if (a.m[i] != b.m[i]) return false;
        return true;
    }
    friend bool operator!=(const zuTMatrix44& a, const zuTMatrix44& b) { return !(a == b); }
};

template <class S> zuTVec3<S> zuTVec3<S>::transformPoint(const zuTMatrix44<S>& m) const {
    return m.transformPoint(*this);
}
template <class S> zuTVec3<S> zuTVec3<S>::transformVector(const zuTMatrix44<S>& m) const {
    return m.transformVector(*this);
}

using zuMatrix44f = zuTMatrix44<float>;
using zuMatrix44d = zuTMatrix44<double>;

ZU_SCALAR_TRAITS(zuMatrix44f, Matrix44f)
ZU_SCALAR_TRAITS(zuMatrix44d, Matrix44d)

#include "foundation/math/zuQuaternion.h"
