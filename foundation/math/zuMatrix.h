#pragma once
// 4x4 matrices. Storage is 16 scalars m[0..15]; the translation sits at m[12], m[13], m[14], and
// points transform as row vectors: p' = p x M, so M = A x B applies A first, then B. Element
// (row r, column c) is m[4 * r + c]. Text forms list the 16 scalars in storage order.
#include "foundation/math/zuVec.h"

template <class S> struct zuTMatrix44 {
    S m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    constexpr zuTMatrix44() = default;
    S* data() { return m; }
    const S* data() const { return m; }
    S& operator()(int r, int c) { return m[4 * r + c]; }
    const S& operator()(int r, int c) const { return m[4 * r + c]; }
    friend bool operator==(const zuTMatrix44& a, const zuTMatrix44& b) {
        for (int i = 0; i < 16; ++i)
            if (a.m[i] != b.m[i]) return false;
        return true;
    }
    friend bool operator!=(const zuTMatrix44& a, const zuTMatrix44& b) { return !(a == b); }
};

using zuMatrix44f = zuTMatrix44<float>;
using zuMatrix44d = zuTMatrix44<double>;

ZU_SCALAR_TRAITS(zuMatrix44f, Matrix44f)
ZU_SCALAR_TRAITS(zuMatrix44d, Matrix44d)
