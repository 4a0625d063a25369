/*
 * Turns vectors, matrices, volumes, named codes and flag sets into text and back. Numeric text
 * goes through readComponents, which takes a scanf format or, without one, a plain number list;
 * numeric output goes through writeComponents and a printf format. Since callers may supply these
 * formats, inspectFormat has to accept a numeric one before it reaches sscanf or snprintf, which
 * are then called with sixteen arguments of one type. Names take a separate path: findWordArea
 * strips the format's prefix and suffix, readNumber or forEachWord handles what remains, and
 * printName writes names out. Nothing is kept between calls.
 */
#include "toolchest/convert/zuStringConversion.h"

#include "foundation/math/zuAABox.h"
#include "foundation/math/zuPlane.h"
#include "foundation/math/zuRay.h"
#include "foundation/math/zuSphere.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

namespace Tovi {
namespace Utils {

namespace {

// ---- formats ------------------------------------------------------------------------------------

// The argument type a conversion of a scanf or printf format stands for.
enum class Arg { Float, Double, LongDouble, Int, UInt, SChar, UChar, Short, UShort, Long, ULong, Other };

// The number of argument-taking conversions of a format and their common type. A format whose
// conversions differ in type, or that takes arguments we never pass (strings, pointers, counts,
// '*' widths, positional arguments), is not valid.
struct FormatShape {
    bool valid = true;
    int count = 0;
    // Means something only when count is above 0; a format of plain text stays valid with type
    // Other.
    Arg type = Arg::Other;
};

// Walks the format once and classifies each conversion by its length modifiers and letter. The
// scan flag matters because the two families differ: "%f" means float* to scanf but double to
// printf, and '*' suppresses storing in scanf but takes an int argument in printf. For scanning, "
// < %f , %f > " gives count 2 and type Float, while "%f %d" is refused for mixing types.
FormatShape inspectFormat(const char* f, bool scan) {
    FormatShape shape;
    auto fail = [&shape] {
        shape.valid = false;
        return shape;
    };
    for (const char* p = f; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        bool suppressed = false;
        // A suppressed conversion is still parsed and checked, but takes no argument and so isn't
        // counted.
        if (scan && *p == '*') {
            suppressed = true;
            ++p;
        }
        if (!scan)
            while (*p && std::strchr("-+ #0", *p)) ++p;
        while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        // Digits followed by '$' are a positional argument such as "%2$f", and '*' here would take
        // its width from the argument list; neither fits the fixed list passed later.
        if (*p == '$' || *p == '*') return fail();
        if (!scan && *p == '.') {
            ++p;
            if (*p == '*') return fail();
            while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        }
        // Modifiers are tallied first and judged together afterwards, so "hh" gives h == 2, while
        // "ll" and mixtures such as "hl" are refused.
        int h = 0, l = 0;
        bool bigL = false;
        for (;; ++p) {
            if (*p == 'h')
                ++h;
            else if (*p == 'l')
                ++l;
            else if (*p == 'L')
                bigL = true;
            else
                break;
        }
        if (h > 2 || l > 1 || (h && (l || bigL)) || (l && bigL)) return fail();
        Arg a = Arg::Other;
        char c = *p;
        // A format ending inside a conversion must stop here: strchr also finds the terminating
        // zero, so the tests below would take it for a match and the loop would step past the end
        // of the string.
        if (!c) return fail();
        if (std::strchr("feEgGaAF", c)) {
            if (h) return fail();
            // For printf an 'l' before a real conversion changes nothing, so "%f" and "%lf" are
            // both Double; for scanf they are Float and Double.
            a = bigL ? Arg::LongDouble : (l && scan) ? Arg::Double : scan ? Arg::Float : Arg::Double;
        } else if (std::strchr("di", c)) {
            if (bigL) return fail();
            a = scan ? (h == 2   ? Arg::SChar
                        : h == 1 ? Arg::Short
                        : l      ? Arg::Long
                                 : Arg::Int)
                     : (l ? Arg::Long : Arg::Int); // printf promotes short and char arguments
        } else if (std::strchr("uoxX", c)) {
            if (bigL) return fail();
            a = scan ? (h == 2   ? Arg::UChar
                        : h == 1 ? Arg::UShort
                        : l      ? Arg::ULong
                                 : Arg::UInt)
                     : (l ? Arg::ULong : Arg::UInt);
        } else if (c == 'c' && !scan && !h && !l && !bigL) {
            // printf's "%c" takes an int, so a byte component may be printed as a character.
            // Scanning with "%c" is refused.
            a = Arg::Int;
        } else {
            return fail();
        }
        if (suppressed) continue;
        // Arguments are passed from an array of a single type, so every stored conversion has to
        // agree with the first.
        if (shape.count && a != shape.type) return fail();
        shape.type = a;
        ++shape.count;
    }
    return shape;
}

// Always passes sixteen pointers, because the number of conversions is known only at run time;
// sscanf ignores arguments the format doesn't use. The array t needs sixteen elements, and the
// format must already have been checked for type T and for at most sixteen conversions.
template <class T> int scan16(const char* text, const char* format, T* t) {
    return std::sscanf(text, format, t, t + 1, t + 2, t + 3, t + 4, t + 5, t + 6, t + 7, t + 8, t + 9, t + 10,
                       t + 11, t + 12, t + 13, t + 14, t + 15);
}

template <class T> constexpr bool isRealT = std::is_floating_point_v<T>;

// Narrows one scanned value into a component; bytes take integers in 0..255 only.
template <class D, class T> bool narrow(T v, D& out) {
    if constexpr (std::is_same_v<D, unsigned char>) {
        if constexpr (isRealT<T>) {
            return false;
        } else {
            if (v < 0 || v > 255) return false;
            out = static_cast<unsigned char>(v);
            return true;
        }
    } else {
        out = static_cast<D>(v);
        return true;
    }
}

// Scans into a buffer of the format's own argument type T and only then converts to the component
// type D. That is how "%d" can serve byte vectors: sscanf writes whole ints into tmp and never
// into the bytes themselves.
template <class D, class T> bool scanAs(const char* text, const char* format, D* out, int n) {
    T tmp[16] = {};
    // sscanf returns the number of stored values, or EOF on empty input, so anything short of n is
    // a failure. Literal text after the last conversion doesn't affect that number.
    if (scan16(text, format, tmp) != n) return false;
    for (int i = 0; i < n; ++i)
        if (!narrow(tmp[i], out[i])) return false;
    return true;
}

// Scans exactly n components into out (which is written only when every one of them was read).
template <class D> bool scanComponents(const char* text, const char* format, D* out, int n) {
    // This check has to come before any scan: it fixes which pointer type sscanf gets and keeps
    // the conversions within the sixteen slots.
    FormatShape shape = inspectFormat(format, true);
    if (!shape.valid || shape.count != n || n > 16) return false;
    // Collects the result so that a failure at a late component, such as the third byte being 300,
    // leaves out as it was.
    D tmp[16];
    bool ok = false;
    switch (shape.type) {
    case Arg::Float:
        ok = scanAs<D, float>(text, format, tmp, n);
        break;
    case Arg::Double:
        ok = scanAs<D, double>(text, format, tmp, n);
        break;
    case Arg::LongDouble:
        ok = scanAs<D, long double>(text, format, tmp, n);
        break;
    case Arg::Int:
        ok = scanAs<D, int>(text, format, tmp, n);
        break;
    case Arg::UInt:
        ok = scanAs<D, unsigned>(text, format, tmp, n);
        break;
    case Arg::SChar:
        ok = scanAs<D, signed char>(text, format, tmp, n);
        break;
    case Arg::UChar:
        ok = scanAs<D, unsigned char>(text, format, tmp, n);
        break;
    case Arg::Short:
        ok = scanAs<D, short>(text, format, tmp, n);
        break;
    case Arg::UShort:
        ok = scanAs<D, unsigned short>(text, format, tmp, n);
        break;
    case Arg::Long:
        ok = scanAs<D, long>(text, format, tmp, n);
        break;
    case Arg::ULong:
        ok = scanAs<D, unsigned long>(text, format, tmp, n);
        break;
    case Arg::Other:
        break;
    }
    if (!ok) return false;
    std::copy(tmp, tmp + n, out);
    return true;
}

// Formats twice, first to measure the length and then to write, so no output length is assumed.
// The array needs sixteen elements; snprintf ignores those the format doesn't use.
template <class T> std::string print16(const char* format, const T* a) {
    int len = std::snprintf(nullptr, 0, format, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9],
                            a[10], a[11], a[12], a[13], a[14], a[15]);
    if (len <= 0) return std::string();
    std::string s(static_cast<size_t>(len), '\0');
    // The size includes one more byte for the terminator, which lands on the string's own closing
    // zero.
    std::snprintf(s.data(), s.size() + 1, format, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9],
                  a[10], a[11], a[12], a[13], a[14], a[15]);
    return s;
}

// Prints up to n components: reals as doubles, bytes as ints. A format that asks for more
// components than there are, or for another kind of argument, prints nothing.
template <class S> std::string printComponents(const char* format, const S* in, int n) {
    FormatShape shape = inspectFormat(format, false);
    if (!shape.valid || shape.count > n) return std::string();
    if constexpr (isRealT<S>) {
        // Unlike scanning, printing reals needs real conversions: the arguments are doubles, so
        // "%d" or "%Lf" would read them as the wrong type.
        if (shape.count && shape.type != Arg::Double) return std::string();
        double a[16] = {};
        for (int i = 0; i < n; ++i) a[i] = in[i];
        return print16(format, a);
    } else {
        // Unsigned conversions such as "%u" and "%x" are allowed because a byte's value is the
        // same as int and as unsigned.
        if (shape.count && shape.type != Arg::Int && shape.type != Arg::UInt) return std::string();
        int a[16] = {};
        for (int i = 0; i < n; ++i) a[i] = in[i];
        return print16(format, a);
    }
}

// Prints one text through a format whose only conversion is one "%s" (or none).
std::string printText(const char* format, const char* text) {
    int count = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0123456789.", *p)) ++p;
        if (*p != 's' || ++count > 1) return std::string();
    }
    int len = std::snprintf(nullptr, 0, format, text);
    if (len <= 0) return std::string();
    std::string s(static_cast<size_t>(len), '\0');
    std::snprintf(s.data(), s.size() + 1, format, text);
    return s;
}

// A plain list of n numbers separated by blanks or commas, as settings files hold them; nothing
// else may follow.
template <class D> bool scanNumberList(const char* text, D* out, int n) {
    D tmp[16];
    const char* s = text;
    for (int i = 0; i < n; ++i) {
        while (std::isspace(static_cast<unsigned char>(*s))) ++s;
        if (i > 0 && *s == ',') ++s;
        char* end = nullptr;
        errno = 0;
        if constexpr (isRealT<D>) {
            double v = std::strtod(s, &end);
            if (end == s) return false;
            tmp[i] = static_cast<D>(v);
        } else {
            // For bytes, strtol stops at the point of "12.5", and the rest then fails either as
            // the next number or as trailing text.
            long v = std::strtol(s, &end, 10);
            if (end == s || errno || !narrow(v, tmp[i])) return false;
        }
        s = end;
    }
    while (std::isspace(static_cast<unsigned char>(*s))) ++s;
    if (*s) return false;
    std::copy(tmp, tmp + n, out);
    return true;
}

// ---- values -------------------------------------------------------------------------------------

template <class D> bool readComponents(const char* text, D* out, int n, const char* format) {
    if (!text) return false;
    return format ? scanComponents(text, format, out, n) : scanNumberList(text, out, n);
}

// A null format falls back to the compact form here, whereas in readComponents it selects the
// number list.
template <class S> zuStringRef writeComponents(const S* in, int n, const char* format, const char* compact) {
    return zuStringRef(printComponents(format ? format : compact, in, n));
}

} // namespace

// The overloads for vectors and matrices differ only in component type and count. They rely on
// data() giving that many components in a row, as the reader copies straight into them on success.
bool zuConvertString(const char* text, zuVec2f& value, const char* format) {
    return readComponents(text, value.data(), 2, format);
}
bool zuConvertString(const char* text, zuVec2d& value, const char* format) {
    return readComponents(text, value.data(), 2, format);
}
bool zuConvertString(const char* text, zuVec3f& value, const char* format) {
    return readComponents(text, value.data(), 3, format);
}
bool zuConvertString(const char* text, zuVec3d& value, const char* format) {
    return readComponents(text, value.data(), 3, format);
}
bool zuConvertString(const char* text, zuVec3uc& value, const char* format) {
    return readComponents(text, value.data(), 3, format);
}
bool zuConvertString(const char* text, zuVec4f& value, const char* format) {
    return readComponents(text, value.data(), 4, format);
}
bool zuConvertString(const char* text, zuVec4d& value, const char* format) {
    return readComponents(text, value.data(), 4, format);
}
bool zuConvertString(const char* text, zuVec4uc& value, const char* format) {
    return readComponents(text, value.data(), 4, format);
}
// Sixteen components are the most that the buffers and argument lists above can hold; a larger
// type would need all of them widened.
bool zuConvertString(const char* text, zuMatrix44f& value, const char* format) {
    return readComponents(text, value.data(), 16, format);
}
bool zuConvertString(const char* text, zuMatrix44d& value, const char* format) {
    return readComponents(text, value.data(), 16, format);
}

// The writing overloads mirror the readers: the count given here must match the number of
// conversions in the compact form passed with it, because a form asking for more would print
// nothing.
zuStringRef zuConvertToString(const zuVec2f& value, const char* format) {
    return writeComponents(value.data(), 2, format, kVec2fCompactForm);
}
zuStringRef zuConvertToString(const zuVec2d& value, const char* format) {
    return writeComponents(value.data(), 2, format, kVec2dCompactForm);
}
zuStringRef zuConvertToString(const zuVec3f& value, const char* format) {
    return writeComponents(value.data(), 3, format, kVec3fCompactForm);
}
zuStringRef zuConvertToString(const zuVec3d& value, const char* format) {
    return writeComponents(value.data(), 3, format, kVec3dCompactForm);
}
zuStringRef zuConvertToString(const zuVec3uc& value, const char* format) {
    return writeComponents(value.data(), 3, format, kVec3ucCompactForm);
}
zuStringRef zuConvertToString(const zuVec4f& value, const char* format) {
    return writeComponents(value.data(), 4, format, kVec4fCompactForm);
}
zuStringRef zuConvertToString(const zuVec4d& value, const char* format) {
    return writeComponents(value.data(), 4, format, kVec4dCompactForm);
}
zuStringRef zuConvertToString(const zuVec4uc& value, const char* format) {
    return writeComponents(value.data(), 4, format, kVec4ucCompactForm);
}
zuStringRef zuConvertToString(const zuMatrix44f& value, const char* format) {
    return writeComponents(value.data(), 16, format, kMatrix44fCompactForm);
}
zuStringRef zuConvertToString(const zuMatrix44d& value, const char* format) {
    return writeComponents(value.data(), 16, format, kMatrix44dCompactForm);
}

namespace {

// Volumes always need a format: there is no plain-list form of them.
bool readVolume(const char* text, const char* format, float* out, int n) {
    return text && format && scanComponents(text, format, out, n);
}

zuStringRef writeVolume(const float* in, int n, const char* format, const char* compact) {
    return writeComponents(in, n, format, compact);
}

} // namespace

// The numbers are gathered in a local array and the volume is set only after all six were read, so
// a failed read leaves the box untouched. The other volume readers work the same way.
bool zuConvertString(const char* text, zuAABox* value, const char* format) {
    float v[6];
    if (!value || !readVolume(text, format, v, 6)) return false;
    value->set(zuVec3f(v[0], v[1], v[2]), zuVec3f(v[3], v[4], v[5]));
    return true;
}
bool zuConvertString(const char* text, zuSphere* value, const char* format) {
    float v[4];
    if (!value || !readVolume(text, format, v, 4)) return false;
    value->set(zuVec3f(v[0], v[1], v[2]), v[3]);
    return true;
}
// The first three numbers are the point and the last three the normal, the same order in which the
// writer below puts them.
bool zuConvertString(const char* text, zuPlane* value, const char* format) {
    float v[6];
    if (!value || !readVolume(text, format, v, 6)) return false;
    value->make(zuVec3f(v[0], v[1], v[2]), zuVec3f(v[3], v[4], v[5]));
    return true;
}
bool zuConvertString(const char* text, zuRay* value, const char* format) {
    float v[6];
    if (!value || !readVolume(text, format, v, 6)) return false;
    value->make(zuVec3f(v[0], v[1], v[2]), zuVec3f(v[3], v[4], v[5]));
    return true;
}

// A null volume gives the empty text. A null format, which the volume readers refuse, selects the
// compact form here.
zuStringRef zuConvertToString(const zuAABox* value, const char* format) {
    if (!value) return zuStringRef("");
    zuVec3f a = value->getMin(), b = value->getMax();
    const float v[6] = {a.x, a.y, a.z, b.x, b.y, b.z};
    return writeVolume(v, 6, format, kAABoxCompactForm);
}
zuStringRef zuConvertToString(const zuSphere* value, const char* format) {
    if (!value) return zuStringRef("");
    zuVec3f c = value->getCenter();
    const float v[4] = {c.x, c.y, c.z, value->getRadius()};
    return writeVolume(v, 4, format, kSphereCompactForm);
}
// The point written is the normal times the distance: normal (0,0,1) with distance 2 writes the
// point (0,0,2). A plane read from a point off that line through the origin therefore doesn't
// print the same point back.
zuStringRef zuConvertToString(const zuPlane* value, const char* format) {
    if (!value) return zuStringRef("");
    zuVec3f n = value->getNormal(), p = n * value->getDistance();
    const float v[6] = {p.x, p.y, p.z, n.x, n.y, n.z};
    return writeVolume(v, 6, format, kPlaneCompactForm);
}
// Writes the end point rather than direction and length: origin (1,0,0), direction (0,0,-1) and
// length 3 give the end (1,0,-3).
zuStringRef zuConvertToString(const zuRay* value, const char* format) {
    if (!value) return zuStringRef("");
    zuVec3f o = value->getOrigin(), e = value->getOrigin() + value->getDirection() * value->getLength();
    const float v[6] = {o.x, o.y, o.z, e.x, e.y, e.z};
    return writeVolume(v, 6, format, kRayCompactForm);
}

// ---- codes and flags ----------------------------------------------------------------------------

namespace {

constexpr size_t kMaxWord = 255;
// Limits the names alone; a format's prefix and suffix come on top.
constexpr size_t kMaxNames = 511;

// The cast matters because isspace is undefined for negative values, which a plain char above 127
// can have.
bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Where the words of a text lie once the format's prefix and suffix are taken off.
struct WordArea {
    // Both pointers lie inside the caller's text, with end just past the last character, so the
    // area is valid only as long as that text.
    const char* begin = nullptr;
    const char* end = nullptr;
    bool suffixFound = true;
};

// With the format "[%s]", the text " [red blue]" gives the area "red blue". The prefix is compared
// character by character and left at the first difference, so "red blue]" gives the same area. The
// format isn't interpreted beyond its first "%s"; without one, all of it is prefix.
WordArea findWordArea(const char* text, const char* format) {
    if (!format) format = "%s";
    const char* conv = std::strstr(format, "%s");
    size_t prefixLen = conv ? static_cast<size_t>(conv - format) : std::strlen(format);
    const char* suffix = conv ? conv + 2 : "";

    WordArea a;
    const char* s = text;
    while (*s && isBlank(*s)) ++s;
    for (size_t i = 0; i < prefixLen && *s && *s == format[i]; ++i) ++s;
    a.begin = s;
    if (*suffix) {
        // The first occurrence of the suffix ends the area, and whatever follows it is ignored. If
        // it is missing, the area runs to the end of the text, so callers can still read the words
        // and report the failure.
        const char* at = std::strstr(s, suffix);
        a.suffixFound = at != nullptr;
        a.end = at ? at : s + std::strlen(s);
    } else {
        a.end = s + std::strlen(s);
    }
    return a;
}

// A number filling the word area: decimal, or hexadecimal after "0x". Trailing blanks are allowed.
bool readNumber(const WordArea& a, unsigned int& out) {
    // Copied because strtoull needs a terminated string, while the area may end in the middle of
    // the text, just before a suffix.
    std::string t(a.begin, a.end);
    const char* s = t.c_str();
    int base = 10;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s += 2;
        // With "0x" already skipped, strtoull would still accept blanks or a sign, so a
        // hexadecimal digit must come next. Without the prefix the base is 10 even after a leading
        // zero: "010" is ten.
        if (!std::isxdigit(static_cast<unsigned char>(*s))) return false;
    }
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(s, &end, base);
    // The value is parsed in a wider type so that anything above 32 bits is refused instead of
    // cut; out is written only on success.
    if (errno || end == s || v > 0xffffffffull) return false;
    while (*end && isBlank(*end)) ++end;
    if (*end) return false;
    out = static_cast<unsigned int>(v);
    return true;
}

// Calls fn(word) for each blank-separated word of the area (each cut to kMaxWord characters) until
// fn answers false.
template <class Fn> void forEachWord(const WordArea& a, Fn fn) {
    const char* s = a.begin;
    while (s < a.end) {
        while (s < a.end && isBlank(*s)) ++s;
        if (s >= a.end) break;
        const char* w = s;
        while (s < a.end && !isBlank(*s)) ++s;
        std::string word(w, std::min(static_cast<size_t>(s - w), kMaxWord));
        if (!fn(word.c_str())) break;
    }
}

// A null table counts as empty. The search runs until the entry with a null name, so a table
// without one would be read past its end.
const zuStringCodeTable* findName(const zuStringCodeTable* table, const char* name) {
    for (const zuStringCodeTable* e = table; e && e->name; ++e)
        if (std::strcmp(e->name, name) == 0) return e;
    return nullptr;
}

template <class Lookup>
bool readFlags(const char* text, unsigned int& flags, const char* format, Lookup lookup) {
    flags = 0;
    if (!text) return false;
    WordArea a = findWordArea(text, format);
    // A leading digit commits to the number form, so a name starting with a digit can't be read,
    // nor can a number be mixed with names.
    if (a.begin < a.end && std::isdigit(static_cast<unsigned char>(*a.begin))) {
        unsigned int v = 0;
        if (!readNumber(a, v)) return false;
        flags = v;
        return a.suffixFound;
    }
    bool ok = a.suffixFound;
    forEachWord(a, [&](const char* word) {
        unsigned int code = 0;
        if (lookup(word, code))
            flags |= code;
        else
            ok = false;
        // Goes on after an unknown word so that later known words still count.
        return true;
    });
    return ok;
}

zuStringRef printName(const std::string& names, const char* format) {
    // The cut happens before formatting, so a suffix is still printed after a shortened list.
    std::string cut = names.size() > kMaxNames ? names.substr(0, kMaxNames) : names;
    return zuStringRef(printText(format ? format : "%s", cut.c_str()));
}

} // namespace

// A number is taken as it is, without checking that the table has such a code. An empty text
// answers false here, though it is a valid empty set for flags.
bool zuConvertStringToCode(const char* text, unsigned int& code, const zuStringCodeTable* table,
                           const char* format) {
    if (!text) return false;
    WordArea a = findWordArea(text, format);
    if (!a.suffixFound) return false;
    if (a.begin < a.end && std::isdigit(static_cast<unsigned char>(*a.begin))) return readNumber(a, code);
    bool found = false;
    forEachWord(a, [&](const char* word) {
        if (const zuStringCodeTable* e = findName(table, word)) {
            code = e->code;
            found = true;
        }
        // Stops after the first word, known or not: "red blue" gives the code of red.
        return false;
    });
    return found;
}

bool zuConvertStringToFlags(const char* text, unsigned int& flags, const zuStringCodeTable* table,
                            const char* format) {
    return readFlags(text, flags, format, [table](const char* word, unsigned int& code) {
        const zuStringCodeTable* e = findName(table, word);
        if (!e) return false;
        code = e->code;
        return true;
    });
}

// With a null enumeration every name is unknown, but a number still reads. A negative enumerator
// becomes its unsigned bit pattern, so -1 sets all bits.
bool zuConvertStringToFlags(const char* text, unsigned int& flags, const zuMetaEnum* enumeration,
                            const char* format) {
    return readFlags(text, flags, format, [enumeration](const char* word, unsigned int& code) {
        int v = 0;
        if (!enumeration || !enumeration->getValue(word, v)) return false;
        code = static_cast<unsigned int>(v);
        return true;
    });
}

zuStringRef zuConvertCodeToString(int code, const zuStringCodeTable* table, const char* format) {
    for (const zuStringCodeTable* e = table; e && e->name; ++e)
        if (e->code == static_cast<unsigned int>(code)) return printName(e->name, format);
    // An empty name still goes through the format, so an unknown code with "[%s]" prints "[]".
    return printName(std::string(), format);
}

// An entry needs only one bit in common, so names covering several bits can add bits when read
// back: with A = 1 and AB = 3, flags 1 print "A AB", which reads as 3. An entry with code 0 is
// never printed.
zuStringRef zuConvertFlagsToString(unsigned int flags, const zuStringCodeTable* table, const char* format) {
    std::string names;
    for (const zuStringCodeTable* e = table; e && e->name; ++e) {
        if (!(e->code & flags)) continue;
        if (!names.empty()) names += ' ';
        names += e->name;
        // Past the limit further names would be cut off by printName anyway.
        if (names.size() > kMaxNames) break;
    }
    return printName(names, format);
}

zuStringRef zuConvertCodeToString(int code, const zuMetaEnum* enumeration, const char* format) {
    const char* name = enumeration ? enumeration->getName(code) : nullptr;
    return printName(name ? name : "", format);
}

zuStringRef zuConvertFlagsToString(unsigned int flags, const zuMetaEnum* enumeration, const char* format) {
    std::string names;
    for (int i = 0; enumeration && i < enumeration->getCount(); ++i) {
        // Held by reference because the test below compares name addresses, not characters: a
        // copied entry could keep its name at another address and then never match.
        const zuMetaEnum::Entry& e = enumeration->getEntry(i);
        unsigned int v = static_cast<unsigned int>(e.value);
        // Aliases share a value: only its first name is written.
        if (!(v & flags) || enumeration->getName(e.value) != e.name.c_str()) continue;
        if (!names.empty()) names += ' ';
        names += e.name.text();
        if (names.size() > kMaxNames) break;
    }
    return printName(names, format);
}

} // namespace Utils
} // namespace Tovi
