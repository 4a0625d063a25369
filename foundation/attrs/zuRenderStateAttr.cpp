#include "foundation/attrs/zuRenderStateAttr.h"

ZU_IMPLEMENT_CLASS(zuCullFaceAttr)
ZU_IMPLEMENT_CLASS(zuLightingStateAttr)
ZU_IMPLEMENT_CLASS(zuMaterialModeAttr)
ZU_IMPLEMENT_CLASS(zuPolygonModeAttr)
ZU_IMPLEMENT_CLASS(zuShadeModelAttr)
ZU_IMPLEMENT_CLASS(zuVertexBlendStateAttr)

bool zuPolygonModeAttr::checkRead(const char** reason) const {
    if (_mode >= kFill && _mode <= kPoint) return true;
    *reason = "a polygon mode is none of fill, line and point";
    return false;
}

bool zuShadeModelAttr::checkRead(const char** reason) const {
    if (_model == kFlat || _model == kSmooth) return true;
    *reason = "a shade model is neither flat nor smooth";
    return false;
}
