// The shader builder base: texture-coordinate sets allocated per UV set and transform, the queries
// mesh builders make, texture-matrix transforms, flags, the shared mode, material, colour and
// texture attributes (each the scene's cached object, the tree builder's modes where the shader
// says nothing), the transparency tests, and the shader catalogue with its messages.
#include "fixtures/zuSceneBuilderFixture.h"

#include "foundation/attrs/zuColorAttr.h"
#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/attrs/zuMaterialAttr.h"
#include "foundation/sg/zuShaderFactory.h"
#include "scenesmith/appearance/zuImpMultiTextureShaderBuilder.h"
#include "scenesmith/appearance/zuImpShaderManager.h"
#include "scenesmith/geometry/zuImpGeometryBuilder.h"

#include <string>
#include <vector>

// An attribute set of a class of its own: the transparency test only reads exact attribute sets.
#define ZU_FIELDS_zuTestDerivedAttrSet(F)
class zuTestDerivedAttrSet : public zuAttrSet {
    ZU_DECLARE_CLASS(zuTestDerivedAttrSet, zuAttrSet)
};
ZU_IMPLEMENT_CLASS(zuTestDerivedAttrSet)

namespace {

using Shader = zuImpShaderBuilder;

// Fixture with a named shader attached to the scene, an empty attribute set to insert into, and
// the scene's attribute pool for comparing results. Most tests check pointer identity, because the
// shader should append the scene's shared objects and not equal copies.
class ShaderBuilder : public SceneBuilderTest {
protected:
    void SetUp() override {
        SceneBuilderTest::SetUp();
        // Registers the derived set's class before a test creates one.
        zuTestDerivedAttrSet::arkRegister();
        shader = zuCreate<zuImpMultiTextureShaderBuilder>(zuGetMemoryPool("Shader"));
        shader->setName("paint");
        // The root gives the shader access to the scene's pools; the expected attributes are
        // looked up in those same pools.
        shader->setRoot(sgb);
        set = zuCreate<zuAttrSet>(zuGetMemoryPool("Attribute"));
        attrs = sgb->getAttributePool();
    }
    // A diffuse channel on `uvSet`, its UV transform static (a scale by `s`, none for 1) or, with
    // `animated`, two keys.
    static zuSmartPointer<zuImpDiffuseShaderChannel> channel(int uvSet, float s = 1, bool animated = false) {
        zuSmartPointer<zuImpDiffuseShaderChannel> c =
            zuCreate<zuImpDiffuseShaderChannel>(zuGetMemoryPool("Shader"));
        c->setUVSetIndex(uvSet);
        zuMatrix44f m;
        m.makeScale(zuVec3f(s, s, 1));
        if (animated) {
            // The scale goes into the second key, and the channel's static transform is left at
            // identity. Sharing of coordinate sets looks at the static transform, so an animated
            // channel can share with an untransformed one.
            c->setTransformBuilder(zuCreate<zuImpTransformBuilder>(zuGetMemoryPool("Shader")));
            c->getTransformBuilder()->addKeyFrame(0, zuMatrix44f());
            c->getTransformBuilder()->addKeyFrame(1, m);
        } else if (s != 1) {
            c->setUVTransform(m);
        }
        return c;
    }
    // Lists the attributes in order as raw pointers, so one vector comparison checks identity,
    // number and order together.
    std::vector<zuAttribute*> appended() const {
        std::vector<zuAttribute*> a;
        for (int i = 0; i < set->getAttrCount(); ++i) a.push_back(set->getAttr(i));
        return a;
    }
    // A geometry node whose one vertex array carries the given colours (none for an empty list).
    static zuSmartPointer<zuGeometry> coloured(std::initializer_list<zuVec4f> colors) {
        zuSmartPointer<zuVertexArray2> va = zuCreate<zuVertexArray2>(zuGetMemoryPool("Geometry"));
        zuVertexFormat format(zuVertexFormat::kPositions | (colors.size() ? zuVertexFormat::kColors : 0u));
        // One vertex per colour, or three without a colour element when the list is empty.
        // Colourless geometry thus still has vertices, and hasVertexColor has to look at the
        // format.
        zuVertexArray2Helper::configure(va, format, uint32_t(colors.size() ? colors.size() : 3));
        zuVertexArray2Helper h(va);
        uint32_t i = 0;
        for (const zuVec4f& c : colors) h.setColor(i++, c);
        zuSmartPointer<zuGeometryAttr2> attr = zuCreate<zuGeometryAttr2>(zuGetMemoryPool("Geometry"));
        attr->setVertexArray(va);
        zuSmartPointer<zuGeometry> g = zuCreate<zuGeometry>(zuGetMemoryPool("Geometry"));
        g->appendAttr(attr);
        return g;
    }

    zuSmartPointer<zuImpMultiTextureShaderBuilder> shader;
    zuSmartPointer<zuAttrSet> set;
    // Borrowed from the scene builder, like the other pools.
    zuImpAttrBuilder* attrs = nullptr;
};

// Checks how channels are given output coordinate sets. Channels share a set when UV set and
// static transform agree; with texture matrices the transform no longer matters, as it is applied
// later and not baked into the coordinates.
TEST_F(ShaderBuilder, CoordinateSetsAreAllocatedPerUVSetAndStaticTransform) {
    // One channel to build: uvSet -1 stands for no coordinates, and scale 1 for no transform.
    struct Ch {
        int uvSet;
        float scale;
        bool animated;
    };
    // In the last case the scales 1, 2, 2, 1 on UV set 1 give sets 0, 1, 1, 0. The fourth channel
    // goes back to set 0 because existing sets are searched from the first, and both output sets
    // read UV set 1.
    struct Case {
        const char* what;
        bool textureMatrix;
        std::vector<Ch> channels;
        std::vector<int> coords;  // each channel's _textureCoord
        std::vector<int> uvOfSet; // getUVSetIndex of each output set
    } cases[] = {
        {"one set per UV set", false, {{0, 1, false}, {1, 1, false}, {0, 1, false}}, {0, 1, 0}, {0, 1}},
        {"other static transforms, baked: sets of their own",
         false,
         {{0, 2, false}, {0, 3, false}},
         {0, 1},
         {0, 0}},
        {"other static transforms as texture matrices: one set",
         true,
         {{0, 2, false}, {0, 3, false}},
         {0, 0},
         {0}},
        {"equal static transforms share",
         false,
         {{0, 2, false}, {1, 2, false}, {0, 2, false}},
         {0, 1, 0},
         {0, 1}},
        {"no UV set: no coordinates",
         false,
         {{-1, 1, false}, {2, 1, false}, {-1, 1, false}},
         {-1, 0, -1},
         {2}},
        // An animated transform is not a static one: its coordinates are those of the identity.
        {"animated beside the identity", false, {{0, 1, false}, {0, 2, true}}, {0, 0}, {0}},
        {"the first match wins",
         false,
         {{1, 1, false}, {1, 2, false}, {1, 2, false}, {1, 1, false}},
         {0, 1, 1, 0},
         {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zuSmartPointer<zuImpMultiTextureShaderBuilder> s = zuCreate<zuImpMultiTextureShaderBuilder>();
        // Set before the first append, since the expected sharing depends on it.
        s->setCreateTextureMatrix(c.textureMatrix);
        std::vector<zuSmartPointer<zuImpDiffuseShaderChannel>> made;
        for (const Ch& ch : c.channels) {
            made.push_back(channel(ch.uvSet, ch.scale, ch.animated));
            s->appendChannel(made.back());
        }
        // A null channel is ignored: it adds neither a channel nor a coordinate set, as the counts
        // below confirm.
        s->appendChannel(nullptr);
        ASSERT_EQ(s->getChannelCount(), int(c.channels.size()));
        std::vector<int> coords, uvs;
        for (auto& m : made) coords.push_back(m->getTextureCoord());
        for (int k = 0; k < s->getTextureCoordCount(); ++k) uvs.push_back(s->getUVSetIndex(k));
        EXPECT_EQ(coords, c.coords);
        EXPECT_EQ(uvs, c.uvOfSet);
        // The channel that represents a set must read the same UV set as the set itself, or a mesh
        // builder would copy the wrong coordinates.
        for (int k = 0; k < s->getTextureCoordCount(); ++k)
            EXPECT_EQ(s->getTextureCoordChannel(k)->getUVSetIndex(), s->getUVSetIndex(k));
    }
    // The fixture's shader has no channels yet, so these queries are out of range. They answer
    // null or -1 and do not fail.
    EXPECT_EQ(shader->getTextureCoordChannel(0), nullptr);
    EXPECT_EQ(shader->getUVSetIndex(-1), -1);
    EXPECT_EQ(shader->getUVSetIndexInShader(0), -1);
}

// Mesh builders ask getTextureCoordMatrix whether they must transform the coordinates themselves.
// The test pins down when the answer is yes, then covers the related index and type queries.
TEST_F(ShaderBuilder, StaticTransformsAreBakedOnlyWithoutTextureMatrices) {
    zuMatrix44f twice;
    twice.makeScale(zuVec3f(2, 2, 1));
    shader->appendChannel(channel(0, 2));       // set 0: static
    shader->appendChannel(channel(1, 2, true)); // set 1: animated
    shader->appendChannel(channel(2));          // set 2: no transform
    // The two queries part in the row {true, 0}: with texture matrices nothing is baked, yet
    // getTextureCoordTransform still returns the scale. Set 3 does not exist and behaves like a
    // set without a transform.
    struct Case {
        bool textureMatrix;
        int coord;
        bool baked;
        zuMatrix44f transform;
    } cases[] = {{false, 0, true, twice},          {false, 1, false, zuMatrix44f()},
                 {false, 2, false, zuMatrix44f()}, {false, 3, false, zuMatrix44f()},
                 {true, 0, false, twice},          {true, 1, false, zuMatrix44f()}};
    for (const Case& c : cases) {
        // Switched after the channels were appended, so both queries follow the current setting.
        shader->setCreateTextureMatrix(c.textureMatrix);
        zuMatrix44f m;
        EXPECT_EQ(shader->getTextureCoordMatrix(c.coord, m), c.baked) << c.textureMatrix << " " << c.coord;
        // The matrix is checked when the call returns true; after false the test promises nothing
        // about its content.
        if (c.baked) {
            EXPECT_EQ(m, twice);
        }
        EXPECT_EQ(shader->getTextureCoordTransform(c.coord), c.transform)
            << c.textureMatrix << " " << c.coord;
    }
    EXPECT_EQ(shader->getUVSetIndexInShader(1), 1);
    EXPECT_TRUE(shader->hasSameUVTransform(1, 2)); // animated: the identity as a static transform
    // Set 0 holds the doubled scale and set 2 the identity, so they differ. A set out of range,
    // such as 7, matches nothing.
    EXPECT_FALSE(shader->hasSameUVTransform(0, 2));
    EXPECT_FALSE(shader->hasSameUVTransform(0, 7));

    // findChannelByType from a start index.
    zuSmartPointer<zuImpBumpShaderChannel> bump = zuCreate<zuImpBumpShaderChannel>();
    // Appended last, so it takes index 3 behind the three diffuse channels.
    shader->appendChannel(bump);
    EXPECT_EQ(shader->findChannelByType(zuImpDiffuseShaderChannel::getClassMeta(), 0), 0);
    // The start index is included in the search: starting at 2 finds the channel at 2.
    EXPECT_EQ(shader->findChannelByType(zuImpDiffuseShaderChannel::getClassMeta(), 2), 2);
    EXPECT_EQ(shader->findChannelByType(zuImpBumpShaderChannel::getClassMeta(), 0), 3);
    // Searching for the base class finds a diffuse channel, so derived types match. That makes it
    // possible to walk all channels by raising the start index.
    EXPECT_EQ(shader->findChannelByType(zuImpShaderChannel::getClassMeta(), 1), 1);
    // No match gives -1, and so does a null class on the next line.
    EXPECT_EQ(shader->findChannelByType(zuImpGlossShaderChannel::getClassMeta(), 0), -1);
    EXPECT_EQ(shader->findChannelByType(nullptr, 0), -1);
}

// A texture matrix that stays separate from the coordinates needs a transform node in the graph.
// The node is put between the set and its children, so it acts on the geometry below.
TEST_F(ShaderBuilder, TextureMatrixTransformsNestAboveTheGeometry) {
    zuSmartPointer<zuGeometry> geometry = zuCreate<zuGeometry>(zuGetMemoryPool("Geometry"));
    set->appendChild(geometry);
    // Three channels that differ in their transform: a static scale, keys, and none at all.
    zuSmartPointer<zuImpDiffuseShaderChannel> fixed = channel(0, 2), moving = channel(0, 3, true),
                                              plain = channel(0);
    // Static and baked, or no transform: nothing.
    EXPECT_EQ(shader->createTextureMatrixTransform(fixed, set, 0), nullptr);
    EXPECT_EQ(shader->createTextureMatrixTransform(plain, set, 0), nullptr);
    EXPECT_EQ(shader->createTextureMatrixTransform(nullptr, set, 0), nullptr);
    // A null result must also leave the graph alone: no enable attribute is added, and the
    // geometry stays directly below the set.
    EXPECT_EQ(set->getAttrCount(), 0);
    EXPECT_EQ(set->getChild(0), geometry.get());

    // Animated on unit 0, then static made a texture matrix on unit 1: the last made is directly
    // below the set, the geometry below the first.
    zuSmartPointer<zuTransform> t0 = shader->createTextureMatrixTransform(moving, set, 0);
    // The same static channel that gave null above now needs a node, because its scale is no
    // longer baked into the coordinates.
    shader->setCreateTextureMatrix(true);
    zuSmartPointer<zuTransform> t1 = shader->createTextureMatrixTransform(fixed, set, 1);
    ASSERT_TRUE(t0 && t1);
    // The name is the shader's name followed by Tx and the texture unit, which keeps the nodes of
    // different units apart.
    EXPECT_STREQ(t0->getName(), "paintTx0");
    EXPECT_STREQ(t1->getName(), "paintTx1");
    EXPECT_EQ(t0->getTarget(), zuTransform::kTargetTexture0);
    // Targets are consecutive, so the unit is added to the first target.
    EXPECT_EQ(t1->getTarget(), zuTransform::kTargetTexture0 + 1);
    EXPECT_NE(t0->getTransformSource(), nullptr) << "animated: driven by its keys";
    // A static transform is stored straight in the node's matrix, where the animated one has a
    // source.
    EXPECT_EQ(t1->getMatrix(), fixed->getUVTransform());
    // Each call moves the set's current children below the new node. After two calls the chain is
    // set, t1, t0, geometry, and the set still has a single child.
    ASSERT_EQ(set->getChildCount(), 1);
    EXPECT_EQ(set->getChild(0), t1.get());
    EXPECT_EQ(t1->getChild(0), t0.get());
    EXPECT_EQ(t0->getChild(0), geometry.get());
    // Each unit's texture matrix is also enabled on the set, in the order of the calls.
    EXPECT_EQ(appended(), (std::vector<zuAttribute*>{attrs->getTextureMatrixEnable(0),
                                                     attrs->getTextureMatrixEnable(1)}));
}

// insertFlags combines the shader's settings with the flags a node already has. A setting that is
// off does not clear a flag, so a collidable node stays collidable under a shader that says
// nothing about it.
TEST_F(ShaderBuilder, FlagsAreOnlyEverAdded) {
    struct Case {
        // The flags before and after the call; in the fourth row kDynamic, which none of the three
        // settings controls, has to survive as well.
        unsigned before;
        bool collidable, invisible, dynamicGeometry;
        unsigned after;
    } cases[] = {
        {0, true, false, false, zuNode::kCollidable},
        {zuNode::kCollidable, false, false, false, zuNode::kCollidable},
        {0, false, true, true, zuNode::kInvisible | zuNode::kDynamicGeometry},
        {zuNode::kInvisible | zuNode::kDynamic, false, false, false, zuNode::kInvisible | zuNode::kDynamic},
        {0, false, false, false, 0},
    };
    for (const Case& c : cases) {
        zuSmartPointer<zuGeometry> g = zuCreate<zuGeometry>();
        g->setFlags(c.before);
        shader->setLocalCollidable(c.collidable);
        shader->setLocalInvisible(c.invisible);
        shader->setLocalDynamicGeometry(c.dynamicGeometry);
        shader->insertFlags(g);
        EXPECT_EQ(g->getFlags(), c.after) << std::hex << c.before;
    }
    // A null node is accepted and does nothing.
    shader->insertFlags(nullptr);
}

// Runs the five mode inserters through one table. The shader's own setting comes first, the tree
// builder's is used when the shader has none, and without either nothing is appended so that the
// state is inherited.
TEST_F(ShaderBuilder, ModesAppendTheSharedStatesOrWhatTheTreeSays) {
    using Get = zuAttribute* (*)(zuImpAttrBuilder*);
    // Where both sides are set they disagree on purpose: one row has the shader disable lighting
    // while the tree enables it, and the disabling object is expected. A mix-up of the precedence
    // would pick the other one.
    struct Case {
        const char* what;
        std::function<void(Shader*)> shaderSays;
        std::function<void(zuImpTreeBuilder*)> treeSays;
        std::function<void(Shader*, zuImpTreeBuilder*, zuAttrSet*)> insert;
        Get expected; // null: nothing appended
    };
    // These wrappers give the inserters one signature. Polygon and shading mode take no tree, so
    // they have no fallback to test.
    auto polygon = [](Shader* s, zuImpTreeBuilder*, zuAttrSet* a) { s->insertPolygonMode(a); };
    auto shading = [](Shader* s, zuImpTreeBuilder*, zuAttrSet* a) { s->insertShadingMode(a); };
    auto material = [](Shader* s, zuImpTreeBuilder* t, zuAttrSet* a) { s->insertMaterialMode(t, a); };
    auto lighting = [](Shader* s, zuImpTreeBuilder* t, zuAttrSet* a) { s->insertLightingState(t, a); };
    auto culling = [](Shader* s, zuImpTreeBuilder* t, zuAttrSet* a) { s->insertBackFace(t, a); };
    // The empty setters leave the shader or the tree at its default, which must count as
    // unspecified.
    auto none = [](Shader*) {};
    auto noTree = [](zuImpTreeBuilder*) {};
    const Case cases[] = {
        {"fill", [](Shader* s) { s->setPolygonMode(Shader::FillPolygonMode); }, noTree, polygon,
         [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getFillPolygonMode(); }},
        {"line", [](Shader* s) { s->setPolygonMode(Shader::LinePolygonMode); }, noTree, polygon,
         [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getLinePolygonMode(); }},
        {"point", [](Shader* s) { s->setPolygonMode(Shader::PointPolygonMode); }, noTree, polygon,
         [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getPointPolygonMode(); }},
        {"no polygon mode", none, noTree, polygon, nullptr},
        {"smooth", [](Shader* s) { s->setShadingMode(Shader::SmoothMode); }, noTree, shading,
         [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getSmoothShadingMode(); }},
        {"faceted", [](Shader* s) { s->setShadingMode(Shader::FacetedMode); }, noTree, shading,
         [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getFacetedShadingMode(); }},
        {"no shading mode", none, noTree, shading, nullptr},
        {"vertex as diffuse", [](Shader* s) { s->setLocalMaterialMode(Shader::UseVertexAsDiffuseColor); },
         [](zuImpTreeBuilder* t) { t->setMaterialMode(zuImpTreeBuilder::UseVertexAsEmissiveColor); },
         material, [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getAmbientDiffuseMaterialMode(); }},
        {"vertex as emission", [](Shader* s) { s->setLocalMaterialMode(Shader::UseVertexAsEmissiveColor); },
         noTree, material, [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getEmissiveMaterialMode(); }},
        {"the tree's material mode", none,
         [](zuImpTreeBuilder* t) { t->setMaterialMode(zuImpTreeBuilder::UseMaterialOnly); }, material,
         [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getNoMaterialMode(); }},
        {"no material mode anywhere", none, noTree, material, nullptr},
        {"lighting off", [](Shader* s) { s->setLocalLightingState(Shader::DisableLighting); },
         [](zuImpTreeBuilder* t) { t->setLightingState(zuImpTreeBuilder::EnableLighting); }, lighting,
         [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getLightingDisable(); }},
        {"lighting on", [](Shader* s) { s->setLocalLightingState(Shader::EnableLighting); }, noTree, lighting,
         [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getLightingEnable(); }},
        {"the tree's lighting", none,
         [](zuImpTreeBuilder* t) { t->setLightingState(zuImpTreeBuilder::DisableLighting); }, lighting,
         [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getLightingDisable(); }},
        {"back faces culled", [](Shader* s) { s->setLocalFaceCulling(Shader::BackFaceCulling); },
         [](zuImpTreeBuilder* t) { t->setFaceCulling(zuImpTreeBuilder::DisableFaceCulling); }, culling,
         [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getBackFaceCullingEnable(); }},
        {"front faces culled", [](Shader* s) { s->setLocalFaceCulling(Shader::FrontFaceCulling); }, noTree,
         culling, [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getFrontFaceCullingEnable(); }},
        {"culling off", [](Shader* s) { s->setLocalFaceCulling(Shader::DisableFaceCulling); }, noTree,
         culling, [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getFaceCullingDisable(); }},
        {"the tree's culling", none,
         [](zuImpTreeBuilder* t) { t->setFaceCulling(zuImpTreeBuilder::FrontFaceCulling); }, culling,
         [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getFrontFaceCullingEnable(); }},
        {"no culling anywhere", none, noTree, culling, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new shader for each row, as a mode set by an earlier row would otherwise still win
        // over the tree's.
        zuSmartPointer<zuImpMultiTextureShaderBuilder> s = zuCreate<zuImpMultiTextureShaderBuilder>();
        s->setRoot(sgb);
        auto tree = make<zuImpGeometryBuilder>("tree");
        c.shaderSays(s);
        c.treeSays(tree);
        zuSmartPointer<zuAttrSet> a = zuCreate<zuAttrSet>();
        c.insert(s, tree, a);
        // No expectation means that the set must stay empty; there is no neutral attribute for an
        // unspecified mode.
        if (!c.expected) {
            EXPECT_EQ(a->getAttrCount(), 0);
            continue;
        }
        ASSERT_EQ(a->getAttrCount(), 1);
        // Pointer comparison: an equal attribute created on the spot would fail.
        EXPECT_EQ(a->getAttr(0), c.expected(attrs)) << "the scene's one object for that state";
    }
    EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
}

// Vertex colours can be tied to the material in two ways. The default export appends a separate
// material-mode attribute, while the ASP export writes the choice into the material itself, so its
// set holds one attribute.
TEST_F(ShaderBuilder, TheMaterialAttributeFollowsTheExportModeAndVertexColours) {
    // The rows combine export mode, vertex colours and the two material modes. In the ASP rows the
    // shader's emission setting beats the tree's diffuse one, and the colour mode stays NONE.
    // Without vertex colours the modes have no effect.
    struct Case {
        const char* what;
        bool asp, vertexColors;
        Shader::LocalMaterialMode local;
        zuImpTreeBuilder::MaterialMode tree;
        bool materialMode;                       // a material-mode attribute follows the material
        ZU_GFX_MATERIAL_COMPONENT_ASP colorMode; // of the material afterwards
    } cases[] = {
        {"plain", false, false, Shader::UseVertexAsDiffuseColor, zuImpTreeBuilder::DontSpecifyMaterialMode,
         false, ZU_GFX_MATERIAL_COMPONENT_ASP_NONE},
        {"vertex colours", false, true, Shader::UseVertexAsDiffuseColor,
         zuImpTreeBuilder::DontSpecifyMaterialMode, true, ZU_GFX_MATERIAL_COMPONENT_ASP_NONE},
        {"ASP, vertex colours as diffuse", true, true, Shader::UseVertexAsDiffuseColor,
         zuImpTreeBuilder::DontSpecifyMaterialMode, false, ZU_GFX_MATERIAL_COMPONENT_ASP_DIFFUSE},
        {"ASP, the tree's vertex colours as diffuse", true, true, Shader::DontSpecifyMaterialMode,
         zuImpTreeBuilder::UseVertexAsDiffuseColor, false, ZU_GFX_MATERIAL_COMPONENT_ASP_DIFFUSE},
        {"ASP, the shader's emission over the tree", true, true, Shader::UseVertexAsEmissiveColor,
         zuImpTreeBuilder::UseVertexAsDiffuseColor, false, ZU_GFX_MATERIAL_COMPONENT_ASP_NONE},
        {"ASP without vertex colours", true, false, Shader::UseVertexAsDiffuseColor,
         zuImpTreeBuilder::DontSpecifyMaterialMode, false, ZU_GFX_MATERIAL_COMPONENT_ASP_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The export mode belongs to the scene shared by all rows, so it is set on each pass and
        // not just for ASP.
        sgb->setExportMode(c.asp ? zuImpSceneGraphBuilder::ExportASP : zuImpSceneGraphBuilder::ExportDefault);
        zuSmartPointer<zuImpMultiTextureShaderBuilder> s = zuCreate<zuImpMultiTextureShaderBuilder>();
        s->setRoot(sgb);
        s->getMaterial()->setDiffuse(zuVec4f(0.5f, 0.25f, 1, 1));
        s->setLocalMaterialMode(c.local);
        auto tree = make<zuImpGeometryBuilder>("tree");
        tree->setMaterialMode(c.tree);
        // A single red vertex is enough to give the geometry a colour element.
        zuSmartPointer<zuGeometry> g = c.vertexColors ? coloured({{1, 0, 0, 1}}) : coloured({});
        zuSmartPointer<zuAttrSet> a = zuCreate<zuAttrSet>();
        s->insertMaterialAttribute(g, tree, a);
        // Read from the shader's own material, which insertMaterialAttribute updates in ASP mode
        // before looking up the attribute.
        EXPECT_EQ(s->getMaterial()->getAspColorMaterialMode(), c.colorMode);
        ASSERT_EQ(a->getAttrCount(), c.materialMode ? 2 : 1);
        // Asking the pool again with the same material must return the object already appended.
        // The lookup comes after the insertion, when the material holds its final colour mode.
        zuImpMaterialBuilder* materials = sgb->getMaterialPool();
        if (c.asp)
            EXPECT_EQ(a->getAttr(0), materials->getMaterial_ASP(s->getMaterial()).get());
        else
            EXPECT_EQ(a->getAttr(0), materials->getMaterial(s->getMaterial()).get());
        // The mode attribute follows the material at index 1.
        if (c.materialMode) {
            EXPECT_EQ(a->getAttr(1), attrs->getAmbientDiffuseMaterialMode());
        }
    }
    // The ASP rule alone, without looking for vertex colours.
    shader->setLocalMaterialMode(Shader::UseVertexAsDiffuseColor);
    // The shader's own mode decides here, so a null tree is enough.
    shader->insertMaterialMode_ASP(nullptr);
    EXPECT_EQ(shader->getMaterial()->getAspColorMaterialMode(), ZU_GFX_MATERIAL_COMPONENT_ASP_DIFFUSE);
    // Without a material nothing is appended.
    shader->setMaterial(nullptr);
    // The shader tolerates a missing material, and both calls leave the set empty.
    shader->insertMaterialAttribute(coloured({}), nullptr, set);
    shader->internalInsertColor(nullptr, set);
    EXPECT_EQ(set->getAttrCount(), 0);
}

// A texture layer that replaces the colour makes the material's diffuse colour irrelevant, so
// white is sent in its place. The alpha still comes from the material.
TEST_F(ShaderBuilder, TheColourIsTheMaterialsOrWhiteUnderAReplacingLayer) {
    // All four components differ from 1, so white with the material's alpha, plain white and the
    // diffuse colour can be told apart.
    const zuVec4f diffuse(0.2f, 0.4f, 0.6f, 0.5f);
    shader->getMaterial()->setDiffuse(diffuse);
    struct Case {
        // 7 is not a texture function of the enumeration. It falls back to the diffuse colour and
        // is reported, so a bad value leaves the surface coloured.
        int function; // -1: no channel
        zuVec4f color;
        bool reported;
    } cases[] = {{-1, diffuse, false},
                 {zuMultiTextureExt::REPLACE, zuVec4f(1, 1, 1, 0.5f), false},
                 {zuMultiTextureExt::MODULATE, diffuse, false},
                 {zuMultiTextureExt::ADD, diffuse, false},
                 {7, diffuse, true}};
    zuImpColorBuilder* colors = sgb->getColorPool();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        _capture.clear();
        zuSmartPointer<zuImpDiffuseShaderChannel> layer;
        if (c.function >= 0) {
            layer = channel(0);
            // The cast lets the invalid value through the typed setter.
            layer->setFunction(static_cast<zuMultiTextureExt::TEXTURE_FUNCTION>(c.function));
        }
        zuSmartPointer<zuAttrSet> a = zuCreate<zuAttrSet>();
        shader->internalInsertColor(layer, a);
        ASSERT_EQ(a->getAttrCount(), 1);
        auto* color = zuCast<zuColorAttr>(a->getAttr(0));
        ASSERT_NE(color, nullptr);
        EXPECT_EQ(color->getColor(), c.color);
        // The white must be made on the side. Writing it into the material would change the other
        // attributes built from it later.
        EXPECT_EQ(shader->getMaterial()->getDiffuse(), diffuse) << "the material stays as it was";
        // A fresh material with the expected colour finds the same attribute, so the pool matches
        // by colour and not by material object.
        zuSmartPointer<zuImpMaterial> same = zuCreate<zuImpMaterial>();
        same->setDiffuse(c.color);
        EXPECT_EQ(color, colors->getColor(same).get()) << "the scene's one attribute of that colour";
        EXPECT_EQ(reports(), c.reported
                                 ? std::vector<std::string>{"warning: Multitexture function does not exist"}
                                 : std::vector<std::string>{});
    }
    // insertColorAttribute only for geometry without colours of its own.
    auto plain = make<zuImpGeometryBuilder>("plain");
    auto painted = make<zuImpGeometryBuilder>("painted");
    // The count alone marks the builder as coloured; insertColorAttribute needs no actual colours
    // to decide.
    painted->setVertexColorCount(1);
    // Nothing is appended for the painted builder, as a constant colour would compete with its
    // vertex colours. The plain one gets one attribute from the same call.
    shader->insertColorAttribute(nullptr, painted, set);
    EXPECT_EQ(set->getAttrCount(), 0);
    shader->insertColorAttribute(nullptr, plain, set);
    EXPECT_EQ(set->getAttrCount(), 1);
}

// A diffuse layer needs three attributes: the texture bind, the enabling of its unit, and the
// source of its coordinates. All of them must be the pools' shared objects.
TEST_F(ShaderBuilder, TheDiffuseTextureAndTextureSourcesAreTheScenesOwn) {
    zuImpTextureMapBuilder* textures = sgb->getTextureMapPool();
    const unsigned char texel[4] = {1, 2, 3, 255};
    zuImpTexture raw;
    // The descriptor points at the local texel array, which stays in scope for the whole test.
    raw.width = raw.height = 1, raw.pixels = texel;
    ASSERT_TRUE(textures->addTextureMap(raw, "brick"));
    // On UV set 3 but appended second, so its coordinate set is 1. The differing numbers would
    // expose code that passes the UV set index where the coordinate set belongs.
    zuSmartPointer<zuImpDiffuseShaderChannel> layer = channel(3);
    shader->appendChannel(channel(1));
    shader->appendChannel(layer); // coordinate set 1
    layer->setTextureIdentifier(id("brick"));
    shader->insertDiffuseTexture(layer, set);
    zuImpTextureSourceBuilder* sources = sgb->getTextureSourcePool();
    // The source is requested as coordinate set 1 on unit 0, in the order bind, enable, source.
    EXPECT_EQ(appended(),
              (std::vector<zuAttribute*>{textures->getTexBind(id("brick")), textures->getTextureEnable(0),
                                         sources->getTextureSource(1, 0)}));
    // An identifier nobody registered appends nothing.
    set->removeAllAttrs();
    layer->setTextureIdentifier(id("nowhere"));
    shader->insertDiffuseTexture(layer, set);
    // An unknown texture must not leave its unit enabled or its coordinates bound, so all three
    // attributes are dropped together.
    EXPECT_EQ(set->getAttrCount(), 0);
    // Camera and sphere coordinates are generated, so their shared objects are fetched without the
    // set and unit passed here. Vertex coordinates depend on both numbers.
    shader->insertTextureSource(set, Shader::TextureSourceCamera, 0, 2);
    shader->insertTextureSource(set, Shader::TextureSourceSphere, 0, 2);
    shader->insertTextureSource(set, Shader::TextureSourceVertex, 2, 3);
    shader->insertTextureSource(set, Shader::TextureSourceVertex, -1, 3); // no set: nothing
    EXPECT_EQ(appended(), (std::vector<zuAttribute*>{sources->getCameraTexGen(), sources->getSphereTexGen(),
                                                     sources->getTextureSource(2, 3)}));
    EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
}

// hasAlpha has overloads for textures, attribute sets and geometry. The test takes textures first,
// directly and through a bind, then colours and materials, then vertex colours.
TEST_F(ShaderBuilder, TransparencyIsFoundInColoursMaterialsTexturesAndVertices) {
    auto image = [](zuImage::FORMAT format, int w, int h, std::vector<unsigned char> data) {
        zuSmartPointer<zuImage> i = zuCreate<zuImage>();
        EXPECT_TRUE(i->loadFromMemory(format, w, h, data.data()));
        return i;
    };
    // The image may be null, which gives a texture without an image for a check further down.
    auto texture = [](zuImage* i) {
        zuSmartPointer<zuTextureAttr> t = zuCreate<zuTextureAttr>();
        t->setImage(i);
        return t;
    };
    // DXT5 blocks: two alpha end points and their indices, then a colour block of white.
    const std::vector<unsigned char> white = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    // A DXT5 block is 16 bytes covering 4 x 4 texels. Both alpha end points are equal and the
    // index bits are zero, so each texel takes the first end point: dxt5(0) is fully clear and
    // dxt5(255) fully opaque.
    auto dxt5 = [&](unsigned char alpha) {
        std::vector<unsigned char> b = {alpha, alpha, 0, 0, 0, 0, 0, 0};
        b.insert(b.end(), white.begin(), white.end());
        return b;
    };
    zuSmartPointer<zuImage> indexedOpaque = image(zuImage::FORMAT_INDEXED8, 1, 1, {0, 0, 0, 0});
    const uint32_t opaquePalette[2] = {zuImage::packRGBA(1, 2, 3, 255), zuImage::packRGBA(4, 5, 6, 255)};
    indexedOpaque->setPalette(opaquePalette, 2);
    // The single pixel has index 1, whose palette entry has alpha 10; entry 0 is opaque. The
    // answer has to come from the palette, as the index says nothing about alpha.
    zuSmartPointer<zuImage> indexedClear = image(zuImage::FORMAT_INDEXED8, 1, 1, {1, 0, 0, 0});
    const uint32_t clearPalette[2] = {zuImage::packRGBA(1, 2, 3, 255), zuImage::packRGBA(4, 5, 6, 10)};
    indexedClear->setPalette(clearPalette, 2);
    // The LA8 row holds luminance 7 and alpha 255 and still expects true: for this format the
    // image's answer is taken without looking at the texels. The RGBA8 rows are scanned, and 254
    // in one texel is enough.
    struct Case {
        const char* what;
        zuSmartPointer<zuImage> image;
        bool alpha;
    } cases[] = {
        {"opaque RGBA", image(zuImage::FORMAT_RGBA8, 2, 1, {1, 2, 3, 255, 4, 5, 6, 255}), false},
        {"one RGBA texel not opaque", image(zuImage::FORMAT_RGBA8, 2, 1, {1, 2, 3, 255, 4, 5, 6, 254}), true},
        {"DXT5 decoded opaque", image(zuImage::FORMAT_DXT5, 4, 4, dxt5(255)), false},
        {"DXT5 decoded clear", image(zuImage::FORMAT_DXT5, 4, 4, dxt5(0)), true},
        {"palette opaque", indexedOpaque, false},
        {"palette with a clear entry", indexedClear, true},
        {"luminance: no alpha channel", image(zuImage::FORMAT_L8, 1, 1, {7, 0, 0, 0}), false},
        {"luminance and alpha: the image's own answer", image(zuImage::FORMAT_LA8, 1, 1, {7, 255, 0, 0}),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zuSmartPointer<zuTextureAttr> t = texture(c.image);
        EXPECT_EQ(Shader::hasAlpha(t.get()), c.alpha);
        zuSmartPointer<zuTextureBindAttr> bind = zuCreate<zuTextureBindAttr>();
        bind->setTexture(t);
        zuSmartPointer<zuAttrSet> a = zuCreate<zuAttrSet>();
        a->appendAttr(bind);
        // The set must give the texture's answer, so the search goes through the bind attribute to
        // the texture and its image.
        EXPECT_EQ(Shader::hasAlpha(a.get()), c.alpha);
    }
    // The cast selects the texture overload, since a bare null would be ambiguous. A null texture
    // and one without an image both count as opaque.
    EXPECT_FALSE(Shader::hasAlpha(static_cast<const zuTextureAttr*>(nullptr)));
    EXPECT_FALSE(Shader::hasAlpha(texture(nullptr).get()));

    // Colours and materials in an attribute set; only an exact attribute set counts.
    zuSmartPointer<zuColorAttr> clearColor = zuCreate<zuColorAttr>();
    clearColor->setColor(zuVec4f(1, 1, 1, 0.5f));
    zuSmartPointer<zuMaterialAttr> clearMaterial = zuCreate<zuMaterialAttr>();
    // A diffuse alpha just below 1 already counts, so there is no tolerance at 0.99.
    clearMaterial->setDiffuse(zuVec4f(1, 1, 1, 0.99f));
    zuSmartPointer<zuASPMaterialAttr> clearReduced = zuCreate<zuASPMaterialAttr>();
    clearReduced->setDiffuse(zuVec4f(1, 1, 1, 0.25f));
    // Takes one attribute of each kind that carries an alpha of its own, including the reduced ASP
    // material.
    for (zuAttribute* clear : std::initializer_list<zuAttribute*>{clearColor, clearMaterial, clearReduced}) {
        zuSmartPointer<zuAttrSet> a = zuCreate<zuAttrSet>();
        // The opaque colour comes first, so the search must go on past it to find the clear
        // attribute behind.
        a->appendAttr(zuCreate<zuColorAttr>()); // opaque white
        EXPECT_FALSE(Shader::hasAlpha(a.get()));
        a->appendAttr(clear);
        EXPECT_TRUE(Shader::hasAlpha(a.get())) << clear->getMeta()->getName().text();
        zuSmartPointer<zuTestDerivedAttrSet> derived = zuCreate<zuTestDerivedAttrSet>();
        derived->appendAttr(clear);
        // The same clear attribute is not seen here: the cast chooses the overload, but the
        // object's actual class is derived, and that is what the function tests.
        EXPECT_FALSE(Shader::hasAlpha(static_cast<zuAttrSet*>(derived.get())));
    }

    // Vertex colours.
    EXPECT_FALSE(Shader::hasVertexColor(coloured({}).get()));
    EXPECT_FALSE(Shader::hasAlpha(coloured({}).get()));
    // Having vertex colours and having alpha are separate questions; opaque colours answer yes to
    // the first and no to the second.
    EXPECT_TRUE(Shader::hasVertexColor(coloured({{1, 0, 0, 1}, {0, 1, 0, 1}}).get()));
    EXPECT_FALSE(Shader::hasAlpha(coloured({{1, 0, 0, 1}, {0, 1, 0, 1}}).get()));
    // One vertex of two at alpha 0.9 makes the whole geometry transparent.
    EXPECT_TRUE(Shader::hasAlpha(coloured({{1, 0, 0, 1}, {0, 1, 0, 0.9f}}).get()));
    EXPECT_FALSE(Shader::hasAlpha(static_cast<const zuGeometry*>(nullptr)));
}

// The manager keeps a sorted copy of the static factory catalogue and answers queries by name or
// index. Unknown names get a fallback factory or an empty answer, depending on the call.
TEST_F(ShaderBuilder, TheShaderCatalogueFindsFactoriesByNameWithTheirInputs) {
    // The catalogue is shared by the whole process, so factories registered elsewhere would upset
    // the exact counts and indices below.
    zuIniShaderManager::removeAll();
    auto factory = [](const char* name) {
        zuSmartPointer<zuShaderFactory> f = zuCreate<zuShaderFactory>(zuGetMemoryPool("Shader"));
        f->setName(name);
        return f;
    };
    // Two factories share the name Plastic. The one registered first must win, so the registration
    // order in the loop below matters.
    zuSmartPointer<zuShaderFactory> water = factory("Water"), plastic = factory("Plastic"),
                                    again = factory("Plastic");
    // The order of these calls fixes the indices used later: shininess is 0 and tint is 1.
    plastic->addAttribute("shininess", "float");
    plastic->addAttribute("tint", "vec4f");
    // Property keys join the attribute and the property with a dot; getAttrProperty takes the two
    // parts separately.
    plastic->setProperty("shininess.default", "20");
    // Longer than the manager's property buffer, to test the cut at its end.
    plastic->setProperty("shininess.name", std::string(2000, 'x').c_str());
    for (zuShaderFactory* f : {water.get(), plastic.get(), again.get()})
        zuIniShaderManager::registerFactory(f);

    // First requested after the registrations, so its list already holds them.
    zuImpShaderManager* manager = sgb->getShaderFactoryPool();
    EXPECT_EQ(manager, sgb->getShaderFactoryPool());
    EXPECT_EQ(manager->getMemoryPool(), zuGetMemoryPool("Shader"));
    // Three factories were registered and one is a duplicate; the built-in empty shader, sorted
    // first, brings the count back to 3.
    ASSERT_EQ(manager->getShaderCount(), 3); // sorted; the first "Plastic" kept
    EXPECT_STREQ(manager->getShaderName(0), zuShaderInfo::kEmptyShaderName);
    EXPECT_STREQ(manager->getShaderName(1), "Plastic");
    EXPECT_STREQ(manager->getShaderName(2), "Water");
    EXPECT_EQ(manager->getShaderName(3), nullptr);
    EXPECT_EQ(manager->getFactory("Plastic"), plastic.get());
    // The internal lookup returns null and reports nothing, which lets callers test for a shader
    // quietly.
    EXPECT_EQ(manager->internalGetFactory("Glass"), nullptr);
    EXPECT_TRUE(reports().empty());
    // The public lookup replaces an unknown shader by the empty one and warns, so its callers get
    // a usable factory.
    EXPECT_EQ(manager->getFactory("Glass"), manager->internalGetFactory(zuShaderInfo::kEmptyShaderName));
    EXPECT_EQ(reports(), std::vector<std::string>{"warning: Replacing shader Glass by an empty one."});

    EXPECT_EQ(manager->getAttrCount("Plastic"), 2);
    // Attribute queries on an unknown shader do not fall back: the count is 0, names and types are
    // null, and properties are empty strings.
    EXPECT_EQ(manager->getAttrCount("Glass"), 0);
    EXPECT_STREQ(manager->getAttrName("Plastic", 1), "tint");
    EXPECT_STREQ(manager->getAttrType("Plastic", 0), "float");
    EXPECT_EQ(manager->getAttrName("Glass", 0), nullptr);
    EXPECT_EQ(manager->getAttrType("Plastic", 2), nullptr);
    EXPECT_STREQ(manager->getAttrProperty("Plastic", "shininess", "default").text(), "20");
    EXPECT_STREQ(manager->getAttrProperty("Plastic", 0, "default").text(), "20");
    // A property that was not set, an index out of range and an unknown shader all look alike
    // here, as an empty string.
    EXPECT_TRUE(manager->getAttrProperty("Plastic", "tint", "default").isEmpty());
    EXPECT_TRUE(manager->getAttrProperty("Plastic", 5, "default").isEmpty());
    EXPECT_TRUE(manager->getAttrProperty("Glass", "shininess", "default").isEmpty());
    EXPECT_STREQ(manager->getAttrDefault("Plastic", 0), "20");
    // getAttrDefault does separate the cases: an empty string for an attribute without a default,
    // null for an unknown shader.
    EXPECT_STREQ(manager->getAttrDefault("Plastic", 1), "");
    EXPECT_EQ(manager->getAttrDefault("Glass", 0), nullptr);
    // The description is read from the property called name, which holds the 2000 characters set
    // above.
    const char* description = manager->getAttrDescription("Plastic", 0);
    ASSERT_NE(description, nullptr);
    // The text is cut to the buffer size minus one, which leaves room for the terminating zero.
    EXPECT_EQ(std::string(description), std::string(zuImpShaderManager::kPropertyBufferSize - 1, 'x'));

    // A catalogue changed later shows after updateShaders.
    zuIniShaderManager::unregisterFactory(water);
    // The manager still counts Water although the catalogue has dropped it, so indices stay stable
    // until updateShaders is called.
    EXPECT_EQ(manager->getShaderCount(), 3);
    manager->updateShaders();
    EXPECT_EQ(manager->getShaderCount(), 2);
    // Removes the test's factories from the shared catalogue before the list is refreshed, so that
    // they do not reach other tests.
    zuIniShaderManager::removeAll();
    zuIniShaderManager::refreshFactoryList();
}

} // namespace
