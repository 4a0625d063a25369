/*
 * Checks the conversions between text and vectors, matrices, volumes, codes and flags, in both
 * directions. Writing takes a value and a printf-like format and is compared with exact text;
 * reading takes text, a target and a scanf-like format and reports success as a bool. Most read
 * tests start from a known value, so they also show what a failed read leaves behind: numeric
 * targets keep their old value, whereas flags keep the names recognised so far. Names come either
 * from a table that ends with a null name or from a meta enum, here the one defined for
 * zuTestLight.
 */
#include "toolchest/convert/zuStringConversion.h"

#include "foundation/core/zuCore.h"
#include "foundation/math/zuAABox.h"
#include "foundation/math/zuPlane.h"
#include "foundation/math/zuRay.h"
#include "foundation/math/zuSphere.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Tovi::Utils;

// The values are single bits, so they work both as codes and as flags that can be combined, such
// as SUN and CANDLE as 5.
enum zuTestLight : int { kLightSun = 1, kLightLamp = 2, kLightCandle = 4 };
// BULB repeats the value of LAMP. Reading accepts both names, while writing 2 gives LAMP, the
// earlier entry.
ZU_META_ENUM(, zuTestLight)
ZU_DEFINE_META_ENUM(zuTestLight, "zuTestLightForConversion", {"SUN", kLightSun}, {"LAMP", kLightLamp},
                    {"CANDLE", kLightCandle}, {"BULB", kLightLamp})

namespace {

zuMatrix44f sequenceMatrix() {
    zuMatrix44f m;
    for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(i) * 0.5f;
    return m;
}

// Every written form, exactly.
TEST(StringConversion, WritesTheCompactForms) {
    // The volumes are filled before the table below because its initialisers convert them on the
    // spot.
    zuSmartPointer<zuAABox> box = zuCreateRef<zuAABox>();
    box->set(zuVec3f(-1, -2, -3), zuVec3f(1, 2, 3));
    zuSmartPointer<zuSphere> sphere = zuCreateRef<zuSphere>();
    sphere->set(zuVec3f(1, 2, 3), 4);
    zuSmartPointer<zuPlane> plane = zuCreateRef<zuPlane>();
    plane->set(zuVec3f(0, 0, 1), 2); // normal, distance
    zuSmartPointer<zuRay> ray = zuCreateRef<zuRay>();
    // The text form holds two points, so this ray is written with the end (1,0,0) + (0,1,0) x 3 =
    // (1,3,0).
    ray->set(zuVec3f(1, 0, 0), zuVec3f(0, 1, 0), 3); // origin, direction, length

    struct Case {
        const char* what;
        zuStringRef text;
        const char* expected;
    };
    // A format may have fewer conversions than there are components, in which case the rest is
    // left out. One with too many conversions, or with a conversion of the wrong type, gives an
    // empty text; handing it to a printf-like function would make that read arguments that are
    // missing or of another type.
    const Case cases[] = {
        {"vec2f", zuConvertToString(zuVec2f(1, 2), kVec2fCompactForm), "<1.000000,2.000000>"},
        {"vec3f", zuConvertToString(zuVec3f(1, -2, 3.25f), kVec3fCompactForm),
         "<1.000000,-2.000000,3.250000>"},
        {"vec4f", zuConvertToString(zuVec4f(1, 0.5f, 0, 1), kVec4fCompactForm),
         "<1.000000,0.500000,0.000000,1.000000>"},
        {"vec2d", zuConvertToString(zuVec2d(0.125, 2), kVec2dCompactForm), "<0.125000,2.000000>"},
        {"vec3d", zuConvertToString(zuVec3d(1, 2, 3), kVec3dCompactForm), "<1.000000,2.000000,3.000000>"},
        {"vec4d", zuConvertToString(zuVec4d(1, 2, 3, 4), kVec4dCompactForm),
         "<1.000000,2.000000,3.000000,4.000000>"},
        {"vec3uc", zuConvertToString(zuVec3uc(1, 2, 255), kVec3ucCompactForm), "<1,2,255>"},
        {"vec4uc", zuConvertToString(zuVec4uc(0, 10, 20, 30), kVec4ucCompactForm), "<0,10,20,30>"},
        {"matrix44f", zuConvertToString(sequenceMatrix(), kMatrix44fCompactForm),
         "< <0.000000,0.500000,1.000000,1.500000>, <2.000000,2.500000,3.000000,3.500000>, "
         "<4.000000,4.500000,5.000000,5.500000>, <6.000000,6.500000,7.000000,7.500000> >"},
        {"matrix44d", zuConvertToString(zuMatrix44d(), kMatrix44dCompactForm),
         "< <1.000000,0.000000,0.000000,0.000000>, <0.000000,1.000000,0.000000,0.000000>, "
         "<0.000000,0.000000,1.000000,0.000000>, <0.000000,0.000000,0.000000,1.000000> >"},
        {"box", zuConvertToString(box.get(), kAABoxCompactForm),
         "< <-1.000000,-2.000000,-3.000000>, <1.000000,2.000000,3.000000> >"},
        {"sphere", zuConvertToString(sphere.get(), kSphereCompactForm),
         "< <1.000000,2.000000,3.000000>, 4.000000 >"},
        {"plane: normal x distance, then normal", zuConvertToString(plane.get(), kPlaneCompactForm),
         "< <0.000000,0.000000,2.000000>, <0.000000,0.000000,1.000000> >"},
        {"ray: origin, then origin + direction x length", zuConvertToString(ray.get(), kRayCompactForm),
         "< <1.000000,0.000000,0.000000>, <1.000000,3.000000,0.000000> >"},
        {"null format is the compact form", zuConvertToString(zuVec2f(1, 2), nullptr), "<1.000000,2.000000>"},
        {"own format", zuConvertToString(zuVec3f(1, 2, 3), "(%.1f %.1f %.1f)"), "(1.0 2.0 3.0)"},
        {"fewer conversions than components", zuConvertToString(zuVec3f(1, 2, 3), "x=%g"), "x=1"},
        {"more conversions than components", zuConvertToString(zuVec2f(1, 2), "%f %f %f"), ""},
        {"a string conversion", zuConvertToString(zuVec2f(1, 2), "%s %s"), ""},
        {"an int conversion for floats", zuConvertToString(zuVec2f(1, 2), "%d %d"), ""},
        {"a real conversion for bytes", zuConvertToString(zuVec3uc(1, 2, 3), "%f %f %f"), ""},
        {"null volume", zuConvertToString(static_cast<const zuAABox*>(nullptr), kAABoxCompactForm), ""},
    };
    for (const Case& c : cases) {
        // This compares the characters, while the next check compares the references themselves.
        EXPECT_STREQ(c.text.c_str(), c.expected) << c.what;
        // Results are pooled: the same text is the same reference.
        EXPECT_EQ(c.text, zuStringRef(c.expected)) << c.what;
    }
}

// One read attempt. Both text and format may be null: a null text fails, and a null format stands
// for a plain list of numbers.
template <class V> struct ReadCase {
    const char* what;
    const char* text;
    const char* format;
    bool ok;
    V expected; // the value after the call (the start value when the read fails)
};

template <class V> void runReadCases(const V& start, std::initializer_list<ReadCase<V>> cases) {
    for (const ReadCase<V>& c : cases) {
        // A fresh copy of the start value for each case keeps an earlier result from hiding a
        // failed read, and exposes components written before the failure.
        V v = start;
        EXPECT_EQ(zuConvertString(c.text, v, c.format), c.ok) << c.what << ": " << c.text;
        EXPECT_EQ(v, c.expected) << c.what << ": " << c.text;
    }
}

TEST(StringConversion, ReadsTheSpacedForms) {
    const zuVec3f s3(9, 9, 9);
    // The 9s of the start value occur in none of the texts, so an untouched component is easy to
    // tell from a read one. A blank in the format matches any run of blanks or tabs, even an empty
    // one, so the spaced form also reads the compact text. Without a format the count must be
    // exact: both two and four numbers are refused for three components.
    runReadCases<zuVec3f>(
        s3, {
                {"compact", "<1,2,3>", kVec3fSpacedForm, true, {1, 2, 3}},
                {"blanks everywhere", "  <  1 ,  2 ,\t3  >  ", kVec3fSpacedForm, true, {1, 2, 3}},
                {"written form", "<1.000000,-2.500000,3.000000>", kVec3fSpacedForm, true, {1, -2.5f, 3}},
                {"too few", "<1,2>", kVec3fSpacedForm, false, s3},
                {"not a number", "<1,x,3>", kVec3fSpacedForm, false, s3},
                {"empty", "", kVec3fSpacedForm, false, s3},
                {"null text", nullptr, kVec3fSpacedForm, false, s3},
                {"ints into floats", "[1 2 3]", "[%d %d %d]", true, {1, 2, 3}},
                {"format with too few conversions", "<1,2,3>", " < %f , %f ", false, s3},
                {"format with a string conversion", "a b c", "%s %s %s", false, s3},
                {"plain list without a format", "1 2 3", nullptr, true, {1, 2, 3}},
                {"plain list with commas", "1, 2,3", nullptr, true, {1, 2, 3}},
                {"plain list too short", "1 2", nullptr, false, s3},
                {"plain list with more", "1 2 3 4", nullptr, false, s3},
            });
    const zuVec2f s2(9, 9);
    runReadCases<zuVec2f>(s2, {
                                  {"vec2f", " < 1.5 , -2 > ", kVec2fSpacedForm, true, {1.5f, -2}},
                                  {"vec2f too few", "<1>", kVec2fSpacedForm, false, s2},
                              });
    const zuVec4f s4(9, 9, 9, 9);
    runReadCases<zuVec4f>(s4, {
                                  {"vec4f", "<1,0.5,0,1>", kVec4fSpacedForm, true, {1, 0.5f, 0, 1}},
                                  {"vec4f too few", "<1,0.5,0>", kVec4fSpacedForm, false, s4},
                              });
    const zuVec3d sd(9, 9, 9);
    // 0.1 has no exact binary form and differs between float and double, so equality here shows
    // that the number did not pass through a float. The case with the float pattern uses 0.5, 1
    // and 2, which are the same in both.
    runReadCases<zuVec3d>(
        sd, {
                {"vec3d full precision", "<0.1,0.2,0.3>", kVec3dSpacedForm, true, {0.1, 0.2, 0.3}},
                {"vec3d with a float pattern", "<0.5,1,2>", kVec3fSpacedForm, true, {0.5, 1, 2}},
                {"vec3d too few", "<0.1,0.2>", kVec3dSpacedForm, false, sd},
            });
    runReadCases<zuVec2d>(zuVec2d(9, 9), {{"vec2d", "<0.1,0.2>", kVec2dSpacedForm, true, {0.1, 0.2}}});
    runReadCases<zuVec4d>(zuVec4d(9, 9, 9, 9),
                          {{"vec4d", "<0.1,0.2,0.3,0.4>", kVec4dSpacedForm, true, {0.1, 0.2, 0.3, 0.4}}});
}

// Byte components are only ever written a byte at a time, and only from values that fit a byte.
TEST(StringConversion, ByteVectorsNeverTakeMoreThanAByte) {
    const zuVec3uc s3(7, 7, 7);
    // 256 and -1 lie just outside the byte range; if they were merely cut to a byte they would
    // become 0 and 255 and look like valid input. Real conversions are refused even though the
    // text holds whole numbers.
    runReadCases<zuVec3uc>(s3, {
                                   {"spaced form", " < 1 , 2 , 255 > ", kVec3ucSpacedForm, true, {1, 2, 255}},
                                   {"byte conversions", "1 2 3", "%hhu %hhu %hhu", true, {1, 2, 3}},
                                   {"too large", "<1,2,256>", kVec3ucSpacedForm, false, s3},
                                   {"negative", "<-1,2,3>", kVec3ucSpacedForm, false, s3},
                                   {"real conversions", "<1,2,3>", kVec3fSpacedForm, false, s3},
                                   {"too few", "<1,2>", kVec3ucSpacedForm, false, s3},
                                   {"plain list", "4 5 6", nullptr, true, {4, 5, 6}},
                                   {"plain list too large", "4 5 600", nullptr, false, s3},
                               });
    // A format with one conversion per component but wider than a byte must not overrun the
    // neighbouring components (ASan watches this one).
    zuVec4uc v4(7, 7, 7, 7);
    EXPECT_TRUE(zuConvertString("<1,2,3,4>", v4, " < %u , %u , %u , %u > "));
    EXPECT_EQ(v4, zuVec4uc(1, 2, 3, 4));
    EXPECT_TRUE(zuConvertString("<5,6,7,8>", v4, " < %ld , %ld , %ld , %ld > "));
    EXPECT_EQ(v4, zuVec4uc(5, 6, 7, 8));
    // %n stores the number of characters consumed and reads no number, so it is refused although
    // there is one per component. The vector keeps 5 to 8 from the previous read.
    EXPECT_FALSE(zuConvertString("<1,2,3,4>", v4, " < %n , %n , %n , %n > "));
    EXPECT_EQ(v4, zuVec4uc(5, 6, 7, 8));
}

TEST(StringConversion, MatricesReadInStorageOrder) {
    zuMatrix44f m;
    // Text written in the compact form is read back with the spaced one. The target starts as a
    // default matrix, so equality can only come from the read.
    ASSERT_TRUE(zuConvertString(zuConvertToString(sequenceMatrix(), kMatrix44fCompactForm).c_str(), m,
                                kMatrix44fSpacedForm));
    EXPECT_EQ(m, sequenceMatrix());
    zuMatrix44f untouched = sequenceMatrix();
    // Eight of sixteen numbers are present and the first differs from the stored 0, so a partial
    // write would show.
    EXPECT_FALSE(zuConvertString("< <1,2,3,4>, <5,6,7,8> >", untouched, kMatrix44fSpacedForm));
    EXPECT_EQ(untouched, sequenceMatrix());
    // Without a format all sixteen numbers must be there.
    EXPECT_FALSE(zuConvertString("1", untouched, nullptr));
    EXPECT_EQ(untouched, sequenceMatrix());
    // Numbers fill m[0] to m[15] in turn, so the 13th to 15th, 5 6 7, land in the translation
    // elements 12 to 14.
    EXPECT_TRUE(zuConvertString("1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1", m, nullptr));
    EXPECT_EQ(m.m[12], 5);
    EXPECT_EQ(m.m[14], 7);

    zuMatrix44d d;
    ASSERT_TRUE(zuConvertString(
        " < < 0.1 , 0 , 0 , 0 > , < 0 , 1 , 0 , 0 > , < 0 , 0 , 1 , 0 > , < 0 , 0 , 0 , 1 > > ", d,
        kMatrix44dSpacedForm));
    EXPECT_EQ(d.m[0], 0.1);
}

TEST(StringConversion, VolumesReadTheirNumbers) {
    zuSmartPointer<zuAABox> box = zuCreateRef<zuAABox>();
    ASSERT_TRUE(zuConvertString(" < < -1 , -2 , -3 > , < 1 , 2 , 3 > > ", box.get(), kAABoxSpacedForm));
    EXPECT_EQ(box->getMin(), zuVec3f(-1, -2, -3));
    EXPECT_EQ(box->getMax(), zuVec3f(1, 2, 3));
    // Five of six numbers are there, including a complete first corner, which must not reach the
    // box by itself.
    EXPECT_FALSE(zuConvertString("< <5,5,5>, <6,6> >", box.get(), kAABoxSpacedForm));
    EXPECT_EQ(box->getMin(), zuVec3f(-1, -2, -3)) << "a half-read box stays as it was";
    // The text is complete, so the null format alone causes the failure: unlike vectors and
    // matrices, the box has no plain list form.
    EXPECT_FALSE(zuConvertString("< <5,5,5>, <6,6,6> >", box.get(), nullptr));

    zuSmartPointer<zuSphere> sphere = zuCreateRef<zuSphere>();
    ASSERT_TRUE(zuConvertString("< <1,2,3>, 4 >", sphere.get(), kSphereSpacedForm));
    EXPECT_EQ(sphere->getCenter(), zuVec3f(1, 2, 3));
    EXPECT_EQ(sphere->getRadius(), 4);
    EXPECT_FALSE(zuConvertString("< <1,2,3> >", sphere.get(), kSphereSpacedForm));
    EXPECT_EQ(sphere->getRadius(), 4);

    zuSmartPointer<zuPlane> plane = zuCreateRef<zuPlane>();
    // The first triple is a point on the plane and the second its normal, so the distance is not
    // in the text but is 2 along (0,0,1).
    ASSERT_TRUE(zuConvertString("< <0,0,2>, <0,0,1> >", plane.get(), kPlaneSpacedForm));
    EXPECT_EQ(plane->getNormal(), zuVec3f(0, 0, 1));
    EXPECT_FLOAT_EQ(plane->getDistance(), 2);
    // The new point would give another distance, yet it must be dropped because the normal lacks a
    // number.
    EXPECT_FALSE(zuConvertString("< <0,0,7>, <0,1> >", plane.get(), kPlaneSpacedForm));
    EXPECT_FLOAT_EQ(plane->getDistance(), 2);

    zuSmartPointer<zuRay> ray = zuCreateRef<zuRay>();
    // The second triple is the end point: (1,3,0) - (1,0,0) = (0,3,0), which is split into the
    // unit direction (0,1,0) and the length 3.
    ASSERT_TRUE(zuConvertString("< <1,0,0>, <1,3,0> >", ray.get(), kRaySpacedForm));
    EXPECT_EQ(ray->getOrigin(), zuVec3f(1, 0, 0));
    EXPECT_EQ(ray->getDirection(), zuVec3f(0, 1, 0));
    EXPECT_FLOAT_EQ(ray->getLength(), 3);
    // A null target makes the read report failure.
    EXPECT_FALSE(zuConvertString("< <1,0,0>, <1,3,0> >", static_cast<zuRay*>(nullptr), kRaySpacedForm));
}

// ---- codes and flags ----

zuStringCodeTable kColours[] = {{1, "RED"}, {2, "GREEN"}, {4, "BLUE"}, {0, nullptr}};

TEST(StringConversion, ReadsCodesAndFlags) {
    struct Case {
        const char* text;
        const char* format;
        bool ok;
        unsigned int value;
    };
    // The result is the OR of the names found. An unknown word makes the call fail but does not
    // stop it: "PURPLE GREEN" still yields 2. Names are case-sensitive. A decimal or 0x number may
    // replace the names, but it must be complete and fit, so "12abc", "0x" and 99999999999 fail
    // with 0. Empty text is valid and means no flags. A missing closing bracket fails after the
    // names were taken, leaving 5.
    const Case flagCases[] = {
        {"GREEN BLUE", "%s", true, 6},    {"GREEN PURPLE", "%s", false, 2}, {"PURPLE GREEN", "%s", false, 2},
        {"  RED\tBLUE  ", "%s", true, 5}, {"0x10", "%s", true, 16},         {" 0x10", "%s", true, 16},
        {"12", "%s", true, 12},           {"12abc", "%s", false, 0},        {"0x", "%s", false, 0},
        {"99999999999", "%s", false, 0},  {"(RED BLUE)", "(%s)", true, 5},  {"(RED BLUE", "(%s)", false, 5},
        {"(5)", "(%s)", true, 5},         {"green", "%s", false, 0},        {"", "%s", true, 0},
        {"RED", nullptr, true, 1},
    };
    for (const Case& c : flagCases) {
        // 123 is not an expected result, so the check also proves that flags are overwritten, even
        // when the call fails.
        unsigned int flags = 123;
        EXPECT_EQ(zuConvertStringToFlags(c.text, flags, kColours, c.format), c.ok) << c.text;
        EXPECT_EQ(flags, c.value) << c.text;
    }

    // A code is a single value, so "BLUE RED" takes the first word and ignores the second, while
    // two numbers as in "7 8" are refused. Unlike flags, a failed read leaves the 99 alone, and
    // blanks around the name inside brackets are skipped.
    const Case codeCases[] = {
        {"GREEN", "%s", true, 2},      {"BLUE RED", "%s", true, 4},    {"(GREEN)", "(%s)", true, 2},
        {"(GREEN", "(%s)", false, 99}, {"[ GREEN ]", "[%s]", true, 2}, {"PURPLE", "%s", false, 99},
        {"0x20", "%s", true, 32},      {"(7)", "(%s)", true, 7},       {"7 8", "%s", false, 99},
    };
    for (const Case& c : codeCases) {
        unsigned int code = 99;
        EXPECT_EQ(zuConvertStringToCode(c.text, code, kColours, c.format), c.ok) << c.text;
        EXPECT_EQ(code, c.value) << c.text;
    }
}

TEST(StringConversion, WritesCodesAndFlags) {
    // 5 is 1 + 4, and the names come out in table order with one blank between them.
    EXPECT_STREQ(zuConvertFlagsToString(5, kColours, "%s").c_str(), "RED BLUE");
    EXPECT_STREQ(zuConvertFlagsToString(7, kColours, "(%s)").c_str(), "(RED GREEN BLUE)");
    // No entry has the bit 8, so there is no name to write.
    EXPECT_STREQ(zuConvertFlagsToString(8, kColours, "%s").c_str(), "");
    EXPECT_STREQ(zuConvertCodeToString(2, kColours, "%s").c_str(), "GREEN");
    // 3 matches no entry and is not split into RED and GREEN as a flag value would be. The name is
    // empty, but the rest of the format is still printed.
    EXPECT_STREQ(zuConvertCodeToString(3, kColours, "<%s>").c_str(), "<>");
    EXPECT_STREQ(zuConvertCodeToString(2, kColours, nullptr).c_str(), "GREEN");
    // A format that does not take exactly one text prints nothing.
    EXPECT_STREQ(zuConvertCodeToString(2, kColours, "%s %s").c_str(), "");
    EXPECT_STREQ(zuConvertCodeToString(2, kColours, "%d").c_str(), "");

    // Round trip through the text.
    unsigned int flags = 0;
    ASSERT_TRUE(
        zuConvertStringToFlags(zuConvertFlagsToString(6, kColours, "%s").c_str(), flags, kColours, "%s"));
    EXPECT_EQ(flags, 6u);
}

TEST(StringConversion, LongNamesAreCut) {
    std::string longName(300, 'A'), otherName(300, 'B');
    // The table only points at the characters, so the strings have to outlive it and stay
    // unchanged.
    zuStringCodeTable table[] = {{1, longName.c_str()}, {2, otherName.c_str()}, {0, nullptr}};
    std::string both = zuConvertFlagsToString(3, table, "%s").c_str();
    // Both names and the blank would take 300 + 1 + 300 = 601 characters. The cut at 511 keeps the
    // first name whole and leaves 210 characters of the second.
    EXPECT_EQ(both.size(), 511u);
    EXPECT_EQ(both.substr(0, 301), longName + " ");
    // Words are looked up by their first 255 characters.
    std::string cutName(255, 'C');
    zuStringCodeTable cut[] = {{8, cutName.c_str()}, {0, nullptr}};
    unsigned int code = 0;
    // The 400 characters are cut to 255 before the lookup and so equal the name in the table.
    EXPECT_TRUE(zuConvertStringToCode(std::string(400, 'C').c_str(), code, cut, "%s"));
    EXPECT_EQ(code, 8u);
}

TEST(StringConversion, MetaEnumsNameCodesAndFlags) {
    // The null pointer only carries the type that selects the meta enum; there is no zuTestLight
    // behind it.
    zuMetaEnum* e = zuMetaEnumFor(static_cast<zuTestLight*>(nullptr));
    unsigned int flags = 0;
    EXPECT_TRUE(zuConvertStringToFlags("SUN CANDLE", flags, e, "%s"));
    EXPECT_EQ(flags, 5u);
    // The 5 from the previous call is replaced by 2 rather than combined with it.
    EXPECT_TRUE(zuConvertStringToFlags("BULB", flags, e, "%s"));
    EXPECT_EQ(flags, 2u);
    // As with a table, the known name still counts: the call fails and leaves SUN, 1.
    EXPECT_FALSE(zuConvertStringToFlags("SUN MOON", flags, e, "%s"));
    EXPECT_EQ(flags, 1u);
    EXPECT_STREQ(zuConvertCodeToString(kLightLamp, e, "%s").c_str(), "LAMP");
    EXPECT_STREQ(zuConvertCodeToString(3, e, "%s").c_str(), "");
    // The bit 2 has two names but is written once, as LAMP.
    EXPECT_STREQ(zuConvertFlagsToString(7, e, "[%s]").c_str(), "[SUN LAMP CANDLE]");
    // The cast selects the meta enum overload, as a bare nullptr would not say which kind of name
    // source is meant. Without an enum the read fails.
    EXPECT_FALSE(zuConvertStringToFlags("SUN", flags, static_cast<const zuMetaEnum*>(nullptr), "%s"));
}

} // namespace
