/*
 * Plays back keyed transforms. The keys live in parallel lists, one per component, whose common
 * length is set by the key times; component lists may be missing or short and then read as rest
 * values. evaluate maps the asked time into the sequence's period with localTime, finds the
 * surrounding keys i and j by bisection, and hands them with a fraction to interpolate, which
 * builds the matrix. The setters fill the lists beforehand, and finish checks the key order,
 * settles the duration and normalizes the rotations.
 */
#include "foundation/sg/zuTransformSequence.h"

#include "foundation/core/zuReport.h"

#include <algorithm>
#include <cstdint>

ZU_DEFINE_META_ENUM(ZU_SG_PLAY_MODE, "ZU_SG_PLAY_MODE", ZU_ENUM_ENTRY(ZU_SG_PLAY_MODE_REPEAT),
                    ZU_ENUM_ENTRY(ZU_SG_PLAY_MODE_CLAMP), ZU_ENUM_ENTRY(ZU_SG_PLAY_MODE_BOUNCE),
                    ZU_ENUM_ENTRY(ZU_SG_PLAY_MODE_LOOP))

namespace {
// Run on the base class's meta object when the class is registered: it marks the base as abstract
// and names zuTransformSequence1_5 as the concrete class in its place.
void newerKindByDefault(zuMetaObject* m) {
    m->setAbstract();
    m->setConcreteClass(zuTransformSequence1_5::getClassMeta());
}

const zuVec3f kZero(0, 0, 0);
const zuVec3f kUnit(1, 1, 1);

// Entry i of a list that may be missing or short (a file may hold anything): the rest value then.
template <class L, class V> V entry(const L* list, int i, const V& rest) {
    return list && i >= 0 && static_cast<uint32_t>(i) < list->getCount() ? list->get(static_cast<uint32_t>(i))
                                                                         : rest;
}

// The list, made when missing and grown to `count` entries of `rest`.
template <class L, class V> L* ensure(zuSmartPointer<L>& list, int count, const V& rest, zuMemoryPool* pool) {
    // This only grows a list, never shortens it. Old entries stay, and the new ones are set to the
    // rest value so that keys nobody has written do not disturb the transform.
    if (!list) list = zuCreate<L>(pool);
    uint32_t old = list->getCount();
    if (old < static_cast<uint32_t>(count)) {
        list->setCount(static_cast<uint32_t>(count));
        for (uint32_t i = old; i < list->getCount(); ++i) list->set(i, rest);
    }
    return list;
}

// Brings an existing list to exactly `count` entries. A missing list stays missing, so a component
// that was never given keys does not gain any from a change of key count.
template <class L, class V>
void resize(zuSmartPointer<L>& list, int count, const V& rest, zuMemoryPool* pool) {
    if (!list) return;
    if (list->getCount() > static_cast<uint32_t>(count)) list->setCount(static_cast<uint32_t>(count));
    ensure(list, count, rest, pool);
}

// The curve leaves key i through its second control point and arrives at key j through j's first.
// Control points are positions, not offsets, so a missing entry falls back to the key's own value.
// Bezier without both lists, and any method other than step, ends in a straight blend.
zuVec3f vectorBetween(const zuVec3fList* values, const zuVec3fList* cp1, const zuVec3fList* cp2, int i, int j,
                      float s, ZU_MATH_INTERPOLATION method, const zuVec3f& rest) {
    zuVec3f a = entry(values, i, rest);
    if (s <= 0 || i == j || method == ZU_MATH_INTERPOLATION_STEP) return a;
    zuVec3f b = entry(values, j, rest);
    if (method == ZU_MATH_INTERPOLATION_BEZIER && cp1 && cp2)
        return zuBezier(a, entry(cp2, i, a), entry(cp1, j, b), b, s);
    return zuLerp(a, b, s);
}

// Step holds a and linear uses the cheaper normalized blend. Every other method, Bezier included,
// becomes slerp, as quaternion keys have no control points.
zuQuaternionf rotationBetween(const zuQuaternionf& a, const zuQuaternionf& b, float s,
                              ZU_MATH_INTERPOLATION method) {
    if (s <= 0 || method == ZU_MATH_INTERPOLATION_STEP) return a;
    if (method == ZU_MATH_INTERPOLATION_LINEAR) return zuQuaternionf::nlerp(a, b, s);
    return zuQuaternionf::slerp(a, b, s);
}

zuQuaternionf eulerRotation(zuVec3f radians) {
    zuMatrix44f m;
    m.makeEulerRotation(radians);
    return m.getRotation();
}

// Times come from files too, so sums and differences of them are worked out wide and saturated.
using wide = __int128;
// Limits a wide result to the int64_t range, so a difference such as INT64_MAX - (-1) becomes
// INT64_MAX instead of wrapping negative.
int64_t saturate(wide v) {
    constexpr wide lo = INT64_MIN, hi = INT64_MAX;
    return static_cast<int64_t>(v < lo ? lo : (v > hi ? hi : v));
}

// The time within t0 .. t0 + period (period > 0) that the play mode maps t onto.
int64_t localTime(int64_t t, int64_t t0, int64_t period, ZU_SG_PLAY_MODE mode) {
    // With t0 = 0 and period 10, time 13 becomes 10 under clamp, 7 under bounce and 3 under repeat
    // or loop; time -3 becomes 0, 3 and 7. The period must be positive, since it is used as a
    // divisor.
    wide d = wide(t) - t0, p = period;
    switch (mode) {
    case ZU_SG_PLAY_MODE_CLAMP:
        d = d < 0 ? 0 : (d > p ? p : d);
        break;
    case ZU_SG_PLAY_MODE_BOUNCE:
        d %= 2 * p;
        // The C++ remainder takes the sign of the dividend, so times before t0 need one full cycle
        // added to land in range.
        if (d < 0) d += 2 * p;
        // The second half of the double period runs backwards: with p = 10, d = 17 becomes 3.
        if (d > p) d = 2 * p - d;
        break;
    default:
        d %= p;
        if (d < 0) d += p;
        break;
    }
    return saturate(wide(t0) + d);
}
} // namespace

ZU_IMPLEMENT_CLASS(zuTransformSequence, &newerKindByDefault)
ZU_IMPLEMENT_CLASS(zuTransformSequence1_5)

bool zuTransformSequence::checkIndex(int i) const {
    if (i >= 0 && i < getKeyCount()) return true;
    zuReportError("The transform sequence has no key %d (it has %d).", i, getKeyCount());
    return false;
}

// Sets the number of keys for all components at once; a negative count means none. Each component
// list that exists is cut or grown to match, control points included.
void zuTransformSequence::setKeyCount(int count) {
    if (count < 0) count = 0;
    zuMemoryPool* pool = getMemoryPool();
    // With a count of 0 this only makes sure that the list exists before it is resized.
    ensure(_keyTimes, 0, int64_t(0), pool);
    _keyTimes->setCount(static_cast<uint32_t>(count));
    resize(_keyMatrices, count, zuMatrix44f(), pool);
    resize(_translations, count, kZero, pool);
    resize(_rotations, count, zuQuaternionf(), pool);
    resize(_eulerRotations, count, kZero, pool);
    resize(_scales, count, kUnit, pool);
    for (auto* cp :
         {&_translationCp1, &_translationCp2, &_eulerRotationCp1, &_eulerRotationCp2, &_scaleCp1, &_scaleCp2})
        resize(*cp, count, kZero, pool);
}

int64_t zuTransformSequence::getKeyTime(int i) const { return entry(_keyTimes.get(), i, int64_t(0)); }

void zuTransformSequence::setKeyTime(int i, int64_t timeNs) {
    if (checkIndex(i)) _keyTimes->set(static_cast<uint32_t>(i), timeNs);
}

zuMatrix44f zuTransformSequence::getKeyMatrix(int i) const {
    return entry(_keyMatrices.get(), i, zuMatrix44f());
}

// The first key written makes the list at full length, with the other keys at rest; the component
// setters below do the same. None of them touches _componentMask, and interpolate reads the key
// matrices only while that mask is 0, and the other components only when their bits are set.
void zuTransformSequence::setKeyMatrix(int i, const zuMatrix44f& m) {
    if (checkIndex(i))
        ensure(_keyMatrices, getKeyCount(), zuMatrix44f(), getMemoryPool())->set(static_cast<uint32_t>(i), m);
}

zuVec3f zuTransformSequence::getKeyTranslation(int i) const { return entry(_translations.get(), i, kZero); }

void zuTransformSequence::setKeyTranslation(int i, zuVec3f t) {
    if (checkIndex(i))
        ensure(_translations, getKeyCount(), kZero, getMemoryPool())->set(static_cast<uint32_t>(i), t);
}

zuQuaternionf zuTransformSequence::getKeyRotation(int i) const {
    return entry(_rotations.get(), i, zuQuaternionf());
}

void zuTransformSequence::setKeyRotation(int i, const zuQuaternionf& q) {
    if (checkIndex(i))
        ensure(_rotations, getKeyCount(), zuQuaternionf(), getMemoryPool())->set(static_cast<uint32_t>(i), q);
}

zuVec3f zuTransformSequence::getKeyEulerRotation(int i) const {
    return entry(_eulerRotations.get(), i, kZero);
}

void zuTransformSequence::setKeyEulerRotation(int i, zuVec3f radians) {
    if (checkIndex(i))
        ensure(_eulerRotations, getKeyCount(), kZero, getMemoryPool())
            ->set(static_cast<uint32_t>(i), radians);
}

zuVec3f zuTransformSequence::getKeyScale(int i) const { return entry(_scales.get(), i, kUnit); }

void zuTransformSequence::setKeyScale(int i, zuVec3f s) {
    if (checkIndex(i))
        ensure(_scales, getKeyCount(), kUnit, getMemoryPool())->set(static_cast<uint32_t>(i), s);
}

// The component is settled before anything is written, so an unknown one or a bad index leaves all
// lists as they were. Quaternion rotation is refused too, having no control point lists.
void zuTransformSequence::setControlPoints(int i, zuVec3f cp1, zuVec3f cp2, unsigned component) {
    zuSmartPointer<zuVec3fList>*first = nullptr, *second = nullptr;
    switch (component) {
    case kTranslation:
        first = &_translationCp1, second = &_translationCp2;
        break;
    case kEulerRotation:
        first = &_eulerRotationCp1, second = &_eulerRotationCp2;
        break;
    case kScale:
        first = &_scaleCp1, second = &_scaleCp2;
        break;
    default:
        zuReportError("Transform sequence keys have no control points for component %u.", component);
        return;
    }
    if (!checkIndex(i)) return;
    // Both lists are made together, because interpolation and getControlPoints use them only as a
    // pair.
    ensure(*first, getKeyCount(), kZero, getMemoryPool())->set(static_cast<uint32_t>(i), cp1);
    ensure(*second, getKeyCount(), kZero, getMemoryPool())->set(static_cast<uint32_t>(i), cp2);
}

// On false, cp1 and cp2 are left untouched; unlike the setter, this reports no error.
bool zuTransformSequence::getControlPoints(int i, zuVec3f& cp1, zuVec3f& cp2, unsigned component) const {
    const zuVec3fList *first = nullptr, *second = nullptr;
    switch (component) {
    case kTranslation:
        first = _translationCp1, second = _translationCp2;
        break;
    case kEulerRotation:
        first = _eulerRotationCp1, second = _eulerRotationCp2;
        break;
    case kScale:
        first = _scaleCp1, second = _scaleCp2;
        break;
    default:
        return false;
    }
    if (!first || !second || i < 0 || static_cast<uint32_t>(i) >= first->getCount() ||
        static_cast<uint32_t>(i) >= second->getCount())
        return false;
    cp1 = first->get(static_cast<uint32_t>(i));
    cp2 = second->get(static_cast<uint32_t>(i));
    return true;
}

ZU_MATH_INTERPOLATION zuTransformSequence::getInterpolationMethod(unsigned component) const {
    switch (component) {
    case kTranslation:
        return _translationInterpolation;
    case kRotation:
        return _rotationInterpolation;
    case kEulerRotation:
        return _eulerRotationInterpolation;
    case kScale:
        return _scaleInterpolation;
    default:
        return ZU_MATH_INTERPOLATION_LINEAR;
    }
}

void zuTransformSequence::setInterpolationMethod(unsigned component, ZU_MATH_INTERPOLATION method) {
    switch (component) {
    case kTranslation:
        _translationInterpolation = method;
        break;
    case kRotation:
        _rotationInterpolation = method;
        break;
    case kEulerRotation:
        _eulerRotationInterpolation = method;
        break;
    case kScale:
        _scaleInterpolation = method;
        break;
    default:
        zuReportError("Transform sequences have no component %u.", component);
        break;
    }
}

// Takes a plain int, so out-of-range values are possible; they become repeat. The range test
// relies on repeat being the lowest play mode and loop the highest.
void zuTransformSequence::setPlayMode(int mode) {
    _playMode = mode >= ZU_SG_PLAY_MODE_REPEAT && mode <= ZU_SG_PLAY_MODE_LOOP
                    ? static_cast<ZU_SG_PLAY_MODE>(mode)
                    : ZU_SG_PLAY_MODE_REPEAT;
}

// Keys are shared by all components, so the answer is either the full key count or 0; it is 0 when
// the mask bit is off even if a list exists.
int zuTransformSequence::getTranslationKeyCount() const {
    return (_componentMask & kTranslation) && _translations ? getKeyCount() : 0;
}

// The control points go with the values, so that new keys do not pick up old curves. If this
// clears the last bit of the mask, interpolate switches to the key matrices.
void zuTransformSequence::removeTranslationKeys() {
    _componentMask &= ~unsigned(kTranslation);
    _translations = nullptr;
    _translationCp1 = nullptr;
    _translationCp2 = nullptr;
}

int zuTransformSequence::getScaleKeyCount() const {
    return (_componentMask & kScale) && _scales ? getKeyCount() : 0;
}

void zuTransformSequence::removeScaleKeys() {
    _componentMask &= ~unsigned(kScale);
    _scales = nullptr;
    _scaleCp1 = nullptr;
    _scaleCp2 = nullptr;
}

// Measured from the first key to the last in list order, not from earliest to latest. Fewer than
// two keys, or a last key before the first, give 0.
int64_t zuTransformSequence::getKeySpan() const {
    int n = getKeyCount();
    if (n < 2) return 0;
    int64_t span = saturate(wide(getKeyTime(n - 1)) - getKeyTime(0));
    return span > 0 ? span : 0;
}

bool zuTransformSequence::getTimeRange(int64_t& begin, int64_t& end) const {
    int n = getKeyCount();
    if (n == 0) return false;
    const int64_t* t = _keyTimes->data();
    // Keys may be out of order, so the ends are searched for rather than taken from the first and
    // last entries.
    int64_t lo = *std::min_element(t, t + n), hi = *std::max_element(t, t + n);
    // The duration can reach past the last key: keys at 2 and 5 s with a duration of 6 s give a
    // range of 2 to 8 s.
    hi = std::max(hi, saturate(wide(t[0]) + getDuration()));
    begin = lo, end = hi;
    return true;
}

// Fails, leaving `out` untouched, only when there are no keys. Otherwise it yields a matrix for
// any time, before or after the keys as well.
bool zuTransformSequence::evaluate(int64_t timeNs, zuMatrix44f& out) const {
    int n = getKeyCount();
    if (n == 0) return false;
    const int64_t* times = _keyTimes->data();
    int64_t t0 = times[0], period = getDuration();
    // Without a positive period there is nothing to map onto, so every time is treated as the
    // first key's time.
    int64_t u = period > 0 ? localTime(timeNs, t0, period, _playMode) : t0;
    // The last key at or before u, by bisection (which stays in bounds even on unsorted keys).
    int lo = 0, hi = n;
    // Ends with lo one past the last key at or before u. For keys 0, 10, 20 and u = 10, lo goes to
    // 2, so i is 1.
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (times[mid] <= u)
            lo = mid + 1;
        else
            hi = mid;
    }
    int i = lo > 0 ? lo - 1 : 0;
    int j = i;
    double s = 0;
    if (i < n - 1) {
        j = i + 1;
        wide dt = wide(times[j]) - times[i];
        // Two keys at the same time would divide by zero; the fraction 0 selects key i instead.
        s = dt > 0 ? double(wide(u) - times[i]) / double(dt) : 0;
    } else if (_playMode == ZU_SG_PLAY_MODE_LOOP && wide(t0) + period > times[i]) {
        // Past the last key, loop blends back towards the first over what remains of the period.
        // Keys 0, 10, 20 with a duration of 30 at u = 25 give i = 2, j = 0 and s = 5 / 10 = 0.5.
        // Other modes hold the last key there.
        j = 0;
        s = double(wide(u) - times[i]) / double(wide(t0) + period - times[i]);
    }
    // Unsorted keys can leave u outside the span from key i to key j, so the fraction is clamped
    // to avoid extrapolating.
    interpolate(i, j, s < 0 ? 0 : (s > 1 ? 1 : s), out);
    return true;
}

void zuTransformSequence::interpolate(int i, int j, double s, zuMatrix44f& out) const {
    float f = static_cast<float>(s);
    // No component bits means the keys are whole matrices. They are split into translation,
    // rotation and scale and blended part by part, since blending the elements of two rotations
    // would shrink and skew the result.
    if (_componentMask == 0) {
        zuMatrix44f a = getKeyMatrix(i);
        // Returns the key matrix exactly as given, without a round trip through decompose.
        if (f <= 0 || i == j) {
            out = a;
            return;
        }
        zuMatrix44f b = getKeyMatrix(j);
        zuVec3f ta, tb, sa, sb;
        zuQuaternionf ra, rb;
        if (a.decompose(ta, ra, sa) && b.decompose(tb, rb, sb)) {
            out.compose(zuLerp(ta, tb, f), zuQuaternionf::slerp(ra, rb, f), zuLerp(sa, sb, f));
        } else {
            // A key flattened to nothing has no rotation to interpolate: blend the elements.
            for (int k = 0; k < 16; ++k) out.m[k] = a.m[k] + (b.m[k] - a.m[k]) * f;
        }
        return;
    }
    zuVec3f translation = kZero, scale = kUnit;
    zuQuaternionf rotation;
    if (_componentMask & kTranslation)
        translation = vectorBetween(_translations, _translationCp1, _translationCp2, i, j, f,
                                    _translationInterpolation, kZero);
    // Quaternion keys take precedence: Euler keys count only when the quaternion bit is off.
    if (_componentMask & kRotation) {
        rotation =
            rotationBetween(getKeyRotation(i), getKeyRotation(j), i == j ? 0 : f, _rotationInterpolation);
    } else if (_componentMask & kEulerRotation) {
        // Slerp turns each key into a quaternion first. The other methods blend the angles
        // themselves, so linear keys of 0 and 2 pi about one axis pass through a half turn midway.
        if (_eulerRotationInterpolation == ZU_MATH_INTERPOLATION_SLERP && i != j)
            rotation = zuQuaternionf::slerp(eulerRotation(getKeyEulerRotation(i)),
                                            eulerRotation(getKeyEulerRotation(j)), f);
        else
            rotation = eulerRotation(vectorBetween(_eulerRotations, _eulerRotationCp1, _eulerRotationCp2, i,
                                                   j, f, _eulerRotationInterpolation, kZero));
    }
    if (_componentMask & kScale)
        scale = vectorBetween(_scales, _scaleCp1, _scaleCp2, i, j, f, _scaleInterpolation, kUnit);
    out.compose(kZero, rotation, scale);
    // Turn and scale about the centre: p -> (p - c) L + c + t.
    zuVec3f c = _centerOfRotation;
    // Keeps the centre fixed apart from the translation. With c = (1, 0, 0), scale 2 and no
    // translation, the offset is 1 - 2 = -1, so x = 1 maps to 2 - 1 = 1.
    out.setTranslation(c - out.transformVector(c) + translation);
}

// The setters write into the lists in place, so a copy needs lists of its own or its edits would
// reach the source.
void zuTransformSequence::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    zuCopyOwnedLists(this, false);
}

// To be called once the keys are set, as later edits are not looked at. Out-of-order keys are
// reported but neither sorted nor removed, and make the result false; equal times are accepted.
bool zuTransformSequence1_5::finish() {
    int n = getKeyCount();
    bool ordered = true;
    for (int i = 1; i < n; ++i)
        if (getKeyTime(i) < getKeyTime(i - 1)) {
            zuReportWarning("Transform sequence key %d comes before key %d in time.", i, i - 1);
            ordered = false;
        }
    // A positive duration already set is kept; otherwise the key span is used, which is 0 for
    // fewer than two keys.
    if (_duration <= 0) _duration = getKeySpan();
    // Blending quaternions assumes unit length, which keys from outside may lack.
    if (_rotations)
        for (uint32_t i = 0; i < _rotations->getCount(); ++i) _rotations->get(i).normalize();
    return ordered;
}
