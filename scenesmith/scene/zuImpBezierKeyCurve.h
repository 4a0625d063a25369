#pragma once
#include "scenesmith/scene/zuImpSortedObjectPool.h"

// One key of a weight curve: its value and the two control values of the Bezier segments around
// it (_cp1 shapes the segment arriving at the key, _cp2 the one leaving it).
#define ZU_FIELDS_zuImpBezierKey(F)                                                                          \
    F(float, _value, 0.0f, )                                                                                 \
    F(float, _cp1, 0.0f, )                                                                                   \
    F(float, _cp2, 0.0f, )

class ZU_SCENESMITH_API zuImpBezierKey : public zuObject {
    ZU_DECLARE_CLASS(zuImpBezierKey, zuObject)
public:
    void set(float value, float cp1, float cp2) {
        _value = value;
        _cp1 = cp1;
        _cp2 = cp2;
    }
    float getValue() const { return _value; }
    void setValue(float v) { _value = v; }
    float getCp1() const { return _cp1; }
    void setCp1(float v) { _cp1 = v; }
    float getCp2() const { return _cp2; }
    void setCp2(float v) { _cp2 = v; }
};

// Bezier keys under zuImpFloatId times in seconds, ascending; a key at a time already present is
// dropped.
ZU_DECLARE_IMP_POOL(ZU_SCENESMITH_API, zuImpBezierKeyCurve, zuImpBezierKey)
