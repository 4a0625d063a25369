#pragma once
// Morph targets on the module road: sparse position and normal deltas keyed by the positions
// module's indices, and per target a weight, constant or keyed. It takes no part in vertex identity
// and writes nothing into the vertex array; building a morph instance from the targets comes with
// the morphing builders. Until then a group holding a morpher with targets is built as plain
// geometry, with a warning.
#include "scenesmith/geometry/zuImpGeometryModule.h"
#include "scenesmith/geometry/zuImpMorphTarget.h"

#define ZU_FIELDS_zuImpMorpher(F)                                                                            \
    F(zuSmartPointer<zuImpMorphTargetList>, _targetData, nullptr, .owned())                                  \
    F(bool, _useBezierInterpolation, true, )

class ZU_SCENESMITH_API zuImpMorpher : public zuImpGeometryModule {
    ZU_DECLARE_CLASS(zuImpMorpher, zuImpGeometryModule)
public:
    zuSmartPointer<zuNode> createGeometryNode(zuImpVertexTable* table, zuIndexArray* indices,
                                              zuVertexArray2* array) override;

    zuImpMorphTargetList* getTargetData() const { return _targetData; }
    int getTargetCount() const { return static_cast<int>(_targetData->getCount()); }
    void setUseBezierInterpolation(bool on) { _useBezierInterpolation = on; }
    bool getUseBezierInterpolation() const { return _useBezierInterpolation; }

private:
    bool _reported = false;
};
