#pragma once
// Depth of field over the subgraph below. The seven parameters come first among the shader's own
// fields, in this order: far blur depth, near blur depth, focus distance, depth direction (-1 as
// the eye looks down -z), bluriness, focus range and the aspect ratio of the blur kernel.
// Changing a parameter raises the parameters-changed flag, which the renderer lowers once it has
// taken them; a shader read from a file starts with it raised.
#include "foundation/sg/zuGroup.h"

#define ZU_FIELDS_zuDOFShader(F)                                                                             \
    F(float, _farBlurDepth, 100.0f, )                                                                        \
    F(float, _nearBlurDepth, 0.0f, )                                                                         \
    F(float, _focusDistance, 5.0f, )                                                                         \
    F(float, _depthDirection, -1.0f, )                                                                       \
    F(float, _bluriness, 2.0f, )                                                                             \
    F(float, _focusRange, 1.0f, )                                                                            \
    F(float, _aspectRatio, 4.0f / 3.0f, )                                                                    \
    F(bool, _parametersChanged, true, .noWrite())                                                            \
    F(bool, _enabled, false, )

class ZU_SG_API zuDOFShader : public zuGroup {
    ZU_DECLARE_CLASS(zuDOFShader, zuGroup)
public:
    static constexpr int kParameterCount = 7;
    // Parameter i (0..6) in the order above; 0 outside it.
    float getParameter(int i) const;
    void setParameter(int i, float v);

    bool getParametersChanged() const { return _parametersChanged; }
    void setParametersChanged(bool changed) { _parametersChanged = changed; }
    bool isEnabled() const { return _enabled; }
    void setEnable(bool on) { _enabled = on; }

    // Depth-of-field cameras below that point back at this shader forget it.
    void userRelease() override;
};
