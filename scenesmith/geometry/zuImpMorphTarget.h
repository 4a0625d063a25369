#pragma once
// One morph target of a mesh: sparse position and normal deltas keyed by the mesh's position and
// normal indices, and its weight, constant or keyed. Geometry builders keep them as data; building
// morphing geometry from them comes with the morphing builders.
#include "foundation/math/zuVecList.h"
#include "scenesmith/scene/zuImpBezierKeyCurve.h"
#include "scenesmith/scenesmithApi.h"

#define ZU_FIELDS_zuImpMorphTarget(F)                                                                        \
    F(float, _staticWeight, 0.0f, )                                                                          \
    F(zuSmartPointer<zuIntList>, _vertexIndices, nullptr, .owned())                                          \
    F(zuSmartPointer<zuVec3fList>, _vertexDeltas, nullptr, .owned())                                         \
    F(zuSmartPointer<zuIntList>, _normalIndices, nullptr, .owned())                                          \
    F(zuSmartPointer<zuVec3fList>, _normalDeltas, nullptr, .owned())                                         \
    F(zuSmartPointer<zuImpBezierKeyCurve>, _weightCurves, nullptr, .owned())

class ZU_SCENESMITH_API zuImpMorphTarget : public zuObject {
    ZU_DECLARE_CLASS(zuImpMorphTarget, zuObject)
public:
    float getStaticWeight() const { return _staticWeight; }
    void setStaticWeight(float w) { _staticWeight = w; }
    zuIntList* getVertexIndices() const { return _vertexIndices; }
    zuVec3fList* getVertexDeltas() const { return _vertexDeltas; }
    zuIntList* getNormalIndices() const { return _normalIndices; }
    zuVec3fList* getNormalDeltas() const { return _normalDeltas; }
    zuImpBezierKeyCurve* getWeightCurves() const { return _weightCurves; }
};

ZU_DECLARE_OBJECT_LIST(ZU_SCENESMITH_API, zuImpMorphTargetList, zuImpMorphTarget)
