/*
 * Checks how zuObjectRegistryMap turns the sections of a registry text into objects and saves
 * objects back as text. Small classes declared here supply the fields, and a fixture gives each
 * test a new map and registry and collects the reports made on the way. A test usually loads a
 * text into the registry, has the map load one section or preload them all, then compares fields,
 * counts and the exact reports. References to sections not loaded yet go into a list of unresolved
 * symbols, which has to be resolved afterwards. Loaded objects belong to the map, so raw pointers
 * to them hold only as long as its entries do.
 */
#include "toolchest/convert/zuObjectRegistryMap.h"

#include "foundation/core/zuCore.h"
#include "foundation/core/zuDataList.h"
#include "foundation/core/zuNamedObject.h"
#include "foundation/core/zuReport.h"
#include "foundation/core/zuStringObj.h"
#include "foundation/math/zuAABox.h"
#include "foundation/math/zuMath.h"
#include "foundation/math/zuRay.h"
#include "foundation/math/zuSphere.h"
#include "foundation/math/zuVecList.h"
#include "foundation/sg/zuGroup.h"
#include "foundation/sg/zuSg.h"
#include "foundation/sg/zuTransform.h"
#include "toolchest/convert/zuFieldRefResolver.h"
#include "toolchest/convert/zuTextFileResolver.h"
#include "toolchest/toolchestLibrary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Tovi::Utils;

// The numbers matter as well as the names: a section may give a shade as "2", which has to come
// out as kShadeToon.
enum zuTestShade : int { kShadeFlat = 0, kShadeSmooth = 1, kShadeToon = 2 };
ZU_META_ENUM(, zuTestShade)
ZU_DEFINE_META_ENUM(zuTestShade, "zuTestShade", ZU_ENUM_ENTRY(kShadeFlat), ZU_ENUM_ENTRY(kShadeSmooth),
                    ZU_ENUM_ENTRY(kShadeToon))
ZU_DECLARE_VALUE_LIST(, zuTestShadeList, zuTestShade)
ZU_IMPLEMENT_VALUE_LIST(zuTestShadeList, zuTestShade)

// A part with one field of each kind the map reads. _partner is a back reference (no count), so
// parts that name each other do not keep each other alive.
#define ZU_FIELDS_zuMapPart(F)                                                                               \
    F(int, _width, 1, )                                                                                      \
    F(float, _scale, 1.0f, )                                                                                 \
    F(double, _weight, 0.0, )                                                                                \
    F(char, _mark, 'a', )                                                                                    \
    F(zuTestShade, _shade, kShadeFlat, )                                                                     \
    F(zuVec3f, _up, (zuVec3f(0, 0, 1)), )                                                                    \
    F(zuMatrix44f, _frame, zuMatrix44f(), )                                                                  \
    F(zuStringRef, _label, nullptr, )                                                                        \
    F(zuMapPart*, _partner, nullptr, )                                                                       \
    F(zuSmartPointer<zuIntList>, _ids, nullptr, .owned())                                                    \
    F(zuSmartPointer<zuBoolList>, _flags, nullptr, .owned())                                                 \
    F(zuSmartPointer<zuLongList>, _times, nullptr, .owned())                                                 \
    F(zuSmartPointer<zuTestShadeList>, _shades, nullptr, .owned())                                           \
    F(zuSmartPointer<zuMetaObjectList>, _kinds, nullptr, .owned())                                           \
    F(zuSmartPointer<zuStringRefList>, _tags, nullptr, )                                                     \
    F(zuSmartPointer<zuMetaObject>, _kind, nullptr, )                                                        \
    F(zuSmartPointer<zuMetaField>, _driven, nullptr, )                                                       \
    F(zuSmartPointer<zuVolume>, _bound, nullptr, )                                                           \
    F(zuSmartPointer<zuRay>, _pick, nullptr, )                                                               \
    F(zuStringRef, _cache, nullptr, .noWrite())

class zuMapPart : public zuNamedObject {
    // The fields marked .owned() are lists that exist as soon as the part does, while _tags,
    // _kind, _driven, _bound and _pick start out null. Tests depend on the difference: a new part
    // saves its five owned lists even when they are empty, but not its null pointers.
    ZU_DECLARE_CLASS(zuMapPart, zuNamedObject)
public:
    int width() const { return _width; }
    float scale() const { return _scale; }
    char mark() const { return _mark; }
    zuTestShade shade() const { return _shade; }
    zuVec3f up() const { return _up; }
    const zuMatrix44f& frame() const { return _frame; }
    zuStringRef label() const { return _label; }
    zuMapPart* partner() const { return _partner; }
    zuIntList* ids() const { return _ids; }
    zuBoolList* flags() const { return _flags; }
    zuLongList* times() const { return _times; }
    zuTestShadeList* shades() const { return _shades; }
    zuMetaObjectList* kinds() const { return _kinds; }
    zuStringRefList* tags() const { return _tags; }
    zuMetaObject* kind() const { return _kind; }
    zuMetaField* driven() const { return _driven; }
    zuVolume* bound() const { return _bound; }
    zuRay* pick() const { return _pick; }
    void setWidth(int w) { _width = w; }
    void setMark(char c) { _mark = c; }
    void setLabel(const char* l) { _label = zuStringRef(l); }
    // No count is taken on p, so the caller has to keep p alive for as long as this part may use
    // it.
    void setPartner(zuMapPart* p) { _partner = p; }
};
ZU_IMPLEMENT_CLASS(zuMapPart)

#define ZU_FIELDS_zuMapRoundPart(F) F(int, _spokes, 0, )
class zuMapRoundPart : public zuMapPart {
    // Adds a single field, so tests can tell inherited fields from own ones and can offer a
    // derived object where a zuMapPart is expected.
    ZU_DECLARE_CLASS(zuMapRoundPart, zuMapPart)
};
ZU_IMPLEMENT_CLASS(zuMapRoundPart)

// Lists the map cannot fill: one of a value type it has no text for, one not made with its owner.
#define ZU_FIELDS_zuMapOddLists(F)                                                                           \
    F(zuSmartPointer<zuVec3fList>, _points, nullptr, .owned())                                               \
    F(zuSmartPointer<zuIntList>, _loose, nullptr, )
class zuMapOddLists : public zuObject {
    // Each field fails in its own way: _points gives an error about its list type and _loose gives
    // a notice. The object itself is still loaded.
    ZU_DECLARE_CLASS(zuMapOddLists, zuObject)
};
ZU_IMPLEMENT_CLASS(zuMapOddLists)

// Settings whose values a test makes the defaults; no other test uses the class.
#define ZU_FIELDS_zuMapDefaults(F)                                                                           \
    F(int, _width, 1, )                                                                                      \
    F(char, _mark, 'a', )                                                                                    \
    F(zuTestShade, _shade, kShadeFlat, )                                                                     \
    F(zuStringRef, _label, "plain", )
class zuMapDefaults : public zuNamedObject {
    // Defaults belong to the class and not to one map, so a change made through one object's
    // section reaches every later object in the process. Using this class in another test would
    // make the result depend on the order of the tests.
    ZU_DECLARE_CLASS(zuMapDefaults, zuNamedObject)
};
ZU_IMPLEMENT_CLASS(zuMapDefaults)

ZU_DECLARE_OBJECT_LIST(, zuMapPartList, zuMapPart)
ZU_IMPLEMENT_OBJECT_LIST(zuMapPartList, zuMapPart)

#define ZU_FIELDS_zuMapScene(F)                                                                              \
    F(zuStringRef, _title, nullptr, )                                                                        \
    F(zuSmartPointer<zuMapPart>, _main, nullptr, )                                                           \
    F(zuSmartPointer<zuMapPartList>, _parts, nullptr, .owned())

class zuMapScene : public zuNamedObject {
    // Refers to parts in two ways, through one counted pointer and through a counted list. A
    // reference of the wrong type leaves _main null, while in _parts it is left out of the list.
    ZU_DECLARE_CLASS(zuMapScene, zuNamedObject)
public:
    zuStringRef title() const { return _title; }
    zuMapPart* main() const { return _main; }
    zuMapPartList* parts() const { return _parts; }
    void setMain(zuMapPart* p) { _main = p; }
};
ZU_IMPLEMENT_CLASS(zuMapScene)

namespace {

// Reports go into a vector in the order they arrive, which lets tests compare whole lists of
// messages and so notice an extra or missing one.
class RegistryMap : public ::testing::Test {
protected:
    void SetUp() override {
        // The texts name classes as strings, so the classes are registered before anything is
        // loaded. SetUp runs before each test, which means that these calls are repeated when
        // several tests share a process.
        zuCore_arkRegister();
        zuMath_arkRegister();
        zuSg_arkRegister();
        Tovi::toolchest_arkRegister();
        // The list classes are registered along with the classes that have fields of those types.
        for (zuMetaObject* m :
             {zuMapPart::getClassMeta(), zuMapRoundPart::getClassMeta(), zuMapScene::getClassMeta(),
              zuMapOddLists::getClassMeta(), zuMapPartList::getClassMeta(), zuTestShadeList::getClassMeta(),
              zuMapDefaults::getClassMeta()})
            zuArkRegister(m);
        // The sink holds a pointer to this fixture, so it must not outlive it. The sink it
        // replaces is kept and put back in TearDown.
        previous = zuSetReportSink([this](zuReportLevel level, const std::string& text) {
            reports.push_back({level, text});
        });
        zuSetReportEcho(false);
        map = zuCreateRef<zuObjectRegistryMap>();
        registry = zuCreateRef<zuRegistry>();
    }
    void TearDown() override {
        // Echo is turned on without regard to what it was before SetUp.
        zuSetReportEcho(true);
        // Runs before the members are destroyed, so a report made while the map or the registry
        // goes away no longer reaches the reports vector.
        zuSetReportSink(previous);
    }

    // A failed ASSERT returns only from this helper, not from the test that called it, so the test
    // carries on with whatever the registry holds.
    void loadText(const char* text) { ASSERT_TRUE(registry->loadFromString(text, "test")); }

    template <class T>
    T* loadAs(const char* section, int* count = nullptr, zuUnresolvedSymbolList* symbols = nullptr) {
        // The local pointer gives up its count on return. What keeps the returned object alive is
        // the map's entry for the section, so the result must not be used after
        // removeAllLoadedSymbols, or after a forced reload has replaced the entry.
        zuSmartPointer<zuObject> o;
        // A null result can mean that nothing was loaded or that the object is not a T. Tests that
        // expect a null therefore ask for zuObject, which fits any object and leaves only the
        // first meaning.
        if (!map->load(o, registry, section, count, symbols)) return nullptr;
        return zuCast<T>(o.get());
    }

    // Filters by level but keeps the order of arrival, so the order between reports of different
    // levels is lost.
    std::vector<std::string> texts(zuReportLevel level) const {
        std::vector<std::string> v;
        for (const auto& r : reports)
            if (r.first == level) v.push_back(r.second);
        return v;
    }
    std::vector<std::string> warnings() const { return texts(zuReportLevel::Warning); }

    zuReportSink previous;
    std::vector<std::pair<zuReportLevel, std::string>> reports;
    zuSmartPointer<zuObjectRegistryMap> map;
    zuSmartPointer<zuRegistry> registry;
};

// Covers the fields of zuMapPart in one section. Text that is merely odd, such as an unknown name
// inside a list of enumerators, must load without a warning here, as the last check shows.
TEST_F(RegistryMap, ReadsEveryValueKind) {
    loadText("[gear]\n"
             "zuClassName = zuMapPart\n"
             "width = 7\n"
             "_width = 9\n" // the field's own name wins over the short key
             "scale = 2.5\n"
             "weight = 0.125\n"
             "mark = z\n"
             "shade = kShadeToon\n"
             "up = < 0 , 1 , 0 >\n"
             "frame = < <1,0,0,0>, <0,1,0,0>, <0,0,1,0>, <5,6,7,1> >\n"
             "label = Gear wheel\n"
             "ids = 1, -2, 3\n"
             "flags = TRUE, 1, yes\n"
             "times = 9000000000, -1\n"
             "shades = kShadeSmooth, kShadeGlossy, kShadeFlat\n"
             "kinds = zuMapScene, zuMapPart\n"
             "tags = front, \"with, comma\"\n"
             "kind = zuMapScene\n"
             "driven = zuMapPart::_scale\n"
             "bound = zuSphere:< <1,2,3>, 4 >\n"
             "pick = < <0,0,5>, <0,0,-5> >\n");
    // The part declares 20 fields. The text leaves out _partner and _cache, which gives 18. The
    // width stands there under two keys but counts once, and zuClassName is not a field and does
    // not count.
    int count = 0;
    zuMapPart* p = loadAs<zuMapPart>("gear", &count);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->width(), 9);
    EXPECT_EQ(p->scale(), 2.5f);
    EXPECT_EQ(p->mark(), 'z');
    EXPECT_EQ(p->shade(), kShadeToon);
    EXPECT_EQ(p->up(), zuVec3f(0, 1, 0));
    // The matrix is stored flat, four values to a row, so the last row of the text, <5,6,7,1>,
    // starts at index 3 * 4 = 12. Index 14 is then its third value, 7.
    EXPECT_EQ(p->frame().m[12], 5);
    EXPECT_EQ(p->frame().m[14], 7);
    EXPECT_EQ(p->label(), zuStringRef("Gear wheel"));
    EXPECT_STREQ(p->getName(), "gear") << "an unnamed object takes its section's name";
    ASSERT_EQ(p->ids()->getCount(), 3u);
    EXPECT_EQ(p->ids()->get(1), -2);
    // A word that is not understood as true, here "yes", still takes its place in the list as
    // false, so there are three entries and not two.
    ASSERT_EQ(p->flags()->getCount(), 3u);
    EXPECT_TRUE(p->flags()->get(0));
    EXPECT_TRUE(p->flags()->get(1));
    EXPECT_FALSE(p->flags()->get(2));
    ASSERT_EQ(p->times()->getCount(), 2u);
    // 9000000000 is above 4294967295, the largest unsigned 32-bit value, so a step through a
    // 32-bit integer would change it.
    EXPECT_EQ(p->times()->get(0), 9000000000LL) << "64-bit values keep their range";
    // Dropping kShadeGlossy closes the gap, so kShadeFlat moves from the third place in the text
    // to index 1. Unlike a single enum field, the list gives no warning for the unknown name.
    ASSERT_EQ(p->shades()->getCount(), 2u) << "an unknown enumerator is left out";
    EXPECT_EQ(p->shades()->get(0), kShadeSmooth);
    EXPECT_EQ(p->shades()->get(1), kShadeFlat);
    ASSERT_EQ(p->kinds()->getCount(), 2u);
    EXPECT_EQ(p->kinds()->get(0), zuMapScene::getClassMeta());
    // This list does not exist until the text is read. The map creates it, which it does not do
    // for the zuIntList in zuMapOddLists::_loose.
    ASSERT_NE(p->tags(), nullptr);
    ASSERT_EQ(p->tags()->getCount(), 2u);
    // The quotes keep the comma from splitting the text into two tags, and they are not part of
    // the result.
    EXPECT_EQ(p->tags()->get(1), zuStringRef("with, comma"));
    EXPECT_EQ(p->kind(), zuMapScene::getClassMeta());
    EXPECT_EQ(p->driven(), zuMapPart::getk_scale());
    // The field is declared as a zuVolume, so the class to create comes from the prefix
    // "zuSphere:" in the text.
    auto* sphere = zuCast<zuSphere>(p->bound());
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->getCenter(), zuVec3f(1, 2, 3));
    EXPECT_EQ(sphere->getRadius(), 4);
    ASSERT_NE(p->pick(), nullptr);
    // From z = 5 to z = -5 is a length of 10, so the two points were read as the ends of the ray
    // and not as an origin and a direction.
    EXPECT_FLOAT_EQ(p->pick()->getLength(), 10);
    // All fields but _name, _partner and _cache were there.
    EXPECT_EQ(count, 18);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(warnings().empty()) << warnings().front();
}

// Bad values cost only their own field: each of the four sections still gives an object. No list
// of unresolved symbols is passed, so the unknown partner "ghost" is reported during the load
// instead of being kept for later.
TEST_F(RegistryMap, ReportsWhatItCannotRead) {
    loadText("[bad]\n"
             "zuClassName = zuMapPart\n"
             "mark = xyz\n"
             "shade = kShadeGlossy\n"
             "scale = 1.0f\n"
             "ids = 4, x, 5\n"
             "kind = zuNoSuchClass\n"
             "driven = zuNoSuch::_x\n"
             "bound = zuRay:< <0,0,0>, <0,0,1> >\n"
             "partner = ghost\n"
             "[bad2]\n"
             "zuClassName = zuMapPart\n"
             "driven = zuMapPart::_nope\n"
             "shade = 2\n"
             "bound = zuNoSuch:< <0,0,0>, <1,1,1> >\n"
             "[odd]\n"
             "zuClassName = zuMapOddLists\n"
             "points = 1, 2\n"
             "loose = 1, 2\n"
             "[bad3]\n"
             "zuClassName = zuMapPart\n"
             "shade = 42\n"
             "bound = < <0,0,0>, <1,1,1> >\n"
             "mark = q\n");
    zuMapPart* p = loadAs<zuMapPart>("bad");
    ASSERT_NE(p, nullptr);
    // A longer text is cut to its first character with a warning, so "xyz" gives 'x' and not the
    // default 'a'.
    EXPECT_EQ(p->mark(), 'x');
    // An unknown enumerator leaves the default, unlike the unknown number 42 further down, which
    // is stored.
    EXPECT_EQ(p->shade(), kShadeFlat);
    // The trailing f makes the text unreadable as a number. The field is ignored and stays at its
    // default, which is 1 too.
    EXPECT_EQ(p->scale(), 1.0f);
    // "x" is skipped and leaves no hole: 4, x, 5 becomes 4, 5.
    ASSERT_EQ(p->ids()->getCount(), 2u);
    EXPECT_EQ(p->ids()->get(1), 5);
    EXPECT_EQ(p->kind(), nullptr);
    // zuRay is a known class but not a kind of zuVolume, so it does not fit the field and nothing
    // is created.
    EXPECT_EQ(p->bound(), nullptr);
    EXPECT_EQ(p->partner(), nullptr);
    zuMapPart* p2 = loadAs<zuMapPart>("bad2");
    ASSERT_NE(p2, nullptr);
    // The text "2" is read as the enumerator's number, so names and numbers are both accepted.
    EXPECT_EQ(p2->shade(), kShadeToon);
    EXPECT_EQ(p2->driven(), nullptr);
    // Neither list can be filled, yet the load succeeds. The reasons appear only as the error and
    // the notice checked at the end.
    ASSERT_NE(loadAs<zuMapOddLists>("odd"), nullptr);
    zuMapPart* p3 = loadAs<zuMapPart>("bad3");
    ASSERT_NE(p3, nullptr);
    EXPECT_EQ(p3->shade(), 42) << "numbers are taken as they are";
    EXPECT_EQ(p3->bound(), nullptr) << "an abstract field class cannot be created";
    EXPECT_EQ(p3->mark(), 'q');

    // Within a section the messages follow the order in which zuMapPart declares its fields, not
    // the order of the keys. In "bad" the mark comes first in the text, but _scale is declared
    // before _mark and is reported first. Moving a field in the declaration would therefore change
    // this list.
    const std::vector<std::string> expectedWarnings = {
        "zuObjectRegistryMap: Unsupported field of type zuFloatMetaField cannot be read for field "
        "zuMapPart::_scale, "
        "it will be ignored. Check formatting (if you are specifying a float, don't have f in the string: "
        "1.0 is "
        "valid, 1.0f is not).",
        "A string value has been specified for zuChar field \"_mark\". The first character 'x' will be "
        "assigned.",
        "\"kShadeGlossy\" is not a valid enumeration of type \"zuTestShade\". The default value of "
        "\"kShadeFlat\" "
        "will be used.",
        "Symbol \"ghost\" failed to be resolved.",
        "zuObjectRegistryMap: \"x\" is not a valid int for zuMapPart::_ids, it is skipped.",
        "Failed to find zuMetaObject for \"zuNoSuchClass\" for field \"_kind\".",
        "Failed to find zuMetaObject for \"zuNoSuch::_x\"",
        "zuObjectRegistryMap: Class \"zuRay\" is unknown, cannot be instantiated or is not a zuVolume for "
        "field "
        "zuMapPart::_bound, the field is skipped.",
        "Failed to find field \"_nope\" in object \"zuMapPart::_nope\"",
        "zuObjectRegistryMap: Class \"zuNoSuch\" is unknown, cannot be instantiated or is not a zuVolume for "
        "field "
        "zuMapPart::_bound, the field is skipped.",
        "zuObjectRegistryMap: Class \"zuVolume\" is unknown, cannot be instantiated or is not a zuVolume for "
        "field "
        "zuMapPart::_bound, the field is skipped.",
    };
    // The list spans all the loads above, so the order of the loadAs calls matters too.
    EXPECT_EQ(warnings(), expectedWarnings);
    EXPECT_EQ(texts(zuReportLevel::Error),
              std::vector<std::string>{"Unrecognizable data list type zuVec3fList"});
    EXPECT_EQ(texts(zuReportLevel::Notice),
              std::vector<std::string>{"zuMapOddLists::_loose not read as a data list - cannot handle lists "
                                       "not specified with (construct)"});
}

// Goes through the sources for an object's class: the class key, the section's own name, and an
// object handed in by the caller. The spaces around zuMapRoundPart in the text check that the
// key's value is trimmed.
TEST_F(RegistryMap, ChoosesTheClassOfASection) {
    loadText("[zuMapPart]\nwidth = 3\n"
             "[settings]\nwidth = 4\n"
             "[unknownClass]\nzuClassName = zuNoSuchClass\nwidth = 5\n"
             "[abstractClass]\nzuClassName = zuVolume\n"
             "[round]\nzuClassName =  zuMapRoundPart \nwidth = 6\n");
    zuMapPart* named = loadAs<zuMapPart>("zuMapPart");
    ASSERT_NE(named, nullptr) << "a section named after a class makes one of it";
    EXPECT_EQ(named->width(), 3);
    // Without a class key there is nothing wrong to report, so the load fails silently. A key that
    // names an unknown class is different and gives a warning later on.
    EXPECT_EQ(loadAs<zuObject>("settings"), nullptr) << "no class and no object given";
    EXPECT_EQ(loadAs<zuObject>("missingSection"), nullptr);
    EXPECT_TRUE(warnings().empty());

    // The caller's object is filled when the section's class is unknown...
    zuSmartPointer<zuObject> given = zuCreate<zuMapPart>();
    // "settings" names no class, so the map takes the class from the object passed in and fills
    // that same object.
    ASSERT_TRUE(map->load(given, registry, "settings", nullptr, nullptr));
    EXPECT_EQ(static_cast<zuMapPart*>(given.get())->width(), 4);
    // ... or when it is of the class (derived ones too); otherwise a new object of the class is made.
    zuSmartPointer<zuObject> derived = zuCreate<zuMapRoundPart>();
    zuObject* before = derived;
    // "zuMapPart" was already loaded at the start of the test. Without this call the map would
    // answer with that earlier object and leave the derived one unfilled. The setting stays on for
    // the rest of the test.
    map->setForceReload(true);
    ASSERT_TRUE(map->load(derived, registry, "zuMapPart", nullptr, nullptr));
    EXPECT_EQ(derived.get(), before);
    zuSmartPointer<zuObject> unrelated = zuCreate<zuMapScene>();
    // A zuMapScene cannot serve as a zuMapRoundPart, so the load puts a new object into the
    // caller's pointer. Code that passes an object in must therefore read the pointer again
    // afterwards.
    ASSERT_TRUE(map->load(unrelated, registry, "round", nullptr, nullptr));
    EXPECT_TRUE(unrelated->isOfExactType(zuMapRoundPart::getClassMeta()));
    EXPECT_EQ(static_cast<zuMapPart*>(unrelated.get())->width(), 6);

    // A class key naming no class leaves only the caller's object to fill; one naming a class that
    // cannot be made gives no object. Both are reported when nothing is loaded.
    zuSmartPointer<zuObject> kept = zuCreate<zuMapPart>();
    EXPECT_TRUE(map->load(kept, registry, "unknownClass", nullptr, nullptr));
    EXPECT_EQ(static_cast<zuMapPart*>(kept.get())->width(), 5);
    EXPECT_TRUE(warnings().empty());
    zuSmartPointer<zuObject> none;
    // Empties the map's entries, so no object from the load just above can stand in for the
    // section. The empty pointer then leaves nothing to fill.
    map->getLoadedSymbols()->clear();
    EXPECT_FALSE(map->load(none, registry, "unknownClass", nullptr, nullptr));
    // The part in kept is not a zuVolume, so a new object would be needed, and an abstract class
    // cannot give one. Having a caller's object does not help here.
    EXPECT_FALSE(map->load(kept, registry, "abstractClass", nullptr, nullptr));
    EXPECT_EQ(warnings(),
              (std::vector<std::string>{
                  "zuObjectRegistryMap: Class \"zuNoSuchClass\" of section \"unknownClass\" is unknown, "
                  "the section is skipped.",
                  "zuObjectRegistryMap: Class \"zuVolume\" of section \"abstractClass\" cannot be "
                  "instantiated, the section is skipped.",
              }));
}

// With values made defaults, every object of the class created afterwards starts at them, and so
// does one that is reset; objects made before keep their values.
TEST_F(RegistryMap, ValuesMadeDefaultsAreWhereLaterObjectsStart) {
    zuMetaObject* meta = zuMapDefaults::getClassMeta();
    // Reads the four fields back as text, so values of different types can be compared in one
    // vector. Inside this test the name hides the fixture's texts().
    auto texts = [&](zuObject* o) {
        std::vector<std::string> v;
        for (const char* f : {"_width", "_mark", "_shade", "_label"})
            v.push_back(meta->getMetaField(f)->getAsString(o));
        return v;
    };
    const std::vector<std::string> declared{"1", "a", "kShadeFlat", "plain"};
    // Made before the defaults change, so it can show that existing objects are left alone until
    // they are reset.
    zuObjectPtr before = meta->createInstance();
    loadText(
        "[settings]\nzuClassName = zuMapDefaults\nwidth = 640\nmark = q\nshade = kShadeToon\nlabel = wide\n"
        "[back]\nzuClassName = zuMapDefaults\nwidth = 1\nmark = a\nshade = kShadeFlat\nlabel = plain\n");
    // Stays on for both loads below. The first moves the class defaults to 640, q, kShadeToon and
    // wide, and the second uses the same way to bring them back.
    map->setSetDefaultValue(true);
    ASSERT_NE(loadAs<zuMapDefaults>("settings"), nullptr);
    const std::vector<std::string> read{"640", "q", "kShadeToon", "wide"};
    EXPECT_EQ(texts(zuObjectPtr(meta->createInstance())), read);
    EXPECT_EQ(texts(before), declared);
    // A reset goes to the defaults as they are now, not to those in the declaration, so the width
    // becomes 640 and not 1.
    before->resetFields();
    EXPECT_EQ(texts(before), read);
    // The section "back" holds the declared values, so loading it returns the class to the state
    // it had before the test.
    ASSERT_NE(loadAs<zuMapDefaults>("back"), nullptr);
    EXPECT_EQ(texts(zuObjectPtr(meta->createInstance())), declared);
}

// The map remembers objects by section name. A second load hands out the remembered object without
// reading the text again, and a forced one makes a new object that takes over the entry.
TEST_F(RegistryMap, LoadsASectionOnceUnlessForced) {
    loadText("[part]\nzuClassName = zuMapPart\nwidth = 2\n");
    // Starts at -1, a value no load gives, so the checks show that the map writes the count even
    // when it is 0.
    int count = -1;
    zuMapPart* first = loadAs<zuMapPart>("part", &count);
    ASSERT_NE(first, nullptr);
    // Only the width counts. The class key and the name taken from the section do not.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(loadAs<zuMapPart>("part", &count), first);
    EXPECT_EQ(count, 0) << "nothing was read the second time";
    map->setForceReload(true);
    zuMapPart* again = loadAs<zuMapPart>("part");
    ASSERT_NE(again, nullptr);
    // Only the address in first is compared. The map's entry now leads to the new object, so first
    // should not be followed any more.
    EXPECT_NE(again, first);
    EXPECT_EQ(map->getLoadedSymbols()->find("part"), again);
}

// Two parts that name each other cannot both find their partner while loading. The first leaves an
// entry in the list, the second finds the first at once, and resolving the list closes the loop.
// Both links can stand because _partner takes no count.
TEST_F(RegistryMap, LinksSectionsThatReferToEachOther) {
    loadText("[left]\nzuClassName = zuMapPart\npartner = right\n"
             "[right]\nzuClassName = zuMapPart\npartner = left\n");
    zuSmartPointer<zuUnresolvedSymbolList> symbols = zuCreateRef<zuUnresolvedSymbolList>();
    zuMapPart* left = loadAs<zuMapPart>("left", nullptr, symbols);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->partner(), nullptr) << "right is not loaded yet";
    // An entry holds all that is needed to set the field later: the name looked for, the object
    // that refers to it and the field to fill.
    ASSERT_EQ(symbols->getCount(), 1u);
    EXPECT_STREQ(symbols->get(0)->getName(), "right");
    EXPECT_EQ(symbols->get(0)->getObject(), left);
    EXPECT_EQ(symbols->get(0)->getField(), zuMapPart::getk_partner());
    zuMapPart* right = loadAs<zuMapPart>("right", nullptr, symbols);
    ASSERT_NE(right, nullptr);
    // The left part is already loaded, so this link is set during the load and adds nothing to the
    // list.
    EXPECT_EQ(right->partner(), left);
    EXPECT_TRUE(map->resolveUnresolvedSymbols(symbols));
    EXPECT_EQ(left->partner(), right);
    // Entries that have been linked are taken out, so the same list can be used for further loads.
    EXPECT_EQ(symbols->getCount(), 0u);
    // A null list counts as having nothing left to resolve.
    EXPECT_TRUE(map->resolveUnresolvedSymbols(nullptr));
}

// A name that leads to an object is not enough, since the object's type has to suit the field. The
// scene refers to another scene where a part is needed, and to a resolver that leads nowhere.
TEST_F(RegistryMap, ReferencesMustFitTheirFields) {
    loadText("[wheel]\nzuClassName = zuMapPart\n"
             "[other]\nzuClassName = zuMapScene\n"
             "[broken]\nzuClassName = zuFieldRefResolver\nsymbol = nowhere\nkey = main\n"
             "[scene]\nzuClassName = zuMapScene\nmain = other\nparts = wheel, other, broken\n"
             "[scene2]\nzuClassName = zuMapScene\nmain = broken\n");
    ASSERT_NE(loadAs<zuMapPart>("wheel"), nullptr);
    ASSERT_NE(loadAs<zuMapScene>("other"), nullptr);
    // Made by hand and given neither symbol nor key, so it has nothing to resolve to. Entering it
    // under "broken" makes references to that name find this object.
    zuSmartPointer<zuObjectRefResolver> broken = zuCreateRef<zuFieldRefResolver>();
    broken->setName("broken");
    map->getLoadedSymbols()->add("broken", broken);
    zuMapScene* scene = loadAs<zuMapScene>("scene");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->main(), nullptr);
    // Of the three names only "wheel" is a part. The other two are left out without a null in
    // their place, unlike names that are still waiting in a list of unresolved symbols.
    ASSERT_EQ(scene->parts()->getCount(), 1u);
    EXPECT_STREQ(scene->parts()->get(0)->getName(), "wheel");
    ASSERT_NE(loadAs<zuMapScene>("scene2"), nullptr);
    // In the first message zuMapPart is the type the field wants and zuMapScene the type of the
    // object found. A resolver that fails is reported differently for a list, as an unresolved
    // symbol, and for a single field, with the field's name.
    EXPECT_EQ(warnings(),
              (std::vector<std::string>{
                  "Failed to assign an object of type zuMapPart to field \"zuMapScene::_main\" because "
                  "it is of differing type zuMapScene.",
                  "Resolved \"other\" to a(n) zuMapScene, but field zuMapScene::_parts(i) is an "
                  "zuObjectList for objects of type \"zuMapPart\".",
                  "Symbol \"broken\" failed to be resolved.",
                  "zuFieldRefResolver named \"broken\" failed to resolve to an object of type zuMapPart "
                  "for field \"zuMapScene::_main\". This warning is safe to ignore, just know that this "
                  "field will be set to its default value.",
              }));
    map->removeAllLoadedSymbols();
}

// On the scene graph's own groups: the children listed in a group's section, and the children of
// a class derived from the group, know it as their parent, also when they are linked later.
TEST_F(RegistryMap, GroupChildrenLearnTheirParent) {
    loadText("[kid]\nzuClassName = zuNode\n"
             "[top]\nzuClassName = zuGroup\nchildList = kid, later, moved\n"
             "[later]\nzuClassName = zuGroup\n"
             "[moved]\nzuClassName = zuTransform\nchildList = kid\n");
    // Only the load of "top" needs the list. The kid is loaded before it and can be linked at
    // once, while "later" and "moved" do not exist yet.
    zuSmartPointer<zuUnresolvedSymbolList> symbols = zuCreateRef<zuUnresolvedSymbolList>();
    auto* kid = loadAs<zuNode>("kid");
    auto* top = loadAs<zuGroup>("top", nullptr, symbols);
    ASSERT_TRUE(kid && top);
    // The null placeholders hold the children's places, so the order of the text is kept whatever
    // the order of loading: "later" ends up at index 1 and "moved" at index 2.
    ASSERT_EQ(top->getChildCount(), 3) << "placeholders wait for the later children";
    EXPECT_EQ(top->getChild(0), kid);
    EXPECT_EQ(top->getChild(1), nullptr);
    ASSERT_EQ(kid->getParentCount(), 1);
    EXPECT_EQ(kid->getParent(0), top);

    auto* later = loadAs<zuGroup>("later");
    auto* moved = loadAs<zuTransform>("moved");
    ASSERT_TRUE(later && moved);
    // zuTransform inherits its child list from zuGroup, so this shows that the parent is also set
    // for a derived class.
    ASSERT_EQ(moved->getChildCount(), 1);
    EXPECT_EQ(moved->getChild(0), kid);
    ASSERT_TRUE(map->resolveUnresolvedSymbols(symbols));
    EXPECT_EQ(top->getChild(1), later);
    EXPECT_EQ(top->getChild(2), moved);
    ASSERT_EQ(later->getParentCount(), 1);
    EXPECT_EQ(later->getParent(0), top);
    ASSERT_EQ(moved->getParentCount(), 1);
    EXPECT_EQ(moved->getParent(0), top);
    // One node may have several parents, listed in the order in which they were linked: "top"
    // first, then "moved".
    ASSERT_EQ(kid->getParentCount(), 2);
    EXPECT_EQ(kid->getParent(1), moved);
    EXPECT_TRUE(warnings().empty());

    // The group's child list keeps the parents right when the groups go.
    zuSmartPointer<zuNode> keptKid = kid;
    zuSmartPointer<zuGroup> keptLater = later;
    // The symbol list goes before the map's entries, so neither can hold on to a group. After that
    // only the two kept nodes may be used; the raw pointers top and moved may not.
    symbols = nullptr;
    map->removeAllLoadedSymbols();
    EXPECT_EQ(keptLater->getParentCount(), 0);
    EXPECT_EQ(keptKid->getParentCount(), 0);
}

// Counted references never close a cycle (its objects would never be released): a group that
// lists itself or two groups that list each other; a list of other objects is no cycle.
TEST_F(RegistryMap, AReferenceThatWouldCloseACycleIsRefused) {
    loadText("[self]\nzuClassName = zuGroup\nchildList = self\n"
             "[left]\nzuClassName = zuGroup\nchildList = right\n"
             "[right]\nzuClassName = zuGroup\nchildList = left\n"
             "[scene]\nzuClassName = zuMapScene\nparts = wheel\n"
             "[wheel]\nzuClassName = zuMapRoundPart\n");
    // Taken before anything is loaded, so the same number at the end proves that every group made
    // here was released. A cycle of counted references would leave it higher.
    const int64_t groups = zuGroup::getClassMeta()->getInstanceCount();
    zuSmartPointer<zuUnresolvedSymbolList> symbols = zuCreateRef<zuUnresolvedSymbolList>();
    EXPECT_EQ(map->preloadAllDefinedSections(registry, true, symbols), 5);
    // A refused link is not a failure to resolve, so the result is still true and the refusal
    // shows only as a warning.
    EXPECT_TRUE(map->resolveUnresolvedSymbols(symbols));
    auto* self = zuCast<zuGroup>(map->getLoadedSymbols()->find("self"));
    auto* left = zuCast<zuGroup>(map->getLoadedSymbols()->find("left"));
    auto* right = zuCast<zuGroup>(map->getLoadedSymbols()->find("right"));
    ASSERT_TRUE(self && left && right);
    EXPECT_EQ(self->getChild(0), nullptr);
    // Preloading sets no links, so both groups exist before the first one is linked. Left to right
    // is linked first and is fine by itself; right to left comes second and would close the loop,
    // so it is the one refused.
    EXPECT_EQ(left->getChild(0), right);
    EXPECT_EQ(right->getChild(0), nullptr) << "the link that would close the cycle";
    auto* scene = zuCast<zuMapScene>(map->getLoadedSymbols()->find("scene"));
    ASSERT_TRUE(scene && scene->parts()->getCount() == 1) << "no cycle there";
    // Both messages end in the same words, so the ending is written once.
    const char* tail = ", which would close a cycle of counted references; the reference is not set.";
    EXPECT_EQ(
        warnings(),
        (std::vector<std::string>{
            std::string("zuObjectRegistryMap: section \"self\" refers to \"self\" in zuGroup::_childList") +
                tail,
            std::string("zuObjectRegistryMap: section \"right\" refers to \"left\" in zuGroup::_childList") +
                tail}));

    // Nothing is left over once the map lets go.
    symbols = nullptr;
    map->removeAllLoadedSymbols();
    EXPECT_EQ(zuGroup::getClassMeta()->getInstanceCount(), groups);
}

// Loading one section at a time meets the same refusal.
TEST_F(RegistryMap, ASectionLoadedAloneCannotListItself) {
    loadText("[self]\nzuClassName = zuGroup\nchildList = self\n");
    // As in the test before, the count taken here must be reached again once the map has let go of
    // the group.
    const int64_t groups = zuGroup::getClassMeta()->getInstanceCount();
    zuSmartPointer<zuUnresolvedSymbolList> symbols = zuCreateRef<zuUnresolvedSymbolList>();
    auto* self = loadAs<zuGroup>("self", nullptr, symbols);
    ASSERT_NE(self, nullptr);
    // The refusal is reported once over the load and the resolve together, as the single expected
    // warning shows.
    EXPECT_TRUE(map->resolveUnresolvedSymbols(symbols));
    EXPECT_EQ(self->getChild(0), nullptr);
    EXPECT_EQ(warnings(),
              std::vector<std::string>{"zuObjectRegistryMap: section \"self\" refers to \"self\" in "
                                       "zuGroup::_childList, which would close a cycle of counted "
                                       "references; the reference is not set."});
    symbols = nullptr;
    map->removeAllLoadedSymbols();
    EXPECT_EQ(zuGroup::getClassMeta()->getInstanceCount(), groups);
}

// A temporary file that lasts as long as the object. It must not be copied, since the first copy
// to be destroyed would remove the file for the others.
class TextFile {
public:
    explicit TextFile(const std::string& content) {
        // mkstemp writes the name it chose over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char name[] = "/tmp/zuTextFileResolverXXXXXX";
        int fd = mkstemp(name);
        path = name;
        if (fd >= 0) {
            if (!content.empty()) {
                // EXPECT is used because an ASSERT contains a return statement with a value, which
                // a constructor does not allow.
                EXPECT_EQ(write(fd, content.data(), content.size()), ssize_t(content.size()));
            }
            close(fd);
        }
    }
    ~TextFile() { std::remove(path.c_str()); }
    std::string path;
};

// Two kinds of resolver stand in for something else. "carMain" names the field main of "car", so
// copy's main goes from "carMain" to "car" to "wheel". "shader" stands for the contents of a file,
// and any string field that names it receives that text.
TEST_F(RegistryMap, ResolversStandForOtherObjectsAndTexts) {
    TextFile text("line one\nline two\n");
    // The path is known only at run time, so the text is put together here. The file stays until
    // the end of the test and is there whenever the resolver reads it.
    std::string ini = "[car]\nzuClassName = zuMapScene\nmain = wheel\n"
                      "[wheel]\nzuClassName = zuMapPart\nwidth = 5\nlabel = shader\n"
                      "[carMain]\nzuClassName = zuFieldRefResolver\nsymbol = car\nkey = main\n"
                      "[shader]\nzuClassName = zuTextFileResolver\nfilename = " +
                      text.path +
                      "\n"
                      "[copy]\nzuClassName = zuMapScene\nmain = carMain\ntitle = shader\n";
    loadText(ini.c_str());
    zuSmartPointer<zuUnresolvedSymbolList> symbols = zuCreateRef<zuUnresolvedSymbolList>();
    // Resolver sections count like the others: car, wheel, carMain, shader and copy make 5.
    EXPECT_EQ(map->preloadAllDefinedSections(registry, true, symbols), 5);
    EXPECT_TRUE(map->resolveUnresolvedSymbols(symbols));
    auto* car = zuCast<zuMapScene>(map->getLoadedSymbols()->find("car"));
    auto* copy = zuCast<zuMapScene>(map->getLoadedSymbols()->find("copy"));
    auto* wheel = zuCast<zuMapPart>(map->getLoadedSymbols()->find("wheel"));
    ASSERT_TRUE(car && copy && wheel);
    EXPECT_EQ(car->main(), wheel);
    EXPECT_EQ(copy->main(), wheel) << "through the field resolver";
    EXPECT_EQ(copy->title(), zuStringRef("line one\nline two\n")) << "through the text file resolver";
    EXPECT_EQ(wheel->label(), zuStringRef("line one\nline two\n"));

    // Loading a resolver's section directly gives the object it resolves to.
    zuSmartPointer<zuObject> resolved;
    // Even with the resolving of symbols turned off, loading a resolver's own section yields its
    // target, the very same wheel and not a copy.
    map->setResolveSymbols(false);
    ASSERT_TRUE(map->load(resolved, registry, "carMain", nullptr, nullptr));
    EXPECT_EQ(resolved.get(), wheel);
    EXPECT_TRUE(warnings().empty());
}

// Runs one resolver through a missing name, a missing file, an empty file, a pipe and a file that
// is too large. The resolver keeps its state between the steps, so their order matters.
TEST_F(RegistryMap, TextFilesAreReadWithACap) {
    zuSmartPointer<zuTextFileResolver> r = zuCreateRef<zuTextFileResolver>();
    EXPECT_FALSE(r->resolveString(nullptr, nullptr)) << "no file name";
    r->setFilename("/nonexistent/zuTextFileResolver.txt");
    EXPECT_FALSE(r->resolveString(nullptr, nullptr));
    EXPECT_TRUE(r->getResolvedString().isNull());

    TextFile empty("");
    r->setFilename(empty.path.c_str());
    // An empty file counts as read, so the result is true, unlike the result for a missing file.
    EXPECT_TRUE(r->resolveString(nullptr, nullptr));
    EXPECT_EQ(r->getResolvedString(), zuStringRef(""));

    // A FIFO would block the read for good.
    const std::string fifo = empty.path + ".fifo";
    // Putting ".fifo" after the unique temporary name gives a path that belongs to this test
    // alone.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    r->setFilename(fifo.c_str());
    EXPECT_FALSE(r->resolveString(nullptr, nullptr));
    // The string still equals what the empty file gave, as a failed attempt does not reset it to
    // null.
    EXPECT_EQ(r->getResolvedString(), zuStringRef(""));
    std::remove(fifo.c_str());

    TextFile big("");
    // Growing the file with truncate reaches the limit plus one byte without writing the data out.
    // One byte over is the smallest size the message "larger than" covers.
    ASSERT_EQ(truncate(big.path.c_str(), off_t(zuTextFileResolver::kMaxTextFileSize) + 1), 0);
    // Drops the warnings of the attempts above, so the check at the end sees only the one about
    // the size.
    reports.clear();
    // Since a failed attempt leaves the old string, it is set to null here. The null check below
    // would otherwise fail on a leftover.
    r->setResolvedString(nullptr);
    r->setFilename(big.path.c_str());
    EXPECT_FALSE(r->resolveString(nullptr, nullptr));
    EXPECT_TRUE(r->getResolvedString().isNull());
    EXPECT_EQ(warnings(),
              std::vector<std::string>{"zuTextFileResolver: \"" + big.path + "\" is larger than " +
                                       std::to_string(zuTextFileResolver::kMaxTextFileSize) +
                                       " bytes and is not read."});
}

// Saving writes fields that are still at their defaults too, and reports those it cannot express.
// Such a field has no key in the section at all, and the save as a whole still returns true.
TEST_F(RegistryMap, SavesFieldsUnderTheirShortNames) {
    zuSmartPointer<zuMapPart> p = zuCreateRef<zuMapPart>();
    p->setName("solo");
    p->setWidth(4);
    p->setLabel("two\nlines");
    p->setMark('\n');
    // This part is not among the map's loaded symbols, so there is no section name to write for it
    // and the reference ends in a notice.
    zuSmartPointer<zuMapPart> other = zuCreateRef<zuMapPart>();
    p->setPartner(other);
    // The part has 21 fields with its name. Three cannot be written (_mark, _label, _partner),
    // _cache is never written, and five pointers are null (_tags, _kind, _driven, _bound, _pick).
    // That leaves 21 - 3 - 1 - 5 = 12.
    int count = 0;
    ASSERT_TRUE(map->save(p, registry, "solo", nullptr, &count));
    int s = registry->findSection("solo");
    ASSERT_GE(s, 0);
    // "solo" is not a class, so the class has to be written down for the section to be loadable
    // again.
    EXPECT_STREQ(registry->getRawValue(s, "zuClassName"), "zuMapPart");
    EXPECT_STREQ(registry->getRawValue(s, "name"), "solo");
    EXPECT_STREQ(registry->getRawValue(s, "width"), "4");
    EXPECT_EQ(registry->getRawValue(s, "mark"), nullptr);
    EXPECT_STREQ(registry->getRawValue(s, "shade"), "kShadeFlat");
    // A vector is written as plain numbers with spaces, although the bracketed form with commas is
    // read as well.
    EXPECT_STREQ(registry->getRawValue(s, "up"), "0 0 1");
    EXPECT_EQ(registry->getRawValue(s, "_width"), nullptr);
    EXPECT_EQ(registry->getRawValue(s, "label"), nullptr) << "a registry value cannot hold a line break";
    EXPECT_EQ(registry->getRawValue(s, "partner"), nullptr);
    EXPECT_EQ(registry->getRawValue(s, "cache"), nullptr) << "run-time state is not saved";
    EXPECT_EQ(warnings(), (std::vector<std::string>{
                              "zuMapPart::_mark failed to be set to a value of \n.",
                              "zuMapPart::_label failed to be set for metafield of type zuStringMetaField.",
                          }));
    EXPECT_EQ(
        texts(zuReportLevel::Notice),
        std::vector<std::string>{"zuMapPart::_partner object references are not supported at this time."});
    // name, width, scale, weight, shade, up, frame and the five lists made with the part.
    EXPECT_EQ(count, 12);

    // Skipping a class leaves out its fields, but for the name.
    zuSmartPointer<zuMapRoundPart> round = zuCreateRef<zuMapRoundPart>();
    round->setName("r");
    // The fourth argument is the class whose fields are skipped. The width comes from zuMapPart
    // and is left out, while the spokes belong to the derived class and are kept.
    ASSERT_TRUE(map->save(round, registry, "zuMapRoundPart", zuMapPart::getClassMeta(), &count));
    s = registry->findSection("zuMapRoundPart");
    EXPECT_EQ(registry->getRawValue(s, "zuClassName"), nullptr) << "the section name is the class name";
    EXPECT_STREQ(registry->getRawValue(s, "spokes"), "0");
    EXPECT_EQ(registry->getRawValue(s, "width"), nullptr);
    // Without a registry nothing can be saved, and the count is set to 0 instead of keeping the
    // number of the save before.
    EXPECT_FALSE(map->save(round, nullptr, "x", nullptr, &count));
    EXPECT_EQ(count, 0);
}

// A small object graph goes from text to objects and back to the same text.
TEST_F(RegistryMap, AnObjectGraphRoundTrips) {
    // The two wheels name each other as partners, which is allowed because those references are
    // not counted. The names in the text point both forwards and backwards, so the sections are
    // preloaded first and linked afterwards.
    loadText("[garage]\n"
             "zuClassName = zuMapScene\n"
             "title = Garage\n"
             "main = frontWheel\n"
             "parts = frontWheel, rearWheel, axle\n"
             "[frontWheel]\n"
             "zuClassName = zuMapRoundPart\n"
             "width = 2\n"
             "spokes = 12\n"
             "partner = rearWheel\n"
             "shade = kShadeSmooth\n"
             "ids = 1, 2\n"
             "kinds = zuMapPart\n"
             "tags = rubber, round\n"
             "kind = zuMapScene\n"
             "driven = zuMapPart::_width\n"
             "bound = zuAABox:< <0,0,0>, <1,1,1> >\n"
             "[rearWheel]\n"
             "zuClassName = zuMapRoundPart\n"
             "width = 3\n"
             "partner = frontWheel\n"
             "label = garage\n"
             "[axle]\n"
             "zuClassName = zuMapPart\n"
             "up = <0,1,0>\n"
             "pick = < <0,0,0>, <2,0,0> >\n");
    zuSmartPointer<zuUnresolvedSymbolList> symbols = zuCreateRef<zuUnresolvedSymbolList>();
    ASSERT_EQ(map->preloadAllDefinedSections(registry, true, symbols), 4);
    EXPECT_GT(symbols->getCount(), 0u) << "preloading links nothing";
    ASSERT_TRUE(map->resolveUnresolvedSymbols(symbols));

    zuObjectStringMap* loaded = map->getLoadedSymbols();
    auto* garage = zuCast<zuMapScene>(loaded->find("garage"));
    auto* front = zuCast<zuMapRoundPart>(loaded->find("frontWheel"));
    auto* rear = zuCast<zuMapRoundPart>(loaded->find("rearWheel"));
    auto* axle = zuCast<zuMapPart>(loaded->find("axle"));
    ASSERT_TRUE(garage && front && rear && axle);
    EXPECT_EQ(garage->main(), front);
    ASSERT_EQ(garage->parts()->getCount(), 3u);
    EXPECT_EQ(garage->parts()->get(2), axle);
    EXPECT_EQ(front->partner(), rear);
    EXPECT_EQ(rear->partner(), front);
    // Only a resolver's section replaces a string. "garage" is a zuMapScene, so the label keeps
    // the word itself.
    EXPECT_EQ(rear->label(), zuStringRef("garage")) << "a text naming a section is still a text";
    EXPECT_TRUE(warnings().empty()) << warnings().front();

    // Saves each loaded object under the key it was loaded by. References are written as such
    // names, so saving under other names would break the links in the new text.
    auto saveAll = [](zuObjectRegistryMap* m, zuRegistry* out) {
        zuObjectStringMap* objects = m->getLoadedSymbols();
        for (uint32_t i = 0; i < objects->getCount(); ++i)
            EXPECT_TRUE(m->save(objects->get(i), out, objects->getKey(i).c_str(), nullptr, nullptr));
    };
    zuSmartPointer<zuRegistry> saved = zuCreateRef<zuRegistry>();
    saveAll(map, saved);
    int g = saved->findSection("garage"), f = saved->findSection("frontWheel");
    EXPECT_STREQ(saved->getRawValue(g, "parts"), "frontWheel, rearWheel, axle");
    EXPECT_STREQ(saved->getRawValue(g, "main"), "frontWheel");
    EXPECT_STREQ(saved->getRawValue(f, "partner"), "rearWheel");
    EXPECT_STREQ(saved->getRawValue(f, "kind"), "zuMapScene");
    EXPECT_STREQ(saved->getRawValue(f, "driven"), "zuMapPart::_width");
    EXPECT_STREQ(saved->getRawValue(f, "tags"), "rubber, round");
    // The class name goes in front because the field could hold any kind of zuVolume, and the
    // numbers come out with six decimals. The ray further down is written without a class name.
    EXPECT_STREQ(saved->getRawValue(f, "bound"),
                 "zuAABox:< <0.000000,0.000000,0.000000>, <1.000000,1.000000,1.000000> >");
    EXPECT_STREQ(saved->getRawValue(f, "ids"), "1, 2");
    EXPECT_STREQ(saved->getRawValue(saved->findSection("axle"), "pick"),
                 "< <0.000000,0.000000,0.000000>, <2.000000,0.000000,0.000000> >");
    // Each partner is a loaded object with a name, so no reference is given up here, unlike that
    // of the part saved as "solo".
    EXPECT_TRUE(texts(zuReportLevel::Notice).empty()) << texts(zuReportLevel::Notice).front();

    // Reading the saved text into a new map and saving again gives the same text.
    zuSmartPointer<zuObjectRegistryMap> second = zuCreateRef<zuObjectRegistryMap>();
    zuSmartPointer<zuUnresolvedSymbolList> again = zuCreateRef<zuUnresolvedSymbolList>();
    ASSERT_EQ(second->preloadAllDefinedSections(saved, true, again), 4);
    ASSERT_TRUE(second->resolveUnresolvedSymbols(again));
    zuSmartPointer<zuRegistry> resaved = zuCreateRef<zuRegistry>();
    saveAll(second, resaved);
    // Compares two saved texts, not the saved one with the text at the top. That one leaves out
    // fields at their defaults and writes numbers more briefly, such as 0 where saving gives
    // 0.000000.
    EXPECT_EQ(resaved->saveToString(), saved->saveToString());
    EXPECT_TRUE(warnings().empty()) << warnings().front();
}

} // namespace
