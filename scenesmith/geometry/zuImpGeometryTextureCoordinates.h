#pragma once
// One set of texture coordinates per corner, from the exporter's UV set _uvSetIndex. Its indices
// take part in vertex identity. It writes the output coordinate set _position (its internal
// position); a shader module puts copies of it in place for the sets each shader asks for. With a
// shader builder, a static texture transform of the shader's set is applied to the coordinates.
#include "foundation/math/zuVecList.h"
#include "scenesmith/appearance/zuImpShaderBuilder.h"
#include "scenesmith/geometry/zuImpGeometryModule.h"

#define ZU_FIELDS_zuImpGeometryTextureCoordinates(F)                                                         \
    F(zuSmartPointer<zuVec2fList>, _uv, nullptr, .owned())                                                   \
    F(int, _uvSetIndex, -1, )                                                                                \
    F(zuSmartPointer<zuImpShaderBuilder>, _shaderBuilder, nullptr, )

class ZU_SCENESMITH_API zuImpGeometryTextureCoordinates : public zuImpGeometryModule {
    ZU_DECLARE_CLASS(zuImpGeometryTextureCoordinates, zuImpGeometryModule)
public:
    bool reindexCompareIndices() const override { return true; }
    // One more coordinate set (and at least up to set _position).
    void configureVertexArray(zuImpVertexTable* table, zuVertexFormat* format) override;
    void setVertexData(zuImpVertexTable* table, zuVertexArray2* array) override;
    int getDataCount() const override { return getTextureCoordinateCount(); }
    bool isDataUsable(int i) const override;
    int findUnusableData(int from) const override;
    // Of one kind: the same UV set written as the same output set.
    bool isSameKind(const zuImpGeometryModule* other) const override;

    // Resizes the coordinates (a negative count is reported and ignored); a setter given an index
    // outside them changes nothing.
    void setCount(int count);
    int getTextureCoordinateCount() const { return static_cast<int>(_uv->getCount()); }
    void setTextureCoordinate(int i, const zuVec2f& uv);
    void setTextureCoordinates(int first, const zuVec2f* values, int count);
    zuVec2f getTextureCoordinate(int i) const;
    zuVec2fList* getTextureCoordinateList() const { return _uv; }
    // Shares another module's coordinates (the same list).
    void shareTextureCoordinates(zuVec2fList* uv) {
        if (uv) _uv = uv;
    }

    void setUVSetIndex(int set) { _uvSetIndex = set; }
    int getUVSetIndex() const { return _uvSetIndex; }
    void setShaderBuilder(zuImpShaderBuilder* shader) { _shaderBuilder = shader; }
    zuImpShaderBuilder* getShaderBuilder() const { return _shaderBuilder; }
};
