/*
 * Wraps a C stream with checked opening, replacement of files on close and a formatted scan of its
 * own. Opening with a "w" mode writes to a temporary file, and close() renames it over the target
 * once all was written, so a failed write leaves the earlier file in place; the other modes work
 * on the named file directly. A non-empty _temporary marks such a replacement, and _writeFailed
 * carries a failed print() forward to close(). The caller ends a replacement with close() to keep
 * it or discard() to drop it. Scanner implements scan() on top of getc and ungetc and rejects
 * numbers that do not fit their target.
 */
#include "foundation/core/zuFile.h"

#include "foundation/core/zuFileSystem.h"
#include "foundation/core/zuFileTransaction.h"
#include "foundation/core/zuReport.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

ZU_IMPLEMENT_CLASS(zuFile)

namespace {
// Answers null for a mode outside the enumeration, which open() reports as an error.
const char* modeText(int mode) {
    switch (mode) {
    case zuFile::kReadText:
        return "r";
    case zuFile::kWriteText:
        return "w";
    case zuFile::kAppendText:
        return "a";
    case zuFile::kReadBinary:
        return "rb";
    case zuFile::kWriteBinary:
        return "wb";
    default:
        return nullptr;
    }
}

// Only the standard fopen modes pass; anything else could mean something else to the C library.
bool isFopenMode(const char* how) {
    static const char* const modes[] = {"r",   "rb", "w",   "wb",  "a",  "ab",  "r+", "rb+",
                                        "r+b", "w+", "wb+", "w+b", "a+", "ab+", "a+b"};
    if (!how) return false;
    for (const char* m : modes)
        if (std::strcmp(m, how) == 0) return true;
    return false;
}

// ---- the formatted scan -----------------------------------------------------------------------

bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
// These tests compare plain ASCII ranges, so the locale has no say. EOF is negative and fails each
// of them.
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isHexDigit(int c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int lower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// The length modifier of a conversion, which settles both the allowed range and the width of the
// store. Int stands for no modifier.
enum class Size { Char, Short, Int, Long, LongLong, SizeT, IntMax, PtrDiff, LongDouble };

// Reads a FILE the way the format says. Characters are taken one at a time and at most one is put
// back, so the file position after a failure is just past what matched (as with scanf).
class Scanner {
public:
    explicit Scanner(std::FILE* f) : _f(f) {}

    // Walks the format once and answers the number of items stored, or EOF when the input ends
    // before any conversion was tried to completion. Suppressed items and %n are not counted.
    int run(const char* format, va_list args) {
        int assigned = 0;
        // Needed apart from `assigned` because %* converts without storing. With "%*d %d" on the
        // input "5", the second conversion meets the end of input and the answer is 0, not EOF.
        bool converted = false; // a conversion (or a matching failure) happened: no EOF answer then
        for (const char* p = format; *p;) {
            // White space in the format matches any amount of it in the input, including none.
            if (isSpace(static_cast<unsigned char>(*p))) {
                skipSpace();
                ++p;
                continue;
            }
            if (*p != '%' || p[1] == '%') {
                const int want = static_cast<unsigned char>(*p == '%' ? '%' : *p);
                // "%%" skips leading white space before it looks for the percent sign; an ordinary
                // character must match at once.
                if (*p == '%') skipSpace();
                int c = get();
                if (c == EOF) return converted || assigned ? assigned : EOF;
                if (c != want) {
                    // The character that did not match goes back, so the next read starts with it.
                    unget(c);
                    return assigned;
                }
                p += *p == '%' ? 2 : 1;
                continue;
            }
            ++p;
            bool store = true;
            if (*p == '*') {
                store = false;
                ++p;
            }
            size_t width = 0;
            while (isDigit(static_cast<unsigned char>(*p))) {
                width = width * 10 + size_t(*p - '0');
                // Clamped after each digit, so a long run of digits cannot overflow. A width of 0
                // means none was given.
                if (width > (1u << 20)) width = 1u << 20;
                ++p;
            }
            Size size = Size::Int;
            // Doubled letters are tested before single ones: "hh" selects Char and "h" Short, "ll"
            // LongLong and "l" Long.
            switch (*p) {
            case 'h':
                size = p[1] == 'h' ? Size::Char : Size::Short;
                p += p[1] == 'h' ? 2 : 1;
                break;
            case 'l':
                size = p[1] == 'l' ? Size::LongLong : Size::Long;
                p += p[1] == 'l' ? 2 : 1;
                break;
            case 'z':
                size = Size::SizeT;
                ++p;
                break;
            case 'j':
                size = Size::IntMax;
                ++p;
                break;
            case 't':
                size = Size::PtrDiff;
                ++p;
                break;
            case 'L':
                size = Size::LongDouble;
                ++p;
                break;
            default:
                break;
            }
            // A format that ends inside a conversion yields '\0' without stepping over the
            // terminator, and the default case then ends the scan.
            const char conv = *p ? *p++ : '\0';
            Result r = Result::Match;
            switch (conv) {
            case 'd':
            case 'i':
            case 'u':
            case 'x':
            case 'X':
                // No argument is taken from the list for a suppressed item; taking one would shift
                // the pointers of the conversions that follow.
                r = integer(conv, size, width, store ? va_arg(args, void*) : nullptr);
                break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                r = real(size, width, store ? va_arg(args, void*) : nullptr);
                break;
            case 'c':
                // The width is an exact count here, 1 unless given, whereas for the other
                // conversions it is an upper limit.
                r = chars(width ? width : 1, store ? va_arg(args, char*) : nullptr);
                break;
            case 's':
                r = word(width, store ? va_arg(args, char*) : nullptr);
                break;
            case '[': {
                bool set[256] = {};
                p = parseSet(p, set);
                if (!p) return assigned;
                r = inSet(set, width, store ? va_arg(args, char*) : nullptr);
                break;
            }
            case 'n':
                // The count covers the characters this scan call has consumed, without the one put
                // back.
                if (store) storeInt(va_arg(args, void*), size, static_cast<long long>(_consumed));
                continue; // counts no item
            default:
                return assigned; // a conversion this scanner does not know: nothing more matches
            }
            // End means no character was there for the conversion, which gives EOF if nothing came
            // before it. Fail means characters were there but did not fit.
            if (r == Result::End) return converted || assigned ? assigned : EOF;
            converted = true;
            if (r == Result::Fail) return assigned;
            if (store) ++assigned;
        }
        return assigned;
    }

private:
    enum class Result { Match, Fail, End };

    // Reads go through here and returns through unget(), which keeps _consumed right for %n. EOF
    // is neither counted nor put back.
    int get() {
        int c = std::getc(_f);
        if (c != EOF) ++_consumed;
        return c;
    }
    void unget(int c) {
        if (c == EOF) return;
        std::ungetc(c, _f);
        --_consumed;
    }
    void skipSpace() {
        int c;
        // Leaves the first character that is not white space to be read again by the conversion.
        while ((c = get()) != EOF && isSpace(c)) {
        }
        unget(c);
    }

    // Collects a number's text; false when it outgrows the buffer (the digits are still consumed,
    // and the number then does not match).
    struct Token {
        // Room for 79 characters and the terminator. The text stays terminated after every add(),
        // also once it has overflowed.
        char text[80];
        size_t length = 0;
        bool overflow = false;
        void add(int c) {
            if (length + 1 < sizeof text)
                text[length++] = static_cast<char>(c);
            else
                overflow = true;
            text[length] = '\0';
        }
    };

    // Gathers sign, optional "0x" and digits into a token, lets strtoull or strtoll convert it,
    // then checks the range for the size. Characters taken before a failure stay consumed, apart
    // from the last one looked at.
    Result integer(char conv, Size size, size_t width, void* out) {
        skipSpace();
        // SIZE_MAX stands for no limit, so the loops need a single test on `left`.
        size_t left = width ? width : SIZE_MAX;
        Token t;
        t.text[0] = '\0';
        int c = get();
        if (c == EOF) return Result::End;
        const bool isUnsigned = conv == 'u' || conv == 'x' || conv == 'X';
        if ((c == '-' || c == '+') && left) {
            // %u refuses a minus sign at once, while %x accepts it here and checks the value
            // later.
            if (c == '-' && conv == 'u') {
                unget(c);
                return Result::Fail;
            }
            t.add(c);
            --left;
            c = get();
        }
        // Base 10 also holds for %i until "0x" is seen, so a leading zero does not mean octal: 010
        // is read as ten.
        int base = conv == 'x' || conv == 'X' ? 16 : 10;
        bool digits = false;
        if (c == '0' && left && conv != 'd' && conv != 'u') {
            // "0x" starts a hexadecimal number for %i and %x; a lone 0 is a number as well.
            digits = true;
            t.add(c);
            --left;
            c = get();
            if ((c == 'x' || c == 'X') && left) {
                int next = get();
                if (isHexDigit(next)) {
                    base = 16;
                    t.add(c);
                    --left;
                    // The digit after the x is handed to the loop below, which adds it under the
                    // same width limit. With %3x, "0x1F" gives 1 and leaves the F unread.
                    c = next;
                } else {
                    unget(next); // "0x" without digits is no number
                    return Result::Fail;
                }
            }
        }
        while (c != EOF && left && (base == 16 ? isHexDigit(c) : isDigit(c))) {
            digits = true;
            t.add(c);
            --left;
            c = get();
        }
        // The character that ended the number belongs to whatever the format reads next.
        unget(c);
        if (!digits || t.overflow) return Result::Fail;
        // strtoull and strtoll report overflow through errno and do not reset it on success, so an
        // older value would look like a failure.
        errno = 0;
        char* end = nullptr;
        const char* text = t.text;
        if (isUnsigned) {
            if (*text == '+') ++text;
            bool negative = *text == '-';
            if (negative) ++text;
            unsigned long long v = std::strtoull(text, &end, base == 16 ? 16 : 10);
            if (errno == ERANGE || !end || *end) return Result::Fail;
            // strtoull would turn a negated number into a huge positive one, so the sign is taken
            // off first and just zero may carry it: "-0" stores 0, "-5" does not match.
            if (negative && v) return Result::Fail; // no wrapped negative values
            if (!fitsUnsigned(size, v)) return Result::Fail;
            if (out) storeUnsigned(out, size, v);
            return Result::Match;
        }
        long long v = std::strtoll(text, &end, base == 16 ? 16 : 10);
        if (errno == ERANGE || !end || *end) return Result::Fail;
        // A number too large for its target is a failed match, not a cut one: %hhd on "200" stores
        // nothing, since a signed char ends at 127.
        if (!fitsSigned(size, v)) return Result::Fail;
        if (out) storeInt(out, size, v);
        return Result::Match;
    }

    static bool fitsSigned(Size s, long long v) {
        switch (s) {
        case Size::Char:
            return v >= SCHAR_MIN && v <= SCHAR_MAX;
        case Size::Short:
            return v >= SHRT_MIN && v <= SHRT_MAX;
        case Size::Int:
            return v >= INT_MIN && v <= INT_MAX;
        default:
            return true; // long, long long, intmax_t, ptrdiff_t and size_t are 64 bits here
        }
    }
    // The limits match the unsigned targets: %hhu accepts 255 and refuses 256. Sizes from long
    // upwards need no test, as strtoull has already reported overflow.
    static bool fitsUnsigned(Size s, unsigned long long v) {
        switch (s) {
        case Size::Char:
            return v <= UCHAR_MAX;
        case Size::Short:
            return v <= USHRT_MAX;
        case Size::Int:
            return v <= UINT_MAX;
        default:
            return true;
        }
    }
    // Writes through a pointer of the exact type named by the modifier; a wider store would
    // overwrite what lies next to the caller's variable.
    static void storeInt(void* out, Size s, long long v) {
        switch (s) {
        case Size::Char:
            *static_cast<signed char*>(out) = static_cast<signed char>(v);
            break;
        case Size::Short:
            *static_cast<short*>(out) = static_cast<short>(v);
            break;
        case Size::Int:
            *static_cast<int*>(out) = static_cast<int>(v);
            break;
        case Size::Long:
            *static_cast<long*>(out) = static_cast<long>(v);
            break;
        case Size::SizeT:
            *static_cast<ptrdiff_t*>(out) = static_cast<ptrdiff_t>(v);
            break;
        case Size::PtrDiff:
            *static_cast<ptrdiff_t*>(out) = static_cast<ptrdiff_t>(v);
            break;
        case Size::IntMax:
            *static_cast<intmax_t*>(out) = static_cast<intmax_t>(v);
            break;
        default:
            *static_cast<long long*>(out) = v;
            break;
        }
    }
    // The size has passed fitsUnsigned() with this value before the call, so the narrowing casts
    // lose nothing.
    static void storeUnsigned(void* out, Size s, unsigned long long v) {
        switch (s) {
        case Size::Char:
            *static_cast<unsigned char*>(out) = static_cast<unsigned char>(v);
            break;
        case Size::Short:
            *static_cast<unsigned short*>(out) = static_cast<unsigned short>(v);
            break;
        case Size::Int:
            *static_cast<unsigned*>(out) = static_cast<unsigned>(v);
            break;
        case Size::Long:
            *static_cast<unsigned long*>(out) = static_cast<unsigned long>(v);
            break;
        case Size::SizeT:
            *static_cast<size_t*>(out) = static_cast<size_t>(v);
            break;
        case Size::IntMax:
            *static_cast<uintmax_t*>(out) = static_cast<uintmax_t>(v);
            break;
        default:
            *static_cast<unsigned long long*>(out) = v;
            break;
        }
    }

    // Decimal floating-point text, or "inf", "infinity" and "nan" in any case, as printf writes
    // them.
    Result real(Size size, size_t width, void* out) {
        skipSpace();
        // Follows the plan of integer(): gather a token within the width, convert it with strtod,
        // then test the range of the target.
        size_t left = width ? width : SIZE_MAX;
        Token t;
        t.text[0] = '\0';
        int c = get();
        if (c == EOF) return Result::End;
        if ((c == '-' || c == '+') && left) {
            t.add(c);
            --left;
            c = get();
        }
        bool named = false, digits = false;
        if (c == 'i' || c == 'I' || c == 'n' || c == 'N') {
            // The length limit leaves room for "-infinity", 9 characters, and keeps a long run of
            // letters from being read to its end. Lower case is stored, so the comparisons below
            // cover any spelling.
            while (c != EOF && left && ((lower(c) >= 'a' && lower(c) <= 'z')) && t.length < 12) {
                t.add(lower(c));
                --left;
                c = get();
            }
            unget(c);
            // Steps over a sign, if there is one, to compare the bare word.
            const char* word = t.text + (t.text[0] == '-' || t.text[0] == '+');
            named = !std::strcmp(word, "inf") || !std::strcmp(word, "infinity") || !std::strcmp(word, "nan");
            if (!named) return Result::Fail;
        } else {
            while (c != EOF && left && isDigit(c)) {
                // Set by digits before or after the point, so "5." and ".5" are numbers while a
                // lone "." is not.
                digits = true;
                t.add(c);
                --left;
                c = get();
            }
            if (c == '.' && left) {
                t.add(c);
                --left;
                c = get();
                while (c != EOF && left && isDigit(c)) {
                    digits = true;
                    t.add(c);
                    --left;
                    c = get();
                }
            }
            // An exponent needs digits before it; without them the e is put back and the
            // conversion fails.
            if (digits && (c == 'e' || c == 'E') && left) {
                t.add(c);
                --left;
                c = get();
                if ((c == '-' || c == '+') && left) {
                    t.add(c);
                    --left;
                    c = get();
                }
                while (c != EOF && left && isDigit(c)) {
                    t.add(c);
                    --left;
                    c = get();
                }
            }
            unget(c);
            if (!digits) return Result::Fail;
        }
        if (t.overflow) return Result::Fail;
        errno = 0;
        char* end = nullptr;
        const double v = std::strtod(t.text, &end);
        // Text left over means an unfinished number. In "1e" strtod stops before the e, so the
        // conversion fails with both characters consumed.
        if (!end || *end) return Result::Fail;
        // Beyond the range of the type: no match (a very small value becomes 0 or a subnormal).
        if (!named && std::isinf(v)) return Result::Fail;
        // With l, ll or L the target is at least a double; otherwise it is a float.
        const bool isDouble = size == Size::Long || size == Size::LongLong || size == Size::LongDouble;
        // "1e39" fits a double but not a float, so it matches %lf and fails for %f. A written
        // "inf" is not finite and passes.
        if (!isDouble && std::isfinite(v) && std::fabs(v) > double(FLT_MAX)) return Result::Fail;
        if (out) {
            if (size == Size::LongDouble)
                *static_cast<long double*>(out) = v;
            else if (isDouble)
                *static_cast<double*>(out) = v;
            else
                *static_cast<float*>(out) = static_cast<float>(v);
        }
        return Result::Match;
    }

    // Takes white space like any other character and adds no terminator. Input that ends partway
    // is a failure, with the characters read so far already in the buffer.
    Result chars(size_t width, char* out) {
        for (size_t i = 0; i < width; ++i) {
            int c = get();
            if (c == EOF) return i ? Result::Fail : Result::End;
            if (out) out[i] = static_cast<char>(c);
        }
        return Result::Match;
    }

    // A match holds at least one character, because skipSpace() stops at either a visible
    // character or the end of input. The buffer needs room for the word and its terminator.
    Result word(size_t width, char* out) {
        skipSpace();
        size_t left = width ? width : SIZE_MAX, n = 0;
        int c = get();
        if (c == EOF) return Result::End;
        while (c != EOF && left && !isSpace(c)) {
            if (out) out[n] = static_cast<char>(c);
            ++n;
            --left;
            c = get();
        }
        unget(c);
        if (out) out[n] = '\0';
        return Result::Match;
    }

    // The set after "%[": "^" negates it, a "]" first is a member, "a-z" is a range. Answers the
    // format past the closing "]", or null for a set that is never closed.
    static const char* parseSet(const char* p, bool (&set)[256]) {
        bool negate = false;
        if (*p == '^') {
            negate = true;
            ++p;
        }
        bool members[256] = {};
        // Set after the "^", so a "]" counts as a member in first place there too: "[^]x]" accepts
        // everything but "]" and "x".
        const char* first = p;
        while (*p && (*p != ']' || p == first)) {
            unsigned char a = static_cast<unsigned char>(*p);
            // A "-" makes a range only with a character other than "]" behind it: "[a-c]" holds a,
            // b and c, while "[a-]" holds a and the dash.
            if (p[1] == '-' && p[2] && p[2] != ']') {
                unsigned char b = static_cast<unsigned char>(p[2]);
                // The counter is wider than a character, so a range that ends at 255 still
                // terminates. A range written backwards adds nothing.
                for (unsigned c = a; c <= b; ++c) members[c] = true;
                p += 3;
            } else {
                members[a] = true;
                ++p;
            }
        }
        if (*p != ']') return nullptr;
        // Negation is applied here for all 256 values at once, so inSet() needs no knowledge of
        // it.
        for (int c = 0; c < 256; ++c) set[c] = members[c] != negate;
        return p + 1;
    }

    // White space is not skipped, since it may belong to the set. One matching character is
    // required; an empty run fails and leaves the buffer untouched.
    Result inSet(const bool (&set)[256], size_t width, char* out) {
        size_t left = width ? width : SIZE_MAX, n = 0;
        int c = get();
        if (c == EOF) return Result::End;
        // EOF has to be tested before the lookup, being negative and no valid index; getc's other
        // results lie between 0 and 255.
        while (c != EOF && left && set[c]) {
            if (out) out[n] = static_cast<char>(c);
            ++n;
            --left;
            c = get();
        }
        unget(c);
        if (!n) return Result::Fail;
        if (out) out[n] = '\0';
        return Result::Match;
    }

    std::FILE* _f;
    size_t _consumed = 0;
};
} // namespace

// Uses the name and mode already stored in the object; the other open() takes both from the
// caller.
bool zuFile::open() {
    const char* how = modeText(_mode);
    if (!how) {
        zuReportError("%s: unknown file mode %d", _fileName.text(), _mode);
        return false;
    }
    return open(_fileName.c_str(), how);
}

bool zuFile::open(const char* name, const char* how) {
    // Must come before the new name is stored, because close() renames a pending temporary file to
    // the current _fileName.
    close();
    if (!name || !*name) {
        zuReportError("Cannot open a file without a name");
        return false;
    }
    if (!isFopenMode(how)) {
        zuReportError("%s: unknown file mode \"%s\"", name, how ? how : "");
        return false;
    }
    _fileName = zuStringRef(name);
    _writeFailed = false;
    // "w" and its variants build a new file aside. Reading, appending and "r+" work on the named
    // file itself, so their writes take effect without a rename.
    if (how[0] == 'w') return openReplacement(name, how);
    // Only regular files: a FIFO or a device named here would block or do something else.
    const char* why = nullptr;
    _file = zuOpenRegularFile(name, how, why);
    if (!_file) {
        zuReportError("%s: cannot open: %s", name, why);
        return false;
    }
    return true;
}

bool zuFile::openReplacement(const char* name, const char* how) {
    struct stat st;
    // A missing target is fine, as the file is about to be created. Anything but a regular file is
    // refused, since the rename in close() would put a plain file in its place.
    if (::stat(name, &st) == 0 && !S_ISREG(st.st_mode)) {
        zuReportError("%s: cannot open: not a regular file", name);
        return false;
    }
    zuRemoveStaleTemporaries(name, zuFileTransaction::kInfix);
    // "w+" also reads, so the descriptor has to allow it for fdopen to accept the mode.
    const bool readable = std::strchr(how, '+') != nullptr;
    int fd = zuCreateReplacementFile(name, zuFileTransaction::kInfix, _temporary, readable);
    if (fd < 0) {
        zuReportError("%s: cannot open: %s", name, std::strerror(errno));
        // Cleared on each failure: with a name left here, close() would treat a file opened later
        // for reading as a replacement and try to rename the leftover over it.
        _temporary.clear();
        return false;
    }
    _file = ::fdopen(fd, how);
    if (!_file) {
        // The message comes first because the calls that clean up may change errno. The descriptor
        // still belongs to this method when fdopen fails, so it is closed here.
        zuReportError("%s: cannot open: %s", name, std::strerror(errno));
        ::close(fd);
        ::unlink(_temporary.c_str());
        _temporary.clear();
        return false;
    }
    return true;
}

// Finishes the file and answers whether everything reached it. The order matters: flush, check,
// close, and rename last, so the target is replaced only by a complete file. Closing when nothing
// is open succeeds, so a second call does no harm.
bool zuFile::close() {
    if (!_file) return true;
    const bool replacing = !_temporary.empty();
    // A print() that failed earlier blocks the replacement even if the stream shows no error by
    // now.
    bool ok = !(replacing && _writeFailed);
    int error = 0;
    // ferror also catches a write that failed earlier, when the flush itself finds nothing left to
    // do.
    if (std::fflush(_file) != 0 || std::ferror(_file)) {
        error = errno ? errno : EIO;
        ok = false;
    }
    // fclose runs whatever the value of `ok`; the second test just keeps the first error for the
    // message.
    if (std::fclose(_file) != 0 && ok) {
        error = errno ? errno : EIO;
        ok = false;
    }
    // The stream is gone even when fclose reports a failure, so the pointer must not be used
    // again.
    _file = nullptr;
    if (!replacing) return ok;
    // rename swaps the name in one step, so readers of the target find either the old file or the
    // new one, not a partial one.
    if (ok && std::rename(_temporary.c_str(), _fileName.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(_temporary.c_str());
        zuReportError("%s: cannot write the file: %s; the earlier file is left as it was", _fileName.text(),
                      error ? std::strerror(error) : "a write failed");
    }
    _temporary.clear();
    return ok;
}

// Ends the file without the rename, so the target of a replacement stays as it was. For a file
// opened in place it just closes, and what was written there remains.
void zuFile::discard() {
    if (!_file) return;
    std::fclose(_file);
    _file = nullptr;
    if (!_temporary.empty()) ::unlink(_temporary.c_str());
    _temporary.clear();
}

int zuFile::print(const char* format, ...) {
    if (!_file) return -1;
    va_list args;
    va_start(args, format);
    int n = std::vfprintf(_file, format, args);
    va_end(args);
    // Remembered for close(), so a caller may ignore the results of single prints and check the
    // close alone.
    if (n < 0) _writeFailed = true;
    return n;
}

int zuFile::scan(const char* format, ...) {
    if (!_file || !format) return EOF;
    va_list args;
    va_start(args, format);
    // Each call gets a new Scanner, so %n counts from the start of this call. The file position
    // carries over from one call to the next.
    int n = Scanner(_file).run(format, args);
    va_end(args);
    return n;
}

int zuFile::readChar() { return _file ? std::getc(_file) : EOF; }

int64_t zuFile::savePosition() const { return _file ? static_cast<int64_t>(::ftello(_file)) : -1; }

bool zuFile::rewind(int64_t position) {
    // Refuses the -1 that savePosition() answers on failure, so a position can be handed back
    // unchecked.
    if (!_file || position < 0) return false;
    return ::fseeko(_file, static_cast<off_t>(position), SEEK_SET) == 0;
}

int64_t zuFile::getFileSize() const {
    if (!_file) return -1;
    // Text still in the stream's buffer is not part of the size the system reports, so it is
    // written out first.
    std::fflush(_file);
    struct stat st;
    if (::fstat(::fileno(_file), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool zuFile::readContent(std::string& content) {
    content.clear();
    // Also covers the case of no open file, which gives -1. The read starts at the beginning
    // whatever the position was, and leaves the position after the last byte read.
    int64_t size = getFileSize();
    if (size < 0 || !rewind(0)) return false;
    content.resize(static_cast<size_t>(size));
    size_t got = size ? std::fread(content.data(), 1, content.size(), _file) : 0;
    // Cut to what was read, in case the file has become shorter since its size was taken.
    content.resize(got);
    if (std::ferror(_file)) {
        zuReportError("%s: cannot read: %s", _fileName.text(), std::strerror(errno));
        return false;
    }
    return true;
}

void zuFile::userRelease() {
    // Done before the base class releases the object, while the stream and both names are still
    // available. A replacement still open is therefore put in place; call discard() earlier to
    // drop it.
    close();
    zuObject::userRelease();
}
