#pragma once
#include "foundation/core/zuNamedObject.h"
#include "foundation/math/zuInterpolation.h"
#include "foundation/math/zuMatrix.h"
#include "foundation/sg/zuTransform.h"
#include "scenesmith/scene/zuImpSortedObjectPool.h"
#include "toolchest/containers/zuMatrixObject.h"
#include "toolchest/containers/zuVec3fObject.h"

#include <memory>
#include <type_traits>

class zuFile;
class zuTransformSequence;

// Key pools of the transform builder: values under zuImpFloatId times in seconds, ascending; a
// second key at an equal time is ignored.
ZU_DECLARE_IMP_POOL(ZU_SCENESMITH_API, impMatrixPool, Tovi::Utils::zuMatrixObject)
ZU_DECLARE_IMP_POOL(ZU_SCENESMITH_API, impVec3fPool, Tovi::Utils::zuVec3fObject)

// The keyframed transform of one node. The exporter records either whole matrices at given times,
// or translation, rotation (Euler angles) and scale tracks with optional control points beside the
// matrix keys; getTransform then makes the node's zuTransform: static for one key, driven by a
// zuTransformSequence for several.
//
// Component tracks are read at the indices of the matrix keys, so an exporter gives every present
// track (and both control-point tracks of a component interpolated as Bezier, method 2) one key per
// matrix key, at the same times. A builder whose present tracks hold fewer keys than that reports
// a warning and animates from its matrix keys alone, so nothing is ever read past a track's end.
//
// _animationDuration: seconds; 0 means from the first to the last matrix key (getTransform then
// stores that span). _animationTarget is handed to the transform node's target (texture-matrix
// transforms use 9 + unit).
#define ZU_FIELDS_zuImpTransformBuilder(F)                                                                   \
    F(float, _animationDuration, 0.0f, )                                                                     \
    F(AnimationType, _animationType, kRepeat, )                                                              \
    F(int, _animationTarget, 0, )                                                                            \
    F(zuSmartPointer<impMatrixPool>, _keyPool, nullptr, .owned())                                            \
    F(zuSmartPointer<impVec3fPool>, _keyTranslationPool, nullptr, .owned())                                  \
    F(zuSmartPointer<impVec3fPool>, _keyTranslationCp1Pool, nullptr, .owned())                               \
    F(zuSmartPointer<impVec3fPool>, _keyTranslationCp2Pool, nullptr, .owned())                               \
    F(zuSmartPointer<impVec3fPool>, _keyRotationPool, nullptr, .owned())                                     \
    F(zuSmartPointer<impVec3fPool>, _keyRotationCp1Pool, nullptr, .owned())                                  \
    F(zuSmartPointer<impVec3fPool>, _keyRotationCp2Pool, nullptr, .owned())                                  \
    F(zuSmartPointer<impVec3fPool>, _keyScalePool, nullptr, .owned())                                        \
    F(zuSmartPointer<impVec3fPool>, _keyScaleCp1Pool, nullptr, .owned())                                     \
    F(zuSmartPointer<impVec3fPool>, _keyScaleCp2Pool, nullptr, .owned())                                     \
    F(zuVec3f, _centerOfRotation, (zuVec3f(0, 0, 0)), )                                                      \
    F(bool, _isEulerRotation, true, )                                                                        \
    F(ZU_MATH_INTERPOLATION, _translationInterpolationMethod, ZU_MATH_INTERPOLATION_LINEAR, )                \
    F(ZU_MATH_INTERPOLATION, _rotationInterpolationMethod, ZU_MATH_INTERPOLATION_SLERP, )                    \
    F(ZU_MATH_INTERPOLATION, _scaleInterpolationMethod, ZU_MATH_INTERPOLATION_LINEAR, )

class ZU_SCENESMITH_API zuImpTransformBuilder : public zuNamedObject {
public:
    // How the sequence plays past its end.
    enum AnimationType : int { kLoop = 0, kRepeat = 1, kBounce = 2, kClamp = 3 };
    ZU_DECLARE_CLASS(zuImpTransformBuilder, zuNamedObject)
public:
    // Keys. Times are seconds; a key at a time already present is ignored, and so is a time that is
    // not a number (it could not be ordered).
    void addKeyFrame(float time, const zuMatrix44f& matrix);
    void addTranslationKeyFrame(float time, const zuVec3f& v) {
        addVectorKeyFrame(_keyTranslationPool, time, v);
    }
    void addTranslationCp1KeyFrame(float time, const zuVec3f& v) {
        addVectorKeyFrame(_keyTranslationCp1Pool, time, v);
    }
    void addTranslationCp2KeyFrame(float time, const zuVec3f& v) {
        addVectorKeyFrame(_keyTranslationCp2Pool, time, v);
    }
    void addRotationKeyFrame(float time, const zuVec3f& radians) {
        addVectorKeyFrame(_keyRotationPool, time, radians);
    }
    void addRotationCp1KeyFrame(float time, const zuVec3f& v) {
        addVectorKeyFrame(_keyRotationCp1Pool, time, v);
    }
    void addRotationCp2KeyFrame(float time, const zuVec3f& v) {
        addVectorKeyFrame(_keyRotationCp2Pool, time, v);
    }
    void addScaleKeyFrame(float time, const zuVec3f& v) { addVectorKeyFrame(_keyScalePool, time, v); }
    void addScaleCp1KeyFrame(float time, const zuVec3f& v) { addVectorKeyFrame(_keyScaleCp1Pool, time, v); }
    void addScaleCp2KeyFrame(float time, const zuVec3f& v) { addVectorKeyFrame(_keyScaleCp2Pool, time, v); }

    // Matrix keys in time order. An index outside 0..count-1 reads the identity and writes nothing.
    int getKeyCount() const { return _keyPool->getCount(); }
    zuMatrix44f getKeyMatrix(int index) const;
    void setKeyMatrix(int index, const zuMatrix44f& matrix);

    // True when matrix key 0 mirrors (its determinant is below 0); false without keys.
    bool hasNegativeScaling() const;

    // Makes or updates the node's transform from the matrix keys. Without keys nothing changes and
    // the answer is false. When `t` is null and the only key is within 0.01 of the identity (see
    // distance), that key is dropped from the key pool and no node is made (false). Otherwise `t`
    // (made in pool "Attribute" when null) takes the builder's name, key 0's matrix and the
    // animation target, and with several keys a transform sequence (pool "AnimationData") as its
    // source; the answer is then true.
    bool getTransform(zuSmartPointer<zuTransform>& t);

    // The times in seconds that the scene's animation range has to cover for a transform: each key
    // time of its sequence (none when its source is not one), then, for a sequence of the newer
    // kind with more than one key, the time of key 0 plus the duration, both as the sequence
    // reports them. fn is called once per time, in that order; a caller widens the range by each
    // (lowers the start to a smaller time, raises the end to a larger one). Answers whether the
    // source is a sequence. A null transform answers false.
    using KeyTimeFn = void (*)(double seconds, void* data);
    static bool forEachKeyTime(const zuTransform* t, KeyTimeFn fn, void* data);
    template <class Fn> static bool forEachKeyTime(const zuTransform* t, Fn&& fn) {
        using F = std::remove_reference_t<Fn>;
        void* data = const_cast<void*>(static_cast<const void*>(std::addressof(fn)));
        return forEachKeyTime(
            t, [](double s, void* d) { (*static_cast<F*>(d))(s); }, data);
    }

    float getAnimationDuration() const { return _animationDuration; }
    void setAnimationDuration(float seconds) { _animationDuration = seconds; }
    AnimationType getAnimationType() const { return _animationType; }
    void setAnimationType(AnimationType type) { _animationType = type; }
    int getAnimationTarget() const { return _animationTarget; }
    void setAnimationTarget(int target) { _animationTarget = target; }
    zuVec3f getCenterOfRotation() const { return _centerOfRotation; }
    void setCenterOfRotation(const zuVec3f& c) { _centerOfRotation = c; }
    bool getIsEulerRotation() const { return _isEulerRotation; }
    // False takes the rotation of each key from its matrix key instead of the rotation track.
    void setIsEulerRotation(bool euler) { _isEulerRotation = euler; }
    ZU_MATH_INTERPOLATION getTranslationInterpolationMethod() const {
        return _translationInterpolationMethod;
    }
    void setTranslationInterpolationMethod(ZU_MATH_INTERPOLATION m) { _translationInterpolationMethod = m; }
    ZU_MATH_INTERPOLATION getRotationInterpolationMethod() const { return _rotationInterpolationMethod; }
    void setRotationInterpolationMethod(ZU_MATH_INTERPOLATION m) { _rotationInterpolationMethod = m; }
    ZU_MATH_INTERPOLATION getScaleInterpolationMethod() const { return _scaleInterpolationMethod; }
    void setScaleInterpolationMethod(ZU_MATH_INTERPOLATION m) { _scaleInterpolationMethod = m; }

    impMatrixPool* getKeyPool() const { return _keyPool; }
    impVec3fPool* getKeyTranslationPool() const { return _keyTranslationPool; }
    impVec3fPool* getKeyTranslationCp1Pool() const { return _keyTranslationCp1Pool; }
    impVec3fPool* getKeyTranslationCp2Pool() const { return _keyTranslationCp2Pool; }
    impVec3fPool* getKeyRotationPool() const { return _keyRotationPool; }
    impVec3fPool* getKeyRotationCp1Pool() const { return _keyRotationCp1Pool; }
    impVec3fPool* getKeyRotationCp2Pool() const { return _keyRotationCp2Pool; }
    impVec3fPool* getKeyScalePool() const { return _keyScalePool; }
    impVec3fPool* getKeyScaleCp1Pool() const { return _keyScaleCp1Pool; }
    impVec3fPool* getKeyScaleCp2Pool() const { return _keyScaleCp2Pool; }

    // The dump: the matrix keys, each with its time and its 16 values in storage order, four to a
    // line ("%f" each: six decimals). Component tracks are not written.
    bool writeXMLFile(zuFile* file) const;
    // Adds the keys of a matrix dump; false, with the file back where the element began and no
    // key added, when the text is no matrix dump.
    bool readXMLFile(zuFile* file);

protected:
    void addVectorKeyFrame(impVec3fPool* pool, float time, const zuVec3f& v);
    // The time in seconds of matrix key `index` (0 outside the keys).
    float getKeyTime(int index) const;
    // How far B places the origin and the three unit points from where A places them, each miss
    // measured relative to the size of A's point: sqrt of the largest |b - a|^2 / (|a|^2 + 1).
    static float distance(const zuMatrix44f& a, const zuMatrix44f& b);

private:
    void fillSequence(zuTransformSequence* sequence, int count);
};

ZU_META_ENUM(ZU_SCENESMITH_API, zuImpTransformBuilder::AnimationType)
