#pragma once
// A camera with depth of field. Its five depth-of-field values come first among its own fields, in
// this order: the focus distance, the bluriness, the focus range (depth around the focus distance
// that stays sharp), and the near and far blur depths (eye distances where the blur is complete).
// The shader that renders the effect is a plain back reference: the shader sits above the scene,
// the camera inside it.
#include "foundation/sg/zuCamera.h"

class zuDOFShader;

#define ZU_FIELDS_zuDOFCamera(F)                                                                             \
    F(float, _focusDistance, 5.0f, )                                                                         \
    F(float, _bluriness, 2.0f, )                                                                             \
    F(float, _focusRange, 1.0f, )                                                                            \
    F(float, _nearBlurDepth, 0.0f, )                                                                         \
    F(float, _farBlurDepth, 100.0f, )                                                                        \
    F(zuDOFShader*, _shader, nullptr, )

class ZU_SG_API zuDOFCamera : public zuCamera {
    ZU_DECLARE_CLASS(zuDOFCamera, zuCamera)
public:
    static constexpr int kValueCount = 5;
    // Value i (0..4) in the order above; 0 outside it.
    float getDOFValue(int i) const;
    void setDOFValue(int i, float v);

    float getFocusDistance() const { return _focusDistance; }
    void setFocusDistance(float v) { _focusDistance = v; }
    float getBluriness() const { return _bluriness; }
    void setBluriness(float v) { _bluriness = v; }
    float getFocusRange() const { return _focusRange; }
    void setFocusRange(float v) { _focusRange = v; }
    float getNearBlurDepth() const { return _nearBlurDepth; }
    void setNearBlurDepth(float v) { _nearBlurDepth = v; }
    float getFarBlurDepth() const { return _farBlurDepth; }
    void setFarBlurDepth(float v) { _farBlurDepth = v; }

    zuDOFShader* getShader() const { return _shader; }
    void setShader(zuDOFShader* shader) { _shader = shader; }
};
