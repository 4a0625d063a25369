#pragma once
// Colours per corner (red, green, blue, alpha from 0 to 1), written packed into 32 bits. Their
// indices take part in vertex identity, and an alpha below 1 makes the geometry transparent.
#include "foundation/math/zuVecList.h"
#include "scenesmith/geometry/zuImpGeometryModule.h"

#define ZU_FIELDS_zuImpGeometryVertexColors(F) F(zuSmartPointer<zuVec4fList>, _colors, nullptr, .owned())

class ZU_SCENESMITH_API zuImpGeometryVertexColors : public zuImpGeometryModule {
    ZU_DECLARE_CLASS(zuImpGeometryVertexColors, zuImpGeometryModule)
public:
    bool reindexCompareIndices() const override { return true; }
    void configureVertexArray(zuImpVertexTable* table, zuVertexFormat* format) override;
    void setVertexData(zuImpVertexTable* table, zuVertexArray2* array) override;
    bool affectTransparency() const override { return true; }
    // Whether a listed corner's colour has an alpha below 1.
    bool indicesHaveAlpha(const zuIntList* corners) const override;
    int getDataCount() const override { return getColorCount(); }
    bool isDataUsable(int i) const override;
    int findUnusableData(int from) const override;

    // Resizes the colours (a negative count is reported and ignored); a setter given an index
    // outside them changes nothing.
    void setCount(int count);
    int getColorCount() const { return static_cast<int>(_colors->getCount()); }
    void setVertexColor(int i, const zuVec4f& c);
    void setVertexColors(int first, const zuVec4f* values, int count);
    zuVec4f getVertexColor(int i) const;
    zuVec4fList* getColors() const { return _colors; }
};
