/*
 * Copies, releases, compares, prints and parses values that are known only by a field description
 * and an address. The value functions switch on the kind and recurse through _element for arrays
 * and lists and through _subFields for compounds; the object-level functions find the field's
 * address in an object and pass it on to them. Object references are counted in valueAssign and
 * valueRelease alone, so values that may hold references have to change through these two. The
 * text formats of valueToString and valueFromString depend on each other and must be changed
 * together.
 */
#include "foundation/core/zuMetaField.h"

#include "foundation/core/zuMetaObject.h"
#include "foundation/core/zuReflect.h"

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The number of components of a vector or matrix kind, and 0 for the others.
int componentCount(zuFieldKind k) {
    switch (k) {
    case zuFieldKind::Vec2f:
    case zuFieldKind::Vec2d: return 2;
    case zuFieldKind::Vec3f:
    case zuFieldKind::Vec3d: return 3;
    case zuFieldKind::Vec4f:
    case zuFieldKind::Vec4d: return 4;
    case zuFieldKind::Matrix44f:
    case zuFieldKind::Matrix44d: return 16;
    default: return 0;
    }
}

bool isDoubleVector(zuFieldKind k) {
    return k == zuFieldKind::Vec2d || k == zuFieldKind::Vec3d || k == zuFieldKind::Vec4d ||
           k == zuFieldKind::Matrix44d;
}

const char* skipSpace(const char* s) {
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r') ++s;
    return s;
}

// Accepts blanks on both sides but no other extra text, and leaves out untouched on failure.
// strtoll reports overflow through errno, hence the reset before the call. With the limits of a
// short, "40000" converts but is refused because it lies above 32767.
bool parseSigned(const char* text, long long lo, long long hi, long long& out) {
    const char* s = skipSpace(text);
    if (!*s) return false;
    char* end = nullptr;
    errno = 0;
    // Decimal, or hexadecimal with 0x; a leading zero is not octal (settings write "010" for ten).
    bool hex = (s[0] == '0' || ((s[0] == '-' || s[0] == '+') && s[1] == '0')) &&
               (s[s[0] == '0' ? 1 : 2] == 'x' || s[s[0] == '0' ? 1 : 2] == 'X');
    // After a sign the x is looked for at index 2, so "-0x10" is read in base 16 and gives -16,
    // while "010" gives 10.
    long long v = std::strtoll(s, &end, hex ? 16 : 10);
    if (errno || end == s || *skipSpace(end) || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseUnsigned(const char* text, unsigned long long hi, unsigned long long& out) {
    const char* s = skipSpace(text);
    // strtoull accepts a minus sign and wraps the result, so "-1" would come out as the largest
    // value; it is turned away first.
    if (!*s || *s == '-') return false;
    char* end = nullptr;
    errno = 0;
    bool hex = s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    unsigned long long v = std::strtoull(s, &end, hex ? 16 : 10);
    if (errno || end == s || *skipSpace(end) || v > hi) return false;
    out = v;
    return true;
}

bool parseDouble(const char* text, double& out) {
    const char* s = skipSpace(text);
    if (!*s) return false;
    char* end = nullptr;
    errno = 0;
    // strtod also reads "inf" and "nan". These set no range error and pass, so an infinity written
    // by formatDouble can be read back.
    double v = std::strtod(s, &end);
    if (end == s || *skipSpace(end)) return false;
    // A number too large for a double is out of range; one too small reads as the tiny value.
    if (errno == ERANGE && std::fabs(v) > 1.0) return false;
    out = v;
    return true;
}

// Reads exactly n numbers separated by spaces or commas; nothing may follow.
bool parseComponents(const char* text, int n, double* out) {
    const char* s = text;
    for (int i = 0; i < n; ++i) {
        s = skipSpace(s);
        // One comma may stand between two numbers but not before the first: "1, 2 3" gives three
        // numbers, while ",1" fails in strtod.
        if (i > 0 && *s == ',') s = skipSpace(s + 1);
        char* end = nullptr;
        double v = std::strtod(s, &end);
        // Numbers read so far are already in out, so after a failure it is partly written and must
        // not be used.
        if (end == s) return false;
        out[i] = v;
        s = end;
    }
    return *skipSpace(s) == '\0';
}

// Only a is folded to lower case, so b has to be given in lower case.
bool equalsNoCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Nine significant digits bring any finite float back exactly, and seventeen any finite double. A
// long result such as -1.7976931348623157e+308 has 24 characters and fits the buffer.
std::string formatDouble(double v, bool single) {
    char buf[40];
    std::snprintf(buf, sizeof buf, single ? "%.9g" : "%.17g", v);
    return buf;
}

// Splits "a; b; c" into its elements (a blank text has none). The one blank the writer puts after
// each ';' is not part of the next element, so string elements read back as they were written.
// With `nested`, elements are compounds: a ';' inside their braces does not split.
std::vector<std::string> splitElements(const char* text, bool nested) {
    std::vector<std::string> parts;
    const char* s = skipSpace(text);
    if (!*s) return parts;
    std::string cur;
    int depth = 0;
    for (; *s; ++s) {
        if (nested && *s == '{') ++depth;
        // A stray '}' does not take the depth below 0, where no later ';' would split any more.
        if (nested && *s == '}' && depth > 0) --depth;
        if (*s == ';' && depth == 0) {
            parts.push_back(cur);
            cur.clear();
            if (s[1] == ' ') ++s;
        } else {
            cur += *s;
        }
    }
    // The last part is added even when it is empty, so "a; b;" has three elements, the third one
    // empty.
    parts.push_back(cur);
    return parts;
}

// Looks through nested arrays and lists to the innermost element, because a list of arrays of
// compounds has braces in its text too.
bool holdsCompounds(const zuMetaField* f) {
    while (f && (f->getKind() == zuFieldKind::FixedArray || f->getKind() == zuFieldKind::DataArray))
        f = f->getElementField();
    return f && f->getKind() == zuFieldKind::Compound;
}

// The text of a char that is not plainly printable, and of the characters that separate the
// elements of array and compound texts.
bool charNeedsEscape(unsigned char c) { return c < 0x20 || c > 0x7E || c == ';' || c == '{' || c == '}'; }

// The value of a hexadecimal digit in either case, or -1 for any other character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A zeroed block of one value of `f`, released through `f` when it goes.
class ScratchValue {
public:
    // The 16 spare bytes let data() move up to a 16-byte boundary: from an address that ends in 8
    // it steps forward by 8, and from an aligned one by 0.
    explicit ScratchValue(const zuMetaField* f) : _f(f), _bytes(f->getSize() + 16, 0) {}
    // Zero bytes read as a null reference or an empty list, so the release is valid even if
    // nothing was ever assigned.
    ~ScratchValue() { _f->valueRelease(data()); }
    ScratchValue(const ScratchValue&) = delete;
    ScratchValue& operator=(const ScratchValue&) = delete;
    // Aligned for any field value.
    void* data() {
        auto a = reinterpret_cast<uintptr_t>(_bytes.data());
        return _bytes.data() + ((16 - (a & 15)) & 15);
    }

private:
    const zuMetaField* _f;
    std::vector<unsigned char> _bytes;
};

} // namespace

const char* zuFieldKindName(zuFieldKind kind) {
    // Indexed by the number of the kind, so the order here must follow zuFieldKind.
    static const char* names[] = {"bool",      "char",      "short",      "unsigned short", "int",    "unsigned int",
                                  "long",      "unsigned long", "float",  "double",         "string", "enum",
                                  "object",    "pointer",   "vec2f",      "vec3f",          "vec4f",  "vec2d",
                                  "vec3d",     "vec4d",     "matrix44f",  "matrix44d",      "array",  "list",
                                  "compound"};
    size_t i = static_cast<size_t>(kind);
    return i < sizeof names / sizeof names[0] ? names[i] : "unknown";
}

zuMetaField* zuMetaField::create(zuFieldKind kind, const char* name, size_t offset, size_t size) {
    zuMetaField* f = new zuMetaField();
    f->describeAs(kind, name, offset, size);
    return f;
}

// For a sub-field of a compound, offset counts from the start of the compound, since the value
// functions add it to the compound's address.
void zuMetaField::describeAs(zuFieldKind kind, const char* name, size_t offset, size_t size) {
    makePermanent();
    _kind = kind;
    _name = zuStringRef(name);
    _offset = offset;
    _size = size;
}

// The first value given becomes both the declared and the current default; later calls change only
// the current one. _defaultChanged tells whether a present default differs from the declared one:
// declared as 1 and set to 2 it is true, and set back to 1 it is false again. Null takes the
// current default away. The class side is notified only when the bytes really change after the
// first setting.
void zuMetaField::setDefault(const void* value) {
    // Defaults are kept as raw bytes, which would hold neither a reference to an object nor a list
    // storage of their own.
    if (_kind == zuFieldKind::ObjectRef || _kind == zuFieldKind::DataArray) return;
    const auto* bytes = static_cast<const unsigned char*>(value);
    if (_declaredDefault.empty() && _default.empty()) {
        if (value) _declaredDefault.assign(bytes, bytes + _size);
        _default = _declaredDefault;
        return;
    }
    if (value ? (_default.size() == _size && std::memcmp(_default.data(), value, _size) == 0)
              : _default.empty())
        return;
    if (value)
        _default.assign(bytes, bytes + _size);
    else
        _default.clear();
    _defaultChanged = !_default.empty() && _default != _declaredDefault;
    zuMetaObject::noteDefaultChanged();
}

std::string zuMetaField::getDefaultAsString() const {
    if (_default.empty()) return std::string();
    return valueToString(_default.data());
}

// ---- raw values -------------------------------------------------------------------------------

void zuMetaField::valueAssign(void* dst, const void* src) const {
    if (dst == src) return;
    // dst must already hold a valid value or zero bytes, because its old references and list
    // storage are released. With random bytes there, those would be followed as pointers.
    switch (_kind) {
    case zuFieldKind::ObjectRef: {
        zuObject* n = *static_cast<zuObject* const*>(src);
        zuObject*& slot = *static_cast<zuObject**>(dst);
        if (isCounted()) {
            // The new reference is taken before the old one is dropped, and the slot already has
            // its new value by then. An object whose last reference sits in this slot thus
            // survives if the new value is reachable only through it, and code run by its
            // destruction does not find the old pointer.
            if (n) n->incrementRefCount();
            zuObject* old = slot;
            slot = n;
            if (old) old->decrementRefCount();
        } else {
            slot = n;
        }
        return;
    }
    case zuFieldKind::FixedArray: {
        size_t es = _element->getSize();
        for (uint32_t i = 0; i < _arrayCount; ++i)
            _element->valueAssign(static_cast<char*>(dst) + i * es, static_cast<const char*>(src) + i * es);
        return;
    }
    case zuFieldKind::DataArray: {
        auto* d = static_cast<zuDataListStorage*>(dst);
        auto* s = static_cast<const zuDataListStorage*>(src);
        size_t es = _element->getSize();
        // Take the new elements before releasing the old ones: a list may hold itself.
        void* data = s->count ? std::calloc(s->count, es) : nullptr;
        // The new elements start as zero bytes, so valueAssign finds nothing old in them to
        // release.
        for (uint32_t i = 0; i < s->count; ++i)
            _element->valueAssign(static_cast<char*>(data) + i * es, static_cast<const char*>(s->data) + i * es);
        valueRelease(d);
        d->data = data;
        // Spare capacity of the source is not carried over.
        d->count = d->capacity = s->count;
        return;
    }
    // Going by sub-field lets references inside be counted and lists be cloned, which a copy of
    // the whole block would miss.
    case zuFieldKind::Compound:
        for (zuMetaField* sub : _subFields)
            sub->valueAssign(static_cast<char*>(dst) + sub->_offset, static_cast<const char*>(src) + sub->_offset);
        return;
    // Strings are copied as plain bytes here along with the numbers, so zuStringRef must remain a
    // type that allows this.
    default: std::memmove(dst, src, _size); return;
    }
}

// Leaves references null and lists empty; numbers, strings and raw pointers keep their value, as
// they have nothing to release. Each slot is cleared before its old content is let go, so that
// code run by a destruction, or a list reached again through its own elements, finds it empty and
// does not release it twice. A second call on the same value therefore does nothing.
void zuMetaField::valueRelease(void* p) const {
    switch (_kind) {
    case zuFieldKind::ObjectRef: {
        zuObject*& slot = *static_cast<zuObject**>(p);
        zuObject* old = slot;
        slot = nullptr;
        if (old && isCounted()) old->decrementRefCount();
        return;
    }
    case zuFieldKind::FixedArray:
        for (uint32_t i = 0; i < _arrayCount; ++i)
            _element->valueRelease(static_cast<char*>(p) + i * _element->getSize());
        return;
    case zuFieldKind::DataArray: {
        auto* d = static_cast<zuDataListStorage*>(p);
        void* data = d->data;
        uint32_t count = d->count;
        d->data = nullptr;
        d->count = d->capacity = 0;
        for (uint32_t i = 0; i < count; ++i)
            _element->valueRelease(static_cast<char*>(data) + i * _element->getSize());
        std::free(data);
        return;
    }
    case zuFieldKind::Compound:
        for (zuMetaField* sub : _subFields) sub->valueRelease(static_cast<char*>(p) + sub->_offset);
        return;
    default: return;
    }
}

// Floating-point numbers are compared with ==, so 0.0 and -0.0 are alike, while a NaN is unlike
// even itself. Object references fall through to the byte comparison at the end and are alike only
// when they point to the same object. Lists must agree in count and elements, but their capacity
// plays no part.
bool zuMetaField::valuesAlike(const void* a, const void* b) const {
    switch (_kind) {
    case zuFieldKind::Float: return *static_cast<const float*>(a) == *static_cast<const float*>(b);
    case zuFieldKind::Double: return *static_cast<const double*>(a) == *static_cast<const double*>(b);
    case zuFieldKind::Vec2f:
    case zuFieldKind::Vec3f:
    case zuFieldKind::Vec4f:
    case zuFieldKind::Matrix44f:
        for (int i = 0; i < componentCount(_kind); ++i)
            if (static_cast<const float*>(a)[i] != static_cast<const float*>(b)[i]) return false;
        return true;
    case zuFieldKind::Vec2d:
    case zuFieldKind::Vec3d:
    case zuFieldKind::Vec4d:
    case zuFieldKind::Matrix44d:
        for (int i = 0; i < componentCount(_kind); ++i)
            if (static_cast<const double*>(a)[i] != static_cast<const double*>(b)[i]) return false;
        return true;
    case zuFieldKind::FixedArray:
        for (uint32_t i = 0; i < _arrayCount; ++i) {
            size_t o = i * _element->getSize();
            if (!_element->valuesAlike(static_cast<const char*>(a) + o, static_cast<const char*>(b) + o)) return false;
        }
        return true;
    case zuFieldKind::DataArray: {
        auto* x = static_cast<const zuDataListStorage*>(a);
        auto* y = static_cast<const zuDataListStorage*>(b);
        if (x->count != y->count) return false;
        for (uint32_t i = 0; i < x->count; ++i) {
            size_t o = i * _element->getSize();
            if (!_element->valuesAlike(static_cast<const char*>(x->data) + o, static_cast<const char*>(y->data) + o))
                return false;
        }
        return true;
    }
    // Comparing by sub-field keeps padding bytes, which may differ between equal values, out of
    // the result.
    case zuFieldKind::Compound:
        for (zuMetaField* sub : _subFields)
            if (!sub->valuesAlike(static_cast<const char*>(a) + sub->_offset,
                                  static_cast<const char*>(b) + sub->_offset))
                return false;
        return true;
    default: return std::memcmp(a, b, _size) == 0;
    }
}

std::string zuMetaField::valueToString(const void* p) const {
    char buf[64];
    switch (_kind) {
    case zuFieldKind::Bool: return *static_cast<const bool*>(p) ? "true" : "false";
    case zuFieldKind::Char: {
        auto c = *static_cast<const unsigned char*>(p);
        if (!charNeedsEscape(c)) return std::string(1, static_cast<char>(c));
        // A ';' is written as \x3b, so that inside a list it cannot be taken for the end of an
        // element.
        std::snprintf(buf, sizeof buf, "\\x%02x", c);
        return buf;
    }
    case zuFieldKind::Short: return std::to_string(*static_cast<const short*>(p));
    case zuFieldKind::UShort: return std::to_string(*static_cast<const unsigned short*>(p));
    case zuFieldKind::Int: return std::to_string(*static_cast<const int*>(p));
    case zuFieldKind::UInt: return std::to_string(*static_cast<const unsigned*>(p));
    case zuFieldKind::Long: return std::to_string(*static_cast<const int64_t*>(p));
    case zuFieldKind::ULong: return std::to_string(*static_cast<const uint64_t*>(p));
    case zuFieldKind::Float: return formatDouble(*static_cast<const float*>(p), true);
    case zuFieldKind::Double: return formatDouble(*static_cast<const double*>(p), false);
    case zuFieldKind::String: return static_cast<const zuStringRef*>(p)->text();
    case zuFieldKind::Enum: {
        int v = *static_cast<const int*>(p);
        // A value without a name is written as its number, which valueFromString accepts for enums
        // as well.
        const char* n = _metaEnum ? _metaEnum->getName(v) : nullptr;
        return n ? std::string(n) : std::to_string(v);
    }
    case zuFieldKind::ObjectRef: {
        // The class name of the object is for reading only: valueFromString takes nothing but
        // blank text or "null" for a reference.
        const zuObject* o = *static_cast<zuObject* const*>(p);
        return o ? std::string(o->getMeta()->getName().text()) : std::string();
    }
    case zuFieldKind::RawPointer: {
        const void* v = *static_cast<void* const*>(p);
        if (!v) return std::string();
        std::snprintf(buf, sizeof buf, "%p", v);
        return buf;
    }
    case zuFieldKind::FixedArray:
    case zuFieldKind::DataArray: {
        const char* data = static_cast<const char*>(p);
        // A fixed array has its elements at p itself, whereas a list keeps them in a separate
        // block that the storage at p points to.
        uint32_t n = _arrayCount;
        if (_kind == zuFieldKind::DataArray) {
            data = static_cast<const char*>(static_cast<const zuDataListStorage*>(p)->data);
            n = static_cast<const zuDataListStorage*>(p)->count;
        }
        std::string s;
        // Three ints 1, 2 and 3 become "1; 2; 3", and an array without elements becomes an empty
        // text.
        for (uint32_t i = 0; i < n; ++i) {
            if (i) s += "; ";
            s += _element->valueToString(data + i * _element->getSize());
        }
        return s;
    }
    case zuFieldKind::Compound: {
        // The braces let a compound stand as one element of a list, since splitElements does not
        // split inside them.
        std::string s = "{";
        for (size_t i = 0; i < _subFields.size(); ++i) {
            if (i) s += "; ";
            s += _subFields[i]->valueToString(static_cast<const char*>(p) + _subFields[i]->_offset);
        }
        return s + "}";
    }
    default: {
        // What is left are vectors and matrices. Their components are separated by blanks and not
        // by ';', so two Vec2f values in a list read "1 2; 3 4" and split correctly.
        int n = componentCount(_kind);
        std::string s;
        for (int i = 0; i < n; ++i) {
            if (i) s += ' ';
            s += isDoubleVector(_kind) ? formatDouble(static_cast<const double*>(p)[i], false)
                                       : formatDouble(static_cast<const float*>(p)[i], true);
        }
        return s;
    }
    }
}

// On failure the value at p stays as it was: the cases convert into locals or scratch storage and
// write only once the whole text has been accepted. Integer kinds refuse numbers outside their
// range instead of cutting them down. As in valueAssign, p must hold a valid value or zero bytes,
// since old references and lists are released.
bool zuMetaField::valueFromString(void* p, const char* text) const {
    if (!text) return false;
    long long i = 0;
    unsigned long long u = 0;
    double d = 0;
    switch (_kind) {
    case zuFieldKind::Bool: {
        const char* s = skipSpace(text);
        size_t n = std::strlen(s);
        while (n && (s[n - 1] == ' ' || s[n - 1] == '\t')) --n;
        std::string w(s, n);
        for (const char* t : {"true", "yes", "on", "1"})
            if (equalsNoCase(w, t)) return *static_cast<bool*>(p) = true, true;
        for (const char* f : {"false", "no", "off", "0"})
            if (equalsNoCase(w, f)) return *static_cast<bool*>(p) = false, true;
        return false;
    }
    case zuFieldKind::Char: {
        // Blanks are not trimmed, as a blank is itself a valid char. A text of four characters is
        // read as \xhh: "\x3b" gives 3 * 16 + 11 = 59, which is ';'. A bad digit leaves lo at -1
        // and fails, and so does an empty text.
        size_t n = std::strlen(text);
        if (n == 1) {
            *static_cast<char*>(p) = text[0];
            return true;
        }
        int hi = n == 4 && text[0] == '\\' && text[1] == 'x' ? hexDigit(text[2]) : -1;
        int lo = hi >= 0 ? hexDigit(text[3]) : -1;
        if (lo < 0) return false;
        *static_cast<unsigned char*>(p) = static_cast<unsigned char>(hi * 16 + lo);
        return true;
    }
    case zuFieldKind::Short:
        if (!parseSigned(text, SHRT_MIN, SHRT_MAX, i)) return false;
        *static_cast<short*>(p) = static_cast<short>(i);
        return true;
    case zuFieldKind::UShort:
        if (!parseUnsigned(text, USHRT_MAX, u)) return false;
        *static_cast<unsigned short*>(p) = static_cast<unsigned short>(u);
        return true;
    case zuFieldKind::Int:
        if (!parseSigned(text, INT_MIN, INT_MAX, i)) return false;
        *static_cast<int*>(p) = static_cast<int>(i);
        return true;
    case zuFieldKind::UInt:
        if (!parseUnsigned(text, UINT_MAX, u)) return false;
        *static_cast<unsigned*>(p) = static_cast<unsigned>(u);
        return true;
    case zuFieldKind::Long:
        if (!parseSigned(text, LLONG_MIN, LLONG_MAX, i)) return false;
        *static_cast<int64_t*>(p) = i;
        return true;
    case zuFieldKind::ULong:
        if (!parseUnsigned(text, ULLONG_MAX, u)) return false;
        *static_cast<uint64_t*>(p) = u;
        return true;
    case zuFieldKind::Float:
        // A finite text beyond the float range is not a float value.
        if (!parseDouble(text, d) || (std::isfinite(d) && !zuRoundsToFiniteFloat(d))) return false;
        *static_cast<float*>(p) = static_cast<float>(d);
        return true;
    case zuFieldKind::Double:
        if (!parseDouble(text, d)) return false;
        *static_cast<double*>(p) = d;
        return true;
    // Any text is a valid string and is taken whole, with the blanks around it.
    case zuFieldKind::String: *static_cast<zuStringRef*>(p) = zuStringRef(text); return true;
    case zuFieldKind::Enum: {
        int v = 0;
        // Names take blanks around them the way numbers do.
        std::string name(skipSpace(text));
        while (!name.empty() && std::strchr(" \t\r\n", name.back())) name.pop_back();
        // Names are tried before numbers. Text that is no known name must be an int, which need
        // not be one of the listed values.
        if (_metaEnum && _metaEnum->getValue(name.c_str(), v)) {
            *static_cast<int*>(p) = v;
            return true;
        }
        if (!parseSigned(text, INT_MIN, INT_MAX, i)) return false;
        *static_cast<int*>(p) = static_cast<int>(i);
        return true;
    }
    case zuFieldKind::ObjectRef:
    case zuFieldKind::RawPointer:
        // Only the empty reference has a text form that can be read back. An object created with
        // its owner is never taken from it: the owner relies on having it.
        if (*skipSpace(text) && std::strcmp(skipSpace(text), "null") != 0) return false;
        if (isCreatedWithOwner()) return false;
        // Releasing, rather than just overwriting, gives back the reference that a counted slot
        // holds. valueRelease leaves raw pointers alone, so these are cleared separately.
        valueRelease(p);
        if (_kind == zuFieldKind::RawPointer) *static_cast<void**>(p) = nullptr;
        return true;
    case zuFieldKind::FixedArray:
    case zuFieldKind::DataArray: {
        // Braces group only if the elements hold compounds; in a list of strings a '{' is ordinary
        // text and must not stop the splitting.
        std::vector<std::string> parts = splitElements(text, holdsCompounds(_element));
        size_t es = _element->getSize();
        if (_kind == zuFieldKind::FixedArray) {
            // An array of one empty string is written as blank text, for which splitElements
            // returns no parts.
            if (parts.empty() && _arrayCount == 1) parts.emplace_back(); // one empty element
            if (parts.size() != _arrayCount) return false;
            // Every element converts into a copy first; the field itself changes only when all did,
            // and then through the counting assignment, so references are taken and released once.
            ScratchValue tmp(this);
            // The scratch copy takes references of its own, and its destructor drops them again,
            // also on the early return below.
            valueAssign(tmp.data(), p);
            for (size_t k = 0; k < parts.size(); ++k)
                if (!_element->valueFromString(static_cast<char*>(tmp.data()) + k * es, parts[k].c_str()))
                    return false;
            valueAssign(p, tmp.data());
            return true;
        }
        // Text can only empty a list of objects: a blank text releases the elements, and any other
        // is refused.
        if (_element->_kind == zuFieldKind::ObjectRef) return parts.empty() && (valueRelease(p), true);
        zuDataListStorage s;
        s.count = s.capacity = static_cast<uint32_t>(parts.size());
        // The elements need zeroed storage because parsing may release what a slot held before, as
        // it does for a nested list.
        s.data = s.count ? std::calloc(s.count, es) : nullptr;
        for (size_t k = 0; k < parts.size(); ++k)
            if (!_element->valueFromString(static_cast<char*>(s.data) + k * es, parts[k].c_str())) {
                std::free(s.data);
                return false;
            }
        // The old elements go only after all new ones have converted; the new storage then passes
        // to the field without another copy.
        valueRelease(p);
        *static_cast<zuDataListStorage*>(p) = s;
        return true;
    }
    case zuFieldKind::Compound: {
        // "{a; b}", as written: one text per sub-field, all of which must convert.
        const char* s = skipSpace(text);
        size_t n = std::strlen(s);
        while (n && std::strchr(" \t\r\n", s[n - 1])) --n;
        // The shortest accepted form is "{}", with n = 2 and an empty inner text; it suits a
        // compound without sub-fields or with a single one that accepts empty text.
        if (n < 2 || s[0] != '{' || s[n - 1] != '}') return false;
        std::string inner(s + 1, n - 2);
        // Splitting with nesting keeps an inner compound in one piece: "{1; {2; 3}}" gives the
        // parts "1" and "{2; 3}".
        std::vector<std::string> parts = splitElements(inner.c_str(), true);
        if (parts.empty() && _subFields.size() == 1) parts.emplace_back(); // one empty sub-value
        if (parts.size() != _subFields.size()) return false;
        // The sub-fields convert in a copy, so a failure at the second of them does not leave the
        // first one changed in the real value.
        ScratchValue tmp(this);
        valueAssign(tmp.data(), p);
        for (size_t k = 0; k < parts.size(); ++k)
            if (!_subFields[k]->valueFromString(static_cast<char*>(tmp.data()) + _subFields[k]->_offset,
                                                parts[k].c_str()))
                return false;
        valueAssign(p, tmp.data());
        return true;
    }
    default: {
        int n = componentCount(_kind);
        // Sixteen is the largest number that componentCount returns, for the two matrix kinds.
        double c[16];
        if (!parseComponents(text, n, c)) return false;
        for (int k = 0; k < n; ++k) {
            if (isDoubleVector(_kind))
                static_cast<double*>(p)[k] = c[k];
            else
                static_cast<float*>(p)[k] = static_cast<float>(c[k]);
        }
        return true;
    }
    }
}

// ---- fields of objects ------------------------------------------------------------------------

void zuMetaField::setFromMemory(zuObject* o, const void* src) const { valueAssign(getAddress(o), src); }

// For the four kinds that may hold references or lists, dst must be a valid value or zero bytes,
// and whatever it receives is for the caller to release. For the other kinds dst is simply
// overwritten, so uninitialised memory will do.
void zuMetaField::getToMemory(const zuObject* o, void* dst) const {
    if (_kind == zuFieldKind::ObjectRef || _kind == zuFieldKind::DataArray || _kind == zuFieldKind::FixedArray ||
        _kind == zuFieldKind::Compound) {
        valueAssign(dst, getAddress(o));
    } else {
        std::memcpy(dst, getAddress(o), _size);
    }
}

// Copies field f of object a into field g of object b without any conversion. Kind and size have
// to agree, and each object must be of the class that owns its field, because the offset would
// otherwise point at unrelated memory. When a test fails, nothing is written.
bool zuMetaField::setFromField(zuObject* b, const zuMetaField* g, const zuObject* a, const zuMetaField* f) {
    if (!a || !b || !f || !g || f->_kind != g->_kind || f->_size != g->_size) return false;
    if (!a->isOfType(f->_owner) || !b->isOfType(g->_owner)) return false;
    g->setFromMemory(b, f->getAddress(a));
    return true;
}

bool zuMetaField::setByString(zuObject* o, const char* text) const { return valueFromString(getAddress(o), text); }

std::string zuMetaField::getAsString(const zuObject* o) const { return valueToString(getAddress(o)); }

// Referenced objects are not looked into: two references are alike only if they lead to the same
// object. The types are not checked here, so both objects must really have this field.
bool zuMetaField::isAlikeShallow(const zuObject* a, const zuObject* b) const {
    return valuesAlike(getAddress(a), getAddress(b));
}

// Gives the field its starting value. A reference becomes null or, if it is created with its
// owner, a newly made child; a list becomes empty; other kinds receive the default. Where no
// default is set, those other kinds keep their present value, so reset alone does not guarantee a
// known state.
void zuMetaField::reset(zuObject* o) const {
    void* p = getAddress(o);
    if (_kind == zuFieldKind::ObjectRef) {
        if (isCreatedWithOwner()) {
            zuMetaObject* cls = getConcreteClass();
            // The child comes from the field's own pool if it has one, and otherwise from the pool
            // of the owner.
            zuObject* child = cls ? cls->createInstance(_pool ? _pool : o->getMemoryPool()) : nullptr;
            // The assignment also drops the former child of a counted field. If no concrete class
            // is known, child is null and the field ends up empty.
            valueAssign(p, &child);
        } else {
            valueRelease(p);
        }
        return;
    }
    if (_kind == zuFieldKind::DataArray) {
        valueRelease(p);
        return;
    }
    // The default is copied through valueAssign, so the field does not share storage with the
    // stored bytes.
    if (!_default.empty()) valueAssign(p, _default.data());
}

void zuMetaField::release(zuObject* o) const { valueRelease(getAddress(o)); }

// ---- the meta-field classes, one per kind ----------------------------------------------------------

zuMetaObject* zuMetaField::getClassMeta() {
    // The factory answers null and the class is abstract, since field descriptions are made
    // through create and not from their metaobject.
    static zuMetaObject* m = zuMetaObject::create(
        "zuMetaField", &zuObject::getClassMeta, sizeof(zuMetaField), [](void*) -> zuObject* { return nullptr; },
        nullptr, [](zuMetaObject* meta) { meta->setAbstract(); });
    return m;
}

// Makes the metaobject of a kind on first request and keeps it, so later calls return the same
// one. The names are indexed by the number of the kind and must follow the order of zuFieldKind; a
// kind beyond the table gets the base class. All of them give the size of zuMetaField, because the
// kinds differ in the value of _kind and not in their C++ type.
zuMetaObject* zuMetaField::metaForKind(zuFieldKind kind) {
    static const char* names[] = {
        "zuBoolMetaField",      "zuCharMetaField",      "zuShortMetaField",     "zuUnsignedShortMetaField",
        "zuIntMetaField",       "zuUnsignedIntMetaField", "zuLongMetaField",    "zuUnsignedLongMetaField",
        "zuFloatMetaField",     "zuDoubleMetaField",    "zuStringMetaField",    "zuEnumMetaField",
        "zuRefMetaField",       "zuPointerMetaField",   "zuVec2fMetaField",     "zuVec3fMetaField",
        "zuVec4fMetaField",     "zuVec2dMetaField",     "zuVec3dMetaField",     "zuVec4dMetaField",
        "zuMatrix44fMetaField", "zuMatrix44dMetaField", "zuArrayMetaField",     "zuDataListMetaField",
        "zuCompoundMetaField"};
    constexpr size_t n = sizeof names / sizeof names[0];
    static zuMetaObject* metas[n] = {};
    size_t i = static_cast<size_t>(kind);
    if (i >= n) return getClassMeta();
    if (!metas[i]) {
        // The entry is stored before it is registered, so a request for the same kind made in
        // between would find it instead of making a second one.
        metas[i] = zuMetaObject::create(
            names[i], &zuMetaField::getClassMeta, sizeof(zuMetaField), [](void*) -> zuObject* { return nullptr; },
            nullptr, [](zuMetaObject* meta) { meta->setAbstract(); });
        zuArkRegister(metas[i]);
    }
    return metas[i];
}

// The reported class follows _kind, so it changes if describeAs gives the field another kind.
zuMetaObject* zuMetaField::getMeta() const { return metaForKind(_kind); }
