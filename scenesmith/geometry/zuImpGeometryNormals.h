#pragma once
// Normals per corner; their indices take part in vertex identity.
#include "foundation/math/zuVecList.h"
#include "scenesmith/geometry/zuImpGeometryModule.h"

#define ZU_FIELDS_zuImpGeometryNormals(F) F(zuSmartPointer<zuVec3fList>, _normals, nullptr, .owned())

class ZU_SCENESMITH_API zuImpGeometryNormals : public zuImpGeometryModule {
    ZU_DECLARE_CLASS(zuImpGeometryNormals, zuImpGeometryModule)
public:
    bool reindexCompareIndices() const override { return true; }
    void configureVertexArray(zuImpVertexTable* table, zuVertexFormat* format) override;
    void setVertexData(zuImpVertexTable* table, zuVertexArray2* array) override;
    int getDataCount() const override { return getNormalCount(); }
    bool isDataUsable(int i) const override;
    int findUnusableData(int from) const override;

    // Resizes the normals (a negative count is reported and ignored); a setter given an index
    // outside them changes nothing.
    void setCount(int count);
    int getNormalCount() const { return static_cast<int>(_normals->getCount()); }
    void setNormal(int i, const zuVec3f& n);
    void setNormals(int first, const zuVec3f* values, int count);
    zuVec3f getNormal(int i) const;
    zuVec3fList* getNormals() const { return _normals; }
};
