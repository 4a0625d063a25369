/*
 * Reads and writes the depth-of-field values by index through tables of member pointers; both
 * tables must keep the same order, and a write outside the range does nothing.
 */
#include "foundation/sg/zuDOFCamera.h"

#include "foundation/sg/zuDOFShader.h"

ZU_IMPLEMENT_CLASS(zuDOFCamera)

float zuDOFCamera::getDOFValue(int i) const {
    const float* v[kValueCount] = {&_focusDistance, &_bluriness, &_focusRange, &_nearBlurDepth,
                                   &_farBlurDepth};
    return i >= 0 && i < kValueCount ? *v[i] : 0.0f;
}

void zuDOFCamera::setDOFValue(int i, float value) {
    float* v[kValueCount] = {&_focusDistance, &_bluriness, &_focusRange, &_nearBlurDepth, &_farBlurDepth};
    if (i >= 0 && i < kValueCount) *v[i] = value;
}
