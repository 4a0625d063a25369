// The fixed render states: one shared object per state and scene, with the state's settings.
#include "fixtures/zuSceneBuilderFixture.h"

#include <functional>
#include <set>

namespace {

using AttrBuilder = SceneBuilderTest;

// Runs a table of fourteen states, each a getter paired with a checker of type and settings. Every
// getter is asked twice on the fixture's scene and once on a second scene, which tells sharing
// within a scene apart from sharing between scenes.
TEST_F(AttrBuilder, EachFixedStateIsOneObjectPerSceneWithItsSettings) {
    using Get = std::function<zuAttribute*(zuImpAttrBuilder*)>;
    using Check = std::function<bool(const zuAttribute*)>;
    // The face is compared only when culling is on: cull(1, true) demands face 1, while cull(0,
    // false) accepts whatever face a disabled state carries.
    auto cull = [](int face, bool on) {
        // Captures by value because the returned checker outlives this call; references to face
        // and on would dangle by the time the loop runs it.
        return Check([=](const zuAttribute* a) {
            auto* c = zuCast<zuCullFaceAttr>(a);
            return c && c->isEnabled() == on && (!on || c->getFace() == face);
        });
    };
    // Three getters return this same attribute type and differ only in the number, 3, 5 or 0, so a
    // check of the type alone could not tell them apart.
    auto materialMode = [](int mode) {
        return Check([=](const zuAttribute* a) {
            auto* m = zuCast<zuMaterialModeAttr>(a);
            return m && m->getMode() == mode;
        });
    };
    auto polygon = [](int mode) {
        return Check([=](const zuAttribute* a) {
            auto* p = zuCast<zuPolygonModeAttr>(a);
            return p && p->getMode() == mode;
        });
    };
    auto shade = [](int model) {
        return Check([=](const zuAttribute* a) {
            auto* s = zuCast<zuShadeModelAttr>(a);
            return s && s->getModel() == model;
        });
    };
    auto lighting = [](bool on) {
        return Check([=](const zuAttribute* a) {
            auto* l = zuCast<zuLightingStateAttr>(a);
            return l && l->isEnabled() == on;
        });
    };
    struct Case {
        const char* name;
        Get get;
        Check check;
    } cases[] = {
        {"vertex blend", [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getVertexBlendEnable(); },
         [](const zuAttribute* a) {
             auto* v = zuCast<zuVertexBlendStateAttr>(a);
             return v && v->isEnabled();
         }},
        {"ambient and diffuse mode",
         [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getAmbientDiffuseMaterialMode(); },
         materialMode(3)},
        {"emissive mode", [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getEmissiveMaterialMode(); },
         materialMode(5)},
        {"no material mode", [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getNoMaterialMode(); },
         materialMode(0)},
        {"back-face culling",
         [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getBackFaceCullingEnable(); }, cull(0, true)},
        {"front-face culling",
         [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getFrontFaceCullingEnable(); }, cull(1, true)},
        {"no culling", [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getFaceCullingDisable(); },
         cull(0, false)},
        {"fill", [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getFillPolygonMode(); }, polygon(0)},
        {"line", [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getLinePolygonMode(); }, polygon(1)},
        {"point", [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getPointPolygonMode(); }, polygon(2)},
        {"smooth", [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getSmoothShadingMode(); }, shade(1)},
        {"faceted", [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getFacetedShadingMode(); }, shade(0)},
        {"lighting on", [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getLightingEnable(); },
         lighting(true)},
        {"lighting off", [](zuImpAttrBuilder* b) -> zuAttribute* { return b->getLightingDisable(); },
         lighting(false)},
    };
    zuImpAttrBuilder* pool = sgb->getAttributePool();
    // Stays alive for the whole loop, so both scenes' objects exist at the same time. Otherwise a
    // freed object's address could be reused and the comparison of addresses would mean nothing.
    zuSmartPointer<zuImpSceneGraphBuilder> otherScene = zuCreate<zuImpSceneGraphBuilder>();
    std::set<const zuAttribute*> distinct;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zuAttribute* a = c.get(pool);
        // Has to be an ASSERT, since the lines below dereference the pointer.
        ASSERT_TRUE(a);
        EXPECT_TRUE(c.check(a));
        EXPECT_EQ(c.get(pool), a) << "asked again";
        EXPECT_EQ(a->getMemoryPool(), zuGetMemoryPool("Attribute"));
        // The test keeps only a raw pointer and adds no reference, so the count must come from
        // elsewhere. A lower bound leaves room for further holders.
        EXPECT_GE(a->getRefCount(), 1) << "the builder holds it";
        zuAttribute* elsewhere = c.get(otherScene->getAttributePool());
        EXPECT_NE(elsewhere, a) << "another scene has its own";
        // Different addresses alone would not show that the other scene built the same state, so
        // its object goes through the same checker.
        EXPECT_TRUE(c.check(elsewhere));
        // Only the first scene's objects go in. Two getters returning one object would leave fewer
        // than fourteen entries at the end.
        distinct.insert(a);
    }
    EXPECT_EQ(distinct.size(), std::size(cases)) << "no two states share an object";
}

// Unit and on/off together select the object: on for 3, on for 4 and off for 3 must give three
// objects, so neither part is enough as a key.
TEST_F(AttrBuilder, TextureMatrixStatesAreOnePerUnitAndKind) {
    zuImpAttrBuilder* pool = sgb->getAttributePool();
    zuTextureMatrixStateAttr* on3 = pool->getTextureMatrixEnable(3);
    ASSERT_TRUE(on3);
    EXPECT_EQ(pool->getTextureMatrixEnable(3), on3);
    EXPECT_EQ(on3->getUnit(), 3);
    EXPECT_TRUE(on3->isEnabled());
    EXPECT_EQ(on3->getMemoryPool(), zuGetMemoryPool("Attribute"));
    zuTextureMatrixStateAttr* on4 = pool->getTextureMatrixEnable(4);
    EXPECT_NE(on4, on3);
    EXPECT_EQ(on4->getUnit(), 4);
    zuTextureMatrixStateAttr* off3 = pool->getTextureMatrixDisable(3);
    EXPECT_NE(off3, on3);
    EXPECT_EQ(off3->getUnit(), 3);
    EXPECT_FALSE(off3->isEnabled());
    EXPECT_EQ(pool->getTextureMatrixDisable(3), off3);
    // A cache remembering just the latest request would pass the immediate repeat above but fail
    // here, after requests for unit 4 and for the disabled state.
    EXPECT_EQ(pool->getTextureMatrixEnable(3), on3) << "asking for another unit kept the first";
}

} // namespace
