/*
 * Holds a triangle as indices rather than as values, so corners can share a point while differing
 * in normal, colour or coordinates. Point, normal and colour indices sit in fixed arrays of three,
 * while coordinate indices go in a list that grows by one entry per set. The indices are stored as
 * given, without any range check.
 */
#pragma once
#include "foundation/core/zuObjectList.h"
#include "scenesmith/scenesmithApi.h"

#include <array>

using zuImpCornerIndices = std::array<int, 3>;

// For one texture-coordinate set of a triangle's shader: which of the builder's sets, and the
// index into it per corner.
#define ZU_FIELDS_zuImpTriangleTextureCoords(F)                                                              \
    F(int, _uvSetIndex, 0, )                                                                                 \
    F(zuImpCornerIndices, _index, {}, )

class ZU_SCENESMITH_API zuImpTriangleTextureCoords : public zuObject {
    ZU_DECLARE_CLASS(zuImpTriangleTextureCoords, zuObject)
public:
    void setUVSetIndex(int i) { _uvSetIndex = i; }
    int getUVSetIndex() const { return _uvSetIndex; }
    // The corner must be 0, 1 or 2: std::array does not check its subscript, and a negative corner
    // would become a huge one in the cast.
    void setIndex(int corner, int index) { _index[static_cast<size_t>(corner)] = index; }
    int getIndex(int corner) const { return _index[static_cast<size_t>(corner)]; }
    void setIndices(int a, int b, int c) { _index = {a, b, c}; }
};

ZU_DECLARE_OBJECT_LIST(ZU_SCENESMITH_API, zuImpTriangleTextureCoordsList, zuImpTriangleTextureCoords)

// One triangle as the tool gives it: per corner an index into each of the mesh's tables.
#define ZU_FIELDS_zuImpTriangle(F)                                                                           \
    F(int, _shaderIndex, 0, )                                                                                \
    F(zuImpCornerIndices, _pointIndex, {}, )                                                                 \
    F(zuImpCornerIndices, _normalIndex, {}, )                                                                \
    F(zuImpCornerIndices, _colorIndex, {}, )                                                                 \
    F(zuSmartPointer<zuImpTriangleTextureCoordsList>, _uvIndices, nullptr, .owned())

class ZU_SCENESMITH_API zuImpTriangle : public zuObject {
    // A new triangle has shader index 0 and zero in every corner index, which are valid-looking
    // values, so unset indices cannot be told from real ones.
    ZU_DECLARE_CLASS(zuImpTriangle, zuObject)
public:
    void setShaderIndex(int i) { _shaderIndex = i; }
    int getShaderIndex() const { return _shaderIndex; }
    void setPointIndices(int a, int b, int c) { _pointIndex = {a, b, c}; }
    void setNormalIndices(int a, int b, int c) { _normalIndex = {a, b, c}; }
    void setColorIndices(int a, int b, int c) { _colorIndex = {a, b, c}; }
    // As with the coordinate entries, these getters need a corner from 0 to 2.
    int getPointIndex(int corner) const { return _pointIndex[static_cast<size_t>(corner)]; }
    int getNormalIndex(int corner) const { return _normalIndex[static_cast<size_t>(corner)]; }
    int getColorIndex(int corner) const { return _colorIndex[static_cast<size_t>(corner)]; }
    // The position in this list is the order of appending; the builder's set number is read from
    // the entry itself.
    zuImpTriangleTextureCoordsList* getUVIndices() const { return _uvIndices; }
    // Appends the corners' indices into coordinate set `uvSet` and answers the new entry.
    zuImpTriangleTextureCoords* appendTextureCoords(int uvSet, int a, int b, int c);
};

ZU_DECLARE_OBJECT_LIST(ZU_SCENESMITH_API, zuImpTriangleList, zuImpTriangle)
