/*
 * Gives indexed access to the shader's parameters and detaches cameras on release. The index order
 * is not zuDOFCamera's: the focus distance is 2 here and 0 there.
 */
#include "foundation/sg/zuDOFShader.h"

#include "foundation/sg/zuDOFCamera.h"
#include "foundation/sg/zuIterateGraph.h"

ZU_IMPLEMENT_CLASS(zuDOFShader)

float zuDOFShader::getParameter(int i) const {
    const float* p[kParameterCount] = {&_farBlurDepth, &_nearBlurDepth, &_focusDistance, &_depthDirection,
                                       &_bluriness,    &_focusRange,    &_aspectRatio};
    return i >= 0 && i < kParameterCount ? *p[i] : 0.0f;
}

void zuDOFShader::setParameter(int i, float v) {
    float* p[kParameterCount] = {&_farBlurDepth, &_nearBlurDepth, &_focusDistance, &_depthDirection,
                                 &_bluriness,    &_focusRange,    &_aspectRatio};
    if (i < 0 || i >= kParameterCount) return;
    *p[i] = v;
    // Raised even when the new value equals the old one.
    _parametersChanged = true;
}

void zuDOFShader::userRelease() {
    // The camera's pointer owns nothing and would dangle, so it is cleared before the base class
    // releases. Cameras that point at another shader keep it.
    zuForEachNode(
        this,
        [this](zuNode* n) {
            auto* camera = zuCast<zuDOFCamera>(n);
            if (camera && camera->getShader() == this) camera->setShader(nullptr);
        },
        true);
    Super::userRelease();
}
