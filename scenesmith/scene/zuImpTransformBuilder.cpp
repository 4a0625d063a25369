/*
 * Collects keyframes by time and turns them into a transform node, animated when there are two or
 * more matrix keys. The add methods file matrices and vectors in time-sorted pools; getTransform
 * then sets the node's matrix from the first key and lets fillSequence copy the rest into a
 * sequence, either per component or as whole matrices. The matrix keys decide whether there is a
 * transform and how many keys it gets, so vector keys alone produce nothing. forEachKeyTime reads
 * times back from a finished transform, and the XML pair writes and restores the matrix keys only.
 */
#include "scenesmith/scene/zuImpTransformBuilder.h"

#include "foundation/core/zuFile.h"
#include "foundation/core/zuReport.h"
#include "foundation/sg/zuTransformSequence.h"
#include "scenesmith/scene/zuImpXMLDump.h"

#include <cmath>
#include <cstdint>
#include <vector>

ZU_IMPLEMENT_IMP_POOL(impMatrixPool)
ZU_IMPLEMENT_IMP_POOL(impVec3fPool)

ZU_DEFINE_META_ENUM(zuImpTransformBuilder::AnimationType, "AnimationType",
                    {"kLoop", zuImpTransformBuilder::kLoop}, {"kRepeat", zuImpTransformBuilder::kRepeat},
                    {"kBounce", zuImpTransformBuilder::kBounce}, {"kClamp", zuImpTransformBuilder::kClamp})

namespace {
namespace TU = Tovi::Utils;

// The enumeration is the class's own: it is found through the class as well as by its name.
void registerTransformBuilder(zuMetaObject* m) {
    m->appendMetaEnum(zuMetaEnumFor(static_cast<zuImpTransformBuilder::AnimationType*>(nullptr)));
}

// Seconds to nanoseconds, truncated toward zero. Times come from the exporter as floats, which can
// lie far outside the 64-bit range: those saturate, and a time that is not a number gives 0.
int64_t toNanoseconds(double seconds) {
    if (std::isnan(seconds)) return 0;
    const double ns = seconds * 1e9;
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    // INT64_MAX has no exact double, so the test is against 2^63 with >=; converting that value or
    // more to int64_t would be undefined. For example, 1e10 seconds is 1e19 ns and saturates,
    // while 1.5 seconds gives 1500000000.
    if (ns >= kLimit) return INT64_MAX;
    if (ns <= -kLimit) return INT64_MIN;
    return static_cast<int64_t>(ns);
}

float keyTime(const zuImpSortedObjectPool* pool, int i) {
    // The cast is unchecked: it relies on keys being filed under zuImpFloatId, as both add methods
    // here do.
    auto* id = static_cast<const zuImpFloatId*>(pool->getIdentifier(i));
    return id ? id->getValue() : 0.0f;
}

zuVec3f keyVector(const impVec3fPool* pool, int i) {
    const TU::zuVec3fObject* v = pool->get(i);
    return v ? v->getVector() : zuVec3f(0, 0, 0);
}

int playModeOf(zuImpTransformBuilder::AnimationType type) {
    switch (type) {
    case zuImpTransformBuilder::kLoop:
        return ZU_SG_PLAY_MODE_LOOP;
    case zuImpTransformBuilder::kRepeat:
        return ZU_SG_PLAY_MODE_REPEAT;
    case zuImpTransformBuilder::kBounce:
        return ZU_SG_PLAY_MODE_BOUNCE;
    case zuImpTransformBuilder::kClamp:
        return ZU_SG_PLAY_MODE_CLAMP;
    }
    // Reached only by a value outside the four enumerators, which then plays as repeat.
    return ZU_SG_PLAY_MODE_REPEAT;
}

// Gives the %s of the warnings a valid string when the builder has no name.
const char* nameOf(const zuNamedObject* o) { return o->getName() ? o->getName() : ""; }
} // namespace

ZU_IMPLEMENT_CLASS(zuImpTransformBuilder, &registerTransformBuilder)

void zuImpTransformBuilder::addKeyFrame(float time, const zuMatrix44f& matrix) {
    // Caught here, ahead of the pool's own refusal, so that the warning can name the builder.
    if (std::isnan(time)) {
        zuReportWarning("The transform builder \"%s\" ignores a key whose time is not a number.",
                        nameOf(this));
        return;
    }
    zuMemoryPool* pool = zuGetMemoryPool("Attribute");
    zuSmartPointer<zuImpFloatId> id = zuCreateRef<zuImpFloatId>(pool);
    id->setValue(time);
    // The first key at a given time wins. Testing before the matrix object is made avoids building
    // one that the pool would not file; setKeyMatrix is the way to change a key that is already
    // there.
    if (_keyPool->contains(id)) return;
    zuSmartPointer<TU::zuMatrixObject> key = zuCreateRef<TU::zuMatrixObject>(pool);
    key->setMatrix(&matrix);
    _keyPool->insert(key, id);
}

// Serves whichever vector track the caller passes, with the same rules as the matrix keys: a NaN
// time is reported and dropped, and a repeated time keeps its first vector. A null track is
// ignored silently.
void zuImpTransformBuilder::addVectorKeyFrame(impVec3fPool* keys, float time, const zuVec3f& v) {
    if (!keys) return;
    if (std::isnan(time)) {
        zuReportWarning("The transform builder \"%s\" ignores a key whose time is not a number.",
                        nameOf(this));
        return;
    }
    zuMemoryPool* pool = zuGetMemoryPool("AnimationData");
    zuSmartPointer<zuImpFloatId> id = zuCreateRef<zuImpFloatId>(pool);
    id->setValue(time);
    if (keys->contains(id)) return;
    zuSmartPointer<TU::zuVec3fObject> key = zuCreateRef<TU::zuVec3fObject>(pool);
    key->setVector(v);
    keys->insert(key, id);
}

float zuImpTransformBuilder::getKeyTime(int index) const { return keyTime(_keyPool, index); }

zuMatrix44f zuImpTransformBuilder::getKeyMatrix(int index) const {
    // An index out of range yields a default-constructed matrix rather than an error.
    const TU::zuMatrixObject* key = index >= 0 && index < getKeyCount() ? _keyPool->get(index) : nullptr;
    return key ? *key->getMatrix() : zuMatrix44f();
}

// Replaces the matrix in place and leaves the time alone, so the sort order cannot change. An
// index out of range is ignored.
void zuImpTransformBuilder::setKeyMatrix(int index, const zuMatrix44f& matrix) {
    TU::zuMatrixObject* key = index >= 0 && index < getKeyCount() ? _keyPool->get(index) : nullptr;
    if (key) key->setMatrix(&matrix);
}

// Judges by the first key alone, and false without keys. Mirroring one axis, as in a scale of (-1,
// 1, 1), gives determinant -1 and true; mirroring two axes gives +1 and false.
bool zuImpTransformBuilder::hasNegativeScaling() const {
    return getKeyCount() > 0 && getKeyMatrix(0).determinant() < 0;
}

// Measures how far apart two matrices carry the origin and the ends of the unit axes, four points
// that fix an affine transform. Each squared gap is divided by the squared length of a's point
// plus one, which makes it relative for far points and keeps the divisor from being zero. If a
// leaves points in place and b shifts them by 0.005, the origin gives 0.000025 / 1, the axis ends
// 0.000025 / 2, and the result is 0.005.
float zuImpTransformBuilder::distance(const zuMatrix44f& a, const zuMatrix44f& b) {
    static const zuVec3f kPoints[4] = {zuVec3f(0, 0, 0), zuVec3f(1, 0, 0), zuVec3f(0, 1, 0),
                                       zuVec3f(0, 0, 1)};
    float largest = 0;
    for (const zuVec3f& p : kPoints) {
        zuVec3f pa = a.transformPoint(p), pb = b.transformPoint(p);
        float d = (pb - pa).lengthSquared() / (pa.lengthSquared() + 1);
        if (d > largest) largest = d;
    }
    return std::sqrt(largest);
}

// Fills t, creating it if it is null, and answers false when there is nothing to apply. A
// transform passed in by the caller is filled even from a negligible lone key, because the
// threshold is tested only when a node would have to be created.
bool zuImpTransformBuilder::getTransform(zuSmartPointer<zuTransform>& t) {
    const int n = getKeyCount();
    if (n == 0) return false;
    if (!t) {
        // A lone key that hardly moves anything is not worth a node.
        if (n == 1 && distance(zuMatrix44f(), getKeyMatrix(0)) < 0.01f) {
            // The key is dropped as well, so later calls and getKeyCount also see a builder
            // without keys.
            _keyPool->remove(0);
            return false;
        }
        t = zuCreateRef<zuTransform>("Attribute");
    }
    if (getName()) t->setName(getNameRef());
    // The first key supplies the node's own matrix, which is all that a single key needs; a
    // sequence is attached only from two keys on.
    t->setMatrix(getKeyMatrix(0));
    t->setTarget(_animationTarget);
    if (n == 1) return true;

    zuSmartPointer<zuTransformSequence> sequence = zuCreateRef<zuTransformSequence>("AnimationData");
    auto* newer = zuCast<zuTransformSequence1_5>(sequence.get());
    sequence->setKeyCount(n);
    sequence->setCenterOfRotation(_centerOfRotation);
    // A duration of 0 counts as not set and is taken from the span of the matrix keys: keys at 1.0
    // and 3.5 give 2.5 seconds. The result is stored in the builder, so later calls use it as if
    // it had been set.
    if (_animationDuration == 0) _animationDuration = getKeyTime(n - 1) - getKeyTime(0);
    if (newer) newer->setDuration(toNanoseconds(_animationDuration));
    t->setTransformSource(sequence);
    fillSequence(sequence, n);
    sequence->setPlayMode(playModeOf(_animationType));
    // Called last, once the duration, the keys and the play mode are all in place.
    if (newer) newer->finish();
    return true;
}

// Chooses between component tracks and whole matrices for all n keys at once; the two are never
// mixed in one sequence. The caller must already have set the key count to n.
void zuImpTransformBuilder::fillSequence(zuTransformSequence* sequence, int n) {
    using C = zuTransformSequence::Component;
    const bool translation = _keyTranslationPool->getCount() > 0;
    const bool rotation = _keyRotationPool->getCount() > 0;
    const bool scale = _keyScalePool->getCount() > 0;
    // Only Euler rotation reads its values from the rotation pool. Other rotation is extracted
    // from the matrix keys, so there the pool merely signals that rotation is animated, and its
    // length is not checked below.
    const bool euler = rotation && _isEulerRotation;
    const bool translationCps =
        translation && _translationInterpolationMethod == ZU_MATH_INTERPOLATION_BEZIER;
    const bool eulerCps = euler && _rotationInterpolationMethod == ZU_MATH_INTERPOLATION_BEZIER;
    const bool scaleCps = scale && _scaleInterpolationMethod == ZU_MATH_INTERPOLATION_BEZIER;

    // Every track that is read must have a key for each matrix key; the first short one decides.
    struct Track {
        bool read;
        const impVec3fPool* pool;
        const char* what;
    } tracks[] = {
        {translation, _keyTranslationPool, "translation"},
        {translationCps, _keyTranslationCp1Pool, "translation control point 1"},
        {translationCps, _keyTranslationCp2Pool, "translation control point 2"},
        {euler, _keyRotationPool, "rotation"},
        {eulerCps, _keyRotationCp1Pool, "rotation control point 1"},
        {eulerCps, _keyRotationCp2Pool, "rotation control point 2"},
        {scale, _keyScalePool, "scale"},
        {scaleCps, _keyScaleCp1Pool, "scale control point 1"},
        {scaleCps, _keyScaleCp2Pool, "scale control point 2"},
    };
    bool complete = true;
    // With 5 matrix keys and 4 translation keys, for example, the whole sequence falls back to
    // matrices, since the fifth translation would otherwise be read as a zero vector. Control
    // points count only when their track uses Bezier interpolation.
    for (const Track& track : tracks)
        if (track.read && track.pool->getCount() < n) {
            zuReportWarning(
                "The transform builder \"%s\" has %d %s keys for %d matrix keys; it is animated from "
                "its matrix keys.",
                nameOf(this), track.pool->getCount(), track.what, n);
            complete = false;
            break;
        }

    if ((!translation && !rotation && !scale) || !complete) {
        for (int i = 0; i < n; ++i) {
            sequence->setKeyTime(i, toNanoseconds(getKeyTime(i)));
            sequence->setKeyMatrix(i, getKeyMatrix(i));
        }
        return;
    }

    unsigned mask = 0;
    if (translation) mask |= C::kTranslation;
    // Rotation sets one of two bits, never both, and the interpolation method and key setters
    // below must follow the same choice.
    if (rotation) mask |= euler ? C::kEulerRotation : C::kRotation;
    if (scale) mask |= C::kScale;
    sequence->setComponentMask(mask);
    if (translation) sequence->setInterpolationMethod(C::kTranslation, _translationInterpolationMethod);
    if (euler) sequence->setInterpolationMethod(C::kEulerRotation, _rotationInterpolationMethod);
    if (rotation && !euler) sequence->setInterpolationMethod(C::kRotation, _rotationInterpolationMethod);
    if (scale) sequence->setInterpolationMethod(C::kScale, _scaleInterpolationMethod);

    // The times come with the translation keys; a track without translation plays at the matrix
    // keys' times.
    const zuImpSortedObjectPool* times = translation
                                             ? static_cast<const zuImpSortedObjectPool*>(_keyTranslationPool)
                                             : static_cast<const zuImpSortedObjectPool*>(_keyPool);
    // Tracks are paired by index, not by time, so key i of every track has to describe the same
    // moment. Vector keys beyond the first n are not used.
    for (int i = 0; i < n; ++i) {
        sequence->setKeyTime(i, toNanoseconds(keyTime(times, i)));
        if (rotation && !euler) sequence->setKeyRotation(i, getKeyMatrix(i).getRotation());
        if (translation) {
            sequence->setKeyTranslation(i, keyVector(_keyTranslationPool, i));
            if (translationCps)
                sequence->setControlPoints(i, keyVector(_keyTranslationCp1Pool, i),
                                           keyVector(_keyTranslationCp2Pool, i), C::kTranslation);
        }
        if (euler) {
            sequence->setKeyEulerRotation(i, keyVector(_keyRotationPool, i));
            if (eulerCps)
                sequence->setControlPoints(i, keyVector(_keyRotationCp1Pool, i),
                                           keyVector(_keyRotationCp2Pool, i), C::kEulerRotation);
        }
        if (scale) {
            sequence->setKeyScale(i, keyVector(_keyScalePool, i));
            if (scaleCps)
                sequence->setControlPoints(i, keyVector(_keyScaleCp1Pool, i), keyVector(_keyScaleCp2Pool, i),
                                           C::kScale);
        }
    }
}

// Answers whether t is driven by a transform sequence; with a null fn it is purely that test.
// Times are handed to fn in seconds.
bool zuImpTransformBuilder::forEachKeyTime(const zuTransform* t, KeyTimeFn fn, void* data) {
    const zuTransformSequence* sequence = t ? zuCast<zuTransformSequence>(t->getTransformSource()) : nullptr;
    if (!sequence) return false;
    if (!fn) return true;
    const int n = sequence->getKeyCount();
    for (int i = 0; i < n; ++i) fn(static_cast<double>(sequence->getKeyTime(i)) / 1e9, data);
    // The newer sequence has a duration of its own, so its end is reported as one more time after
    // the keys: an offset of 1 s and a duration of 2.5 s give 3.5.
    if (n > 1 && zuCast<zuTransformSequence1_5>(sequence))
        fn(static_cast<double>(sequence->getKeyframeTimeOffset()) / 1e9 +
               static_cast<double>(sequence->getDuration()) / 1e9,
           data);
    return true;
}

// ---- the dump -----------------------------------------------------------------------------------

bool zuImpTransformBuilder::writeXMLFile(zuFile* file) const {
    if (!file) return false;
    const int n = getKeyCount();
    // The count goes first because the reader uses it to know how many matrix blocks to expect.
    // The first failed print stops all further output through ok.
    bool ok = file->print("<matrices number=%d>\n", n) >= 0;
    for (int i = 0; i < n && ok; ++i) {
        const zuMatrix44f m = getKeyMatrix(i);
        const float* v = m.data();
        ok = file->print("<matrix time=%f>\n", double(getKeyTime(i))) >= 0;
        for (int row = 0; row < 4 && ok; ++row)
            ok = file->print("%f %f %f %f\n", double(v[4 * row]), double(v[4 * row + 1]),
                             double(v[4 * row + 2]), double(v[4 * row + 3])) >= 0;
        ok = ok && file->print("</matrix>\n") >= 0;
    }
    return ok && file->print("</matrices>\n") >= 0;
}

bool zuImpTransformBuilder::readXMLFile(zuFile* file) {
    if (!file) return false;
    // Any mismatch returns the file to this position, so a failed read consumes nothing.
    const int64_t start = file->savePosition();
    auto fail = [&] {
        file->rewind(start);
        return false;
    };
    // Each scan ends in %n: a line whose closing text does not match is no line.
    int n = -1, end = 0;
    // %n is not counted in the result, so a good line returns 1 and also sets end. If the number
    // is read but the closing bracket is missing, scan still returns 1 while end stays 0.
    if (file->scan(" <matrices number=%d>%n\n", &n, &end) != 1 || !end || n < 0) return fail();
    struct Key {
        float time;
        zuMatrix44f matrix;
    };
    // Keys wait here until the closing tag has been matched, so a damaged dump leaves the builder
    // unchanged.
    std::vector<Key> keys;
    for (int i = 0; i < n; ++i) {
        Key k{};
        float* v = k.matrix.data();
        // Must be cleared for each key; a value left from the previous line would hide a missing
        // closing bracket.
        end = 0;
        if (file->scan(" <matrix time=%f>%n\n", &k.time, &end) != 1 || !end) return fail();
        for (int row = 0; row < 4; ++row)
            if (file->scan("%f %f %f %f\n", &v[4 * row], &v[4 * row + 1], &v[4 * row + 2], &v[4 * row + 3]) !=
                4)
                return fail();
        if (!zuImpXMLDump::match(file, "</matrix>\n")) return fail();
        keys.push_back(k);
    }
    if (!zuImpXMLDump::match(file, "</matrices>\n")) return fail();
    // Goes through addKeyFrame, so the keys are merged with those already present, and an existing
    // key at the same time keeps its matrix.
    for (const Key& k : keys) addKeyFrame(k.time, k.matrix);
    return true;
}
