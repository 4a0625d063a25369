// Materials and colours: equal values share one attribute, animated ones never share and their
// pumps land in one info per kind.
#include "fixtures/zuSceneBuilderFixture.h"

#include "foundation/core/zuZUBFile.h"
#include "scenesmith/appearance/zuImpColorBuilder.h"
#include "scenesmith/appearance/zuImpMaterialBuilder.h"
#include "toolchest/datapump/zuDataPump.h"
#include "toolchest/datapump/zuDataPumpFloatLinearInterface.h"
#include "toolchest/datapump/zuDataPumpVec4fLinearInterface.h"
#include "toolchest/tests/fixtures/zuDataPumpFixtures.h"

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Tovi::Utils;
using zuDataPumpFixtures::makeFloatSource;
using zuDataPumpFixtures::makeVec4fSource;

// Checks how a scene builder's material and colour pools turn material values into attributes. The
// helpers make materials with fixed values, linear ramps to animate their fields, and lookups into
// the scene's pump infos. The tests ask a pool for an attribute, then compare pointers to tell a
// shared attribute from a fresh one. Where a material is animated, they step the registered pumps
// by hand with update(time) and read the result from the attribute that the pump names as its
// destination. The last tests order the lookup keys directly, without a pool.
class Materials : public SceneBuilderTest {
protected:
    // Each call gives a new object with the same values, so two calls are equal by value but not
    // by pointer, which the sharing tests depend on. The tables below are written against these
    // numbers: a row that lowers emission, for instance, needs the green of 0.05 here to be above
    // 0.
    zuSmartPointer<zuImpMaterial> material(const zuVec4f& diffuse = zuVec4f(0.5f, 0.25f, 0.125f, 1)) {
        zuSmartPointer<zuImpMaterial> m = zuCreate<zuImpMaterial>();
        m->setDiffuse(diffuse);
        m->setAmbient(zuVec4f(0.1f, 0.2f, 0.3f, 1));
        m->setSpecular(zuVec4f(0.9f, 0.8f, 0.7f, 1));
        m->setEmission(zuVec4f(0, 0.05f, 0, 1));
        m->setShininess(32);
        return m;
    }
    // A colour that goes from `from` at 0 ns to `to` at 1000 ns.
    static zuSmartPointer<zuDataPumpVec4fLinearInterface> colourRamp(zuVec4f from, zuVec4f to) {
        zuSmartPointer<zuDataPumpVec4fLinearInterface> dpi = zuCreate<zuDataPumpVec4fLinearInterface>();
        // Times and values pair up by index, and the interface blends linearly between them: a
        // ramp from black to red gives a red of 0.5 at 500.
        dpi->setDataPumpSource(makeVec4fSource({0, 1000}, {from, to}, ZU_UTILS_PLAY_MODE_CLAMP));
        return dpi;
    }
    // The scalar counterpart, used for shininess and also, on purpose, as a pump of the wrong type
    // for a colour field.
    static zuSmartPointer<zuDataPumpFloatLinearInterface> floatRamp(float from, float to) {
        zuSmartPointer<zuDataPumpFloatLinearInterface> dpi = zuCreate<zuDataPumpFloatLinearInterface>();
        dpi->setDataPumpSource(makeFloatSource({0, 1000}, {from, to}, ZU_UTILS_PLAY_MODE_CLAMP));
        return dpi;
    }
    // The infos of that name registered with the scene.
    int infosNamed(const char* name) const {
        int n = 0;
        // The null test comes first and short-circuits, so an empty entry counts as 0 and its name
        // is not asked for. Wrapping the name in a string compares characters rather than
        // pointers.
        for (zuInfo* info : *sgb->getInfoList()) n += info && std::string(info->getName()) == name;
        return n;
    }
    // Pumps sit in the order they were appended, so the index tells which attribute and field a
    // pump belongs to. The pointer is borrowed from the info's list.
    static zuDataPump* pump(zuDataPumpInfo* info, uint32_t i) { return info->getList()->get(i); }
};

TEST_F(Materials, EqualValuesShareOneAttributeAndEveryComparedValueSeparates) {
    zuImpMaterialBuilder* builder = sgb->getMaterialPool();
    // Asking twice must give the same builder, as a second one would start with an empty pool and
    // equal materials would stop sharing.
    EXPECT_EQ(builder, sgb->getMaterialPool());
    EXPECT_EQ(builder->getRoot(), sgb.get());

    zuSmartPointer<zuImpMaterial> a = material(), b = material();
    zuSmartPointer<zuMaterialAttr> attr = builder->getMaterial(a);
    ASSERT_TRUE(attr);
    EXPECT_EQ(builder->getMaterial(b), attr) << "two distinct materials with equal values";
    EXPECT_EQ(attr->getDiffuse(), a->getDiffuse());
    EXPECT_EQ(attr->getAmbient(), a->getAmbient());
    EXPECT_EQ(attr->getSpecular(), a->getSpecular());
    EXPECT_EQ(attr->getEmission(), a->getEmission());
    EXPECT_EQ(attr->getShininess(), 32.0f);
    EXPECT_EQ(attr->getMemoryPool(), zuGetMemoryPool("Attribute"));

    // Each row changes one value of the base material. The colour rows touch a different component
    // each (alpha, red, green, blue), so a comparison that left a component out has a row to trip
    // over.
    struct Change {
        const char* name;
        std::function<void(zuImpMaterial*)> edit;
    } changes[] = {
        {"ambient alpha", [](zuImpMaterial* m) { m->setAmbient(zuVec4f(0.1f, 0.2f, 0.3f, 0.5f)); }},
        {"diffuse red", [](zuImpMaterial* m) { m->setDiffuse(zuVec4f(0.6f, 0.25f, 0.125f, 1)); }},
        {"emission green", [](zuImpMaterial* m) { m->setEmission(zuVec4f(0, 0.06f, 0, 1)); }},
        {"specular blue", [](zuImpMaterial* m) { m->setSpecular(zuVec4f(0.9f, 0.8f, 0.6f, 1)); }},
        {"shininess", [](zuImpMaterial* m) { m->setShininess(33); }},
        // Not copied into the attribute, yet it keeps two materials apart.
        {"transparency", [](zuImpMaterial* m) { m->setTransparency(0.5f); }},
        {"ASP colour mode",
         [](zuImpMaterial* m) { m->setAspColorMaterialMode(ZU_GFX_MATERIAL_COMPONENT_ASP_DIFFUSE); }},
    };
    // These are plain pointers, and `other` goes out of scope after each round. The comparison
    // therefore relies on the pool keeping its attributes alive; a freed address could otherwise
    // turn up again for a new attribute.
    std::vector<zuMaterialAttr*> seen = {attr};
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        zuSmartPointer<zuImpMaterial> m = material();
        c.edit(m);
        zuSmartPointer<zuMaterialAttr> other = builder->getMaterial(m);
        // Compared with every earlier attribute, not just the base, so two changed materials must
        // not share with each other either.
        for (zuMaterialAttr* s : seen) EXPECT_NE(other.get(), s);
        seen.push_back(other);
        EXPECT_EQ(builder->getMaterial(m), other) << "asked again";
    }
    // The base plus seven changes makes eight entries; asking again for each one added none.
    EXPECT_EQ(builder->getMaterialPool()->getCount(), static_cast<int>(seen.size()));
    // There is no info until an animated material has been asked for.
    EXPECT_EQ(builder->getDataPumps(), nullptr);
    EXPECT_TRUE(reports().empty());
}

// The pool must keep its own copy of the values it files an attribute under. Here the material is
// edited in place after the first request: a key that still pointed at it would now read white,
// and a material with the old values would no longer find the first attribute.
TEST_F(Materials, EditingAMaterialAfterwardsLeavesWhatWasSharedAlone) {
    zuImpMaterialBuilder* builder = sgb->getMaterialPool();
    zuSmartPointer<zuImpMaterial> m = material();
    zuSmartPointer<zuMaterialAttr> first = builder->getMaterial(m);
    // A shader builder whitens the exporter's material for a later build.
    m->setDiffuse(zuVec4f(1, 1, 1, 1));
    zuSmartPointer<zuMaterialAttr> white = builder->getMaterial(m);
    EXPECT_NE(white, first);
    EXPECT_EQ(white->getDiffuse(), zuVec4f(1, 1, 1, 1));
    // The first attribute is still found under the values it was made from, and still has them.
    EXPECT_EQ(builder->getMaterial(material()), first);
    EXPECT_EQ(first->getDiffuse(), zuVec4f(0.5f, 0.25f, 0.125f, 1));
    // One entry for the original values and one for white; the third request found the first entry
    // again.
    EXPECT_EQ(builder->getMaterialPool()->getCount(), 2);
}

TEST_F(Materials, ManyMaterialsFromFewValuesGiveOneAttributePerValue) {
    zuImpMaterialBuilder* builder = sgb->getMaterialPool();
    // One slot per distinct value, holding the attribute that its first request returned.
    std::vector<zuSmartPointer<zuMaterialAttr>> firstFor(1000);
    for (int i = 0; i < 100000; ++i) {
        // 7919 shares no factor with 1000, so each run of 1000 steps visits every v once: i = 1
        // gives 919, i = 2 gives 838. Over the loop each value comes up 100 times. The largest
        // product, 99999 * 7919, is about 792 million and fits a 32-bit int.
        const int v = (i * 7919) % 1000; // every value, in a scattered order
        zuSmartPointer<zuImpMaterial> m = material(zuVec4f(v / 1000.0f, 0.5f, 0.25f, 1));
        // Shininess depends on v alone (v = 919 gives 2), so it varies a second compared value
        // without raising the number of distinct materials above 1000.
        m->setShininess(static_cast<float>(v % 7));
        zuSmartPointer<zuMaterialAttr> a = builder->getMaterial(m);
        if (!firstFor[v]) firstFor[v] = a;
        // An assert rather than an expect, so a broken pool stops at the first wrong i instead of
        // reporting up to 100000 times.
        ASSERT_EQ(a, firstFor[v]) << i;
    }
    EXPECT_EQ(builder->getMaterialPool()->getCount(), 1000);
}

TEST_F(Materials, TheReducedMaterialSharesByTheSameValues) {
    zuImpMaterialBuilder* builder = sgb->getMaterialPool();
    zuSmartPointer<zuImpMaterial> a = material(), b = material();
    a->setAspColorMaterialMode(ZU_GFX_MATERIAL_COMPONENT_ASP_DIFFUSE);
    b->setAspColorMaterialMode(ZU_GFX_MATERIAL_COMPONENT_ASP_DIFFUSE);
    zuSmartPointer<zuASPMaterialAttr> asp = builder->getMaterial_ASP(a);
    ASSERT_TRUE(asp);
    EXPECT_EQ(builder->getMaterial_ASP(b), asp);
    EXPECT_EQ(asp->getDiffuse(), a->getDiffuse());
    EXPECT_EQ(asp->getSpecular(), a->getSpecular());
    EXPECT_EQ(asp->getEmission(), a->getEmission());
    EXPECT_EQ(asp->getColorMaterialMode(), ZU_GFX_MATERIAL_COMPONENT_ASP_DIFFUSE);
    // This request has the default colour-material mode and so adds a second entry, which is why
    // the reduced pool counts 2 below while a and b account for only one.
    EXPECT_NE(builder->getMaterial_ASP(material()), asp) << "another colour-material mode";
    // The two kinds keep their own pools.
    EXPECT_EQ(builder->getMaterialPool()->getCount(), 0);
    EXPECT_EQ(builder->getMaterialPool_ASP()->getCount(), 2);
    // A null material gives a null attribute from both kinds of request.
    EXPECT_EQ(builder->getMaterial(nullptr), nullptr);
    EXPECT_EQ(builder->getMaterial_ASP(nullptr), nullptr);
}

TEST_F(Materials, AnAnimatedMaterialGetsAFreshAttributeDrivenFromTheOneInfo) {
    zuImpMaterialBuilder* builder = sgb->getMaterialPool();
    zuSmartPointer<zuImpMaterial> m = material();
    m->setDiffuseDatapump(colourRamp(zuVec4f(0, 0, 0, 1), zuVec4f(1, 0, 0, 1)));
    m->insertDatapump("_shininess", floatRamp(0, 100));
    ASSERT_TRUE(m->hasDataPump());
    EXPECT_TRUE(m->hasDataPump("_diffuse"));
    EXPECT_FALSE(m->hasDataPump("_ambient"));

    // The same material asked for twice must give two attributes, as each has pumps of its own
    // writing into it. The declarators are evaluated left to right, so the pumps of `one` come
    // before those of `two` in the info.
    zuSmartPointer<zuMaterialAttr> one = builder->getMaterial(m), two = builder->getMaterial(m);
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    // This still material has the same plain values as the animated one, so only the pumps keep
    // them apart. It is also the single entry counted in the pool at the end.
    EXPECT_NE(builder->getMaterial(material()), one) << "a still material never gets an animated one";
    zuDataPumpInfo* info = builder->getDataPumps();
    ASSERT_TRUE(info);
    EXPECT_STREQ(info->getName(), "zuMaterialAttr");
    EXPECT_EQ(info->getMemoryPool(), zuGetMemoryPool("Node"));
    // Two animated attributes have been built by now, yet the scene lists the info once: later
    // pumps join the existing one.
    EXPECT_EQ(infosNamed("zuMaterialAttr"), 1) << "registered once";
    // Two pumps per attribute, in the pool's order of field names.
    ASSERT_EQ(info->getList()->getCount(), 4u);
    EXPECT_EQ(pump(info, 0)->getDestObj(), one.get());
    EXPECT_STREQ(pump(info, 0)->getDestMetaFieldName(), "_diffuse");
    EXPECT_STREQ(pump(info, 1)->getDestMetaFieldName(), "_shininess");
    EXPECT_EQ(pump(info, 2)->getDestObj(), two.get());

    // 500 is halfway along both ramps: diffuse goes from black to a red of 0.5, shininess from 0
    // to 50. One field is then read from each attribute, showing that both are driven.
    for (uint32_t i = 0; i < 4; ++i) EXPECT_TRUE(pump(info, i)->update(500));
    EXPECT_EQ(one->getDiffuse(), zuVec4f(0.5f, 0, 0, 1));
    EXPECT_EQ(two->getShininess(), 50.0f);
    EXPECT_EQ(builder->getMaterialPool()->getCount(), 1) << "only the still material was pooled";
    EXPECT_TRUE(reports().empty());
}

TEST_F(Materials, AnAnimatedDiffuseColourNeverSharesItsColourAttribute) {
    zuImpColorBuilder* colours = sgb->getColorPool();
    EXPECT_EQ(colours, sgb->getColorPool());
    zuSmartPointer<zuImpMaterial> m = material();
    auto ramp = colourRamp(zuVec4f(0, 0, 0, 1), zuVec4f(0, 0, 1, 1));
    m->setDiffuseDatapump(ramp);
    // A second interface for the same field is ignored.
    m->setDiffuseDatapump(colourRamp(zuVec4f(1, 1, 1, 1), zuVec4f(1, 1, 1, 1)));
    EXPECT_EQ(m->getDatapumpPool()->getCount(), 1);
    // The first interface stays. Had the second replaced it, the colour would end white rather
    // than blue at 1000.
    EXPECT_EQ(m->getDatapump("_diffuse"), ramp.get());

    zuSmartPointer<zuColorAttr> one = colours->getColor(m), two = colours->getColor(m);
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    // Building the attribute does not run the pump: it shows the material's own 0.5, 0.25, 0.125
    // and not the black that the ramp starts from. The ramp takes over at the first update.
    EXPECT_EQ(one->getColor(), m->getDiffuse()) << "starts at the material's colour";
    zuDataPumpInfo* info = colours->getDataPumps();
    ASSERT_TRUE(info);
    EXPECT_STREQ(info->getName(), "zuColorAttr");
    EXPECT_EQ(infosNamed("zuColorAttr"), 1);
    ASSERT_EQ(info->getList()->getCount(), 2u);
    EXPECT_EQ(pump(info, 0)->getDestObj(), one.get());
    EXPECT_EQ(pump(info, 1)->getDestObj(), two.get());
    // The field names differ here: what is filed under _diffuse in the material drives _color in
    // the colour attribute.
    EXPECT_STREQ(pump(info, 1)->getDestMetaFieldName(), "_color");
    EXPECT_TRUE(pump(info, 1)->update(1000));
    EXPECT_EQ(two->getColor(), zuVec4f(0, 0, 1, 1));
    // Animated colours stay out of the pool, where a still material of the same colour would
    // otherwise find them.
    EXPECT_EQ(colours->getColorPool()->getCount(), 0);
}

TEST_F(Materials, ColoursShareByTheDiffuseColourAlone) {
    zuImpColorBuilder* colours = sgb->getColorPool();
    zuSmartPointer<zuImpMaterial> a = material(), b = material();
    b->setSpecular(zuVec4f(0, 0, 0, 1)); // not part of the colour
    // Animated in another field only: the colour itself is still, so it is shared.
    b->insertDatapump("_specular", colourRamp(zuVec4f(0, 0, 0, 1), zuVec4f(1, 1, 1, 1)));
    zuSmartPointer<zuColorAttr> c = colours->getColor(a);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->getColor(), zuVec4f(0.5f, 0.25f, 0.125f, 1));
    EXPECT_EQ(colours->getColor(b), c);
    EXPECT_EQ(colours->getDataPumps(), nullptr);

    // The rows differ from the shared colour in alpha alone, in blue alone, and in every component
    // except alpha. With the shared one they make the four pooled colours counted below.
    const zuVec4f others[] = {{0.5f, 0.25f, 0.125f, 0.5f}, {0.5f, 0.25f, 0.2f, 1}, {0, 0, 0, 1}};
    for (const zuVec4f& o : others) EXPECT_NE(colours->getColor(material(o)), c);
    EXPECT_EQ(colours->getColorPool()->getCount(), 4);
    EXPECT_EQ(colours->getColor(nullptr), nullptr);
    zuSmartPointer<zuColorAttr> fresh = colours->createColor(zuVec4f(0.5f, 0.25f, 0.125f, 1));
    EXPECT_NE(fresh, c) << "createColor never shares";
}

TEST_F(Materials, APumpForAFieldTheAttributeLacksIsReportedAndLeftOut) {
    zuImpMaterialBuilder* builder = sgb->getMaterialPool();
    zuSmartPointer<zuImpMaterial> m = material();
    m->insertDatapump("_transparency", floatRamp(1, 0)); // the material has it, the attribute not
    m->insertDatapump("_ambient", floatRamp(0, 1));      // a float for a colour
    m->setEmissionDatapump(colourRamp(zuVec4f(0, 0, 0, 1), zuVec4f(1, 1, 1, 1)));
    // Pumps that do not fit do not stop the build: the attribute still comes back, with only the
    // _emission pump attached.
    zuSmartPointer<zuMaterialAttr> attr = builder->getMaterial(m);
    ASSERT_TRUE(attr);
    ASSERT_EQ(builder->getDataPumps()->getList()->getCount(), 1u);
    EXPECT_STREQ(pump(builder->getDataPumps(), 0)->getDestMetaFieldName(), "_emission");
    // The warnings come in order of field name, _ambient before _transparency, although the pumps
    // were inserted the other way round. The comparison is exact, so a change of wording or order
    // shows here.
    EXPECT_EQ(reports(),
              (std::vector<std::string>{
                  "warning: The material's data pump for _ambient cannot drive the field _ambient of "
                  "zuMaterialAttr; it is left out.",
                  "warning: The material's data pump for _transparency cannot drive the field "
                  "_transparency of zuMaterialAttr; it is left out.",
              }));
    // The reduced material has no ambient colour and no shininess.
    _capture.clear();
    zuSmartPointer<zuImpMaterial> n = material();
    n->setAmbientDatapump(colourRamp(zuVec4f(0, 0, 0, 1), zuVec4f(1, 1, 1, 1)));
    n->setDiffuseDatapump(colourRamp(zuVec4f(0, 0, 0, 1), zuVec4f(1, 1, 1, 1)));
    // The returned attribute is not needed; the info and the warnings show the outcome. Of the two
    // pumps only the diffuse one fits, hence the count of 1.
    builder->getMaterial_ASP(n);
    ASSERT_TRUE(builder->getDataPumps_ASP());
    EXPECT_STREQ(builder->getDataPumps_ASP()->getName(), "zuASPMaterialAttr");
    EXPECT_EQ(builder->getDataPumps_ASP()->getList()->getCount(), 1u);
    EXPECT_EQ(reports(),
              (std::vector<std::string>{"warning: The material's data pump for _ambient cannot drive "
                                        "the field _ambient of zuASPMaterialAttr; it is left out."}));
}

// Three forms are tried: a material field with a differently named target field, one name serving
// for both, and no name, which appends every pump and returns how many. A missing pump or a null
// target gives false, and none of this raises a report.
TEST_F(Materials, AppendToInfoDrivesAnyObjectByTheNamesGiven) {
    zuSmartPointer<zuImpMaterial> m = material();
    m->setDiffuseDatapump(colourRamp(zuVec4f(0, 0, 0, 1), zuVec4f(1, 1, 1, 1)));
    zuSmartPointer<zuDataPumpInfo> info = zuCreate<zuDataPumpInfo>();
    zuSmartPointer<zuColorAttr> colour = zuCreate<zuColorAttr>();
    EXPECT_TRUE(m->appendToInfo(info, colour, "_diffuse", "_color"));
    EXPECT_FALSE(m->appendToInfo(info, colour, "_specular", "_color")) << "nothing filed under _specular";
    EXPECT_FALSE(m->appendToInfo(info, nullptr, "_diffuse"));
    zuSmartPointer<zuMaterialAttr> attr = zuCreate<zuMaterialAttr>();
    EXPECT_TRUE(m->appendToInfo(info, attr, "_diffuse"));
    EXPECT_EQ(m->appendToInfo(info, attr), 1);
    // One pump for the colour and two for the attribute: the form without names appends _diffuse
    // again although it was already appended by name, so duplicates are not filtered out.
    EXPECT_EQ(info->getList()->getCount(), 3u);
    zuSmartPointer<zuImpMaterial> still = material();
    EXPECT_EQ(still->appendToInfo(info, attr), 0);
    EXPECT_FALSE(still->hasDataPump("_diffuse"));
    EXPECT_TRUE(reports().empty());
}

TEST_F(Materials, TheScenesPumpsComeBackFromItsFileAndStillDrive) {
    zuSmartPointer<zuImpMaterial> m = material();
    m->setDiffuseDatapump(colourRamp(zuVec4f(0, 0, 0, 1), zuVec4f(1, 0, 0, 1)));
    // Asking for the attributes is what registers the infos. The material and colour builders each
    // add their own to the scene's list, with one pump apiece, which gives the two objects
    // expected from the file.
    zuSmartPointer<zuMaterialAttr> attr = sgb->getMaterialPool()->getMaterial(m);
    zuSmartPointer<zuColorAttr> colour = sgb->getColorPool()->getColor(m);

    std::string dir = (std::filesystem::temp_directory_path() / "zumaterial-XXXXXX").string();
    // mkdtemp overwrites the X characters in place and so needs the string's writable buffer. The
    // file path can be put together only afterwards, when `dir` holds the real name.
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    const std::string file = dir + "/pumps.zub";
    zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
    for (zuInfo* info : *sgb->getInfoList()) out->appendObject(info);
    ASSERT_EQ(out->write(file.c_str()), 1);
    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    ASSERT_TRUE(in->read(file.c_str()));
    // The directory goes as soon as the file has been read, ahead of the asserts below, which can
    // leave the test early.
    std::filesystem::remove_all(dir);

    ASSERT_EQ(in->getObjectCount(), 2u);
    int driven = 0;
    for (uint32_t i = 0; i < in->getObjectCount(); ++i) {
        // The order of the infos is not assumed; the type of the pump's destination decides which
        // check applies.
        auto* info = zuCast<zuDataPumpInfo>(in->getObject(i));
        ASSERT_TRUE(info);
        ASSERT_EQ(info->getList()->getCount(), 1u);
        zuDataPump* p = info->getList()->get(0);
        ASSERT_TRUE(p->update(1000));
        if (auto* a = zuCast<zuMaterialAttr>(p->getDestObj())) {
            EXPECT_EQ(a->getDiffuse(), zuVec4f(1, 0, 0, 1));
            // No pump drives shininess, so 32 shows that the attribute's still values came through
            // the file as well.
            EXPECT_EQ(a->getShininess(), 32.0f);
            ++driven;
        } else if (auto* c = zuCast<zuColorAttr>(p->getDestObj())) {
            EXPECT_EQ(c->getColor(), zuVec4f(1, 0, 0, 1));
            ++driven;
        }
    }
    // A destination of neither type would slip past both branches without failing, so the count
    // makes sure that both pumps were really checked.
    EXPECT_EQ(driven, 2);
    EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
}

TEST_F(Materials, MaterialKeysOrderAmbientFirstThenDiffuseEmissionSpecularAndTheScalars) {
    // Each row lowers one value of a material and raises one compared after it: the earlier value
    // must decide, so the material orders below the base (order -1); the last row only raises.
    struct Case {
        const char* name;
        std::function<void(zuImpMaterial*)> lower;
        std::function<void(zuImpMaterial*)> later;
        // The expected order of the changed material against the base. Rows that leave it out get
        // -1; the last row, which only raises a value, gives 1.
        int order = -1;
    } cases[] = {
        {"ambient before diffuse", [](zuImpMaterial* m) { m->setAmbient(zuVec4f(0, 0.2f, 0.3f, 1)); },
         [](zuImpMaterial* m) { m->setDiffuse(zuVec4f(1, 1, 1, 1)); }},
        {"diffuse before emission", [](zuImpMaterial* m) { m->setDiffuse(zuVec4f(0.5f, 0.25f, 0.125f, 0)); },
         [](zuImpMaterial* m) { m->setEmission(zuVec4f(1, 1, 1, 1)); }},
        {"emission before specular", [](zuImpMaterial* m) { m->setEmission(zuVec4f(0, 0, 0, 1)); },
         [](zuImpMaterial* m) { m->setSpecular(zuVec4f(1, 1, 1, 1)); }},
        {"specular before shininess", [](zuImpMaterial* m) { m->setSpecular(zuVec4f(0.9f, 0.8f, 0.7f, 0)); },
         [](zuImpMaterial* m) { m->setShininess(100); }},
        {"shininess before transparency", [](zuImpMaterial* m) { m->setShininess(1); },
         [](zuImpMaterial* m) { m->setTransparency(2); }},
        {"transparency before the ASP mode", [](zuImpMaterial* m) { m->setTransparency(0); },
         [](zuImpMaterial* m) { m->setAspColorMaterialMode(ZU_GFX_MATERIAL_COMPONENT_ASP_DIFFUSE); }},
        {"red before green", [](zuImpMaterial* m) { m->setAmbient(zuVec4f(0.05f, 0.9f, 0.3f, 1)); },
         [](zuImpMaterial*) {}},
        {"the ASP mode last", [](zuImpMaterial*) {},
         [](zuImpMaterial* m) { m->setAspColorMaterialMode(ZU_GFX_MATERIAL_COMPONENT_ASP_DIFFUSE); }, 1},
    };
    // Wraps a material in a key for direct comparison. Null is passed too, to see how an empty key
    // orders.
    auto key = [](zuImpMaterial* m) {
        zuSmartPointer<zuImpMaterialId> k = zuCreate<zuImpMaterialId>();
        k->setMaterial(m);
        return k;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zuSmartPointer<zuImpMaterial> base = material(), low = material();
        c.lower(low);
        c.later(low);
        // In the shininess row, for example, 1 against 32 decides for -1 even though the
        // transparency of 2 would point the other way.
        EXPECT_EQ(zuImpIdOrder(key(low), key(base)), c.order);
        // Swapping the sides must flip the sign, or a sorted search could miss a key that is
        // there.
        EXPECT_EQ(zuImpIdOrder(key(base), key(low)), -c.order);
    }
    zuSmartPointer<zuImpMaterial> x = material(), y = material();
    EXPECT_EQ(zuImpIdOrder(key(x), key(y)), 0);
    // A key without a material orders before one that has a material, and two empty keys are
    // equal.
    EXPECT_EQ(zuImpIdOrder(key(nullptr), key(y)), -1);
    EXPECT_EQ(zuImpIdOrder(key(nullptr), key(nullptr)), 0);

    // A pooled key is a copy, in the key's pool.
    zuSmartPointer<zuImpMaterialId> pooled = zuCreate<zuImpMaterialId>(zuGetMemoryPool("Attribute"));
    pooled->setMaterialCopy(x);
    EXPECT_NE(pooled->getMaterial(), x.get());
    EXPECT_EQ(pooled->getMaterial()->getMemoryPool(), zuGetMemoryPool("Attribute"));
    // The copy must not follow the original: x now has shininess 0, but the pooled key still holds
    // 32 and so stays equal to y. A key sharing x would order below it.
    x->setShininess(0);
    EXPECT_EQ(zuImpIdOrder(pooled, key(y)), 0);
}

TEST_F(Materials, ColourKeysOrderRedGreenBlueAlpha) {
    // In the -1 rows the components after the deciding one are larger in `a`, so a later component
    // that wrongly took part would flip the result: red 0.1 against 0.2 decides although green is
    // 0.9 against 0. The last row needs negative zero to equal zero, as it does when floats are
    // compared by value and not by their bits.
    struct Case {
        zuVec4f a, b;
        int order;
    } cases[] = {
        {{0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}, 0},
        {{0.1f, 0.9f, 0.9f, 0.9f}, {0.2f, 0, 0, 0}, -1},
        {{0.2f, 0.1f, 0.9f, 0.9f}, {0.2f, 0.2f, 0, 0}, -1},
        {{0.2f, 0.2f, 0.1f, 0.9f}, {0.2f, 0.2f, 0.2f, 0}, -1},
        {{0.2f, 0.2f, 0.2f, 0.1f}, {0.2f, 0.2f, 0.2f, 0.2f}, -1},
        {{0.2f, 0.2f, 0.2f, 1}, {0.2f, 0.2f, 0.2f, 0.2f}, 1},
        {{-0.0f, 0, 0, 0}, {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        zuSmartPointer<zuImpColorId> a = zuCreate<zuImpColorId>(), b = zuCreate<zuImpColorId>();
        a->setColor(c.a);
        b->setColor(c.b);
        EXPECT_EQ(zuImpIdOrder(a, b), c.order) << c.a.x << " " << c.a.y << " " << c.a.z << " " << c.a.w;
        EXPECT_EQ(zuImpIdOrder(b, a), -c.order);
    }
}

} // namespace
