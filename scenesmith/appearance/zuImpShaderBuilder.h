#pragma once
// The exporter's description of one surface appearance: a material, an ordered list of texture
// channels, drawing modes (polygon and shading mode), local overrides of the tree builder's
// material mode, lighting and face culling, and three geometry flags. Mesh builders hand each group
// of triangles (or each vertex table) that uses a shader to its builder, which has the geometry
// built and wraps it in render state shared through the scene's caches. This is the abstract base:
// the kinds implement the two graph-building roads (getZUSubGraph for the geometry builder,
// getSubGraph for the module builder) with the machinery here.
//
// Texture coordinates: the built geometry carries one coordinate set per distinct source UV set
// (and, when UV transforms are baked, per distinct static transform), allocated when channels are
// appended; getTextureCoordCount and the queries below tell mesh builders what to write. A static
// (one-key) UV transform is baked into the coordinates unless _createTextureMatrix is set; an
// animated one, or any with _createTextureMatrix, becomes a texture-matrix transform above the
// geometry.
#include "foundation/core/zuNamedObject.h"
#include "foundation/core/zuObjectList.h"
#include "foundation/gfx/zuVertexFormat.h"
#include "foundation/math/zuMatrix.h"
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuTransform.h"
#include "scenesmith/appearance/zuImpMaterial.h"
#include "scenesmith/appearance/zuImpShaderChannel.h"
#include "scenesmith/scenesmithApi.h"

class zuImpSceneGraphBuilder;
class zuImpGeometryBuilder;
class zuImpTreeBuilder;
class zuFile;
class zuImpTriangleGroup;
class zuImpVertexTable;
class zuIndexArray;
class zuTextureAttr;
class zuVertexArray2;

// _root: back reference (no count) to the scene builder whose pools the shared attributes come
// from. _textureCoordToChannel: entry k is the index in _channelList of the channel that owns
// output texture-coordinate set k.
#define ZU_FIELDS_zuImpShaderBuilder(F)                                                                      \
    F(zuImpSceneGraphBuilder*, _root, nullptr, .noWrite())                                                   \
    F(zuSmartPointer<zuImpMaterial>, _material, nullptr, .owned())                                           \
    F(zuSmartPointer<zuImpShaderChannelList>, _channelList, nullptr, .owned())                               \
    F(zuSmartPointer<zuIntList>, _textureCoordToChannel, nullptr, .owned())                                  \
    F(zuImpShaderBuilder::PolygonMode, _polygonMode, zuImpShaderBuilder::DontSpecifyPolygonMode, )           \
    F(zuImpShaderBuilder::ShadingMode, _shadingMode, zuImpShaderBuilder::DontSpecifyShadingMode, )           \
    F(bool, _createTextureMatrix, false, )                                                                   \
    F(zuImpShaderBuilder::LocalMaterialMode, _localMaterialMode,                                             \
      zuImpShaderBuilder::DontSpecifyMaterialMode, )                                                         \
    F(zuImpShaderBuilder::LocalLigtingState, _localLightingState, zuImpShaderBuilder::DontSpecifyLighting, ) \
    F(zuImpShaderBuilder::LocalFaceCullingState, _localFaceCulling,                                          \
      zuImpShaderBuilder::DontSpecifyFaceCulling, )                                                          \
    F(bool, _isLocalCollidable, true, )                                                                      \
    F(bool, _isLocalInvisible, false, )                                                                      \
    F(bool, _isLocalDynamicGeometry, false, )

class ZU_SCENESMITH_API zuImpShaderBuilder : public zuNamedObject {
public:
    enum PolygonMode : int {
        FillPolygonMode = 0,
        LinePolygonMode = 1,
        PointPolygonMode = 2,
        DontSpecifyPolygonMode = 3
    };
    enum ShadingMode : int { SmoothMode = 0, FacetedMode = 1, DontSpecifyShadingMode = 2 };
    enum TextureSource : int { TextureSourceVertex = 0, TextureSourceCamera = 1, TextureSourceSphere = 2 };
    enum LocalMaterialMode : int {
        UseVertexAsDiffuseColor = 0,
        UseVertexAsEmissiveColor = 1,
        DontSpecifyMaterialMode = 2
    };
    enum LocalLigtingState : int { DisableLighting = 0, EnableLighting = 1, DontSpecifyLighting = 2 };
    enum LocalFaceCullingState : int {
        DontSpecifyFaceCulling = 0,
        BackFaceCulling = 1,
        FrontFaceCulling = 2,
        DisableFaceCulling = 3
    };
    ZU_DECLARE_CLASS(zuImpShaderBuilder, zuNamedObject)
public:
    // ---- virtual operations of the kinds, in this order ----
    // The vertex-table road (module builder): `set` already holds `node`, the built geometry.
    // Answers the node that stands for the table (null: none).
    virtual zuSmartPointer<zuNode> getSubGraph(zuImpVertexTable* table, zuAttrSet* set, zuNode* node) = 0;
    // Kinds that need more vertex components (tangents, extra coordinates) add them to the format.
    virtual void configureVertexArray(zuImpVertexTable* /*table*/, zuVertexFormat* /*format*/) {}
    // Kinds that derive vertex data once the arrays are filled do it here.
    virtual void validateVertexData(zuImpVertexTable* /*table*/, zuIndexArray* /*indices*/,
                                    zuVertexArray2* /*vertices*/) {}
    // The geometry-builder road: builds the group through builder->buildGeometry (buildGeometry
    // below) and wraps it; null when no geometry results.
    virtual zuSmartPointer<zuNode> getZUSubGraph(zuImpGeometryBuilder* builder,
                                                 const zuImpTriangleGroup* group,
                                                 const zuIntListList* matrixLists) = 0;
    // The geometry dump of this shader (kinds without texture lists write nothing), and reading it
    // back: false, with the file back where the element began, when it does not match.
    virtual void writeXMLFile(zuFile* file) const = 0;
    virtual bool readXMLFile(zuImpSceneGraphBuilder* root, zuFile* file, const char* pathPrefix) = 0;

    // ---- set-up ----
    void setRoot(zuImpSceneGraphBuilder* root) { _root = root; }
    zuImpSceneGraphBuilder* getRoot() const { return _root; }
    // Replaces the material (null: the shader appends no material or colour attribute).
    void setMaterial(zuImpMaterial* material) { _material = material; }
    zuImpMaterial* getMaterial() const { return _material; }
    void setPolygonMode(PolygonMode m) { _polygonMode = m; }
    PolygonMode getPolygonMode() const { return _polygonMode; }
    void setShadingMode(ShadingMode m) { _shadingMode = m; }
    ShadingMode getShadingMode() const { return _shadingMode; }
    void setCreateTextureMatrix(bool on) { _createTextureMatrix = on; }
    bool getCreateTextureMatrix() const { return _createTextureMatrix; }
    void setLocalMaterialMode(LocalMaterialMode m) { _localMaterialMode = m; }
    LocalMaterialMode getLocalMaterialMode() const { return _localMaterialMode; }
    void setLocalLightingState(LocalLigtingState s) { _localLightingState = s; }
    LocalLigtingState getLocalLightingState() const { return _localLightingState; }
    void setLocalFaceCulling(LocalFaceCullingState s) { _localFaceCulling = s; }
    LocalFaceCullingState getLocalFaceCulling() const { return _localFaceCulling; }
    void setLocalCollidable(bool on) { _isLocalCollidable = on; }
    void setLocalInvisible(bool on) { _isLocalInvisible = on; }
    void setLocalDynamicGeometry(bool on) { _isLocalDynamicGeometry = on; }
    bool isLocalCollidable() const { return _isLocalCollidable; }
    bool isLocalInvisible() const { return _isLocalInvisible; }
    bool isLocalDynamicGeometry() const { return _isLocalDynamicGeometry; }

    // Appends a channel and gives it its output coordinate set (its _textureCoord): -1 for a
    // channel that reads no UV set; the set of an earlier channel reading the same UV set with the
    // same UV transform (any transform, with _createTextureMatrix); otherwise a new set. The
    // allocation is fixed here: append channels before geometry is built. A null channel is
    // ignored.
    void appendChannel(zuImpShaderChannel* channel);
    int getChannelCount() const { return static_cast<int>(_channelList->getCount()); }
    // Null outside the channels.
    zuImpShaderChannel* getChannel(int i) const;
    zuImpShaderChannelList* getChannelList() const { return _channelList; }

    // ---- queries of mesh builders (coord: an output texture-coordinate set) ----
    int getTextureCoordCount() const { return static_cast<int>(_textureCoordToChannel->getCount()); }
    // The channel that owns output set coord (null outside the sets).
    zuImpShaderChannel* getTextureCoordChannel(int coord) const;
    // Its source UV set (-1 outside the sets).
    int getUVSetIndex(int coord) const;
    // The source UV set of channel `channel` (-1 outside the channels).
    int getUVSetIndexInShader(int channel) const;
    // The static transform to bake into output set coord: false when UV transforms become
    // texture matrices (_createTextureMatrix), or when the owning channel has no transform builder
    // or one without exactly one key; otherwise `matrix` receives that key's matrix.
    bool getTextureCoordMatrix(int coord, zuMatrix44f& matrix) const;
    // The owning channel's static UV transform, identity when there is none (whatever
    // _createTextureMatrix says).
    zuMatrix44f getTextureCoordTransform(int coord) const;
    // The first channel at or after `start` of that class (or a derived one), or -1.
    int findChannelByType(const zuMetaObject* meta, int start = 0) const;

    // ---- building (for the kinds) ----
    // builder->buildGeometry(group, matrixLists, coordinateSets, colorsWanted, this), then the
    // shader's flags on the result.
    zuSmartPointer<zuNode> buildGeometry(const zuImpTriangleGroup* group, const zuIntListList* matrixLists,
                                         int coordinateSets, bool colorsWanted,
                                         zuImpGeometryBuilder* builder);
    // Adds the collidable, invisible and dynamic-geometry flags the shader asks for: a shader only
    // adds these flags, never clears them.
    void insertFlags(zuNode* geometry) const;
    // Each appends at most one shared attribute (nothing where the shader specifies nothing; for
    // the three local overrides, what the tree builder's own setting appends then).
    void insertPolygonMode(zuAttrSet* set);
    void insertShadingMode(zuAttrSet* set);
    void insertMaterialMode(zuImpTreeBuilder* tree, zuAttrSet* set);
    void insertLightingState(zuImpTreeBuilder* tree, zuAttrSet* set);
    void insertBackFace(zuImpTreeBuilder* tree, zuAttrSet* set);
    // The material attribute (ASP export mode: the reduced material, whose colour-material mode
    // follows vertex colours used as diffuse; otherwise the material and, for a geometry with
    // vertex colours, the material mode).
    void insertMaterialAttribute(zuNode* geometry, zuImpGeometryBuilder* builder, zuAttrSet* set);
    // The same on the vertex-table road: the geometry has vertex colours when the table's module
    // builder lists a vertex-colour module.
    void insertMaterialAttribute(zuImpVertexTable* table, zuAttrSet* set);
    // Under the ASP export mode: marks the material's colour-material mode diffuse when the
    // shader (or, when it says nothing, the tree) uses vertex colours as diffuse.
    void insertMaterialMode_ASP(zuImpTreeBuilder* tree);
    // The colour attribute, for geometry without vertex colours only.
    void insertColorAttribute(zuImpDiffuseShaderChannel* diffuse, zuImpGeometryBuilder* builder,
                              zuAttrSet* set);
    void insertColorAttribute(zuImpDiffuseShaderChannel* diffuse, zuImpVertexTable* table, zuAttrSet* set);
    // The material's colour; a diffuse channel replacing what is below (function 0) gets white
    // instead (its alpha kept), one of an unknown function is reported.
    void internalInsertColor(zuImpDiffuseShaderChannel* diffuse, zuAttrSet* set);
    // The channel's registered texture on unit 0, enabled, reading its coordinate set.
    void insertDiffuseTexture(zuImpShaderChannel* channel, zuAttrSet* set);
    void insertTextureSource(zuAttrSet* set, TextureSource source, int coord, int unit);
    // The texture-matrix transform of a channel's UV transform on `unit`, inserted directly below
    // the set (it takes over the set's children), with the unit's texture-matrix enable appended to
    // the set; null when the transform is static and baked, or there is none. Named "<shader>Tx<unit>".
    zuSmartPointer<zuTransform> createTextureMatrixTransform(zuImpShaderChannel* channel, zuAttrSet* set,
                                                             int unit);
    // The tree's shadow around the node, or the node.
    zuSmartPointer<zuNode> insertShadow(zuImpTreeBuilder* tree, zuNode* node, zuNode* geometry);

    // ---- transparency tests ----
    // Some vertex colour of the geometry's arrays is not opaque.
    static bool hasAlpha(const zuGeometry* geometry);
    // Image 0 of the texture has a pixel that is not opaque (compressed images are decoded to see;
    // an indexed one answers by its palette).
    static bool hasAlpha(const zuTextureAttr* texture);
    // An exact attribute set holding a colour or material that is not opaque, or a bound texture
    // that has alpha.
    static bool hasAlpha(const zuAttrSet* set);
    static bool hasVertexColor(const zuGeometry* geometry);
    // Whether two channels' static UV transforms are the same (false outside the channels).
    bool hasSameUVTransform(int channel, int otherChannel) const;

protected:
    // The scene builder, whose pools are each made on first use; null (reported) without one.
    zuImpSceneGraphBuilder* root() const;
    // Whether vertex colours stand for the diffuse colour: the shader says so, or says nothing and
    // the tree does.
    bool usesVertexAsDiffuse(const zuImpTreeBuilder* tree) const;
    // insertMaterialAttribute for a geometry that has vertex colours or not.
    void insertMaterial(bool vertexColors, zuImpTreeBuilder* tree, zuAttrSet* set);
};

ZU_META_ENUM(ZU_SCENESMITH_API, zuImpShaderBuilder::PolygonMode)
ZU_META_ENUM(ZU_SCENESMITH_API, zuImpShaderBuilder::ShadingMode)
ZU_META_ENUM(ZU_SCENESMITH_API, zuImpShaderBuilder::TextureSource)
ZU_META_ENUM(ZU_SCENESMITH_API, zuImpShaderBuilder::LocalMaterialMode)
ZU_META_ENUM(ZU_SCENESMITH_API, zuImpShaderBuilder::LocalLigtingState)
ZU_META_ENUM(ZU_SCENESMITH_API, zuImpShaderBuilder::LocalFaceCullingState)

ZU_DECLARE_OBJECT_LIST(ZU_SCENESMITH_API, zuImpShaderBuilderList, zuImpShaderBuilder)
