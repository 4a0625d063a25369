// The text forms of every field kind, read and written through raw descriptors (the math value
// types live in foundation/math, so vectors and matrices are described here by kind and size).
#include "foundation/core/tests/fixtures/zuZUBTestClasses.h"
#include "foundation/core/zuCore.h"
#include "foundation/core/zuMetaEnum.h"
#include "foundation/core/zuMetaField.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

// The enum is made on the first call and shared by later ones. Two names stand for 1, so reading
// "Verde" stores 1 and writing 1 gives "kGreen", the name listed first.
zuMetaEnum* testEnum() {
    static zuMetaEnum* e = zuMetaEnum::createMetaEnum(
        "zuMetaFieldTextTestColour", {{"kRed", 0}, {"kGreen", 1}, {"kBlue", 2}, {"Verde", 1}});
    return e;
}

// A descriptor by kind; arrays name their element kind and count (0 for a data array). Meta fields
// live as long as the process, so each descriptor is made once.
struct Desc {
    zuFieldKind kind;
    // Bytes of the whole value. For a fixed array that is all its elements together; for a data
    // array it is only the list header, as the elements lie elsewhere.
    size_t size;
    // The three element members are read only for the two array kinds; the other kinds leave them
    // at these defaults.
    zuFieldKind elementKind = zuFieldKind::Int;
    size_t elementSize = 0;
    uint32_t count = 0;
    // Caches the field that make() built. It is mutable because the descriptors below are const
    // globals, yet are filled on first use.
    mutable zuMetaField* made = nullptr;

    // Builds the field on the first call and returns the same pointer afterwards, so tests that
    // share a descriptor share one field. Nothing here frees it, which lets a Value keep a plain
    // pointer to it.
    zuMetaField* make() const {
        if (made) return made;
        made = zuMetaField::create(kind, "value", 0, size);
        // The field needs the names to turn "kGreen" into 1 and back, so they are attached before
        // anyone sees the field.
        if (kind == zuFieldKind::Enum) made->setMetaEnum(testEnum());
        // An array field converts its text piece by piece through a second field that describes
        // one element. Vectors and matrices need none, as their kind alone fixes how many numbers
        // they take.
        if (kind == zuFieldKind::FixedArray || kind == zuFieldKind::DataArray)
            made->setElement(zuMetaField::create(elementKind, "element", 0, elementSize), count);
        return made;
    }
};

const Desc kBool{zuFieldKind::Bool, sizeof(bool)};
const Desc kChar{zuFieldKind::Char, sizeof(char)};
const Desc kShort{zuFieldKind::Short, sizeof(short)};
const Desc kUShort{zuFieldKind::UShort, sizeof(unsigned short)};
const Desc kInt{zuFieldKind::Int, sizeof(int)};
const Desc kUInt{zuFieldKind::UInt, sizeof(unsigned)};
const Desc kLong{zuFieldKind::Long, sizeof(int64_t)};
const Desc kULong{zuFieldKind::ULong, sizeof(uint64_t)};
const Desc kFloat{zuFieldKind::Float, sizeof(float)};
const Desc kDouble{zuFieldKind::Double, sizeof(double)};
const Desc kString{zuFieldKind::String, sizeof(zuStringRef)};
const Desc kEnum{zuFieldKind::Enum, sizeof(int)};
const Desc kRef{zuFieldKind::ObjectRef, sizeof(zuObject*)};
const Desc kPointer{zuFieldKind::RawPointer, sizeof(void*)};
const Desc kVec2f{zuFieldKind::Vec2f, 2 * sizeof(float)};
const Desc kVec3f{zuFieldKind::Vec3f, 3 * sizeof(float)};
const Desc kVec4f{zuFieldKind::Vec4f, 4 * sizeof(float)};
const Desc kVec2d{zuFieldKind::Vec2d, 2 * sizeof(double)};
const Desc kVec3d{zuFieldKind::Vec3d, 3 * sizeof(double)};
const Desc kVec4d{zuFieldKind::Vec4d, 4 * sizeof(double)};
const Desc kMatrix44f{zuFieldKind::Matrix44f, 16 * sizeof(float)};
const Desc kMatrix44d{zuFieldKind::Matrix44d, 16 * sizeof(double)};
const Desc kIntArray3{zuFieldKind::FixedArray, 3 * sizeof(int), zuFieldKind::Int, sizeof(int), 3};
// Six floats in all: two elements of three floats. Its text therefore has two parts split by ';',
// with three numbers in each, as in "1 2 3; 4 5 6".
const Desc kVec3fArray2{zuFieldKind::FixedArray, 6 * sizeof(float), zuFieldKind::Vec3f, 3 * sizeof(float), 2};
const Desc kStringArray2{zuFieldKind::FixedArray, 2 * sizeof(zuStringRef), zuFieldKind::String,
                         sizeof(zuStringRef), 2};
const Desc kRefArray2{zuFieldKind::FixedArray, 2 * sizeof(zuObject*), zuFieldKind::ObjectRef,
                      sizeof(zuObject*), 2};
// The size is that of the list header, and the count of 0 marks a length that comes from the text:
// "0.5; 1; -2" makes three elements.
const Desc kFloatList{zuFieldKind::DataArray, sizeof(zuDataListStorage), zuFieldKind::Float, sizeof(float),
                      0};
const Desc kStringList{zuFieldKind::DataArray, sizeof(zuDataListStorage), zuFieldKind::String,
                       sizeof(zuStringRef), 0};
const Desc kRefList{zuFieldKind::DataArray, sizeof(zuDataListStorage), zuFieldKind::ObjectRef,
                    sizeof(zuObject*), 0};

// Room for the largest value (a double matrix), zeroed, released through its descriptor.
struct Value {
    // The bytes must be zero before anything is read into them. Reading a text replaces what was
    // there and the destructor releases it, so stray bytes would be taken for pointers in the
    // string, reference and list kinds.
    explicit Value(const zuMetaField* f) : field(f) { std::memset(bytes, 0, sizeof bytes); }
    // Gives back what the value came to hold, such as counted references or list elements. It runs
    // even when no text converted, and then meets the zeroed start value.
    ~Value() { field->valueRelease(bytes); }
    // 16 doubles make 128 bytes, which also covers the arrays and the list header described above.
    // A larger kind needs this buffer enlarged first.
    alignas(16) unsigned char bytes[16 * sizeof(double)];
    // Borrowed, so the field has to outlive the value; the fields cached in the descriptors do.
    const zuMetaField* field;
};

class MetaFieldText : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so the registration is repeated many times in one
    // process and has to stand that.
    void SetUp() override { zuCore_arkRegister(); }
};

// Text -> value -> text. A null `written` means the text does not convert.
struct TextCase {
    const char* what;
    // Points at one of the global descriptors, so rows of the same kind use the same cached field.
    const Desc* desc;
    const char* text;
    // The one form the writer chooses, which may differ from the text read: " Yes " gives "true"
    // and "0x10" gives "16".
    const char* written;
};

// Sixteen numbers split by single spaces, already in the form the writer gives, so the matrix rows
// use it both as input and as expected output.
const char* const kMatrixText = "1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1";

// Two tests walk this table: rows with a written form go through the round trip, rows with null
// through the check that a failed read changes nothing. Limits come in pairs, the last value that
// fits and the first that does not, such as 32767 and 32768 for a short. Floats are written with
// up to 9 significant digits and doubles with up to 17, enough to read back the same bits, which
// is why 0.1 comes out as 0.100000001 in one and 0.10000000000000001 in the other.
const TextCase kTextCases[] = {
    {"bool", &kBool, "true", "true"},
    {"bool", &kBool, " Yes ", "true"},
    {"bool", &kBool, "OFF", "false"},
    {"bool", &kBool, "0", "false"},
    {"bool", &kBool, "maybe", nullptr},
    {"bool", &kBool, "2", nullptr},
    {"bool", &kBool, "", nullptr},
    {"char", &kChar, "x", "x"},
    {"char", &kChar, " ", " "},
    {"char", &kChar, "xy", nullptr},
    {"char", &kChar, "", nullptr},
    {"char", &kChar, "\\x00", "\\x00"}, // what is not printable is written as a hex escape
    {"char", &kChar, "\\xff", "\\xff"},
    {"char", &kChar, "\\x0A", "\\x0a"},
    {"char", &kChar, "\\x61", "a"},
    {"char", &kChar, "\\", "\\"},
    {"char", &kChar, ";", "\\x3b"}, // it separates array elements
    {"char", &kChar, "\\x4", nullptr},
    {"char", &kChar, "\\xg0", nullptr},
    {"char", &kChar, "\\y00", nullptr},
    {"short", &kShort, "-32768", "-32768"},
    {"short", &kShort, "32767", "32767"},
    {"short", &kShort, "32768", nullptr},
    {"short", &kShort, "-32769", nullptr},
    {"ushort", &kUShort, "65535", "65535"},
    {"ushort", &kUShort, "65536", nullptr},
    {"ushort", &kUShort, "-1", nullptr},
    {"int", &kInt, "42", "42"},
    {"int", &kInt, " -7 ", "-7"},
    {"int", &kInt, "0x10", "16"},
    {"int", &kInt, "010", "10"}, // settings files write leading zeros; they are not octal
    {"int", &kInt, "-0x10", "-16"},
    {"int", &kInt, "2147483647", "2147483647"},
    {"int", &kInt, "-2147483648", "-2147483648"},
    {"int", &kInt, "2147483648", nullptr},
    {"int", &kInt, "-2147483649", nullptr},
    {"int", &kInt, "12abc", nullptr},
    {"int", &kInt, "1.5", nullptr},
    {"int", &kInt, "", nullptr},
    {"int", &kInt, "   ", nullptr},
    {"uint", &kUInt, "4294967295", "4294967295"},
    {"uint", &kUInt, "4294967296", nullptr},
    {"uint", &kUInt, "-1", nullptr},
    {"long", &kLong, "-9223372036854775808", "-9223372036854775808"},
    {"long", &kLong, "9223372036854775807", "9223372036854775807"},
    {"long", &kLong, "9223372036854775808", nullptr},
    {"ulong", &kULong, "18446744073709551615", "18446744073709551615"},
    {"ulong", &kULong, "18446744073709551616", nullptr},
    {"ulong", &kULong, "-1", nullptr},
    {"float", &kFloat, "0.1", "0.100000001"},
    {"float", &kFloat, "-2.5e3", "-2500"},
    {"float", &kFloat, "1.0f", nullptr},
    {"float", &kFloat, "1e39", nullptr},                    // beyond the float range: not silently infinity
    {"float", &kFloat, "3.40282347e+38", "3.40282347e+38"}, // the largest float, as it is written
    {"float", &kFloat, "-3.40282347e+38", "-3.40282347e+38"},
    {"float", &kFloat, "3.4028235677973362e38", "3.40282347e+38"}, // rounds down to it
    {"float", &kFloat, "3.4028235677973366e38", nullptr},          // rounds up to infinity
    {"float", &kFloat, "1e400", nullptr},
    {"float", &kFloat, "-1e400", nullptr},
    {"float", &kFloat, "inf", "inf"},
    {"float", &kFloat, "abc", nullptr},
    {"double", &kDouble, "0.1", "0.10000000000000001"},
    {"double", &kDouble, " 1e300 ", "1.0000000000000001e+300"},
    {"double", &kDouble, "1,5", nullptr},
    {"double", &kDouble, "1e400", nullptr}, // out of range, not infinity
    {"double", &kDouble, "-1e400", nullptr},
    {"double", &kDouble, "1e-400", "0"}, // too small reads as zero
    {"double", &kDouble, "1.7976931348623157e308", "1.7976931348623157e+308"},
    {"string", &kString, "hello world", "hello world"},
    {"string", &kString, "", ""},
    {"enum", &kEnum, "kGreen", "kGreen"},
    {"enum", &kEnum, "Verde", "kGreen"},
    {"enum", &kEnum, " kBlue ", "kBlue"},
    {"enum", &kEnum, "2", "kBlue"},
    {"enum", &kEnum, "7", "7"},
    {"enum", &kEnum, "kPurple", nullptr},
    {"enum", &kEnum, "1x", nullptr},
    {"object reference", &kRef, "", ""},
    {"object reference", &kRef, "null", ""},
    {"object reference", &kRef, "zuNamedObject", nullptr},
    {"raw pointer", &kPointer, "", ""},
    {"raw pointer", &kPointer, "0x1234", nullptr},
    {"vec2f", &kVec2f, "1.5, -2", "1.5 -2"},
    {"vec2f", &kVec2f, "1.5", nullptr},
    {"vec3f", &kVec3f, " 1 2 3 ", "1 2 3"},
    {"vec3f", &kVec3f, "1 2", nullptr},
    {"vec3f", &kVec3f, "1 2 3 4", nullptr},
    {"vec3f", &kVec3f, "1 2 x", nullptr},
    {"vec4f", &kVec4f, "0.5 0 0 1", "0.5 0 0 1"},
    {"vec4f", &kVec4f, "0.5 0 0", nullptr},
    {"vec2d", &kVec2d, "0.1 2", "0.10000000000000001 2"},
    {"vec3d", &kVec3d, "1,2,3", "1 2 3"},
    {"vec3d", &kVec3d, "1,2,", nullptr},
    {"vec4d", &kVec4d, "1 2 3 4", "1 2 3 4"},
    {"vec4d", &kVec4d, "1 2 3 4 5", nullptr},
    {"matrix44f", &kMatrix44f, kMatrixText, kMatrixText},
    {"matrix44f", &kMatrix44f, "1 0 0 0 0 1 0 0 0 0 1 0 5 6 7", nullptr},
    {"matrix44f", &kMatrix44f, "1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1 0", nullptr},
    {"matrix44d", &kMatrix44d, kMatrixText, kMatrixText},
    {"matrix44d", &kMatrix44d, "1", nullptr},
    {"fixed int array", &kIntArray3, "1; 2; 3", "1; 2; 3"},
    {"fixed int array", &kIntArray3, "1;2;3", "1; 2; 3"},
    {"fixed int array", &kIntArray3, "1; 2", nullptr},
    {"fixed int array", &kIntArray3, "1; 2; 3; 4", nullptr},
    {"fixed int array", &kIntArray3, "1; 2; x", nullptr},
    {"fixed vec3f array", &kVec3fArray2, "1 2 3; 4 5 6", "1 2 3; 4 5 6"},
    {"fixed vec3f array", &kVec3fArray2, "1 2 3; 4 5", nullptr},
    {"fixed string array", &kStringArray2, "a; b", "a; b"},
    {"float list", &kFloatList, "0.5; 1; -2", "0.5; 1; -2"},
    {"float list", &kFloatList, "", ""},
    {"float list", &kFloatList, "0.5; x", nullptr},
    {"string list", &kStringList, "one; two", "one; two"},
    {"object list", &kRefList, "", ""},
    {"object list", &kRefList, "a; b", nullptr},
};

// Takes the convertible rows through text, value and text again, then reads the written form into
// a second value and compares the two.
TEST_F(MetaFieldText, EveryKindReadsAndWritesItsTextForm) {
    for (const TextCase& c : kTextCases) {
        // Names the row in any failure below, as all rows share the same few checks.
        SCOPED_TRACE(std::string(c.what) + " from \"" + c.text + "\"");
        zuMetaField* f = c.desc->make();
        Value v(f);
        // Rows with null are left to the next test, which first needs a known value in place.
        if (c.written) {
            if (!f->valueFromString(v.bytes, c.text)) {
                ADD_FAILURE() << "does not convert";
                // Goes on with the next row, where an ASSERT would end the whole test at the first
                // bad one. The value is still released on the way out.
                continue;
            }
            EXPECT_EQ(f->valueToString(v.bytes), c.written);
            // The written form reads back as the same value.
            Value back(f);
            // Reads into a fresh zeroed value, so a match cannot come from what the first read
            // left behind.
            EXPECT_TRUE(f->valueFromString(back.bytes, c.written));
            // Compares the stored values and not their texts, so digits lost in writing would
            // show. For the float 0.1 the text changes to 0.100000001, but both texts must give
            // the same float.
            EXPECT_TRUE(f->valuesAlike(v.bytes, back.bytes));
            // The written form is stable: writing what was read from it gives the same text again.
            EXPECT_EQ(f->valueToString(back.bytes), c.written);
        }
    }
}

// A text that does not convert answers false and leaves the value as it was.
TEST_F(MetaFieldText, TextsThatDoNotConvertLeaveTheValueUnchanged) {
    // A value of each kind that none of the bad texts could produce.
    auto startText = [](zuFieldKind k) -> const char* {
        // Some kinds cannot take the default "11": a bool knows no such word, a char would see two
        // characters, and vectors and matrices need their exact count of numbers.
        switch (k) {
        case zuFieldKind::Bool:
            return "true";
        case zuFieldKind::Char:
            return "q";
        case zuFieldKind::Enum:
            return "kRed";
        case zuFieldKind::ObjectRef:
        case zuFieldKind::RawPointer:
            // The texts these two kinds accept all mean null, so the start value is null and the
            // check below shows only that it stays so.
            return "";
        case zuFieldKind::Vec2f:
        case zuFieldKind::Vec2d:
            return "9 8";
        case zuFieldKind::Vec3f:
        case zuFieldKind::Vec3d:
            return "9 8 7";
        case zuFieldKind::Vec4f:
        case zuFieldKind::Vec4d:
            return "9 8 7 6";
        case zuFieldKind::Matrix44f:
        case zuFieldKind::Matrix44d:
            return "9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9";
        default:
            // Serves the integer and floating point kinds, which all read it as eleven.
            return "11";
        }
    };
    for (const TextCase& c : kTextCases) {
        if (c.written) continue;
        SCOPED_TRACE(std::string(c.what) + " from \"" + c.text + "\"");
        zuMetaField* f = c.desc->make();
        Value v(f);
        // Arrays need a start text that fits their elements. A fixed array whose elements are not
        // ints gets two vectors, and a list whose elements are not floats starts empty, so a
        // failing row for another element kind needs its own case here.
        const char* start = c.desc->kind == zuFieldKind::FixedArray
                                ? (c.desc->elementKind == zuFieldKind::Int ? "11; 12; 13" : "9 8 7; 6 5 4")
                            : c.desc->kind == zuFieldKind::DataArray
                                ? (c.desc->elementKind == zuFieldKind::Float ? "3; 4" : "")
                                : startText(c.desc->kind);
        // The start text has to convert, or the comparison below would be made against the zeroed
        // value and prove little.
        EXPECT_TRUE(f->valueFromString(v.bytes, start));
        // The text serves as the snapshot because it works for all kinds alike. With "1; 2; x" two
        // elements convert before the third fails, yet the array must still read "11; 12; 13".
        std::string before = f->valueToString(v.bytes);
        EXPECT_FALSE(f->valueFromString(v.bytes, c.text));
        EXPECT_EQ(f->valueToString(v.bytes), before);
    }
    // No text at all.
    zuMetaField* f = kInt.make();
    Value v(f);
    // A null pointer answers false like a text that does not convert, and must not be read
    // through.
    EXPECT_FALSE(f->valueFromString(v.bytes, nullptr));
}

// Value in memory -> text, for the forms the reading table only reaches through text.
TEST_F(MetaFieldText, ValuesInMemoryHaveTheirTextForm) {
    // The pointer must address a value of the very type the descriptor names, since the field
    // reads raw memory and cannot check it.
    auto text = [](const Desc& d, const void* p) {
        zuMetaField* f = d.make();
        return f->valueToString(p);
    };
    bool b = false;
    EXPECT_EQ(text(kBool, &b), "false");
    char ch = '#';
    EXPECT_EQ(text(kChar, &ch), "#");
    short s = -5;
    EXPECT_EQ(text(kShort, &s), "-5");
    unsigned short us = 65535;
    EXPECT_EQ(text(kUShort, &us), "65535");
    int i = -123;
    EXPECT_EQ(text(kInt, &i), "-123");
    // Above the largest int, so writing it as a signed number would give -294967296.
    unsigned u = 4000000000u;
    EXPECT_EQ(text(kUInt, &u), "4000000000");
    // The magnitude of this value does not fit a positive int64_t, so a writer that negates first
    // and prints the digits afterwards would overflow.
    int64_t l = std::numeric_limits<int64_t>::min();
    EXPECT_EQ(text(kLong, &l), "-9223372036854775808");
    uint64_t ul = std::numeric_limits<uint64_t>::max();
    EXPECT_EQ(text(kULong, &ul), "18446744073709551615");
    // Nine significant digits, the last one rounded: the nearest float to a third is a little
    // above it, hence the 43 at the end.
    float fl = 1.0f / 3.0f;
    EXPECT_EQ(text(kFloat, &fl), "0.333333343");
    double d = 1.0 / 3.0;
    EXPECT_EQ(text(kDouble, &d), "0.33333333333333331");
    // A null string reference and an empty one have the same text, so the difference between them
    // does not survive a trip through text.
    zuStringRef str("interned"), none;
    EXPECT_EQ(text(kString, &str), "interned");
    EXPECT_EQ(text(kString, &none), "");
    // A number without a name is written in decimal, and the reader accepts numbers too, so such a
    // value is not lost.
    int e = 2, unnamed = 40;
    EXPECT_EQ(text(kEnum, &e), "kBlue");
    EXPECT_EQ(text(kEnum, &unnamed), "40");
    zuObject* nothing = nullptr;
    EXPECT_EQ(text(kRef, &nothing), "");
    void* ptr = nullptr;
    EXPECT_EQ(text(kPointer, &ptr), "");
    float v2[2] = {1.5f, -2.0f};
    EXPECT_EQ(text(kVec2f, v2), "1.5 -2");
    // The float nearest to 0.001 is slightly larger, which nine significant digits make visible.
    float v3[3] = {0.0f, 0.25f, 1e-3f};
    EXPECT_EQ(text(kVec3f, v3), "0 0.25 0.00100000005");
    double v4[4] = {1, 0.5, 0, -1};
    EXPECT_EQ(text(kVec4d, v4), "1 0.5 0 -1");
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    EXPECT_EQ(text(kMatrix44d, m), kMatrixText);
    int arr[3] = {7, 8, 9};
    EXPECT_EQ(text(kIntArray3, arr), "7; 8; 9");
    float items[2] = {0.5f, 1.0f};
    // The list header points at the stack array. It is only read here and not wrapped in a Value,
    // whose destructor would release elements that the list did not allocate.
    zuDataListStorage list{items, 2, 2};
    EXPECT_EQ(text(kFloatList, &list), "0.5; 1");
    zuDataListStorage empty;
    EXPECT_EQ(text(kFloatList, &empty), "");
}

// A char's text reads back as the same char for every value, 0 and 255 included.
TEST_F(MetaFieldText, EveryCharRoundTripsThroughItsText) {
    zuMetaField* f = kChar.make();
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int i = 0; i < 256; ++i) {
        auto c = static_cast<unsigned char>(i);
        std::string text = f->valueToString(&c);
        // Starts at another value than the expected one, so a read that stores nothing is noticed.
        // For 255 the sum wraps to 0, which differs as well.
        unsigned char back = static_cast<unsigned char>(i + 1);
        // The text passes as a C string, so a raw zero byte would end it at once and read as
        // empty. The escape "\x00" is what lets the value 0 survive.
        EXPECT_TRUE(f->valueFromString(&back, text.c_str())) << i << " as \"" << text << "\"";
        EXPECT_EQ(back, c) << "\"" << text << "\"";
    }
    unsigned char zero = 0, a = 'a', top = 255;
    EXPECT_EQ(f->valueToString(&zero), "\\x00");
    EXPECT_EQ(f->valueToString(&a), "a");
    EXPECT_EQ(f->valueToString(&top), "\\xff");
}

// Compounds are written in braces, so that they nest and sit in arrays, and read back the same way.
TEST_F(MetaFieldText, CompoundsReadTheFormTheyWrite) {
    // The fixture only registers the core classes, so the test classes used here are registered
    // first.
    zuRegisterZUBTestClasses();
    zuSmartPointer<zuTestAllKinds> o = zuCreate<zuTestAllKinds>();
    const zuMetaField* record = zuTestAllKinds::k_record;
    // A new object shows the defaults of the four sub-values. The third is an empty string and the
    // fourth a null reference, so nothing stands between the last separators and the closing
    // brace.
    EXPECT_EQ(record->getAsString(o), "{1; 0.5; ; }");
    struct Case {
        const char* text;
        const char* written; // null: does not convert, and the record stays as it was
    };
    const Case cases[] = {
        {"{7; 2.5; tag; }", "{7; 2.5; tag; }"},
        {" {8;1;x;null} ", "{8; 1; x; }"},
        {"{7; 2.5; tag}", nullptr},     // a sub-value short
        {"{7; 2.5; tag; ; }", nullptr}, // one too many
        {"7; 2.5; tag; ", nullptr},     // no braces
        {"{7; 2.5; tag; ", nullptr},
        {"{7; x; tag; }", nullptr},                // a sub-value that does not convert
        {"{7; 2.5; tag; zuNamedObject}", nullptr}, // a reference other than none
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Puts a known record in place before each case, so that no result depends on the case
        // before it.
        ASSERT_TRUE(record->setByString(o, "{3; 4; before; }"));
        EXPECT_EQ(record->setByString(o, c.text), c.written != nullptr);
        // With "{7; x; tag; }" the first sub-value converts and the second does not, yet the
        // record must still show 3. A failed read may not leave part of the new values behind.
        EXPECT_EQ(record->getAsString(o), c.written ? c.written : "{3; 4; before; }");
    }

    // A list of records: elements split at the ';' between braces only.
    zuSmartPointer<zuTestRecordList> list = zuCreate<zuTestRecordList>();
    const zuMetaField* data = list->getMeta()->getMetaField("_data");
    ASSERT_NE(data, nullptr);
    // A split at each ';' would give eight pieces here; leaving those inside braces alone gives
    // two.
    ASSERT_TRUE(data->setByString(list, "{1; 0.5; a; }; {2; 1.5; b; }"));
    ASSERT_EQ(list->getCount(), 2u);
    EXPECT_EQ(data->getAsString(list), "{1; 0.5; a; }; {2; 1.5; b; }");
    // The first element is good and the second is not, so the list as a whole is refused and keeps
    // its length.
    EXPECT_FALSE(data->setByString(list, "{1; 0.5; a; }; {2; x; b; }"));
    EXPECT_EQ(list->getCount(), 2u);
}

// An array of references that does not convert keeps the references it holds, counted as before;
// one that converts releases them once.
TEST_F(MetaFieldText, AFailedArrayOfReferencesKeepsWhatItHolds) {
    zuMetaField* f = kRefArray2.make();
    zuSmartPointer<zuNamedObject> a = zuCreate<zuNamedObject>();
    zuSmartPointer<zuNamedObject> b = zuCreate<zuNamedObject>();
    // Declared after both smart pointers and so destroyed before them: the array gives up its
    // references while the objects are still held.
    Value v(f);
    zuObject* start[2] = {a.get(), b.get()};
    // Copies both pointers into the zeroed array and counts them: one count from the smart pointer
    // and one from the array make 2. The plain pointers in the start array add none.
    f->valueAssign(v.bytes, start);
    ASSERT_EQ(a->getRefCount(), 2);
    // The bad element comes last, then first, then there are too few and too many. In "null;
    // bogus" the first element does convert, so storing elements as they are read would already
    // have dropped the first object.
    for (const char* bad : {"null; bogus", "bogus; null", "null", "null; null; null"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(f->valueFromString(v.bytes, bad));
        EXPECT_EQ(reinterpret_cast<zuObject**>(v.bytes)[0], a.get());
        EXPECT_EQ(reinterpret_cast<zuObject**>(v.bytes)[1], b.get());
        EXPECT_EQ(a->getRefCount(), 2);
        EXPECT_EQ(b->getRefCount(), 2);
    }
    // The part after the ';' is empty, which also means null, so the text has the two elements the
    // array needs.
    EXPECT_TRUE(f->valueFromString(v.bytes, "null; "));
    EXPECT_EQ(reinterpret_cast<zuObject**>(v.bytes)[0], nullptr);
    EXPECT_EQ(reinterpret_cast<zuObject**>(v.bytes)[1], nullptr);
    // Exactly one count is gone: the array let go of its reference once, and the smart pointer
    // still holds the object.
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(b->getRefCount(), 1);
}

// The empty reference's texts clear a plain reference, but a field created with its owner keeps
// its object: the owner relies on it (and would otherwise find null where it made an object).
TEST_F(MetaFieldText, AFieldCreatedWithItsOwnerKeepsItsObject) {
    zuRegisterZUBTestClasses();
    zuSmartPointer<zuTestAllKinds> o = zuCreate<zuTestAllKinds>();
    zuSmartPointer<zuNamedObject> child = zuCreate<zuNamedObject>();
    zuObject* raw = child.get();
    // Takes the address of a value of the field's type, here the address of the pointer and not
    // the object itself. The field then holds its own count.
    zuTestAllKinds::getk_child()->setFromMemory(o, &raw);
    for (const char* text : {"", "null", "  null "}) {
        SCOPED_TRACE(text);
        for (zuMetaField* f : zuTestAllKinds::getClassMeta()->getMetaFields()) {
            // Looks at the fields by their property and not by name, so owner-created fields added
            // to the class later are covered too.
            if (!f->isCreatedWithOwner()) continue;
            zuObject* before = *static_cast<zuObject**>(f->getAddress(o));
            ASSERT_NE(before, nullptr) << f->getName().text();
            // The text is one a plain reference accepts; here the answer is false and the pointer
            // stays the same.
            EXPECT_FALSE(f->setByString(o, text)) << f->getName().text();
            EXPECT_EQ(*static_cast<zuObject**>(f->getAddress(o)), before) << f->getName().text();
        }
    }
    // The same text clears an ordinary reference, so the refusals above come from how the fields
    // are created and not from the text.
    EXPECT_TRUE(zuTestAllKinds::getk_child()->setByString(o, "null"));
    EXPECT_EQ(*static_cast<zuObject**>(zuTestAllKinds::getk_child()->getAddress(o)), nullptr);
    // Only the local smart pointer still counts the child, so the field released its reference
    // when it was cleared.
    EXPECT_EQ(child->getRefCount(), 1);
}

} // namespace
