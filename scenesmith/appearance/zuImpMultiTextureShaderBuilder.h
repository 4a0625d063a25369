#pragma once
// The everyday shader kind: a material and a stack of diffuse texture layers (the diffuse channels,
// in channel order), each with its texture, coordinate set, UV transform, blend type and combine
// function. Layer i is drawn in texture stage i and takes texture-matrix unit i.
//
// Shapes: no layer, or one layer that modulates (function 1), is a plain textured attribute set;
// every other case is a zuMultiTextureShader above the attribute set, or, under the ASP export
// mode, an attribute set of the ASP texture attributes, which draw at most two stages (one report
// when a shader has more). Layers that cannot be drawn are left out and keep their stage empty: one
// whose texture is not registered or that reads no coordinates (silently, as on every shader), one
// reading a UV set the mesh lacks or beyond the texture stages there are (with a warning naming
// the shader and the layer).
//
// Both mesh roads build the same state: getZUSubGraph for the geometry builder's triangle groups,
// getSubGraph for the module builder's vertex tables (see zuImpShaderBuilder).
#include "foundation/sg/zuMultiTextureShader.h"
#include "scenesmith/appearance/zuImpShaderBuilder.h"

#define ZU_FIELDS_zuImpMultiTextureShaderBuilder(F)

class ZU_SCENESMITH_API zuImpMultiTextureShaderBuilder : public zuImpShaderBuilder {
    ZU_DECLARE_CLASS(zuImpMultiTextureShaderBuilder, zuImpShaderBuilder)
public:
    zuSmartPointer<zuNode> getSubGraph(zuImpVertexTable* table, zuAttrSet* set, zuNode* node) override;
    zuSmartPointer<zuNode> getZUSubGraph(zuImpGeometryBuilder* builder, const zuImpTriangleGroup* group,
                                         const zuIntListList* matrixLists) override;
    // The dump: the layers' texture identifiers as file names (a double quote written as '_'):
    //   <textures number=N>
    //   <texture Id=i filename="...">      (one line per layer)
    //   </textures>
    void writeXMLFile(zuFile* file) const override;
    // Reads a dump written so: each file name (after `pathPrefix`) is registered as a texture and
    // becomes a layer reading UV set 0 that modulates. Nothing changes, and the answer is false with
    // the file back where the element began, when the element does not match, its count does not
    // fit the file or an Id is not its layer's index. A texture that does not load (the image
    // reports why) still gets its layer, which then binds nothing; an empty file name gives a
    // layer without texture.
    bool readXMLFile(zuImpSceneGraphBuilder* root, zuFile* file, const char* pathPrefix) override;

    // The diffuse channels, in order, in a new list.
    zuSmartPointer<zuImpDiffuseShaderChannelList> getDiffuseLayers() const;
    // Whether the layers make the single-texture shape: none, or one that modulates. A left-out
    // layer (a null entry) counts as one that modulates.
    static bool isSingleTexture(const zuImpDiffuseShaderChannelList* layers);
    // The single shape, into `set`: the layer's mipmap, texture and texture enable on unit 0 (the
    // disabled texture state when it binds nothing), and blending when the surface is transparent
    // (alpha, or the set has alpha) or the layer adds or subtracts light on an opaque surface.
    void createSingleTexture(zuImpDiffuseShaderChannel* layer, zuAttrSet* set, bool alpha);
    // The multi shape: the shader node with one stage per layer; blending goes into `set`.
    zuSmartPointer<zuMultiTextureShader> createMultiTexture(zuImpDiffuseShaderChannelList* layers,
                                                            zuAttrSet* set, bool alpha);
    // The ASP multi shape: a new attribute set of the two-stage attributes and the stages' textures;
    // blending goes into `set`.
    zuSmartPointer<zuAttrSet> createMultiTexture_ASP(zuImpDiffuseShaderChannelList* layers, zuAttrSet* set,
                                                     bool alpha);

    static constexpr const char* kAspStageLimitReport =
        "WARNING: Color MultiTexture support 2 stages with ASP.";

protected:
    // Replaces by null, with a warning, the layers that cannot be drawn on this mesh: beyond the
    // texture stages, or reading a UV set at or above `uvSets` (no test for a negative count).
    void leaveOutLayers(zuImpDiffuseShaderChannelList* layers, int uvSets, const char* mesh) const;
    // What both roads do once the set holds the geometry and its modes, colour and material: the
    // shape. `node` is what stands for the geometry so far (the set, or what decorates it); answers
    // it, or the multi-texture node inserted above it.
    zuSmartPointer<zuNode> createShape(zuImpDiffuseShaderChannelList* layers, zuAttrSet* set, zuNode* node,
                                       bool alpha);
};
