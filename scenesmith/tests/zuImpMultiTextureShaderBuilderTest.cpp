// The multi-texture shader builder: the shape rule, the stages and their functions on the default
// and the ASP road (with its two-stage limit and one report), blending, layers that cannot be
// drawn, texture-matrix transforms, the shared state of the scene's caches, the tree builder's
// modes and the shader's overrides, the same state through the geometry builder and the module
// builder, and the dump of the layers' file names with its reader.
#include "fixtures/zuSceneBuilderFixture.h"

#include "foundation/attrs/zuASPTextureFunctionAttr.h"
#include "foundation/attrs/zuColorAttr.h"
#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/attrs/zuMaterialAttr.h"
#include "foundation/core/zuFile.h"
#include "foundation/sg/zuMultiTextureShader.h"
#include "scenesmith/appearance/zuImpMultiTextureShaderBuilder.h"
#include "scenesmith/geometry/zuImpGeometryBuilder.h"
#include "scenesmith/geometry/zuImpGeometryBuilder2.h"
#include "scenesmith/geometry/zuImpGeometryPositions.h"
#include "scenesmith/geometry/zuImpGeometryShaderModule.h"
#include "scenesmith/geometry/zuImpGeometryTextureCoordinates.h"
#include "scenesmith/geometry/zuImpGeometryVertexColors.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Fn = zuMultiTextureExt::TEXTURE_FUNCTION;
using Layers = std::vector<int>; // one combine function per layer

// Fixture that keeps the list of wanted textures apart from the scene, so a scene builder can be
// thrown away and replaced with the same textures registered again. Pooled attributes belong to
// one scene: pointers from textures, materialOf, colorOf and blend are comparable with a built
// node only if they are fetched after the build that made it and before the next freshScene.
class MultiTexture : public SceneBuilderTest {
protected:
    // The alpha values are what sets the textures apart for the builder: 255 counts as opaque, 128
    // makes "clear" a transparent texture. The names are recorded first because freshScene
    // registers whatever the list holds at that moment.
    void SetUp() override {
        SceneBuilderTest::SetUp();
        addTexture("opaque", 255);
        addTexture("second", 255);
        addTexture("clear", 128);
        freshScene();
    }
    // Textures every new scene registers.
    void addTexture(const char* name, unsigned char alpha, zuImpTextureFilter* filter = nullptr) {
        // This only records the wish. A texture added after SetUp becomes usable with the next
        // freshScene, which is why a test that adds its own calls that again.
        _textures.push_back({name, alpha, filter});
    }
    // A new scene builder (of the same export mode) with the textures registered.
    void freshScene() {
        // The mode has to be read before sgb is overwritten, since the new builder knows nothing
        // of the old one's setting. Tests rely on this: they set the mode on the current scene and
        // build() carries it into the next one.
        const zuImpSceneGraphBuilder::EXPORT_MODE mode = sgb->getExportMode();
        sgb = zuCreate<zuImpSceneGraphBuilder>();
        sgb->setExportMode(mode);
        // A plain pointer into the builder just made. It has to be fetched again with each new
        // scene, or lookups would go to the pool of the replaced builder.
        textures = sgb->getTextureMapPool();
        for (const TextureWanted& w : _textures) {
            // One RGBA texel in a local array: the pixels pointer is good only within this pass of
            // the loop, so the texture is added before the pass ends.
            const unsigned char texel[4] = {200, 100, 50, w.alpha};
            zuImpTexture t;
            t.width = t.height = 1, t.pixels = texel;
            t.setName(w.name);
            t.filter = w.filter;
            // The name doubles as the identifier, so id("opaque") finds this entry later. A failed
            // assertion here leaves freshScene only; the calling test runs on.
            ASSERT_TRUE(textures->addTextureMap(t, w.name));
        }
    }
    // A quad of two triangles with two UV sets (set 1 the mirror of set 0), optionally coloured.
    zuSmartPointer<zuImpGeometryBuilder> quad(const char* name, float alpha = -1) {
        // A negative alpha means that no vertex colours are stored at all, which is different from
        // colours with alpha 1.
        auto g = make<zuImpGeometryBuilder>(name);
        const zuVec3f p[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        g->setVerticesCount(4);
        g->setUVSetCount(2);
        g->setTextureCoordCount(0, 4);
        g->setTextureCoordCount(1, 4);
        for (int i = 0; i < 4; ++i) {
            g->setVertex(i, p[i]);
            g->setTextureCoord(0, i, zuVec3f(p[i].x, p[i].y, 0));
            // Mirroring makes the sets distinguishable: corner (1, 0) reads (1, 0) in set 0 and
            // (0, 0) in set 1, so a layer reading the wrong set gets different coordinates.
            g->setTextureCoord(1, i, zuVec3f(1 - p[i].x, p[i].y, 0));
        }
        if (alpha >= 0) {
            g->setVertexColorCount(4);
            for (int i = 0; i < 4; ++i) g->setVertexColor(i, zuVec4f(1, 1, 1, alpha));
        }
        // A fan around corner 0: t = 0 gives corners 0, 1, 2 and t = 1 gives 0, 2, 3. Positions,
        // colours and both UV sets use the same indices.
        for (int t = 0; t < 2; ++t) {
            zuSmartPointer<zuImpTriangle> tri = zuCreate<zuImpTriangle>(zuGetMemoryPool("Geometry"));
            tri->setPointIndices(0, 1 + t, 2 + t);
            tri->setColorIndices(0, 1 + t, 2 + t);
            tri->appendTextureCoords(0, 0, 1 + t, 2 + t);
            tri->appendTextureCoords(1, 0, 1 + t, 2 + t);
            g->addTriangle(tri);
        }
        return g;
    }
    // A null texture leaves the layer without an identifier, and a UV set of -1 stands for a layer
    // that reads no set. The function is taken as a plain int so that the case tables can list
    // numbers.
    zuSmartPointer<zuImpDiffuseShaderChannel> layer(const char* texture, int uvSet, int function) {
        zuSmartPointer<zuImpDiffuseShaderChannel> c =
            zuCreate<zuImpDiffuseShaderChannel>(zuGetMemoryPool("Shader"));
        if (texture) c->setTextureIdentifier(id(texture));
        c->setUVSetIndex(uvSet);
        c->setFunction(static_cast<Fn>(function));
        return c;
    }
    // A shader "s" whose layers bind "opaque" then "second" (then "opaque" again), reading UV sets
    // 0 and 1 in turn, with these functions.
    zuSmartPointer<zuImpMultiTextureShaderBuilder> shaderOf(const Layers& functions) {
        // Layer i takes its texture and its UV set from i % 2, so layers 0, 2 and 4 bind "opaque"
        // with set 0 and layers 1 and 3 bind "second" with set 1. An empty list gives a shader
        // without layers.
        zuSmartPointer<zuImpMultiTextureShaderBuilder> s = zuCreate<zuImpMultiTextureShaderBuilder>();
        s->setName("s");
        for (size_t i = 0; i < functions.size(); ++i)
            s->appendChannel(layer(i % 2 ? "second" : "opaque", int(i % 2), functions[i]));
        return s;
    }
    // Builds the mesh (a quad by default) with the shader through a new scene; answers what the
    // shader made.
    zuNode* build(zuImpShaderBuilder* shader, zuImpGeometryBuilder* mesh = nullptr) {
        // Replacing the scene comes first, because the mesh has to be attached to the builder it
        // will be built with. Anything a test fetched from the pools before this call belongs to
        // the earlier scene.
        freshScene();
        // The vector keeps the default mesh, and with it the node it built, alive after this
        // function returns; the caller only gets a raw pointer.
        if (!mesh) mesh = meshes.emplace_back(quad("m"));
        mesh->setRoot(sgb);
        mesh->setShaderCount(1);
        mesh->setShader(0, shader);
        sgb->appendChild(mesh);
        // Root, shader and parent are all in place before the mesh is validated, since this is the
        // step after which its node is read.
        mesh->validate();
        sgb->validate();
        // The mesh's node is a group and the shader's result is its first child. The answer is
        // null if the mesh produced no group.
        auto* top = zuCast<zuGroup>(mesh->getNode());
        return top ? top->getChild(0) : nullptr;
    }
    // The attribute set a build wraps the geometry in (below the shape's node and transforms).
    static zuAttrSet* innerSet(zuNode* node) {
        // Three shapes are told apart. A shader node has the geometry's set as its first child; on
        // the ASP road an outer set with the stages holds the geometry's set; in the single shape
        // the node is that set itself.
        if (auto* s = zuCast<zuMultiTextureShader>(node)) return zuCast<zuAttrSet>(s->getChild(0));
        if (auto* s = zuCast<zuAttrSet>(node)) {
            // A geometry carries attributes of its own, so the cast to an attribute set alone does
            // not tell it from a nested set. Without the second test the single shape could answer
            // the geometry instead of the set above it.
            if (auto* inner = zuCast<zuAttrSet>(s->getChild(0)); inner && !zuCast<zuGeometry>(s->getChild(0)))
                return inner;
            return s;
        }
        return nullptr;
    }
    // A null set gives an empty list, so a comparison fails with a readable difference rather than
    // a crash.
    static std::vector<zuAttribute*> attrsOf(const zuAttrSet* set) {
        std::vector<zuAttribute*> a;
        for (int i = 0; set && i < set->getAttrCount(); ++i) a.push_back(set->getAttr(i));
        return a;
    }
    // Asks the current scene's pool for the function with these values. Comparing the returned
    // pointer with a built attribute therefore checks both the values and that the builder used
    // the shared object.
    zuBlendFunctionAttr* blend(ZU_GFX_BLENDING_FUNCTION source, ZU_GFX_BLENDING_FUNCTION destination,
                               ZU_GFX_BLENDING_EQUATION equation = ZU_GFX_BLENDING_EQUATION_ADD) {
        zuSmartPointer<zuImpBlendType> b = zuCreate<zuImpBlendType>();
        b->set(source, destination, equation);
        return textures->getBlendFunction(b);
    }
    // The lookup goes by the shader's material, so a changed diffuse colour must be set before the
    // build for this to answer the attribute the build used.
    zuAttribute* materialOf(zuImpShaderBuilder* s) {
        return sgb->getMaterialPool()->getMaterial(s->getMaterial());
    }
    zuAttribute* colorOf(zuImpShaderBuilder* s) { return sgb->getColorPool()->getColor(s->getMaterial()); }

    // The name is kept as a bare pointer, which suits the string literals passed in. The filter is
    // held by a smart pointer because it is used again for each later scene.
    struct TextureWanted {
        const char* name;
        unsigned char alpha;
        zuSmartPointer<zuImpTextureFilter> filter;
    };
    std::vector<TextureWanted> _textures;
    zuImpTextureMapBuilder* textures = nullptr;
    std::vector<zuSmartPointer<zuImpGeometryBuilder>> meshes;
};

// The case table pins where the single shape ends: it takes no layer at all or exactly one that
// modulates. One layer with another function already needs a shader node with one pass.
TEST_F(MultiTexture, NoLayerOrOneModulatingLayerIsAnAttributeSetEverythingElseAShaderNode) {
    struct Case {
        const char* what;
        Layers layers;
        int passes; // 0: the single shape
    } cases[] = {{"no layer", {}, 0},
                 {"one modulating layer", {zuMultiTextureExt::MODULATE}, 0},
                 {"one replacing layer", {zuMultiTextureExt::REPLACE}, 1},
                 {"one adding layer", {zuMultiTextureExt::ADD}, 1},
                 {"two modulating layers", {zuMultiTextureExt::MODULATE, zuMultiTextureExt::MODULATE}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zuSmartPointer<zuImpMultiTextureShaderBuilder> s = shaderOf(c.layers);
        zuNode* node = build(s);
        ASSERT_NE(node, nullptr);
        EXPECT_STREQ(node->getName(), "s");
        zuAttrSet* set = innerSet(node);
        ASSERT_NE(set, nullptr);
        EXPECT_STREQ(set->getName(), "s");
        ASSERT_NE(zuCast<zuGeometry>(set->getChild(0)), nullptr);
        if (c.passes == 0) {
            // In the single shape nothing is wrapped around the set: the node returned by the
            // build and the set holding the geometry are the same object.
            EXPECT_EQ(node, set);
            // The order is part of the expectation: colour, material, then the texture state.
            // Without a layer that state is one disabling attribute; with one it is the bind
            // followed by the enable of unit 0.
            std::vector<zuAttribute*> expected = {colorOf(s), materialOf(s)};
            if (c.layers.empty()) {
                expected.push_back(textures->getTextureDisable());
            } else {
                expected.push_back(textures->getTexBind(id("opaque")));
                expected.push_back(textures->getTextureEnable(0));
            }
            EXPECT_EQ(attrsOf(set), expected);
        } else {
            auto* shader = zuCast<zuMultiTextureShader>(node);
            ASSERT_NE(shader, nullptr);
            EXPECT_EQ(shader->getPassCount(), c.passes);
            // Under a first layer that replaces what is below, the colour is white.
            zuSmartPointer<zuImpMaterial> white = zuCreate<zuImpMaterial>();
            white->setDiffuse(zuVec4f(1, 1, 1, 1));
            zuAttribute* color = c.layers[0] == zuMultiTextureExt::REPLACE
                                     ? sgb->getColorPool()->getColor(white).get()
                                     : colorOf(s);
            // Only the colour changes under a replacing first layer; the material stays the
            // shader's own. The set holds exactly these two, because the textures belong to the
            // shader node above it.
            EXPECT_EQ(attrsOf(set), (std::vector<zuAttribute*>{color, materialOf(s)}));
            EXPECT_EQ(shader->getTexture(0), textures->getTexBind(id("opaque"))->getTexture());
        }
    }
    EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
}

TEST_F(MultiTexture, StageFunctionsOnTheDefaultAndTheAspRoad) {
    // The stage function depends on the position as well as on the layer: a replacing layer is
    // REPLACE on stage 0 but REPLACE_COLOR on stage 1, while modulating and adding map the same
    // way on both stages.
    struct Case {
        Layers layers;
        ZU_GFX_ASP_TEXTURE_FUNCTION stage0, stage1;
    } cases[] = {
        {{zuMultiTextureExt::REPLACE, zuMultiTextureExt::REPLACE},
         ZU_GFX_ASP_TEXTURE_FUNCTION_REPLACE,
         ZU_GFX_ASP_TEXTURE_FUNCTION_REPLACE_COLOR},
        {{zuMultiTextureExt::MODULATE, zuMultiTextureExt::ADD},
         ZU_GFX_ASP_TEXTURE_FUNCTION_MODULATE,
         ZU_GFX_ASP_TEXTURE_FUNCTION_ADD},
        {{zuMultiTextureExt::ADD, zuMultiTextureExt::MODULATE},
         ZU_GFX_ASP_TEXTURE_FUNCTION_ADD,
         ZU_GFX_ASP_TEXTURE_FUNCTION_MODULATE},
    };
    for (const Case& c : cases) {
        for (bool asp : {false, true}) {
            SCOPED_TRACE(std::to_string(c.layers[0]) + ", " + std::to_string(c.layers[1]) +
                         (asp ? " ASP" : ""));
            // Set on the scene about to be replaced; freshScene inside build() copies it to the
            // new one.
            sgb->setExportMode(asp ? zuImpSceneGraphBuilder::ExportASP
                                   : zuImpSceneGraphBuilder::ExportDefault);
            zuSmartPointer<zuImpMultiTextureShaderBuilder> s = shaderOf(c.layers);
            zuNode* node = build(s);
            if (!asp) {
                auto* shader = zuCast<zuMultiTextureShader>(node);
                ASSERT_NE(shader, nullptr);
                for (int i = 0; i < 2; ++i) {
                    // On the default road the layer's function reaches the shader node unchanged,
                    // with no special case for the second stage.
                    EXPECT_EQ(shader->getTextureFunction(i), c.layers[size_t(i)]);
                    EXPECT_EQ(shader->getTextureCoordSource(i), i); // two UV sets: two coordinate sets
                }
                EXPECT_EQ(shader->getTexture(1), textures->getTexBind(id("second"))->getTexture());
                continue;
            }
            auto* stages = zuCast<zuAttrSet>(node);
            ASSERT_NE(stages, nullptr);
            EXPECT_STREQ(stages->getName(), "s");
            // One attribute for the coordinate sources, one for the functions, then a bind and an
            // enable for each of the two stages: 1 + 1 + 2 * 2 = 6.
            ASSERT_EQ(stages->getAttrCount(), 6);
            auto* sources = zuCast<zuASPTextureCoordSourceAttr>(stages->getAttr(0));
            auto* functions = zuCast<zuASPTextureFunctionAttr>(stages->getAttr(1));
            ASSERT_TRUE(sources && functions);
            EXPECT_EQ(functions->getStageFunction(0), c.stage0);
            EXPECT_EQ(functions->getStageFunction(1), c.stage1);
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(sources->getStageSource(i), ZU_GFX_TEXTURE_COORD_SOURCE_VERTEX);
                EXPECT_EQ(sources->getStageCoordinateSet(i), i);
                // The pairs follow the two leading attributes, so stage 0 has its bind at 2 and
                // its enable at 3, and stage 1 at 4 and 5.
                auto* bind = zuCast<zuTextureBindAttr>(stages->getAttr(2 + 2 * i));
                ASSERT_NE(bind, nullptr);
                // The stage's bind is a separate object that shares the registered texture and
                // carries the stage number as its unit. The enable, in contrast, is the scene's
                // shared attribute for that unit.
                const zuTextureBindAttr* registered = textures->getTexBind(id(i ? "second" : "opaque"));
                EXPECT_NE(bind, registered) << "a bind of its own";
                EXPECT_EQ(bind->getTexture(), registered->getTexture());
                EXPECT_EQ(bind->getUnit(), i);
                EXPECT_EQ(stages->getAttr(3 + 2 * i), textures->getTextureEnable(i));
            }
            // The geometry's attribute set below the stages.
            zuAttrSet* set = zuCast<zuAttrSet>(stages->getChild(0));
            ASSERT_NE(set, nullptr);
            EXPECT_NE(zuCast<zuGeometry>(set->getChild(0)), nullptr);
        }
    }
    EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
}

TEST_F(MultiTexture, TheAspRoadKeepsTwoStagesAndReportsOnce) {
    sgb->setExportMode(zuImpSceneGraphBuilder::ExportASP);
    // The limit itself, one layer above it and three above it. Five layers drop three, yet the
    // warning must appear once and not once per dropped layer.
    for (int count : {2, 3, 5}) {
        SCOPED_TRACE(count);
        // Reports pile up across builds, so they are cleared to let each count be judged by
        // itself.
        _capture.clear();
        zuNode* node = build(shaderOf(Layers(size_t(count), zuMultiTextureExt::MODULATE)));
        auto* stages = zuCast<zuAttrSet>(node);
        ASSERT_NE(stages, nullptr);
        EXPECT_EQ(stages->getAttrCount(), 2 + 2 * 2) << "two stages: a bind and an enable each";
        if (count == 2)
            EXPECT_TRUE(reports().empty());
        else
            EXPECT_EQ(reports(), std::vector<std::string>{
                                     "warning: WARNING: Color MultiTexture support 2 stages with ASP."});
    }
}

TEST_F(MultiTexture, BlendingFollowsTransparencyAndTheFirstLayersBlendType) {
    using B = ZU_GFX_BLENDING_FUNCTION;
    // The rule behind the table: a single shape gets a blend function and the enable when the
    // surface is transparent or the first layer's blend type is not normal. With two layers, only
    // transparency switches blending on, and the function is added only for a blend type other
    // than normal. The ASP cases add the enable alone.
    struct Case {
        const char* what;
        Layers layers;
        bool asp;
        int firstBlend; // 0 normal, 1 additive, 2 subtractive
        const char* firstTexture;
        float materialAlpha, vertexAlpha; // vertex alpha -1: no colours
        // Additive blending shows how the source depends on the surface: on an opaque single layer
        // the pair is B(1), B(1), while a clear material, texture or vertex colour calls for B(4)
        // as source. The destination B(1) stays the same in both.
        std::vector<B> function;          // source and destination of the function appended, none empty
        bool enabled;
    } cases[] = {
        {"opaque single, additive", {1}, false, 1, "opaque", 1, -1, {B(1), B(1)}, true},
        {"opaque single, normal", {1}, false, 0, "opaque", 1, -1, {}, false},
        {"clear material, single", {1}, false, 0, "opaque", 0.5f, -1, {B(4), B(5)}, true},
        {"clear texture, single", {1}, false, 1, "clear", 1, -1, {B(4), B(1)}, true},
        {"clear vertices, single", {1}, false, 0, "opaque", 1, 0.5f, {B(4), B(5)}, true},
        {"clear material, no layer", {}, false, 0, "opaque", 0.5f, -1, {B(4), B(5)}, true},
        {"clear material, two layers, normal", {1, 1}, false, 0, "opaque", 0.5f, -1, {}, true},
        {"clear material, two layers, additive", {1, 1}, false, 1, "opaque", 0.5f, -1, {B(4), B(1)}, true},
        {"clear vertices, two layers", {1, 1}, false, 0, "opaque", 1, 0.5f, {}, true},
        {"opaque, two layers, additive", {1, 1}, false, 1, "opaque", 1, -1, {}, false},
        {"clear base texture, ASP", {1, 1}, true, 1, "clear", 1, -1, {}, true},
        {"opaque, ASP", {1, 1}, true, 0, "opaque", 1, -1, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sgb->setExportMode(c.asp ? zuImpSceneGraphBuilder::ExportASP : zuImpSceneGraphBuilder::ExportDefault);
        zuSmartPointer<zuImpMultiTextureShaderBuilder> s = shaderOf(c.layers);
        s->getMaterial()->setDiffuse(zuVec4f(1, 1, 1, c.materialAlpha));
        // A shader without layers has no blend type to set, and its blending then depends on the
        // material and the vertices alone.
        zuImpDiffuseShaderChannel* first = c.layers.empty() ? nullptr : s->getDiffuseLayers()->get(0);
        if (first) {
            // Replaces the "opaque" that shaderOf gave the first layer, so that transparency can
            // come from the texture alone while material and vertices stay opaque.
            first->setTextureIdentifier(id(c.firstTexture));
            if (c.firstBlend == 1) first->getBlendType()->makeAdditiveBlending();
            if (c.firstBlend == 2) first->getBlendType()->makeSubtractiveBlending();
        }
        zuNode* node = build(s, meshes.emplace_back(quad("m", c.vertexAlpha)));
        zuAttrSet* set = innerSet(node);
        ASSERT_NE(set, nullptr);
        std::vector<zuAttribute*> a = attrsOf(set);
        // Blending is expected to be switched on by the very last attribute of the set, so only
        // the last place is looked at.
        const bool hasEnable = !a.empty() && a.back() == textures->getBlendEnable();
        EXPECT_EQ(hasEnable, c.enabled);
        zuAttribute* function = nullptr;
        for (zuAttribute* x : a)
            if (zuCast<zuBlendFunctionAttr>(x)) function = x;
        if (c.function.empty()) {
            EXPECT_EQ(function, nullptr);
        } else {
            const ZU_GFX_BLENDING_EQUATION equation =
                c.firstBlend == 2 ? ZU_GFX_BLENDING_EQUATION_REVERSE_SUBTRACT : ZU_GFX_BLENDING_EQUATION_ADD;
            // The lookup runs after the build and so uses the same scene. An equal function that
            // had been created outside the pool would fail here.
            EXPECT_EQ(function, blend(c.function[0], c.function[1], equation))
                << "the scene's blend function";
        }
        // On the ASP road the blend state belongs to the geometry's set below; the outer set holds
        // the stages and must stay free of it.
        if (c.asp) {
            auto* stages = zuCast<zuAttrSet>(node);
            for (zuAttribute* x : attrsOf(stages)) EXPECT_FALSE(zuCast<zuBlendStateAttr>(x));
        }
        // The layer's blend type is the exporter's and stays so.
        if (first && c.firstBlend == 1) {
            // For an opaque single layer the appended function has B(1) as source, but the layer
            // must still say SRC_ALPHA. A builder that adjusted the layer's own blend type in
            // place would alter the result of the next build.
            EXPECT_EQ(first->getBlendType()->getSourceFunction(), ZU_GFX_BLENDING_FUNCTION_SRC_ALPHA);
        }
    }
    // Subtractive on an opaque surface: full strength, taking away.
    zuSmartPointer<zuImpMultiTextureShaderBuilder> s = shaderOf({1});
    s->getDiffuseLayers()->get(0)->getBlendType()->makeSubtractiveBlending();
    zuAttrSet* set = innerSet(build(s));
    // The enable is last, so the blend function is the second from the end.
    EXPECT_EQ(attrsOf(set).end()[-2], blend(B(1), B(1), ZU_GFX_BLENDING_EQUATION_REVERSE_SUBTRACT));
}

// A layer's index is its stage number. A layer that cannot be drawn keeps its stage, unbound, so
// the layers after it do not move down and change what they combine with.
TEST_F(MultiTexture, LayersThatCannotBeDrawnLeaveTheirStageEmpty) {
    // Unregistered, reading no UV set, reading a set the mesh lacks: stages 0, 1 and 2 stay empty,
    // stage 3 is drawn.
    zuSmartPointer<zuImpMultiTextureShaderBuilder> s = zuCreate<zuImpMultiTextureShaderBuilder>();
    s->setName("s");
    s->appendChannel(layer("nowhere", 0, 1));
    s->appendChannel(layer("opaque", -1, 1));
    s->appendChannel(layer("opaque", 5, 1));
    s->appendChannel(layer("second", 1, 1));
    auto* shader = zuCast<zuMultiTextureShader>(build(s));
    ASSERT_NE(shader, nullptr);
    // Empty stages count as passes: four layers give four passes although only the last has a
    // texture.
    ASSERT_EQ(shader->getPassCount(), 4);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(shader->getTexture(i), nullptr) << i;
    EXPECT_EQ(shader->getTexture(3), textures->getTexBind(id("second"))->getTexture());
    // Only the missing UV set is reported on the default road. The unregistered texture of layer 0
    // and the absent set index of layer 1 leave their stages empty without a message.
    EXPECT_EQ(reports(),
              std::vector<std::string>{
                  "warning: Shader s: layer 2 is left out: it reads UV set 5, which mesh m does not have."});

    // More layers than texture stages.
    _capture.clear();
    // Nine layers are one more than the eight stages: index 7 is the last one bound, and index 8
    // is left out and reported.
    s = shaderOf(Layers(9, zuMultiTextureExt::MODULATE));
    shader = zuCast<zuMultiTextureShader>(build(s));
    ASSERT_NE(shader, nullptr);
    EXPECT_NE(shader->getTexture(7), nullptr);
    EXPECT_EQ(shader->getTexture(8), nullptr);
    EXPECT_EQ(reports(), std::vector<std::string>{
                             "warning: Shader s: layer 8 is left out: there are only 8 texture stages."});

    // The single shape falls back to the disabled texture state; the ASP road reports an unregistered
    // texture and leaves a layer without coordinates out silently.
    _capture.clear();
    s = zuCreate<zuImpMultiTextureShaderBuilder>();
    s->setName("s");
    s->appendChannel(layer("nowhere", 0, 1));
    zuAttrSet* single = innerSet(build(s));
    EXPECT_EQ(attrsOf(single).back(), textures->getTextureDisable());
    sgb->setExportMode(zuImpSceneGraphBuilder::ExportASP);
    s = zuCreate<zuImpMultiTextureShaderBuilder>();
    s->setName("s");
    s->appendChannel(layer("nowhere", 0, 1));
    s->appendChannel(layer("opaque", -1, 1));
    auto* stages = zuCast<zuAttrSet>(build(s));
    ASSERT_NE(stages, nullptr);
    // Both layers are left out, so only the coordinate sources and the stage functions remain,
    // with no bind or enable after them.
    EXPECT_EQ(stages->getAttrCount(), 2);
    EXPECT_EQ(reports(),
              std::vector<std::string>{
                  "warning: Shader s: layer 0 is left out: its texture \"nowhere\" is not registered."});
    EXPECT_NE(innerSet(stages->getChild(0)), nullptr) << "the mesh is still built";
}

TEST_F(MultiTexture, UVTransformsAreBakedOrBecomeNestedTextureMatrices) {
    zuMatrix44f twice;
    // With a factor of 2, corner (1, 0) becomes (2, 0), which tells a baked coordinate from an
    // untouched one.
    twice.makeScale(zuVec3f(2, 2, 1));
    // Walks down the first children until it reaches something that is not a group. Sets and
    // transforms are passed through on the way, so the same helper serves both shapes; the chain
    // has to end in a geometry.
    auto coordinateOf = [](zuNode* n) {
        while (auto* g = zuCast<zuGroup>(n)) n = g->getChild(0);
        auto* attr = zuCast<zuGeometryAttr2>(zuCast<zuGeometry>(n)->getAttr(0));
        return zuVertexArray2Helper(attr->getVertexArray()).getTextureCoord(0, 1); // corner (1, 0)
    };
    // A static transform is baked into the coordinates, once: as a texture matrix it is not.
    for (bool textureMatrix : {false, true}) {
        SCOPED_TRACE(textureMatrix);
        zuSmartPointer<zuImpMultiTextureShaderBuilder> s = zuCreate<zuImpMultiTextureShaderBuilder>();
        s->setName("s");
        // With the flag off, the coordinates hold (2, 0) and no transform node exists. With it on,
        // they stay at (1, 0) and the scale sits in a transform between the set and the geometry.
        // Doing both would apply the scale twice.
        s->setCreateTextureMatrix(textureMatrix);
        zuSmartPointer<zuImpDiffuseShaderChannel> l = layer("opaque", 0, 1);
        l->setUVTransform(twice);
        s->appendChannel(l);
        zuNode* node = build(s);
        EXPECT_EQ(coordinateOf(node), textureMatrix ? zuVec2f(1, 0) : zuVec2f(2, 0));
        auto* set = zuCast<zuAttrSet>(node);
        ASSERT_NE(set, nullptr);
        auto* tx = zuCast<zuTransform>(set->getChild(0));
        EXPECT_EQ(tx != nullptr, textureMatrix);
        if (tx) {
            EXPECT_EQ(tx->getMatrix(), twice);
        }
    }
    // Two animated layers: the set, the transform of unit 1, that of unit 0, the geometry.
    zuSmartPointer<zuImpMultiTextureShaderBuilder> s = shaderOf({1, 1});
    // Key frames at 0 and 1 make these transforms animated. They become transform nodes although
    // setCreateTextureMatrix is not called here, as a value that changes over time cannot be baked
    // into fixed coordinates.
    for (int i = 0; i < 2; ++i) {
        zuImpTransformBuilder* keys = zuCreate<zuImpTransformBuilder>();
        keys->addKeyFrame(0, zuMatrix44f());
        keys->addKeyFrame(1, twice);
        s->getDiffuseLayers()->get(uint32_t(i))->setTransformBuilder(keys);
    }
    zuAttrSet* set = innerSet(build(s));
    ASSERT_NE(set, nullptr);
    // The nesting runs from the highest unit down to 0, with the geometry below the last one. Each
    // target is the first texture target plus the unit, here 0 + 1 for the upper node.
    auto* upper = zuCast<zuTransform>(set->getChild(0));
    ASSERT_NE(upper, nullptr);
    auto* lower = zuCast<zuTransform>(upper->getChild(0));
    ASSERT_NE(lower, nullptr);
    EXPECT_STREQ(upper->getName(), "sTx1");
    EXPECT_STREQ(lower->getName(), "sTx0");
    EXPECT_EQ(upper->getTarget(), zuTransform::kTargetTexture0 + 1);
    EXPECT_NE(zuCast<zuGeometry>(lower->getChild(0)), nullptr);
    zuImpAttrBuilder* attrs = sgb->getAttributePool();
    // The texture-matrix enables come at the front of the set and in rising unit order, opposite
    // to the nesting of the transforms.
    EXPECT_EQ(attrsOf(set)[0], attrs->getTextureMatrixEnable(0));
    EXPECT_EQ(attrsOf(set)[1], attrs->getTextureMatrixEnable(1));
}

TEST_F(MultiTexture, EqualStateIsTheScenesOneObjectAcrossShadersAndMeshes) {
    // A texture with a filter of this kind adds one more attribute to the set, the mipmap state,
    // which has to be shared between meshes like the others.
    zuSmartPointer<zuImpTextureFilter> mipmapped = zuCreate<zuImpTextureFilter>();
    mipmapped->setMipmapMode(zuImpTextureFilter::AutoGeneratedMipMapWithLAndK);
    mipmapped->setMipmapL(2);
    mipmapped->setMipmapK(0.5f);
    addTexture("mipped", 255, mipmapped);
    freshScene();
    // Two meshes of one scene, each with a shader of its own.
    std::vector<zuSmartPointer<zuImpGeometryBuilder>> built;
    // build() is not used here because it would start a new scene for each mesh, and sharing can
    // only be seen within one scene. The shaders differ in name but have equal materials and the
    // same texture.
    for (const char* name : {"a", "b"}) {
        zuSmartPointer<zuImpMultiTextureShaderBuilder> s = zuCreate<zuImpMultiTextureShaderBuilder>();
        s->setName(name);
        s->getMaterial()->setDiffuse(zuVec4f(0.5f, 0.5f, 0.5f, 1));
        s->appendChannel(layer("mipped", 0, 1));
        zuSmartPointer<zuImpGeometryBuilder> mesh = quad(name);
        mesh->setShaderCount(1);
        mesh->setShader(0, s);
        sgb->appendChild(mesh);
        mesh->validate();
        built.push_back(mesh);
    }
    sgb->validate();
    std::vector<zuAttrSet*> sets;
    for (zuImpGeometryBuilder* mesh : built)
        sets.push_back(innerSet(zuCast<zuGroup>(mesh->getNode())->getChild(0)));
    ASSERT_TRUE(sets[0] && sets[1]);
    // Pointer equality: the two sets must hold the very same attribute objects, not merely equal
    // ones.
    EXPECT_EQ(attrsOf(sets[0]), attrsOf(sets[1]));
    zuSmartPointer<zuImpStringId> mipped = id("mipped");
    ASSERT_NE(textures->getMipMap(mipped), nullptr);
    // Pins the size of the set and the order mipmap state, bind, enable. The first two entries are
    // taken from the set itself; colour and material are covered by the pool counts below.
    EXPECT_EQ(attrsOf(sets[0]), (std::vector<zuAttribute*>{
                                    attrsOf(sets[0])[0], attrsOf(sets[0])[1], textures->getMipMap(mipped),
                                    textures->getTexBind(mipped), textures->getTextureEnable(0)}));
    // Two separate material objects of equal value went in, so a count of 1 shows that the pools
    // compare values and not addresses.
    EXPECT_EQ(sgb->getMaterialPool()->getMaterialPool()->getCount(), 1);
    EXPECT_EQ(sgb->getColorPool()->getColorPool()->getCount(), 1);
}

TEST_F(MultiTexture, TheTreesModesApplyUnlessTheShaderOverridesThem) {
    using Tree = zuImpTreeBuilder;
    // The first case leaves the decision to the tree, the second has the shader contradict the
    // tree, and in the third the tree says nothing and the shader alone decides.
    struct Case {
        Tree::FaceCullingState treeCulling;
        zuImpShaderBuilder::LocalFaceCullingState shaderCulling;
        Tree::LigtingState treeLighting;
        zuImpShaderBuilder::LocalLigtingState shaderLighting;
        bool backCulled, lit; // what the set holds
    } cases[] = {
        {Tree::BackFaceCulling, zuImpShaderBuilder::DontSpecifyFaceCulling, Tree::EnableLighting,
         zuImpShaderBuilder::DontSpecifyLighting, true, true},
        {Tree::BackFaceCulling, zuImpShaderBuilder::DisableFaceCulling, Tree::EnableLighting,
         zuImpShaderBuilder::DisableLighting, false, false},
        {Tree::DontSpecifyFaceCulling, zuImpShaderBuilder::BackFaceCulling, Tree::DontSpecifyLighting,
         zuImpShaderBuilder::EnableLighting, true, true},
    };
    for (const Case& c : cases) {
        zuSmartPointer<zuImpMultiTextureShaderBuilder> s = shaderOf({});
        s->setLocalFaceCulling(c.shaderCulling);
        s->setLocalLightingState(c.shaderLighting);
        // Polygon and shading modes are set on the shader alone, so they are the same in all cases
        // and only culling and lighting vary.
        s->setPolygonMode(zuImpShaderBuilder::LinePolygonMode);
        s->setShadingMode(zuImpShaderBuilder::FacetedMode);
        zuSmartPointer<zuImpGeometryBuilder> mesh = meshes.emplace_back(quad("m"));
        // The tree's modes sit on the mesh, so the mesh is made here rather than by build(), and
        // they are set before it is validated.
        mesh->setFaceCulling(c.treeCulling);
        mesh->setLightingState(c.treeLighting);
        zuAttrSet* set = innerSet(build(s, mesh));
        ASSERT_NE(set, nullptr);
        zuImpAttrBuilder* attrs = sgb->getAttributePool();
        // In order: culling, lighting, polygon and shading modes, then colour and material.
        const std::vector<zuAttribute*> a = attrsOf(set);
        // Guards the indexing below, which reads the first four attributes.
        ASSERT_GE(a.size(), 4u);
        EXPECT_EQ(a[0], c.backCulled ? attrs->getBackFaceCullingEnable() : attrs->getFaceCullingDisable());
        EXPECT_EQ(a[1], c.lit ? attrs->getLightingEnable() : attrs->getLightingDisable());
        EXPECT_EQ(a[2], attrs->getLinePolygonMode());
        EXPECT_EQ(a[3], attrs->getFacetedShadingMode());
    }
}

// The same quad through the module builder: positions, the two UV sets, colours when `alpha` is
// given, and every triangle on shader 0.
zuSmartPointer<zuImpGeometryBuilder2> moduleQuad(zuImpSceneGraphBuilder* root, zuImpShaderBuilder* shader,
                                                 float alpha = -1) {
    zuSmartPointer<zuImpGeometryBuilder2> b = zuCreate<zuImpGeometryBuilder2>(zuGetMemoryPool("Node"));
    b->setName("m");
    b->setRoot(root);
    // Two entities of three corners each, so a module with one index per corner needs six of them,
    // laid out as the same two triangles that quad() makes.
    b->setEntitySize(3);
    b->setEntityCount(2);
    const int corners[6] = {0, 1, 2, 0, 2, 3};
    // The width is the number of corners that share one index. Width 1 gives 6 / 1 = 6 indices,
    // taken from the corner list; width 3 gives 6 / 3 = 2, one per triangle, each 0.
    auto indexed = [&](zuImpGeometryModule* m, int width) {
        m->setWidth(width);
        b->appendModule(m);
        for (int i = 0; i < 6 / width; ++i) m->setIndex(i, width == 1 ? corners[i] : 0);
    };
    const zuVec3f p[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    zuSmartPointer<zuImpGeometryPositions> positions =
        zuCreate<zuImpGeometryPositions>(zuGetMemoryPool("Geometry"));
    indexed(positions, 1);
    positions->setCount(4);
    positions->setPositions(0, p, 4);
    for (int set = 0; set < 2; ++set) {
        zuSmartPointer<zuImpGeometryTextureCoordinates> uv =
            zuCreate<zuImpGeometryTextureCoordinates>(zuGetMemoryPool("Geometry"));
        indexed(uv, 1);
        uv->setUVSetIndex(set);
        uv->setCount(4);
        for (int i = 0; i < 4; ++i) uv->setTextureCoordinate(i, zuVec2f(set ? 1 - p[i].x : p[i].x, p[i].y));
    }
    // As in quad(), a negative alpha adds no colour module at all, so both builders see a mesh
    // without vertex colours.
    if (alpha >= 0) {
        zuSmartPointer<zuImpGeometryVertexColors> colors =
            zuCreate<zuImpGeometryVertexColors>(zuGetMemoryPool("Geometry"));
        indexed(colors, 1);
        colors->setCount(4);
        for (int i = 0; i < 4; ++i) colors->setVertexColor(i, zuVec4f(1, 1, 1, alpha));
    }
    zuSmartPointer<zuImpGeometryShaderModule> shaders =
        zuCreate<zuImpGeometryShaderModule>(zuGetMemoryPool("Geometry"));
    // One index per triangle is enough to choose a shader, and 0 selects the only entry in the
    // list.
    indexed(shaders, 3);
    shaders->setShaderCount(1);
    shaders->setShader(0, shader);
    return b;
}

// Each case is built twice, once through quad() and once through moduleQuad(), and the results are
// compared. The roads use separate scenes, so objects are compared by type and content and not by
// address.
TEST_F(MultiTexture, TheModuleBuildersRoadBuildsWhatTheGeometryBuildersDoes) {
    struct Case {
        const char* what;
        Layers layers;
        bool asp, animated;
        float materialAlpha, vertexAlpha;
        bool vertexDiffuse;     // the shader has vertex colours stand for the diffuse colour
        bool overrides = false; // the shader's own culling and lighting
    } cases[] = {
        {"the shader's culling and lighting", {1, 1}, false, false, 1, -1, false, true},
        {"no layer", {}, false, false, 1, -1, false},
        {"one modulating layer", {1}, false, false, 1, -1, false},
        {"one replacing layer", {0}, false, false, 1, -1, false},
        {"two layers, animated", {1, 2}, false, true, 1, -1, false},
        {"two layers, clear material", {1, 1}, false, false, 0.5f, -1, false},
        {"one layer, clear vertices", {1}, false, false, 1, 0.5f, false},
        {"two layers, clear vertices", {1, 1}, false, false, 1, 0.5f, false},
        {"vertex colours as diffuse", {1}, false, false, 1, 1, true},
        {"ASP, three layers", {0, 2, 1}, true, false, 1, -1, false},
        {"ASP, vertex colours as diffuse", {1, 1}, true, false, 1, 1, true},
    };
    zuMatrix44f twice;
    twice.makeScale(zuVec3f(2, 2, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sgb->setExportMode(c.asp ? zuImpSceneGraphBuilder::ExportASP : zuImpSceneGraphBuilder::ExportDefault);
        // The mesh is held by a smart pointer because node, set and attrs are raw pointers into
        // what it built. Without it the first road's result could be gone once the second road
        // replaces the scene.
        struct Built {
            zuNode* node;
            zuAttrSet* set;
            std::vector<zuAttribute*> attrs;
            std::vector<std::string> reports;
            zuSmartPointer<zuImpTreeBuilder> mesh;
        } built[2];
        for (int road = 0; road < 2; ++road) {
            // Keeps the reports of the two roads apart, so that they can be compared as lists at
            // the end.
            _capture.clear();
            // Each road gets a shader of its own. A build can write to the shader's material, as
            // the ASP vertex colour check below shows, and that must not carry over from the first
            // road to the second.
            zuSmartPointer<zuImpMultiTextureShaderBuilder> s = shaderOf(c.layers);
            s->getMaterial()->setDiffuse(zuVec4f(1, 1, 1, c.materialAlpha));
            if (c.vertexDiffuse) s->setLocalMaterialMode(zuImpShaderBuilder::UseVertexAsDiffuseColor);
            if (c.overrides) {
                s->setLocalFaceCulling(zuImpShaderBuilder::DisableFaceCulling);
                s->setLocalLightingState(zuImpShaderBuilder::EnableLighting);
            }
            zuSmartPointer<zuImpDiffuseShaderChannelList> layers = s->getDiffuseLayers();
            if (c.animated)
                for (zuImpDiffuseShaderChannel* l : *layers) {
                    zuImpTransformBuilder* keys = zuCreate<zuImpTransformBuilder>();
                    keys->addKeyFrame(0, zuMatrix44f());
                    keys->addKeyFrame(1, twice);
                    l->setTransformBuilder(keys);
                }
            Built& b = built[road];
            if (road == 0) {
                b.node = build(s, meshes.emplace_back(quad("m", c.vertexAlpha)));
                b.mesh = meshes.back().get();
            } else {
                // build() makes its own new scene, but here it has to exist before moduleQuad()
                // runs, since the mesh receives its root there.
                freshScene();
                zuSmartPointer<zuImpGeometryBuilder2> mesh = moduleQuad(sgb, s, c.vertexAlpha);
                sgb->appendChild(mesh);
                mesh->validate();
                sgb->validate();
                auto* top = zuCast<zuGroup>(mesh->getNode());
                ASSERT_NE(top, nullptr);
                b.node = top->getChild(0);
                b.mesh = mesh.get();
            }
            ASSERT_NE(b.node, nullptr);
            b.set = innerSet(b.node);
            ASSERT_NE(b.set, nullptr);
            b.reports = reports();
            // On the default road, vertex colours standing for the diffuse colour show up as an
            // attribute in the set. The lookup has to happen inside the loop, while sgb is still
            // the scene this road was built in.
            if (c.vertexDiffuse && !c.asp) {
                const std::vector<zuAttribute*> held = attrsOf(b.set);
                zuAttribute* mode = sgb->getAttributePool()->getAmbientDiffuseMaterialMode();
                EXPECT_NE(std::find(held.begin(), held.end(), mode), held.end()) << "road " << road;
            }
            // On the ASP road the same wish is recorded on the material and not as an attribute,
            // so it is read back from the shader's material.
            if (c.vertexDiffuse && c.asp) {
                EXPECT_EQ(s->getMaterial()->getAspColorMaterialMode(), ZU_GFX_MATERIAL_COMPONENT_ASP_DIFFUSE)
                    << "road " << road;
            }
            // The shared objects are the scene's: compare what they are, scene by scene.
            for (zuAttribute* a : attrsOf(b.set)) b.attrs.push_back(a);
        }
        const Built &a = built[0], &m = built[1];
        EXPECT_EQ(a.node->getMeta(), m.node->getMeta());
        EXPECT_STREQ(m.node->getName(), "s");
        ASSERT_EQ(a.attrs.size(), m.attrs.size());
        for (size_t i = 0; i < a.attrs.size(); ++i) {
            EXPECT_EQ(a.attrs[i]->getMeta(), m.attrs[i]->getMeta()) << i;
            // Binds hold textures of their own scenes: the same unit, a texture each.
            auto* bind = zuCast<zuTextureBindAttr>(a.attrs[i]);
            // The two binds refer to different texture objects, one per scene, so a content
            // comparison does not fit them. Their units must match, and the second road must have
            // a texture at all.
            if (bind) {
                EXPECT_EQ(bind->getUnit(), zuCast<zuTextureBindAttr>(m.attrs[i])->getUnit()) << i;
                EXPECT_NE(zuCast<zuTextureBindAttr>(m.attrs[i])->getTexture(), nullptr) << i;
            } else {
                EXPECT_TRUE(a.attrs[i]->isAlikeShallow(m.attrs[i]))
                    << i << " " << a.attrs[i]->getMeta()->getName().text();
            }
        }
        // The three-layer ASP case makes this more than a comparison of empty lists: both roads
        // must give the stage limit warning, in the same words and number.
        EXPECT_EQ(a.reports, m.reports);
        // Applies only where the result is a shader node; the single shape and the ASP road have
        // been compared through their sets above.
        if (auto* shader = zuCast<zuMultiTextureShader>(m.node)) {
            auto* other = zuCast<zuMultiTextureShader>(a.node);
            ASSERT_EQ(shader->getPassCount(), other->getPassCount());
            for (int i = 0; i < shader->getPassCount(); ++i) {
                EXPECT_EQ(shader->getTextureFunction(i), other->getTextureFunction(i));
                EXPECT_EQ(shader->getTextureCoordSource(i), other->getTextureCoordSource(i));
                // Only the presence of a texture is compared, as the objects come from different
                // scenes.
                EXPECT_EQ(shader->getTexture(i) != nullptr, other->getTexture(i) != nullptr);
            }
        }
        // Texture-matrix transforms between the set and the geometry on both roads.
        int transforms[2] = {0, 0};
        for (int road = 0; road < 2; ++road)
            for (zuNode* n = built[road].set->getChild(0); zuCast<zuTransform>(n);
                 n = zuCast<zuGroup>(n)->getChild(0))
                ++transforms[road];
        EXPECT_EQ(transforms[0], c.animated ? 2 : 0);
        EXPECT_EQ(transforms[1], transforms[0]);
    }
}

// Adds one file in the temporary folder that serves both directions: the shader's writer fills it
// and the test reads the raw text, or the test fills it and the shader's reader parses it.
class MultiTextureDump : public MultiTexture {
protected:
    void SetUp() override {
        MultiTexture::SetUp();
        dir = ::testing::TempDir();
        path = dir + "dumpXML";
    }
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a test opens the same path for reading. Binary mode keeps the line breaks exactly as given.
    void writeText(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::string readText() {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    zuSmartPointer<zuFile> openFor(const char* how) {
        zuSmartPointer<zuFile> f = zuCreate<zuFile>(zuGetMemoryPool("User30"));
        // A non-fatal check, because the fatal assertions can only be used in functions that
        // return nothing.
        EXPECT_TRUE(f->open(path.c_str(), how));
        return f;
    }
    std::string dir, path;
};

TEST_F(MultiTextureDump, TheLayersFileNamesAreWrittenAndReadBack) {
    zuSmartPointer<zuImpMultiTextureShaderBuilder> s = zuCreate<zuImpMultiTextureShaderBuilder>();
    s->appendChannel(layer("wall.png", 0, 1));
    // A channel that is not a diffuse layer is neither written nor counted: the Ids run 0, 1, 2
    // over the layers, although the last of them is the fourth channel.
    s->appendChannel(zuCreate<zuImpBumpShaderChannel>()); // not a layer
    // Quotes inside a name would end the quoted value early for the reader, so they come out as
    // underscores. The change is lasting: the name is read back as "say _hi_.tga".
    s->appendChannel(layer("say \"hi\".tga", 1, 0));
    s->appendChannel(layer(nullptr, 0, 2));
    zuSmartPointer<zuFile> out = openFor("w");
    s->writeXMLFile(out);
    // Text behind the element lets the second half check where the reader stops. The file is
    // closed before its content is read back.
    out->print("<after>\n");
    out->close();
    EXPECT_EQ(readText(), "<textures number=3>\n"
                          "<texture Id=0 filename=\"wall.png\">\n"
                          "<texture Id=1 filename=\"say _hi_.tga\">\n"
                          "<texture Id=2 filename=\"\">\n"
                          "</textures>\n"
                          "<after>\n");

    // Read back with the folder as prefix: a file that loads is registered under its full name,
    // one that does not still gives a layer (without texture), an empty name a layer without
    // identifier. Layers read UV set 0 and modulate.
    zuSmartPointer<zuImage> wall = zuCreate<zuImage>();
    wall->allocate(zuImage::FORMAT_RGBA8, 2, 2);
    // Of the names in the dump only this one exists as a loadable file, which gives one layer with
    // a registered texture and one whose file is missing.
    ASSERT_TRUE(wall->savePng((dir + "wall.png").c_str()));
    zuSmartPointer<zuFile> in = openFor("r");
    zuSmartPointer<zuImpMultiTextureShaderBuilder> read = zuCreate<zuImpMultiTextureShaderBuilder>();
    ASSERT_TRUE(read->readXMLFile(sgb, in, dir.c_str()));
    char after[16] = {};
    // The width of 15 leaves room for the terminator in the buffer of 16.
    EXPECT_EQ(in->scan(" %15s", after), 1);
    EXPECT_STREQ(after, "<after>") << "the reader stops after its element";
    zuSmartPointer<zuImpDiffuseShaderChannelList> layers = read->getDiffuseLayers();
    ASSERT_EQ(layers->getCount(), 3u);
    EXPECT_STREQ(layers->get(0)->getTextureIdentifierText(), (dir + "wall.png").c_str());
    EXPECT_STREQ(layers->get(1)->getTextureIdentifierText(), (dir + "say _hi_.tga").c_str());
    // An empty name gets no folder prefix; otherwise the layer would carry the bare folder as its
    // texture identifier.
    EXPECT_EQ(layers->get(2)->getTextureIdentifier(), nullptr);
    // The dump holds file names only. The layers were written with UV sets 0, 1 and 0 and with
    // differing functions, and they all come back with the reader's defaults.
    for (zuImpDiffuseShaderChannel* l : *layers) {
        EXPECT_EQ(l->getUVSetIndex(), 0);
        EXPECT_EQ(l->getTextureCoord(), 0);
        EXPECT_EQ(l->getFunction(), zuMultiTextureExt::MODULATE);
        EXPECT_EQ(l->getBlendType()->getDestinationFunction(), ZU_GFX_BLENDING_FUNCTION_ONE_MINUS_SRC_ALPHA);
    }
    EXPECT_TRUE(textures->getTextureMap(layers->get(0)->getTextureIdentifier()));
    EXPECT_FALSE(textures->getTextureMap(layers->get(1)->getTextureIdentifier()));
    // All three layers read UV set 0, so they share a single coordinate set.
    EXPECT_EQ(read->getTextureCoordCount(), 1);
}

// A failed read must leave no trace: the file position, the shader's channels and the scene's
// textures are as before. Several cases hold a well-formed first layer ahead of the mistake, so
// layers may not be added while the element is still being parsed.
TEST_F(MultiTextureDump, AnElementThatDoesNotMatchIsNotRead) {
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"not the element", "<mesh name=\"m\">\n"},
        {"a negative count", "<textures number=-1>\n</textures>\n"},
        {"more layers than the file holds",
         "<textures number=1000>\n<texture Id=0 filename=\"a\">\n</textures>\n"},
        {"an Id that is not the layer's",
         "<textures number=1>\n<texture Id=1 filename=\"a\">\n</textures>\n"},
        {"no opening quote", "<textures number=1>\n<texture Id=0 filename=a>\n</textures>\n"},
        {"no closing quote", "<textures number=1>\n<texture Id=0 filename=\"a>\n</textures>\n"},
        {"no closing element", "<textures number=1>\n<texture Id=0 filename=\"a\">\n<shader type=1>\n"},
        {"cut short", "<textures number=2>\n<texture Id=0 filename=\"a\">\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The leading word moves the element away from the start of the file. A reader that simply
        // rewound to position 0 after a failure would then be noticed.
        writeText("<mesh>\n" + c.text);
        zuSmartPointer<zuFile> in = openFor("r");
        char mesh[8] = {};
        ASSERT_EQ(in->scan("%7s", mesh), 1);
        // Taken after the leading word has been consumed, so this is the place the reader starts
        // from and has to return to.
        const int64_t start = in->savePosition();
        const int before = textures->getTextureCount();
        zuSmartPointer<zuImpMultiTextureShaderBuilder> read = zuCreate<zuImpMultiTextureShaderBuilder>();
        EXPECT_FALSE(read->readXMLFile(sgb, in, dir.c_str()));
        EXPECT_EQ(in->savePosition(), start) << "back where the element began";
        EXPECT_EQ(read->getChannelCount(), 0);
        EXPECT_EQ(textures->getTextureCount(), before);
    }
    // No scene builder to register textures with.
    writeText("<textures number=0>\n</textures>\n");
    zuSmartPointer<zuFile> in = openFor("r");
    _capture.clear();
    zuSmartPointer<zuImpMultiTextureShaderBuilder> read = zuCreate<zuImpMultiTextureShaderBuilder>();
    EXPECT_FALSE(read->readXMLFile(nullptr, in, ""));
    EXPECT_EQ(reports(), std::vector<std::string>{"error: The scene builder should not be NULL."});
    // The same open file is read successfully right after the refused call, which shows that the
    // refusal consumed nothing. Success with zero layers leaves the shader without channels.
    EXPECT_TRUE(read->readXMLFile(sgb, in, ""));
    EXPECT_EQ(read->getChannelCount(), 0);
}

} // namespace
