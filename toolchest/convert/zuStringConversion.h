#pragma once
// Math values, codes and flag sets to text and back.
//
// Values are written in a compact angle-bracket form ("<1.000000,2.000000>") and read back with a
// spaced pattern in which every blank matches any run of white space, so hand-written texts such
// as "< 1, 2 >" read as well. A caller may give its own scanf/printf format instead; the format
// must convert exactly the value's components with conversions of a matching kind (reals for
// float and double values, integers for byte vectors), otherwise the conversion answers false (or
// an empty text) without touching memory. Reading is all or nothing: a text that does not give
// every component leaves the value unchanged.
#include "foundation/core/zuMetaEnum.h"
#include "foundation/core/zuStringRef.h"
#include "foundation/math/zuMatrix.h"
#include "foundation/math/zuVec.h"
#include "toolchest/toolchestApi.h"

class zuAABox;
class zuSphere;
class zuPlane;
class zuRay;

namespace Tovi {
namespace Utils {

// Written forms.
inline constexpr const char* kVec2fCompactForm = "<%f,%f>";
inline constexpr const char* kVec3fCompactForm = "<%f,%f,%f>";
inline constexpr const char* kVec4fCompactForm = "<%f,%f,%f,%f>";
inline constexpr const char* kMatrix44fCompactForm =
    "< <%f,%f,%f,%f>, <%f,%f,%f,%f>, <%f,%f,%f,%f>, <%f,%f,%f,%f> >";
inline constexpr const char* kAABoxCompactForm = "< <%f,%f,%f>, <%f,%f,%f> >";
inline constexpr const char* kSphereCompactForm = "< <%f,%f,%f>, %f >";
inline constexpr const char* kPlaneCompactForm = kAABoxCompactForm;
inline constexpr const char* kRayCompactForm = kAABoxCompactForm;
// Double vectors print like the float ones; byte vectors print their components as integers.
inline constexpr const char* kVec2dCompactForm = kVec2fCompactForm;
inline constexpr const char* kVec3dCompactForm = kVec3fCompactForm;
inline constexpr const char* kVec4dCompactForm = kVec4fCompactForm;
inline constexpr const char* kMatrix44dCompactForm = kMatrix44fCompactForm;
inline constexpr const char* kVec3ucCompactForm = "<%d,%d,%d>";
inline constexpr const char* kVec4ucCompactForm = "<%d,%d,%d,%d>";

// Scanning patterns.
inline constexpr const char* kVec2fSpacedForm = " < %f , %f > ";
inline constexpr const char* kVec3fSpacedForm = " < %f , %f , %f > ";
inline constexpr const char* kVec4fSpacedForm = " < %f , %f , %f , %f > ";
inline constexpr const char* kMatrix44fSpacedForm =
    " < < %f , %f , %f , %f > , < %f , %f , %f , %f > , < %f , %f , %f , %f > , < %f , %f , %f , %f > > ";
inline constexpr const char* kAABoxSpacedForm = " < < %f , %f , %f > , < %f , %f , %f > > ";
inline constexpr const char* kSphereSpacedForm = " < < %f , %f , %f > , %f > ";
inline constexpr const char* kPlaneSpacedForm = kAABoxSpacedForm;
inline constexpr const char* kRaySpacedForm = kAABoxSpacedForm;
// The double patterns scan at full precision.
inline constexpr const char* kVec2dSpacedForm = " < %lf , %lf > ";
inline constexpr const char* kVec3dSpacedForm = " < %lf , %lf , %lf > ";
inline constexpr const char* kVec4dSpacedForm = " < %lf , %lf , %lf , %lf > ";
inline constexpr const char* kMatrix44dSpacedForm =
    " < < %lf , %lf , %lf , %lf > , < %lf , %lf , %lf , %lf > , < %lf , %lf , %lf , %lf > , "
    "< %lf , %lf , %lf , %lf > > ";
// Byte components are scanned as ints and must lie in 0..255.
inline constexpr const char* kVec3ucSpacedForm = " < %d , %d , %d > ";
inline constexpr const char* kVec4ucSpacedForm = " < %d , %d , %d , %d > ";

// What the registry readers take when no default volume is given.
inline constexpr const char* kAABoxDefaultText = "< < -1.0, -1.0, -1.0 >, < 1.0, 1.0, 1.0 > >";
inline constexpr const char* kSphereDefaultText = "< < 0.0, 0.0, 0.0 >, 1.0 >";
inline constexpr const char* kPlaneDefaultText = "< < 0.0, 0.0, 0.0 >, < 0.0, 0.0, 1.0 > >";
inline constexpr const char* kRayDefaultText = "< < 0.0, 0.0, 0.0 >, < 0.0, 0.0, -1.0 > >";

// One entry of a code table; a table ends with an entry whose name is null. Names compare exactly
// (case-sensitive), and the first entry with a name or code wins.
struct zuStringCodeTable {
    unsigned int code;
    const char* name;
};

// Text to value. `format` is a scanf format with one conversion per component (in the order x, y,
// z, w; matrices in storage order); null reads a plain list of numbers, which must give every
// component. True only when every component was read; otherwise the value is left unchanged.
ZU_TOOLCHEST_API bool zuConvertString(const char* text, zuVec2f& value, const char* format);
ZU_TOOLCHEST_API bool zuConvertString(const char* text, zuVec2d& value, const char* format);
ZU_TOOLCHEST_API bool zuConvertString(const char* text, zuVec3f& value, const char* format);
ZU_TOOLCHEST_API bool zuConvertString(const char* text, zuVec3d& value, const char* format);
ZU_TOOLCHEST_API bool zuConvertString(const char* text, zuVec3uc& value, const char* format);
ZU_TOOLCHEST_API bool zuConvertString(const char* text, zuVec4f& value, const char* format);
ZU_TOOLCHEST_API bool zuConvertString(const char* text, zuVec4d& value, const char* format);
ZU_TOOLCHEST_API bool zuConvertString(const char* text, zuVec4uc& value, const char* format);
ZU_TOOLCHEST_API bool zuConvertString(const char* text, zuMatrix44f& value, const char* format);
ZU_TOOLCHEST_API bool zuConvertString(const char* text, zuMatrix44d& value, const char* format);
// Volumes need a format with six numbers (four for the sphere): box min then max; sphere centre then
// radius; plane a point on it then its normal; ray its origin then its end point. Null formats
// and null volumes answer false.
ZU_TOOLCHEST_API bool zuConvertString(const char* text, zuAABox* value, const char* format);
ZU_TOOLCHEST_API bool zuConvertString(const char* text, zuSphere* value, const char* format);
ZU_TOOLCHEST_API bool zuConvertString(const char* text, zuPlane* value, const char* format);
ZU_TOOLCHEST_API bool zuConvertString(const char* text, zuRay* value, const char* format);

// Value to text with a printf format (components as doubles, bytes as ints; null takes the compact
// form). A format that does not fit the value gives the empty text.
ZU_TOOLCHEST_API zuStringRef zuConvertToString(const zuVec2f& value, const char* format);
ZU_TOOLCHEST_API zuStringRef zuConvertToString(const zuVec2d& value, const char* format);
ZU_TOOLCHEST_API zuStringRef zuConvertToString(const zuVec3f& value, const char* format);
ZU_TOOLCHEST_API zuStringRef zuConvertToString(const zuVec3d& value, const char* format);
ZU_TOOLCHEST_API zuStringRef zuConvertToString(const zuVec3uc& value, const char* format);
ZU_TOOLCHEST_API zuStringRef zuConvertToString(const zuVec4f& value, const char* format);
ZU_TOOLCHEST_API zuStringRef zuConvertToString(const zuVec4d& value, const char* format);
ZU_TOOLCHEST_API zuStringRef zuConvertToString(const zuVec4uc& value, const char* format);
ZU_TOOLCHEST_API zuStringRef zuConvertToString(const zuMatrix44f& value, const char* format);
ZU_TOOLCHEST_API zuStringRef zuConvertToString(const zuMatrix44d& value, const char* format);
ZU_TOOLCHEST_API zuStringRef zuConvertToString(const zuAABox* value, const char* format);
ZU_TOOLCHEST_API zuStringRef zuConvertToString(const zuSphere* value, const char* format);
ZU_TOOLCHEST_API zuStringRef zuConvertToString(const zuPlane* value, const char* format);
ZU_TOOLCHEST_API zuStringRef zuConvertToString(const zuRay* value, const char* format);

// Names to codes. `format` is a prefix, "%s" and a suffix (null stands for "%s"): leading blanks
// are skipped, the prefix is matched as far as it agrees, and the suffix must follow the words. A
// text starting with a digit is a number ("0x" for hexadecimal) that must fill the word area.
//
// The code of the first word; false (code unchanged) for a missing suffix or an unknown word.
ZU_TOOLCHEST_API bool zuConvertStringToCode(const char* text, unsigned int& code,
                                            const zuStringCodeTable* table, const char* format);
// The codes of all words ORed together (flags start at 0). Every known word counts; an unknown
// word or a missing suffix makes the answer false.
ZU_TOOLCHEST_API bool zuConvertStringToFlags(const char* text, unsigned int& flags,
                                             const zuStringCodeTable* table, const char* format);
ZU_TOOLCHEST_API bool zuConvertStringToFlags(const char* text, unsigned int& flags,
                                             const zuMetaEnum* enumeration, const char* format);

// Codes to names, printed through `format` (one "%s"; null stands for "%s"). Names are cut to 511
// characters in all. An unknown code prints an empty name.
ZU_TOOLCHEST_API zuStringRef zuConvertCodeToString(int code, const zuStringCodeTable* table,
                                                   const char* format);
// The names of every entry that shares a bit with the flags, in table order, one blank apart.
ZU_TOOLCHEST_API zuStringRef zuConvertFlagsToString(unsigned int flags, const zuStringCodeTable* table,
                                                    const char* format);
ZU_TOOLCHEST_API zuStringRef zuConvertCodeToString(int code, const zuMetaEnum* enumeration,
                                                   const char* format);
// The first name of every enumerator value that shares a bit with the flags, in enumerator order.
ZU_TOOLCHEST_API zuStringRef zuConvertFlagsToString(unsigned int flags, const zuMetaEnum* enumeration,
                                                    const char* format);

} // namespace Utils
} // namespace Tovi
