/*
 * Bounds a patch by its control points, with no box when it has none, and rejects files whose
 * counts and points disagree.
 */
#include "foundation/attrs/zuPatchAttr.h"

ZU_IMPLEMENT_CLASS(zuPatchAttr)

bool zuPatchAttr::extendBound(zuAABox* box) const {
    return _controlPoints && _controlPoints->extendBound(box);
}

bool zuPatchAttr::checkRead(const char** reason) const {
    if (_cvsInU < 0 || _cvsInV < 0) {
        *reason = "has a negative control-point count";
        return false;
    }
    // Multiplied in 64 bits: 65536 x 65536 would overflow an int. A zero count needs no points.
    const uint64_t wanted = uint64_t(_cvsInU) * uint64_t(_cvsInV);
    if (wanted && (!_controlPoints || _controlPoints->getVertexCount() < wanted)) {
        *reason = "has fewer control points than its counts ask for";
        return false;
    }
    return true;
}
