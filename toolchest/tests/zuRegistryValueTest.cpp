/*
 * Checks the typed layer that reads and writes registry values as numbers, strings, lists, enums,
 * vectors, matrices and volumes. Each test works on a small registry parsed from text, reads keys
 * by section index and name, and compares both the returned flag and what the target holds
 * afterwards. What happens on failure depends on the kind of target: scalars take the default,
 * vectors and lists stay untouched, and volumes take a default for a missing key. Written values
 * are compared as raw text, and some of them are read back.
 */
#include "toolchest/convert/zuRegistryValue.h"

#include "foundation/core/zuDataList.h"
#include "foundation/core/zuStringObj.h"
#include "foundation/math/zuAABox.h"
#include "foundation/math/zuPlane.h"
#include "foundation/math/zuRay.h"
#include "foundation/math/zuSphere.h"
#include "toolchest/convert/zuStringConversion.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Tovi::Utils;

// High and Best occupy separate bits, so the same enumerators serve as plain values and as flags:
// kQualityHigh|kQualityBest is 1 | 2 = 3.
enum zuTestQuality : int { kQualityLow = 0, kQualityHigh = 1, kQualityBest = 2 };
ZU_META_ENUM(, zuTestQuality)
ZU_DEFINE_META_ENUM(zuTestQuality, "zuTestQualityForRegistry", ZU_ENUM_ENTRY(kQualityLow),
                    ZU_ENUM_ENTRY(kQualityHigh), ZU_ENUM_ENTRY(kQualityBest))

namespace {

class RegistryValues : public ::testing::Test {
protected:
    // A fatal assertion in SetUp makes gtest skip the test body, so the tests can use registry and
    // section without checking them. Parsing a new registry for each test also keeps keys stored
    // by one test, such as "stored", from turning up in another.
    void SetUp() override {
        registry = zuCreateRef<zuRegistry>();
        // Blanks around the separators differ from value to value, so the reads cover trimming as
        // well. "half" has two components, too few for a vec3f or a box, and serves as the
        // incomplete value in the failure cases.
        ASSERT_TRUE(registry->loadFromString("[View]\n"
                                             "count = 12\n"
                                             "scale = 0.25\n"
                                             "enabled = on\n"
                                             "title = Front view\n"
                                             "up = < 0 , 1 , 0 >\n"
                                             "half = <1,2>\n"
                                             "corner = <3,4>\n"
                                             "tint = <1,0.5,0,1>\n"
                                             "place = < <1,0,0,0>, <0,1,0,0>, <0,0,1,0>, <5,6,7,1> >\n"
                                             "bounds = < <-2,-2,-2>, <2,2,2> >\n"
                                             "ball = < <1,2,3>, 4 >\n"
                                             "floor = < <0,0,0>, <0,1,0> >\n"
                                             "pick = < <0,0,5>, <0,0,-5> >\n"
                                             "names = a, b , c\n"
                                             "quality = kQualityBest\n"
                                             "mask = kQualityHigh|kQualityBest\n",
                                             "test"));
        section = registry->findSection("View");
        ASSERT_GE(section, 0);
    }
    zuSmartPointer<zuRegistry> registry;
    // A negative index means no section; the readers and writers answer false for it.
    int section = -1;
};

TEST_F(RegistryValues, PlainValuesPassThroughWithTheirDefaults) {
    int i = 0;
    EXPECT_TRUE(zuGetRegistryValue(registry, section, "count", i, 5));
    EXPECT_EQ(i, 12);
    EXPECT_FALSE(zuGetRegistryValue(registry, section, "missing", i, 5));
    EXPECT_EQ(i, 5);
    float f = 0;
    EXPECT_TRUE(zuGetRegistryValue(registry, section, "scale", f, 1.0f));
    EXPECT_EQ(f, 0.25f);
    // A value that is present but does not parse is treated like a missing key: the answer is
    // false and the target takes the default.
    EXPECT_FALSE(zuGetRegistryValue(registry, section, "title", f, 2.0f)) << "not a number";
    EXPECT_EQ(f, 2.0f);
    bool b = false;
    EXPECT_TRUE(zuGetRegistryValue(registry, section, "enabled", b, false));
    EXPECT_TRUE(b);
    zuStringRef s;
    EXPECT_TRUE(zuGetRegistryValue(registry, section, "title", s, "none"));
    EXPECT_EQ(s, zuStringRef("Front view"));
    EXPECT_FALSE(zuGetRegistryValue(registry, -1, "title", s, "none")) << "no section";
    EXPECT_EQ(s, zuStringRef("none"));
    // Starts out empty, and the read supplies the string object. The volume reads differ: they
    // need an object already held.
    zuSmartPointer<zuStringObj> obj;
    EXPECT_TRUE(zuGetRegistryValue(registry, section, "title", obj, "none"));
    ASSERT_TRUE(obj);
    EXPECT_STREQ(obj->c_str(), "Front view");

    zuSmartPointer<zuStringRefList> list = zuCreateRef<zuStringRefList>();
    EXPECT_TRUE(zuGetRegistryValue(registry, section, "names", list.get()));
    ASSERT_EQ(list->getCount(), 3u);
    EXPECT_EQ(list->get(1), zuStringRef("b"));
    EXPECT_FALSE(zuGetRegistryValue(registry, section, "missing", list.get()));
    // Unlike a scalar, a list is not reset by a failed read; the three entries from "names" are
    // still there.
    EXPECT_EQ(list->getCount(), 3u);
    // The flag passes through: a missing list key takes the list's present entries as its default.
    EXPECT_FALSE(zuGetRegistryValue(registry, section, "stored", list.get(), true));
    ASSERT_NE(registry->getRawValue(section, "stored"), nullptr);
    // The entries are joined with a comma and one blank, so the uneven spacing of "a, b , c" is
    // gone.
    EXPECT_EQ(std::string(registry->getRawValue(section, "stored")), "a, b, c");

    // The null pointer is there for its type alone, which picks the meta enum; there is no enum
    // value behind it.
    zuMetaEnum* quality = zuMetaEnumFor(static_cast<zuTestQuality*>(nullptr));
    int q = -1;
    EXPECT_TRUE(zuGetRegistryEnumValue(registry, section, "quality", quality, q, kQualityLow));
    EXPECT_EQ(q, kQualityBest);
    EXPECT_FALSE(zuGetRegistryEnumValue(registry, section, "missing", quality, q, kQualityHigh));
    EXPECT_EQ(q, kQualityHigh);
    unsigned mask = 0;
    EXPECT_TRUE(zuGetRegistryFlagsValue(registry, section, "mask", quality, mask, 0u));
    EXPECT_EQ(mask, 3u);

    EXPECT_FALSE(zuGetRegistryValue(nullptr, section, "count", i, 5));
}

// Where the scalar reads write their default on failure, these leave the target as it was. A
// caller therefore has to put its fallback into the target before the call; the default argument
// is what gets stored when the flag is set.
TEST_F(RegistryValues, VectorsAndMatricesAssignOnlyWhatReadCompletely) {
    zuVec3f up(9, 9, 9);
    EXPECT_TRUE(zuGetRegistryValue(registry, section, "up", up, zuVec3f(0, 0, 1)));
    EXPECT_EQ(up, zuVec3f(0, 1, 0));

    struct Case {
        const char* key;
        bool ok;
        zuVec3f expected;
    };
    const zuVec3f start(9, 9, 9);
    const Case cases[] = {
        {"missing", false, start}, // the registry reports failure: untouched
        {"half", false, start},    // "<1,2>" is half a vec3f: untouched
        {"title", false, start},   // no numbers at all
        {"up", true, zuVec3f(0, 1, 0)},
    };
    for (const Case& c : cases) {
        // Reset for each row, so that a value left by an earlier row cannot pass for an untouched
        // target.
        zuVec3f v = start;
        EXPECT_EQ(zuGetRegistryValue(registry, section, c.key, v, zuVec3f(0, 0, 1)), c.ok) << c.key;
        EXPECT_EQ(v, c.expected) << c.key;
    }

    zuVec2f corner;
    EXPECT_TRUE(zuGetRegistryValue(registry, section, "corner", corner, zuVec2f()));
    EXPECT_EQ(corner, zuVec2f(3, 4));
    zuVec4f tint;
    EXPECT_TRUE(zuGetRegistryValue(registry, section, "tint", tint, zuVec4f()));
    EXPECT_EQ(tint, zuVec4f(1, 0.5f, 0, 1));
    // "up" has three components, one too few for a vec4f. A partial assignment would show as 0, 1,
    // 0 in place of the first three sevens.
    zuVec4f tintKept(7, 7, 7, 7);
    EXPECT_FALSE(zuGetRegistryValue(registry, section, "up", tintKept, zuVec4f()));
    EXPECT_EQ(tintKept, zuVec4f(7, 7, 7, 7));
    zuMatrix44f place;
    EXPECT_TRUE(zuGetRegistryValue(registry, section, "place", place, zuMatrix44f()));
    // The text lists four groups of four in storage order, so the last group <5,6,7,1> begins at
    // m[3 * 4] = m[12].
    EXPECT_EQ(place.m[12], 5);
    EXPECT_EQ(place.m[13], 6);
    EXPECT_EQ(place.m[14], 7);

    // With the flag, a missing key gets the default's compact text, and the next read finds it.
    zuVec3f v = start;
    // Storing the default does not count as reading it: this call answers false and v keeps its
    // nines. The second read below is the one that delivers 1, 2, 3.
    EXPECT_FALSE(zuGetRegistryValue(registry, section, "stored", v, zuVec3f(1, 2, 3), true));
    EXPECT_EQ(v, start);
    EXPECT_STREQ(registry->getRawValue(section, "stored"), "<1.000000,2.000000,3.000000>");
    EXPECT_TRUE(zuGetRegistryValue(registry, section, "stored", v, zuVec3f()));
    EXPECT_EQ(v, zuVec3f(1, 2, 3));
}

TEST_F(RegistryValues, VolumesReadIntoTheObjectsHeld) {
    zuSmartPointer<zuAABox> box = zuCreateRef<zuAABox>();
    EXPECT_TRUE(zuGetRegistryValue(registry, section, "bounds", box, nullptr));
    EXPECT_EQ(box->getMin(), zuVec3f(-2, -2, -2));
    EXPECT_EQ(box->getMax(), zuVec3f(2, 2, 2));
    // The key exists but its text does not describe a box, so the answer is false and the earlier
    // bounds stay. The default shape comes in only when the key is missing.
    EXPECT_FALSE(zuGetRegistryValue(registry, section, "half", box, nullptr));
    EXPECT_EQ(box->getMax(), zuVec3f(2, 2, 2));
    zuSmartPointer<zuAABox> none;
    EXPECT_FALSE(zuGetRegistryValue(registry, section, "bounds", none, nullptr)) << "no object to read into";

    zuSmartPointer<zuSphere> ball = zuCreateRef<zuSphere>();
    EXPECT_TRUE(zuGetRegistryValue(registry, section, "ball", ball, nullptr));
    EXPECT_EQ(ball->getCenter(), zuVec3f(1, 2, 3));
    EXPECT_EQ(ball->getRadius(), 4);
    zuSmartPointer<zuPlane> floor = zuCreateRef<zuPlane>();
    EXPECT_TRUE(zuGetRegistryValue(registry, section, "floor", floor, nullptr));
    // The first group of a plane's text is a point on it, the second its normal.
    EXPECT_EQ(floor->getNormal(), zuVec3f(0, 1, 0));
    zuSmartPointer<zuRay> pick = zuCreateRef<zuRay>();
    EXPECT_TRUE(zuGetRegistryValue(registry, section, "pick", pick, nullptr));
    // A ray's text holds two end points, not a start and a direction: from z = 5 to z = -5 gives
    // the unit direction -z and the length 10.
    EXPECT_EQ(pick->getDirection(), zuVec3f(0, 0, -1));
    EXPECT_FLOAT_EQ(pick->getLength(), 10);
}

// A missing key reads the default's text: the unit shape without a default object, the default
// object's values otherwise. The volume then holds them and the answer is true; with the flag the
// text is also stored for the key.
TEST_F(RegistryValues, VolumesOfMissingKeysTakeTheDefault) {
    zuSmartPointer<zuAABox> box = zuCreateRef<zuAABox>(), otherBox = zuCreateRef<zuAABox>();
    otherBox->set(zuVec3f(0, 0, 0), zuVec3f(3, 4, 5));
    zuSmartPointer<zuSphere> ball = zuCreateRef<zuSphere>(), otherBall = zuCreateRef<zuSphere>();
    otherBall->set(zuVec3f(1, 2, 3), 4);
    zuSmartPointer<zuPlane> floor = zuCreateRef<zuPlane>();
    zuSmartPointer<zuRay> pick = zuCreateRef<zuRay>();
    using Read = std::function<bool(const char* key, bool storeDefault)>;
    // Wraps one typed read in a common signature, so that a single table can hold boxes, spheres,
    // planes and rays. The held pointer is captured by reference and must outlive the table; def
    // is copied as a raw pointer, so otherBox and otherBall have to stay alive too.
    auto volume = [&](auto& held, const auto* def) -> Read {
        return [&held, def, this](const char* key, bool store) {
            return zuGetRegistryValue(registry, section, key, held, def, store);
        };
    };
    // Renders the object when called, not when the table is built, so it shows what the read has
    // left in it.
    auto text = [](auto& held, const char* form) {
        return [&held, form] { return std::string(zuConvertToString(held.get(), form).text()); };
    };
    struct Case {
        const char* key;
        bool store;
        Read read;
        std::function<std::string()> held;
        const char* expected;
        const char* stored; // the text stored for the key with the flag
    };
    const char* unitBox = "< <-1.000000,-1.000000,-1.000000>, <1.000000,1.000000,1.000000> >";
    const char* ownBox = "< <0.000000,0.000000,0.000000>, <3.000000,4.000000,5.000000> >";
    const char* ownBall = "< <1.000000,2.000000,3.000000>, 4.000000 >";
    // Typed null pointers are needed because the const auto* parameter of volume cannot be deduced
    // from a bare nullptr.
    const zuAABox* noBox = nullptr;
    const zuSphere* noBall = nullptr;
    const zuPlane* noPlane = nullptr;
    const zuRay* noRay = nullptr;
    // Rows run in order on shared objects. box holds the unit shape after the first two rows and
    // must then change to ownBox; ball goes from the unit sphere to ownBall in the same way.
    // Without a default object the stored text is the shape's default constant, with one it is the
    // object's compact form.
    const Case cases[] = {
        {"missingBox", false, volume(box, noBox), text(box, kAABoxCompactForm), unitBox, nullptr},
        {"newBox", true, volume(box, noBox), text(box, kAABoxCompactForm), unitBox, kAABoxDefaultText},
        {"ownBox", true, volume(box, otherBox.get()), text(box, kAABoxCompactForm), ownBox, ownBox},
        {"newSphere", true, volume(ball, noBall), text(ball, kSphereCompactForm),
         "< <0.000000,0.000000,0.000000>, 1.000000 >", kSphereDefaultText},
        {"ownBall", false, volume(ball, otherBall.get()), text(ball, kSphereCompactForm), ownBall, nullptr},
        {"newPlane", true, volume(floor, noPlane), text(floor, kPlaneCompactForm),
         "< <0.000000,0.000000,0.000000>, <0.000000,0.000000,1.000000> >", kPlaneDefaultText},
        {"newRay", true, volume(pick, noRay), text(pick, kRayCompactForm),
         "< <0.000000,0.000000,0.000000>, <0.000000,0.000000,-1.000000> >", kRayDefaultText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The read has to come first, since c.held() below looks at the object as it is at that
        // moment.
        EXPECT_TRUE(c.read(c.key, c.store));
        EXPECT_EQ(c.held(), c.expected);
        // A null entry means the key must still be absent afterwards: without the flag, a read
        // that falls back to the default leaves no trace in the registry.
        if (c.stored)
            EXPECT_STREQ(registry->getRawValue(section, c.key), c.stored);
        else
            EXPECT_EQ(registry->getRawValue(section, c.key), nullptr);
    }
}

TEST_F(RegistryValues, WritersStoreTheCompactForms) {
    zuSmartPointer<zuAABox> box = zuCreateRef<zuAABox>();
    box->set(zuVec3f(0, 0, 0), zuVec3f(1, 1, 1));
    zuSmartPointer<zuSphere> ball = zuCreateRef<zuSphere>();
    ball->set(zuVec3f(0, 0, 0), 2);
    zuSmartPointer<zuPlane> plane = zuCreateRef<zuPlane>();
    // Set from normal and distance but written as point and normal: the point is 3 * (0, 1, 0),
    // hence <0,3,0> in the table.
    plane->set(zuVec3f(0, 1, 0), 3);
    zuSmartPointer<zuRay> ray = zuCreateRef<zuRay>();
    // Set from origin, direction and length but written as two end points: the second is 0 + 2 *
    // (1, 0, 0), hence <2,0,0>.
    ray->set(zuVec3f(0, 0, 0), zuVec3f(1, 0, 0), 2);
    zuMetaEnum* quality = zuMetaEnumFor(static_cast<zuTestQuality*>(nullptr));

    EXPECT_TRUE(zuSetRegistryValue(registry, section, "i", 3));
    EXPECT_TRUE(zuSetRegistryValue(registry, section, "f", 0.5f));
    EXPECT_TRUE(zuSetRegistryValue(registry, section, "s", "text"));
    EXPECT_TRUE(zuSetRegistryValue(registry, section, "b", true));
    EXPECT_TRUE(zuSetRegistryValue(registry, section, "v2", zuVec2f(1, 2)));
    EXPECT_TRUE(zuSetRegistryValue(registry, section, "v3", zuVec3f(1, 2, 3)));
    EXPECT_TRUE(zuSetRegistryValue(registry, section, "v4", zuVec4f(1, 2, 3, 4)));
    // A default-constructed matrix is the identity, as its row in the table spells out.
    EXPECT_TRUE(zuSetRegistryValue(registry, section, "m", zuMatrix44f()));
    EXPECT_TRUE(zuSetRegistryValue(registry, section, "box", box.get()));
    EXPECT_TRUE(zuSetRegistryValue(registry, section, "ball", ball.get()));
    EXPECT_TRUE(zuSetRegistryValue(registry, section, "plane", plane.get()));
    EXPECT_TRUE(zuSetRegistryValue(registry, section, "ray", ray.get()));
    EXPECT_TRUE(zuSetRegistryEnumValue(registry, section, "q", quality, kQualityHigh));
    struct Case {
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"v2", "<1.000000,2.000000>"},
        {"v3", "<1.000000,2.000000,3.000000>"},
        {"v4", "<1.000000,2.000000,3.000000,4.000000>"},
        {"m", "< <1.000000,0.000000,0.000000,0.000000>, <0.000000,1.000000,0.000000,0.000000>, "
              "<0.000000,0.000000,1.000000,0.000000>, <0.000000,0.000000,0.000000,1.000000> >"},
        {"box", "< <0.000000,0.000000,0.000000>, <1.000000,1.000000,1.000000> >"},
        {"ball", "< <0.000000,0.000000,0.000000>, 2.000000 >"},
        {"plane", "< <0.000000,3.000000,0.000000>, <0.000000,1.000000,0.000000> >"},
        {"ray", "< <0.000000,0.000000,0.000000>, <2.000000,0.000000,0.000000> >"},
        {"q", "kQualityHigh"},
        {"s", "text"},
    };
    // Compares the raw text rather than a value read back, so a change in decimals, blanks or
    // brackets fails here even if the readers would still accept it.
    for (const Case& c : cases) EXPECT_STREQ(registry->getRawValue(section, c.key), c.text) << c.key;

    // Every written form reads back.
    zuSmartPointer<zuPlane> back = zuCreateRef<zuPlane>();
    EXPECT_TRUE(zuGetRegistryValue(registry, section, "plane", back, nullptr));
    EXPECT_EQ(back->getNormal(), zuVec3f(0, 1, 0));
    // The text carries no distance, so it has to follow from the point and the normal: (0, 3, 0)
    // dot (0, 1, 0) = 3.
    EXPECT_FLOAT_EQ(back->getDistance(), 3);
    zuVec4f v4;
    EXPECT_TRUE(zuGetRegistryValue(registry, section, "v4", v4, zuVec4f()));
    EXPECT_EQ(v4, zuVec4f(1, 2, 3, 4));
    int i = 0;
    EXPECT_TRUE(zuGetRegistryValue(registry, section, "i", i, 0));
    EXPECT_EQ(i, 3);

    EXPECT_FALSE(zuSetRegistryValue(registry, -1, "v3", zuVec3f())) << "no section";
    // The cast selects the box overload, which a bare nullptr could not do among several pointer
    // types. With no object to write, the answer is false.
    EXPECT_FALSE(zuSetRegistryValue(registry, section, "box", static_cast<const zuAABox*>(nullptr)));
}

} // namespace
