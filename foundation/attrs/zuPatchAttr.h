#pragma once
// A surface patch as a grid of control points: _cvsInU x _cvsInV points, row by row (u varies
// fastest), held in a vertex array of their own, with the patch's type and flags as the exporting
// tool gave them. The patch is data for tools that tessellate it; the draw walk does not draw it.
#include "foundation/attrs/zuAttribute.h"
#include "foundation/gfx/zuVertexArray2.h"

#define ZU_FIELDS_zuPatchAttr(F)                                                                             \
    F(int, _cvsInU, 0, )                                                                                     \
    F(int, _cvsInV, 0, )                                                                                     \
    F(int, _patchType, 0, )                                                                                  \
    F(unsigned int, _patchFlags, 0u, )                                                                       \
    F(zuSmartPointer<zuVertexArray2>, _controlPoints, nullptr, )

class ZU_ATTRS_API zuPatchAttr : public zuAttribute {
    ZU_DECLARE_CLASS(zuPatchAttr, zuAttribute)
public:
    void setControlPointCounts(int inU, int inV) {
        _cvsInU = inU;
        _cvsInV = inV;
    }
    int getCvsInU() const { return _cvsInU; }
    int getCvsInV() const { return _cvsInV; }
    void setPatchType(int type) { _patchType = type; }
    int getPatchType() const { return _patchType; }
    void setPatchFlags(unsigned flags) { _patchFlags = flags; }
    unsigned getPatchFlags() const { return _patchFlags; }
    void setControlPoints(zuVertexArray2* points) { _controlPoints = points; }
    zuVertexArray2* getControlPoints() const { return _controlPoints; }

    // The box around the control points (a patch lies within their hull).
    bool extendBound(zuAABox* box) const override;

    // A file may not give fewer control points than the counts ask for.
    bool checkRead(const char** reason) const override;
};
