#pragma once
// Field-by-field comparison of two objects with tolerances, as a visitor for
// zuObject::traverseFields:
//
//   zuFuzzyCompareData d;
//   d.other = b;
//   d.floatTolerance = 1e-5f;
//   a->traverseFields(&zuFuzzyCompareFields, &d);   // d.equal is the answer
#include "foundation/core/zuObject.h"
#include "toolchest/toolchestApi.h"

class zuMetaField;

namespace Tovi {
namespace Utils {

// The pairs of objects being compared further up a recursive walk, so that a walk that comes back
// to a pair it is already comparing takes that pair as equal instead of recursing forever.
struct zuFuzzyComparePath {
    const zuObject* object;
    const zuObject* other;
    const zuFuzzyComparePath* parent;
    int depth;
};

struct zuFuzzyCompareData {
    zuObject* other = nullptr;    // the object compared against
    unsigned int flags = 0;       // kFuzzyCompareIgnoreCase: strings compare without regard to case
    float floatTolerance = 0.0f;  // for float fields and float vectors and matrices
    double doubleTolerance = 0.0; // for double fields and double vectors and matrices
    bool equal = true;            // the running answer; true before the walk
    const zuFuzzyComparePath* path = nullptr; // set by the recursion, null at the top
};

inline constexpr unsigned int kFuzzyCompareIgnoreCase = 1u << 0;
// Object graphs nested deeper than this are not proven equal (the walk recurses per level).
inline constexpr int kFuzzyCompareMaxDepth = 1000;

// Compares `field` of `object` with the same field of data->other and stores the outcome in
// data->equal, then answers 0 (go on). Answers 1 (stop the walk) when there is nothing to compare
// or the objects already differ. `other` must have the field (be of its declaring class); when it does not,
// the objects differ. Referenced objects are compared recursively when the first is of the second's class (or
// derived); references to objects of unrelated classes differ.
ZU_TOOLCHEST_API int zuFuzzyCompareFields(zuObject* object, zuMetaField* field, void* data);

} // namespace Utils
} // namespace Tovi
