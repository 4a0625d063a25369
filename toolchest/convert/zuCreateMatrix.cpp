/*
 * Turns a transformation text into one matrix, a token at a time. zuCreateMatrix splits the text
 * and hands each token to applyToken, which reads an axis, an optional box letter and a number
 * from left to right through one advancing pointer and appends the result to the matrix. After
 * each applied token the box is measured again, so the order of tokens decides what later box
 * letters and words refer to.
 */
#include "toolchest/convert/zuCreateMatrix.h"

#include "foundation/core/zuStringObj.h"
#include "foundation/math/zuAABox.h"
#include "toolchest/convert/zuStringConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Tovi {
namespace Utils {

namespace {

// pi / 180 as the single-precision constant angles have always been converted with.
constexpr double kDegreesToRadians = 0.01745329238474369;

struct Bounds {
    zuVec3f min, max;
    zuVec3f centre() const { return min * 0.5f + max * 0.5f; }
    zuVec3f extents() const {
        zuVec3f e = max - min;
        return {std::fabs(e.x), std::fabs(e.y), std::fabs(e.z)};
    }
};

// The box through the matrix: the bounds of its eight transformed corners.
Bounds transformBounds(const Bounds& b, const zuMatrix44f& m) {
    Bounds r;
    // Bits 0, 1 and 2 of i choose the max side for x, y and z: i = 5 is the corner (max.x, min.y,
    // max.z).
    for (int i = 0; i < 8; ++i) {
        zuVec3f c(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z);
        zuVec3f p = m.transformPoint(c);
        if (i == 0) {
            r.min = r.max = p;
            continue;
        }
        r.min = {std::min(r.min.x, p.x), std::min(r.min.y, p.y), std::min(r.min.z, p.z)};
        r.max = {std::max(r.max.x, p.x), std::max(r.max.y, p.y), std::max(r.max.z, p.z)};
    }
    return r;
}

// Reads the axis at s: one of the letters, or "<x,y,z>". Advances s past it.
bool readAxis(const char*& s, bool allowUniform, zuVec3f& axis) {
    switch (*s) {
    case 'X':
    case 'x':
        axis = zuVec3f::unitX();
        break;
    case 'Y':
    case 'y':
        axis = zuVec3f::unitY();
        break;
    case 'Z':
    case 'z':
        axis = zuVec3f::unitZ();
        break;
    case 'U':
    case 'u':
        if (!allowUniform) return false;
        axis = zuVec3f(1, 1, 1);
        break;
    case '<': {
        const char* close = std::strchr(s, '>');
        if (!close) return false;
        std::string v(s, static_cast<size_t>(close - s + 1));
        // The converter gets the text with both brackets; s moves on only after it succeeds.
        if (!zuConvertString(v.c_str(), axis, kVec3fSpacedForm)) return false;
        s = close + 1;
        return true;
    }
    default:
        return false;
    }
    ++s;
    return true;
}

// The optional width, height or depth letter: the factor it stands for (1 without a box).
float readUnit(const char*& s, const Bounds* box) {
    int axis = -1;
    switch (*s) {
    case 'W':
    case 'w':
        axis = 0;
        break;
    case 'H':
    case 'h':
        axis = 1;
        break;
    case 'D':
    case 'd':
        axis = 2;
        break;
    default:
        return 1.0f;
    }
    // The letter is consumed even without a box, so SuW2 then reads as Su2 instead of atof
    // stopping at the W.
    ++s;
    if (!box) return 1.0f;
    zuVec3f e = box->max - box->min;
    return e[axis];
}

// A false result leaves m untouched, because each check comes before the append.
bool applyToken(const std::string& token, zuMatrix44f& m, const Bounds* box) {
    if (token == "origin") {
        if (!box) return false;
        m.postTranslation(-box->centre());
        return true;
    }
    if (token == "normalize") {
        if (!box) return false;
        zuVec3f e = box->extents();
        float largest = e.x;
        if (e.y >= largest) largest = e.y;
        if (e.z >= largest) largest = e.z;
        // A box that is a single point has no largest extent to divide by.
        if (!(largest > 0)) return false;
        m.postScale(e * (1.0f / largest));
        return true;
    }
    const char* s = token.c_str();
    char op = *s++;
    zuVec3f axis;
    switch (op) {
    case 'R':
    case 'r': {
        if (!readAxis(s, false, axis) || axis.normalize() == 0) return false;
        float angle = static_cast<float>(std::atof(s) * kDegreesToRadians);
        m.postRotationRadians(angle, axis);
        return true;
    }
    case 'S':
    case 's':
    case 'T':
    case 't': {
        // Unlike for R, the axis keeps its length: T<0,2,0>3 moves by 6 along y.
        if (!readAxis(s, true, axis)) return false;
        float unit = readUnit(s, box);
        float amount = static_cast<float>(std::atof(s)) * unit;
        if (op == 'T' || op == 't') {
            m.postTranslation(axis * amount);
            return true;
        }
        // Scaling by zero would make the matrix singular.
        if (amount == 0 || !std::isfinite(1.0f / amount)) return false;
        zuVec3f scale;
        // The amount divides: Sx4 gives (0.25, 1, 1), and SuW2 on a box 4 wide gives 1/8 on each
        // axis. A zero component gets 1, since a factor of 0 would flatten that axis.
        for (int i = 0; i < 3; ++i) scale[i] = axis[i] != 0 ? axis[i] / amount : 1.0f;
        m.postScale(scale);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

int zuCreateMatrix(zuMatrix44f& matrix, const zuAABox* box, const char* text) {
    matrix.makeIdentity();
    if (!text) return 0;
    zuSmartPointer<zuStringObj> words = zuCreateRef<zuStringObj>();
    words->set(text);
    Bounds original, working;
    if (box) original = working = Bounds{box->getMin(), box->getMax()};
    int applied = 0;
    for (const std::string& token : words->tokenize()) {
        if (!applyToken(token, matrix, box ? &working : nullptr)) continue;
        ++applied;
        // Measured from the original box with the whole matrix, not from the last working box,
        // whose slack would add up: a unit cube turned twice by 45 degrees is 1 wide again this
        // way, but would come out 2 wide the other way.
        if (box) working = transformBounds(original, matrix);
    }
    return applied;
}

} // namespace Utils
} // namespace Tovi
