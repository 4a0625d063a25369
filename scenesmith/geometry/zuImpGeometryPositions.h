#pragma once
// Positions per corner: the module every mesh has. Its indices take part in vertex identity.
#include "foundation/math/zuVecList.h"
#include "scenesmith/geometry/zuImpGeometryModule.h"

#define ZU_FIELDS_zuImpGeometryPositions(F) F(zuSmartPointer<zuVec3fList>, _positions, nullptr, .owned())

class ZU_SCENESMITH_API zuImpGeometryPositions : public zuImpGeometryModule {
    ZU_DECLARE_CLASS(zuImpGeometryPositions, zuImpGeometryModule)
public:
    bool reindexCompareIndices() const override { return true; }
    void configureVertexArray(zuImpVertexTable* table, zuVertexFormat* format) override;
    void setVertexData(zuImpVertexTable* table, zuVertexArray2* array) override;
    int getDataCount() const override { return getPositionCount(); }
    bool isDataUsable(int i) const override;
    int findUnusableData(int from) const override;

    // Resizes the positions (a negative count is reported and ignored); a setter given an index
    // outside them changes nothing.
    void setCount(int count);
    int getPositionCount() const { return static_cast<int>(_positions->getCount()); }
    void setPosition(int i, const zuVec3f& p);
    // Positions first..first+count-1 from `values` (the part past the list is ignored).
    void setPositions(int first, const zuVec3f* values, int count);
    zuVec3f getPosition(int i) const;
    zuVec3fList* getPositions() const { return _positions; }
};
