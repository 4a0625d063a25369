/*
 * Compares two objects field by field, allowing a tolerance on floating-point values.
 * zuFuzzyCompareFields is the callback for one field and records its verdict in the equal flag of
 * the data passed along. For a reference field compareReferences starts a nested traversal with
 * the same callback, its own copy of the data and a link to the pairs above it, which is how
 * cycles end.
 */
#include "toolchest/convert/zuFuzzyCompare.h"

#include "foundation/core/zuMetaObject.h"

#include <cctype>
#include <cmath>

namespace Tovi {
namespace Utils {

namespace {

bool equalsNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // True only if both strings ended together: "ab" against "abc" stops with the terminator
    // facing 'c'.
    return *a == *b;
}

template <class S> bool componentsWithin(const void* a, const void* b, int n, S tolerance) {
    const S* x = static_cast<const S*>(a);
    const S* y = static_cast<const S*>(b);
    // The test is negated so that a NaN difference counts as unequal; a difference of exactly the
    // tolerance still passes.
    for (int i = 0; i < n; ++i)
        if (!(std::fabs(x[i] - y[i]) <= tolerance)) return false;
    return true;
}

bool onPath(const zuFuzzyComparePath* path, const zuObject* a, const zuObject* b) {
    for (; path; path = path->parent)
        if (path->object == a && path->other == b) return true;
    return false;
}

bool compareReferences(zuObject* a, zuObject* b, const zuFuzzyCompareData& d) {
    if (a == b) return true;
    if (!a || !b) return false;
    if (!a->isOfType(b->getMeta())) return false;
    // A pair already being compared further up is equal as far as this walk can tell; its own
    // comparison decides.
    if (onPath(d.path, a, b)) return true;
    int depth = d.path ? d.path->depth + 1 : 1;
    // Pairs nested deeper than the limit count as different, not as undecided.
    if (depth > kFuzzyCompareMaxDepth) return false;
    // The path is a chain of entries on the call stack, valid just while this traversal runs.
    zuFuzzyComparePath here{a, b, d.path, depth};
    // The copy keeps the tolerances and flags, while the nested verdict stays apart from the outer
    // one until it is returned.
    zuFuzzyCompareData inner = d;
    inner.other = b;
    inner.equal = true;
    inner.path = &here;
    a->traverseFields(&zuFuzzyCompareFields, &inner);
    return inner.equal;
}

} // namespace

int zuFuzzyCompareFields(zuObject* object, zuMetaField* field, void* data) {
    auto* d = static_cast<zuFuzzyCompareData*>(data);
    // The caller has to start with equal set to true. Once a field clears it, this guard turns
    // later fields away; otherwise a later match would set it back to true.
    if (!object || !field || !d || !d->equal) return 1;
    zuObject* other = d->other;
    // The field's address is taken in other as well, so other must be of the class that declares
    // the field.
    if (!other || !other->isOfType(field->getOwner())) {
        d->equal = false;
        return 1;
    }
    const void* a = field->getAddress(object);
    const void* b = field->getAddress(other);
    bool eq = false;
    switch (field->getKind()) {
    case zuFieldKind::String: {
        const char* x = static_cast<const zuStringRef*>(a)->c_str();
        const char* y = static_cast<const zuStringRef*>(b)->c_str();
        // This also covers two null strings; a single null goes on to the shallow comparison.
        if (x == y)
            eq = true;
        else if (x && y && (d->flags & kFuzzyCompareIgnoreCase))
            eq = equalsNoCase(x, y);
        else
            eq = field->isAlikeShallow(object, other);
        break;
    }
    case zuFieldKind::Float:
        eq = componentsWithin<float>(a, b, 1, d->floatTolerance);
        break;
    case zuFieldKind::Vec2f:
        eq = componentsWithin<float>(a, b, 2, d->floatTolerance);
        break;
    case zuFieldKind::Vec3f:
        eq = componentsWithin<float>(a, b, 3, d->floatTolerance);
        break;
    case zuFieldKind::Vec4f:
        eq = componentsWithin<float>(a, b, 4, d->floatTolerance);
        break;
    case zuFieldKind::Matrix44f:
        eq = componentsWithin<float>(a, b, 16, d->floatTolerance);
        break;
    case zuFieldKind::Double:
        eq = componentsWithin<double>(a, b, 1, d->doubleTolerance);
        break;
    case zuFieldKind::Vec2d:
        eq = componentsWithin<double>(a, b, 2, d->doubleTolerance);
        break;
    case zuFieldKind::Vec3d:
        eq = componentsWithin<double>(a, b, 3, d->doubleTolerance);
        break;
    case zuFieldKind::Vec4d:
        eq = componentsWithin<double>(a, b, 4, d->doubleTolerance);
        break;
    case zuFieldKind::Matrix44d:
        eq = componentsWithin<double>(a, b, 16, d->doubleTolerance);
        break;
    case zuFieldKind::ObjectRef:
        eq = compareReferences(*static_cast<zuObject* const*>(a), *static_cast<zuObject* const*>(b), *d);
        break;
    default:
        eq = field->isAlikeShallow(object, other);
        break;
    }
    d->equal = eq;
    return 0;
}

} // namespace Utils
} // namespace Tovi
