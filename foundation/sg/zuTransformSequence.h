#pragma once
// Keyframed transforms. A sequence holds keys at times in nanoseconds (ascending), and plays them
// as the transform source of a zuTransform.
//
// A key is either a whole matrix (component mask 0) or components: translation (1), rotation as a
// quaternion (2), rotation as Euler angles in radians about x, then y, then z (4), and scale (8).
// Matrix keys play by decomposing each matrix into translation, rotation and scale, interpolated
// linearly, spherically and linearly. Component keys play each present component with its own
// interpolation method; an absent component stays at rest (no translation, no rotation, unit
// scale), and the result turns and scales about the centre of rotation:
//     M = T(-centre) x S(scale) x R(rotation) x T(centre) x T(translation).
// Bezier interpolation of key i to key i + 1 runs through the value of key i, its second control
// point, the first control point of key i + 1 and the value of key i + 1 (a key's first control
// point shapes the curve arriving at it, the second the curve leaving it). Quaternion keys have no
// control points: Bezier rotations are spherical.
//
// The play mode maps any time onto the span from key 0 to key 0 plus the duration: repeat starts
// again from key 0; loop also interpolates from the last key back to key 0 over the rest of the
// duration; bounce plays forwards then backwards; clamp holds the first and last keys.
//
// New sequences are of the newer kind, zuTransformSequence1_5, which has an explicit duration and
// a finishing step; creating a zuTransformSequence makes one. The older kind's duration is the
// span of its keys.
#include "foundation/core/zuDataList.h"
#include "foundation/math/zuInterpolation.h"
#include "foundation/math/zuVecList.h"
#include "foundation/sg/zuTransform.h"

enum ZU_SG_PLAY_MODE : int {
    ZU_SG_PLAY_MODE_REPEAT = 0,
    ZU_SG_PLAY_MODE_CLAMP = 1,
    ZU_SG_PLAY_MODE_BOUNCE = 2,
    ZU_SG_PLAY_MODE_LOOP = 3,
};
ZU_META_ENUM(ZU_SG_API, ZU_SG_PLAY_MODE)

// Component lists are made when a key first sets that component; each holds one entry per key.
// Control points: _translationCp1/_translationCp2 and so on, first and second point of each key.
#define ZU_FIELDS_zuTransformSequence(F)                                                                     \
    F(unsigned int, _componentMask, 0u, )                                                                    \
    F(zuVec3f, _centerOfRotation, (zuVec3f(0, 0, 0)), )                                                      \
    F(ZU_MATH_INTERPOLATION, _translationInterpolation, ZU_MATH_INTERPOLATION_LINEAR, )                      \
    F(ZU_MATH_INTERPOLATION, _rotationInterpolation, ZU_MATH_INTERPOLATION_SLERP, )                          \
    F(ZU_MATH_INTERPOLATION, _eulerRotationInterpolation, ZU_MATH_INTERPOLATION_SLERP, )                     \
    F(ZU_MATH_INTERPOLATION, _scaleInterpolation, ZU_MATH_INTERPOLATION_LINEAR, )                            \
    F(ZU_SG_PLAY_MODE, _playMode, ZU_SG_PLAY_MODE_REPEAT, )                                                  \
    F(zuSmartPointer<zuLongList>, _keyTimes, nullptr, .owned())                                              \
    F(zuSmartPointer<zuMatrix44fList>, _keyMatrices, nullptr, )                                              \
    F(zuSmartPointer<zuVec3fList>, _translations, nullptr, )                                                 \
    F(zuSmartPointer<zuQuaternionfList>, _rotations, nullptr, )                                              \
    F(zuSmartPointer<zuVec3fList>, _eulerRotations, nullptr, )                                               \
    F(zuSmartPointer<zuVec3fList>, _scales, nullptr, )                                                       \
    F(zuSmartPointer<zuVec3fList>, _translationCp1, nullptr, )                                               \
    F(zuSmartPointer<zuVec3fList>, _translationCp2, nullptr, )                                               \
    F(zuSmartPointer<zuVec3fList>, _eulerRotationCp1, nullptr, )                                             \
    F(zuSmartPointer<zuVec3fList>, _eulerRotationCp2, nullptr, )                                             \
    F(zuSmartPointer<zuVec3fList>, _scaleCp1, nullptr, )                                                     \
    F(zuSmartPointer<zuVec3fList>, _scaleCp2, nullptr, )

class ZU_SG_API zuTransformSequence : public zuTransformSource {
    ZU_DECLARE_CLASS(zuTransformSequence, zuTransformSource)
public:
    enum Component : unsigned { kTranslation = 1, kRotation = 2, kEulerRotation = 4, kScale = 8 };

    int getKeyCount() const { return _keyTimes ? static_cast<int>(_keyTimes->getCount()) : 0; }
    // New keys are at time 0 with identity values; every component list follows the count.
    void setKeyCount(int count);

    // Key accessors. An index outside 0..count-1 is reported and changes nothing; getters answer
    // the rest value there.
    int64_t getKeyTime(int i) const;
    void setKeyTime(int i, int64_t timeNs);
    zuMatrix44f getKeyMatrix(int i) const;
    void setKeyMatrix(int i, const zuMatrix44f& m);
    zuVec3f getKeyTranslation(int i) const;
    void setKeyTranslation(int i, zuVec3f t);
    zuQuaternionf getKeyRotation(int i) const;
    void setKeyRotation(int i, const zuQuaternionf& q);
    zuVec3f getKeyEulerRotation(int i) const;
    void setKeyEulerRotation(int i, zuVec3f radians);
    zuVec3f getKeyScale(int i) const;
    void setKeyScale(int i, zuVec3f s);
    // Control points of key i for component 1, 4 or 8.
    void setControlPoints(int i, zuVec3f cp1, zuVec3f cp2, unsigned component);
    bool getControlPoints(int i, zuVec3f& cp1, zuVec3f& cp2, unsigned component) const;

    unsigned getComponentMask() const { return _componentMask; }
    void setComponentMask(unsigned mask) { _componentMask = mask & 15u; }
    ZU_MATH_INTERPOLATION getInterpolationMethod(unsigned component) const;
    void setInterpolationMethod(unsigned component, ZU_MATH_INTERPOLATION method);
    zuVec3f getCenterOfRotation() const { return _centerOfRotation; }
    void setCenterOfRotation(zuVec3f c) { _centerOfRotation = c; }
    ZU_SG_PLAY_MODE getPlayMode() const { return _playMode; }
    // Unknown modes play as repeat.
    void setPlayMode(int mode);

    // Translation and scale keys as animation tools see them: none unless the component is in the
    // mask. Removing them takes the component out of the mask.
    int getTranslationKeyCount() const;
    zuVec3f getTranslationKey(int i) const { return getKeyTranslation(i); }
    void removeTranslationKeys();
    int getScaleKeyCount() const;
    zuVec3f getScaleKey(int i) const { return getKeyScale(i); }
    void removeScaleKeys();

    // The time of key 0 (0 without keys).
    int64_t getKeyframeTimeOffset() const { return getKeyCount() ? getKeyTime(0) : 0; }
    // The span the play mode wraps; never negative.
    virtual int64_t getDuration() const { return getKeySpan(); }
    int64_t getKeySpan() const;

    bool evaluate(int64_t timeNs, zuMatrix44f& out) const override;
    // From key 0 to the later of the last key and key 0 plus the duration.
    bool getTimeRange(int64_t& begin, int64_t& end) const override;

    // A copy has its own keys.
    void userCopyShallow(const zuObject* from) override;

protected:
    bool checkIndex(int i) const;
    void interpolate(int i, int j, double s, zuMatrix44f& out) const;
};

// The newer sequence kind: an explicit duration (0 means the span of the keys) and finish, run
// once the keys are set.
#define ZU_FIELDS_zuTransformSequence1_5(F) F(int64_t, _duration, 0, )

class ZU_SG_API zuTransformSequence1_5 : public zuTransformSequence {
    ZU_DECLARE_CLASS(zuTransformSequence1_5, zuTransformSequence)
public:
    void setDuration(int64_t ns) { _duration = ns; }
    int64_t getDuration() const override { return _duration > 0 ? _duration : getKeySpan(); }
    // Fixes the duration when none was given (the span of the keys) and normalises the quaternion
    // keys. Keys out of time order are reported and the answer is false; the sequence still plays.
    bool finish();
};
