#pragma once
#include "foundation/core/zuObjectList.h"
#include "scenesmith/scenesmithApi.h"

// The triangles of one shader, as indices into the builder's triangle list, in the order added.
#define ZU_FIELDS_zuImpTriangleGroup(F)                                                                      \
    F(int, _shaderIndex, 0, )                                                                                \
    F(zuSmartPointer<zuIntList>, _array, nullptr, .owned())

class ZU_SCENESMITH_API zuImpTriangleGroup : public zuObject {
    ZU_DECLARE_CLASS(zuImpTriangleGroup, zuObject)
public:
    void setShaderIndex(int i) { _shaderIndex = i; }
    int getShaderIndex() const { return _shaderIndex; }
    void addTriangle(int triangle) { _array->append(triangle); }
    int get(int position) const { return _array->get(static_cast<uint32_t>(position)); }
    int getCount() const { return static_cast<int>(_array->getCount()); }
    zuIntList* getTriangles() const { return _array; }
};

// A triangle group whose triangles together use at most _maxInfluenceCount skin matrices.
#define ZU_FIELDS_zuImpBlendedTriangleGroup(F)                                                               \
    F(zuSmartPointer<zuIntList>, _blendingMatrices, nullptr, .owned())                                       \
    F(int, _maxInfluenceCount, 0, )

class ZU_SCENESMITH_API zuImpBlendedTriangleGroup : public zuImpTriangleGroup {
    ZU_DECLARE_CLASS(zuImpBlendedTriangleGroup, zuImpTriangleGroup)
public:
    void setMaxInfluenceCount(int n) { _maxInfluenceCount = n; }
    int getMaxInfluenceCount() const { return _maxInfluenceCount; }
    zuIntList* getBlendingMatrices() const { return _blendingMatrices; }
    // Takes the matrices of one more triangle when they fit: every index not yet in the group uses
    // one unit of the room left (an index given twice counts twice). False leaves the group as it
    // was; true appends the new indices once each, in list order.
    bool addMatrices(const zuIntList* matrices);

protected:
    bool intheGroup(int matrix) const { return _blendingMatrices->contains(matrix); }
};

ZU_DECLARE_OBJECT_LIST(ZU_SCENESMITH_API, zuImpTriangleGroupList, zuImpTriangleGroup)
