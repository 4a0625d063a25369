#pragma once
// Surface patches: the group's vertices, in order, are the control points of _numPatches patches,
// patch p taking the next _cvsInU[p] x _cvsInV[p] of them. The geometry node holds one patch
// attribute per patch, each with its own copy of its control points.
#include "scenesmith/geometry/zuImpGeometryModule.h"

#define ZU_FIELDS_zuImpGeometryPatch(F)                                                                      \
    F(int, _numPatches, 1, )                                                                                 \
    F(zuSmartPointer<zuIntList>, _cvsInU, nullptr, .owned())                                                 \
    F(zuSmartPointer<zuIntList>, _cvsInV, nullptr, .owned())                                                 \
    F(zuSmartPointer<zuUnsignedIntList>, _patchFlags, nullptr, .owned())                                     \
    F(zuSmartPointer<zuIntList>, _patchType, nullptr, .owned())

class ZU_SCENESMITH_API zuImpGeometryPatch : public zuImpGeometryModule {
    ZU_DECLARE_CLASS(zuImpGeometryPatch, zuImpGeometryModule)
public:
    // A geometry node of patch attributes. The control points are taken while the vertices last:
    // a patch asking for more than are left is reported, with it and the patches after it left out.
    zuSmartPointer<zuNode> createGeometryNode(zuImpVertexTable* table, zuIndexArray* indices,
                                              zuVertexArray2* array) override;

    // Sets the patch count and resizes the four lists (a negative count is reported and ignored);
    // the per-patch setters ignore a patch outside them.
    void setNumPatches(int count);
    int getNumPatches() const { return _numPatches; }
    void setCvsInU(int patch, int count);
    void setCvsInV(int patch, int count);
    void setPatchFlags(int patch, unsigned flags);
    void setPatchType(int patch, int type);
    int getCvsInU(int patch) const;
    int getCvsInV(int patch) const;
    unsigned getPatchFlags(int patch) const;
    int getPatchType(int patch) const;
};
