#pragma once
// The tree builder that turns one mesh of a content tool into geometry nodes. The exporter fills
// the tables (positions, normals, colours, texture-coordinate sets), adds triangles whose corners
// index them, names a shader builder per shader index, and calls validate, which defers the work:
// at the start of the scene's validation delayedValidate groups the triangles by shader index,
// makes every group's corners into unique vertices (indexed or one vertex per corner), writes the
// vertex and index arrays, and gathers the geometry under one attribute set, the builder's node.
// A group whose shader index names a shader builder goes to that shader (getZUSubGraph), which has
// it built through buildGeometry and wraps it in its render state; the others become plain
// geometry.
//
// Bad input never leads to a read outside a table: setters ignore indices outside their table, and
// a triangle whose point, normal or colour index lies outside its table, or whose position is not
// finite, is reported (with its index) and left out while the rest of the mesh is built. A texture-
// coordinate index outside its set gives the default coordinate (0, 0, 1), with a warning.
//
// Skinning and morph targets are kept as data (the skin, the matrix limits, the targets); the
// geometry of a skinned or morphing mesh is built without them, with a warning, until the skin and
// morphing builders arrive.
#include "foundation/core/zuObjectList.h"
#include "foundation/gfx/zuVertexArray2.h"
#include "foundation/math/zuVecList.h"
#include "foundation/sg/zuGeometry.h"
#include "scenesmith/appearance/zuImpShaderBuilder.h"
#include "scenesmith/geometry/zuImpMorphTarget.h"
#include "scenesmith/geometry/zuImpTriangle.h"
#include "scenesmith/geometry/zuImpTriangleGroup.h"
#include "scenesmith/rig/zuImpSkin.h"
#include "scenesmith/scene/zuImpTreeBuilder.h"

#define ZU_FIELDS_zuImpGeometryBuilder(F)                                                                    \
    F(zuSmartPointer<zuVec3fList>, _vertexCache, nullptr, .owned())                                          \
    F(zuSmartPointer<zuVec3fList>, _normalCache, nullptr, .owned())                                          \
    F(zuSmartPointer<zuVec3fListList>, _uvSets, nullptr, .owned())                                           \
    F(zuSmartPointer<zuVec4fList>, _colorCache, nullptr, .owned())                                           \
    F(zuSmartPointer<zuImpShaderBuilderList>, _shaders, nullptr, .owned())                                   \
    F(zuSmartPointer<zuBoolList>, _transparency, nullptr, .owned())                                          \
    F(zuSmartPointer<zuImpTriangleList>, _triangleCache, nullptr, .owned())                                  \
    F(zuSmartPointer<zuImpSkin>, _skin, nullptr, )                                                           \
    F(int, _maxMatricesPerTriangle, 256, )                                                                   \
    F(int, _maxMatricesPerVertex, 4, )                                                                       \
    F(bool, _hasBones, false, )                                                                              \
    F(bool, _forceIndex, false, )                                                                            \
    F(bool, _hasTextureCoord, false, )                                                                       \
    F(bool, _hasNormals, false, )                                                                            \
    F(bool, _hasColors, false, )                                                                             \
    F(int, _morphTargetCount, 0, )                                                                           \
    F(zuSmartPointer<zuImpMorphTargetList>, _morphTargetData, nullptr, )                                     \
    F(bool, _morphUseBezierInterpolation, true, )                                                            \
    F(bool, _isCollidable, true, )                                                                           \
    F(bool, _isInvisible, false, )                                                                           \
    F(bool, _isDynamicGeometry, false, )

class ZU_SCENESMITH_API zuImpGeometryBuilder : public zuImpTreeBuilder {
    ZU_DECLARE_CLASS(zuImpGeometryBuilder, zuImpTreeBuilder)
public:
    // The largest vertex array that 16-bit indices reach, and above which the builder warns.
    static constexpr unsigned kMaxVertices16 = 65536;

    // Tables. Setting a count resizes the table; a negative count is reported and ignored. A
    // setter given an index outside its table changes nothing.
    void setVerticesCount(int count);
    void setVertex(int i, const zuVec3f& position);
    // Marks the builder as having normals, even for a count of 0.
    void setNormalCount(int count);
    void setNormal(int i, const zuVec3f& normal);
    // Marks the builder as having colours when the count is above 0.
    void setVertexColorCount(int count);
    void setVertexColor(int i, const zuVec4f& color);
    // The number of texture-coordinate sets; the builder has texture coordinates when it is above
    // 0. A set's table exists once setTextureCoordCount sized it.
    void setUVSetCount(int count);
    int getUVSetCount() const { return static_cast<int>(_uvSets->getCount()); }
    void setTextureCoordCount(int set, int count);
    // 0 for a set that does not exist.
    int getTextureCoordCount(int set) const;
    void setTextureCoord(int set, int i, const zuVec3f& uv);

    int getVerticesCount() const { return static_cast<int>(_vertexCache->getCount()); }
    int getNormalCount() const { return static_cast<int>(_normalCache->getCount()); }
    int getVertexColorCount() const { return static_cast<int>(_colorCache->getCount()); }
    bool hasVertexColor() const { return _hasColors; }
    bool hasNormal() const { return _hasNormals; }
    bool hasTextureCoordinates() const { return _hasTextureCoord; }
    // Whether some set holds a coordinate.
    bool hasTextureCoordinate() const;

    // Triangles, in the order added; answers the triangle's index (-1 for null).
    int addTriangle(zuImpTriangle* triangle);
    int getTriangleCount() const { return static_cast<int>(_triangleCache->getCount()); }
    zuImpTriangle* getTriangle(int i) const {
        return i >= 0 ? _triangleCache->get(static_cast<uint32_t>(i)) : nullptr;
    }

    // Shaders per shader index (entries may be null) and their transparency flags, resized
    // together.
    void setShaderCount(int count);
    int getShaderCount() const { return static_cast<int>(_shaders->getCount()); }
    void setShader(int i, zuImpShaderBuilder* shader);
    zuImpShaderBuilder* getShader(int i) const;
    void setTransparent(int i, bool on);
    bool isTransparent(int i) const;

    // Skin and flags. The matrix limits are clamped (at least one matrix per triangle; 1 to 15 per
    // vertex, what the vertex format's fields hold), with a warning.
    void setSkin(zuImpSkin* skin) { _skin = skin; }
    zuImpSkin* getSkin() const { return _skin; }
    void setMaxMatricesPerTriangle(int n);
    int getMaxMatricesPerTriangle() const { return _maxMatricesPerTriangle; }
    void setMaxMatricesPerVertex(int n);
    int getMaxMatricesPerVertex() const { return _maxMatricesPerVertex; }
    bool hasBones() const { return _hasBones; }
    void setForceIndexGeometry(bool on) { _forceIndex = on; }
    bool getForceIndexGeometry() const { return _forceIndex; }
    void setCollidable(bool on) { _isCollidable = on; }
    void setInvisible(bool on) { _isInvisible = on; }
    void setDynamicGeometry(bool on) { _isDynamicGeometry = on; }

    // Morph targets: the count makes (or drops) the targets, which hold their deltas and weights.
    void setMorphTargetCount(int count);
    int getMorphTargetCount() const { return _morphTargetCount; }
    zuImpMorphTarget* getMorphTarget(int t) const;
    void setMorphBezierInterpolation(bool on) { _morphUseBezierInterpolation = on; }

    // Used by shader builders while they build a group: the geometry node of the group's
    // triangles, indexed when the builder has bones or forces indexed geometry, one vertex per
    // corner otherwise, with `textureCoordSetCount` coordinate sets in its format and colours when
    // the mesh has them or `colorsWanted`; the static texture transforms a given shader bakes
    // (zuImpShaderBuilder::getTextureCoordMatrix) are baked into the coordinates. Null when no
    // triangle of the group can be built.
    zuSmartPointer<zuNode> buildGeometry(const zuImpTriangleGroup* group, const zuIntListList* matrixLists,
                                         int textureCoordSetCount, bool colorsWanted,
                                         zuImpShaderBuilder* shader);
    // Node flags 16 (collidable), 32 (invisible) and 128 (dynamic geometry) from the builder.
    void setFlags(zuNode* geometry) const;
    // Warns about a vertex count above kMaxVertices16, then configures the array.
    void configureVertexArray(zuVertexArray2* array, zuVertexFormat format, unsigned count) const;

    // Defers the build to the scene's validation (once), giving the shader builders the root.
    void validate() override;
    void delayedValidate() override;
    void createOrreryLighting(zuImpLightBuilder* light) override;
    LightListBehavior isInLightList(zuImpLightBuilder* light) override;

    // The mesh element of the dump: name, tables, triangles (per corner the indices the mesh has
    // tables for, and the first coordinate entry's, or -1 for a triangle without one), the shader
    // slots with their own parts, the transform. Read back, the builder gets its tables, each
    // triangle one coordinate entry of set 0, a multi-texture shader per filled slot, and, once
    // the whole read succeeded, the root and its validate.
    bool writeXMLFile(zuImpSceneGraphBuilder* root) override;
    bool readXMLFile(zuImpSceneGraphBuilder* root, const char* element) override;

protected:
    // Whether every texture-coordinate index of the triangle lies within its set (a missing set
    // holds nothing); true when the builder has no sets.
    bool uvAreOk(const zuImpTriangle* triangle) const;
    // Whether the triangle can be built: its point, normal and colour indices inside their tables
    // and its positions finite. Answers the reason when not.
    const char* checkTriangle(const zuImpTriangle* triangle) const;

private:
    struct Build;
    // The groups of the valid triangles, by ascending shader index, with the reports of what was
    // left out.
    zuSmartPointer<zuImpTriangleGroupList> groupTriangles();
    zuImpShaderBuilder* shaderOf(const zuImpTriangleGroup* group) const;
    zuVertexFormat makeFormat(int textureCoordSetCount, bool colorsWanted, bool indexed) const;

    // Not reflected: whether validate already put the builder on the root's delayed list.
    bool _deferred = false;
    bool _reportedMorph = false;
    bool _reportedSkin = false;
};
