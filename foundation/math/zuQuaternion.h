#pragma once
// Rotation quaternions. Storage is (x, y, z, w), the vector part first, so a quaternion is laid out
// as a vec4 and reflected as one. Products follow the matrices: the matrix of a * b is the matrix
// of a times the matrix of b, so a * b rotates by a first, then by b.
#include "foundation/math/zuMatrix.h"

template <class S> struct zuTQuaternion {
    S x = 0, y = 0, z = 0, w = 1;
    constexpr zuTQuaternion() = default;
    constexpr zuTQuaternion(S x_, S y_, S z_, S w_) : x(x_), y(y_), z(z_), w(w_) {}
    S* data() { return &x; }
    const S* data() const { return &x; }
    void set(S x_, S y_, S z_, S w_) { x = x_, y = y_, z = z_, w = w_; }
    void makeIdentity() { *this = zuTQuaternion(); }

    // A rotation by `angle` radians about `axis` (normalised here; a zero axis gives the identity).
    static zuTQuaternion fromAxisAngle(zuTVec3<S> axis, S angle) {
        if (axis.normalize() == 0) return zuTQuaternion();
        S s = std::sin(angle / 2);
        return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2)};
    }
    void makeAxisAngle(zuTVec3<S> axis, S angle) { *this = fromAxisAngle(axis, angle); }
    // The angle in 0..2 pi and a unit axis; the identity answers angle 0 about x.
    void getAxisAngle(zuTVec3<S>& axis, S& angle) const {
        zuTQuaternion q = normalized();
        S s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
        angle = 2 * std::atan2(s, q.w);
        axis = s > 0 ? zuTVec3<S>(q.x / s, q.y / s, q.z / s) : zuTVec3<S>::unitX();
    }

    S dot(const zuTQuaternion& b) const { return x * b.x + y * b.y + z * b.z + w * b.w; }
    S length() const { return std::sqrt(dot(*this)); }
    // A zero quaternion becomes the identity.
    void normalize() {
        S l = length();
        if (l > 0)
            x /= l, y /= l, z /= l, w /= l;
        else
            makeIdentity();
    }
    zuTQuaternion normalized() const {
        zuTQuaternion q = *this;
        q.normalize();
        return q;
    }
    zuTQuaternion conjugate() const { return {-x, -y, -z, w}; }
    zuTQuaternion inverse() const {
        S n = dot(*this);
        return n > 0 ? zuTQuaternion(-x / n, -y / n, -z / n, w / n) : zuTQuaternion();
    }
    friend zuTQuaternion operator*(const zuTQuaternion& a, const zuTQuaternion& b) {
        // The Hamilton product b a: a applies first.
        return {b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y, b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
                b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w, b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z};
    }
    zuTVec3<S> rotate(zuTVec3<S> v) const {
        zuTVec3<S> u(x, y, z);
        zuTVec3<S> t = u.cross(v) * S(2);
        return v + t * w + u.cross(t);
    }

    // Spherical interpolation from a (t = 0) to b (t = 1) along the shorter arc.
    static zuTQuaternion slerp(const zuTQuaternion& a, const zuTQuaternion& b, S t) {
        S d = a.dot(b);
        zuTQuaternion c = b;
        if (d < 0) d = -d, c = {-b.x, -b.y, -b.z, -b.w};
        S ka, kb;
        if (d > S(0.9995)) {
            // Nearly parallel: the arc is a line, and the sine below would lose its precision.
            ka = 1 - t, kb = t;
        } else {
            S theta = std::acos(d), s = std::sin(theta);
            ka = std::sin((1 - t) * theta) / s, kb = std::sin(t * theta) / s;
        }
        zuTQuaternion r(a.x * ka + c.x * kb, a.y * ka + c.y * kb, a.z * ka + c.z * kb, a.w * ka + c.w * kb);
        r.normalize();
        return r;
    }
    // Normalised linear interpolation along the shorter arc: cheaper than slerp, not uniform in t.
    static zuTQuaternion nlerp(const zuTQuaternion& a, const zuTQuaternion& b, S t) {
        S k = a.dot(b) < 0 ? -t : t;
        zuTQuaternion r(a.x * (1 - t) + b.x * k, a.y * (1 - t) + b.y * k, a.z * (1 - t) + b.z * k,
                        a.w * (1 - t) + b.w * k);
        r.normalize();
        return r;
    }

    zuTMatrix44<S> toMatrix() const {
        zuTMatrix44<S> m;
        m.makeRotation(*this);
        return m;
    }
    // The rotation of the matrix's linear part, scale divided out.
    static zuTQuaternion fromMatrix(const zuTMatrix44<S>& m) { return m.getRotation(); }

    bool almostEqual(const zuTQuaternion& b, S tolerance) const {
        return std::fabs(x - b.x) <= tolerance && std::fabs(y - b.y) <= tolerance &&
               std::fabs(z - b.z) <= tolerance && std::fabs(w - b.w) <= tolerance;
    }
    // Whether both describe the same rotation (q and -q do).
    bool sameRotation(const zuTQuaternion& b, S tolerance) const {
        return almostEqual(b, tolerance) || almostEqual({-b.x, -b.y, -b.z, -b.w}, tolerance);
    }
    friend bool operator==(const zuTQuaternion& a, const zuTQuaternion& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
    friend bool operator!=(const zuTQuaternion& a, const zuTQuaternion& b) { return !(a == b); }
};

template <class S> void zuTMatrix44<S>::makeRotation(const zuTQuaternion<S>& rotation) {
    zuTQuaternion<S> q = rotation.normalized();
    S xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    S xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    makeIdentity();
    m[0] = 1 - 2 * (yy + zz), m[1] = 2 * (xy + wz), m[2] = 2 * (xz - wy);
    m[4] = 2 * (xy - wz), m[5] = 1 - 2 * (xx + zz), m[6] = 2 * (yz + wx);
    m[8] = 2 * (xz + wy), m[9] = 2 * (yz - wx), m[10] = 1 - 2 * (xx + yy);
}

template <class S> zuTQuaternion<S> zuTMatrix44<S>::getRotation() const {
    zuTVec3<S> a[3] = {getAxis(0), getAxis(1), getAxis(2)};
    for (auto& v : a) v.normalize();
    if (a[0].dot(a[1].cross(a[2])) < 0) a[0] = -a[0];
    // r(i, j) is element (i, j) of the column-vector rotation, the transpose of the rows here.
    auto r = [&](int i, int j) { return a[j][i]; };
    zuTQuaternion<S> q;
    S trace = r(0, 0) + r(1, 1) + r(2, 2);
    if (trace > 0) {
        S s = std::sqrt(trace + 1) * 2;
        q = {(r(2, 1) - r(1, 2)) / s, (r(0, 2) - r(2, 0)) / s, (r(1, 0) - r(0, 1)) / s, s / 4};
    } else if (r(0, 0) > r(1, 1) && r(0, 0) > r(2, 2)) {
        S s = std::sqrt(1 + r(0, 0) - r(1, 1) - r(2, 2)) * 2;
        q = {s / 4, (r(0, 1) + r(1, 0)) / s, (r(0, 2) + r(2, 0)) / s, (r(2, 1) - r(1, 2)) / s};
    } else if (r(1, 1) > r(2, 2)) {
        S s = std::sqrt(1 + r(1, 1) - r(0, 0) - r(2, 2)) * 2;
        q = {(r(0, 1) + r(1, 0)) / s, s / 4, (r(1, 2) + r(2, 1)) / s, (r(0, 2) - r(2, 0)) / s};
    } else {
        S s = std::sqrt(1 + r(2, 2) - r(0, 0) - r(1, 1)) * 2;
        q = {(r(0, 2) + r(2, 0)) / s, (r(1, 2) + r(2, 1)) / s, s / 4, (r(1, 0) - r(0, 1)) / s};
    }
    q.normalize();
    return q;
}

template <class S>
bool zuTMatrix44<S>::decompose(zuTVec3<S>& translation, zuTQuaternion<S>& rotation, zuTVec3<S>& scale) const {
    zuTVec3<S> a[3] = {getAxis(0), getAxis(1), getAxis(2)};
    zuTVec3<S> s(a[0].length(), a[1].length(), a[2].length());
    if (!(s.x > 0) || !(s.y > 0) || !(s.z > 0)) return false;
    if (a[0].dot(a[1].cross(a[2])) < 0) s.x = -s.x;
    zuTMatrix44 r;
    for (int i = 0; i < 3; ++i) r.setAxis(i, a[i] / s[i]);
    rotation = r.getRotation();
    translation = getTranslation();
    scale = s;
    return true;
}

template <class S>
void zuTMatrix44<S>::compose(zuTVec3<S> translation, const zuTQuaternion<S>& rotation, zuTVec3<S> scale) {
    makeRotation(rotation);
    for (int i = 0; i < 3; ++i) setAxis(i, getAxis(i) * scale[i]);
    setTranslation(translation);
}

using zuQuaternionf = zuTQuaternion<float>;
using zuQuaterniond = zuTQuaternion<double>;

// A quaternion is reflected as the vec4 of its storage.
ZU_SCALAR_TRAITS(zuQuaternionf, Vec4f)
ZU_SCALAR_TRAITS(zuQuaterniond, Vec4d)
