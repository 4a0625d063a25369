// Reading scene files: every count, length, index and kind is checked against the file before it is used.
#include "foundation/core/zuZUBFile.h"

#include "foundation/core/zuFileSystem.h"
#include "foundation/core/zuMetaEnum.h"
#include "foundation/core/zuReport.h"
#include "foundation/core/zuZUBFormat.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

using namespace zuZUB;

namespace {
// What one file may make: every object costs memory, also one whose record is empty (12 bytes of
// file), so the objects of a file may take at most this many bytes of memory per byte of file,
// and any file this much.
constexpr uint64_t kObjectBytesPerFileByte = 32;
// The 32-to-1 rate overtakes this floor of 64 MiB only for files larger than 2 MiB (2 MiB * 32 =
// 64 MiB); smaller files all get the floor.
constexpr uint64_t kMinObjectBudget = uint64_t(64) << 20;
} // namespace

// Bytes of a file or of memory, read forward through a window. Every caller checks a length
// against the file's size before asking for it, so a short read means the file changed under us.
class zuZUBInput {
public:
    // Reads the caller's bytes in place: the whole range is the window and _f stays null, so
    // nothing can be refilled. The bytes must outlive this object. The initializers build on each
    // other and rely on _p, _e and _start being declared in that order.
    zuZUBInput(const void* data, size_t size)
        : _p(static_cast<const uint8_t*>(data)), _e(_p + size), _start(_p), _size(size) {}
    zuZUBInput() = default;
    ~zuZUBInput() {
        if (_f) std::fclose(_f);
    }
    // Not copyable: it owns the open file, and its pointers lead into its own window.
    zuZUBInput(const zuZUBInput&) = delete;
    zuZUBInput& operator=(const zuZUBInput&) = delete;

    // Opens a regular file; answers the reason on failure.
    const char* open(const char* name) {
        const char* why = nullptr;
        _f = zuOpenRegularFile(name, why);
        if (!_f) return why;
        // Size and type are asked of the open handle, not of the path, so they describe the very
        // file that will be read.
        struct stat st;
        if (::fstat(::fileno(_f), &st) != 0) return std::strerror(errno);
        if (!S_ISREG(st.st_mode)) return "not a regular file";
        // The window already does the buffering; a stdio buffer would only add another copy.
        std::setvbuf(_f, nullptr, _IONBF, 0);
        // Taken once. Lengths and counts are measured against this number for the rest of the
        // read.
        _size = static_cast<uint64_t>(st.st_size);
        _window.resize(kWindow);
        // The window starts out empty, so the first need() fills it.
        _start = _p = _e = _window.data();
        return nullptr;
    }

    uint64_t size() const { return _size; }
    // _base is the file offset of _start, so with _base at 262144 and _p 100 bytes into the window
    // the position is 262244.
    uint64_t pos() const { return _base + uint64_t(_p - _start); }
    const uint8_t* ptr() const { return _p; }
    size_t avail() const { return size_t(_e - _p); }
    // Makes no check of its own: the n bytes must have been made readable by need() first.
    void advance(size_t n) { _p += n; }
    // 256 KiB. It is also the largest record that data() brings in as a whole before decoding it.
    static constexpr size_t kWindow = 1 << 18;

    // Makes n bytes (n <= kWindow) readable at ptr().
    bool need(size_t n) {
        // When this fails, the unread bytes move to the front of the window and the rest is
        // refilled, so a pointer taken from ptr() earlier must not be used after the call.
        if (avail() >= n) return true;
        if (!_f || n > kWindow) return false;
        size_t have = avail();
        std::memmove(_window.data(), _p, have);
        // Has to come before _start is reset, as it adds the distance already consumed, measured
        // from the old start.
        _base += uint64_t(_p - _start);
        _p = _start = _window.data();
        _e = _p + have;
        // Fills all the free room rather than just n bytes, so that the many small reads that
        // follow are served from memory.
        size_t got = std::fread(_window.data() + have, 1, kWindow - have, _f);
        _e += got;
        return avail() >= n;
    }

    bool read(void* dst, uint64_t n) {
        // Uses up what the window still holds first; the file's own position stands at the
        // window's end, so the remainder continues exactly there.
        size_t first = size_t(std::min<uint64_t>(n, avail()));
        std::memcpy(dst, _p, first);
        _p += first;
        n -= first;
        if (!n) return true;
        if (!_f) return false;
        auto* d = static_cast<uint8_t*>(dst) + first;
        // From 128 KiB on the window is bypassed. It is left empty with _base at the new position,
        // which keeps pos() right.
        if (n >= kWindow / 2) {
            // Straight into the destination: large blocks are never copied twice.
            _base = pos();
            _p = _e = _start = _window.data();
            if (std::fread(d, 1, n, _f) != n) return false;
            _base += n;
            return true;
        }
        if (!need(size_t(n))) return false;
        std::memcpy(d, _p, n);
        _p += n;
        return true;
    }

    // Moves forward only. Within the window this is a pointer step; beyond it the file is
    // repositioned and the window dropped, so skipped bytes are not read.
    bool skip(uint64_t n) {
        if (n <= avail()) {
            _p += n;
            return true;
        }
        if (!_f) return false;
        uint64_t to = pos() + n;
        // The size is tested here because seeking past the end of a file succeeds, and the error
        // would otherwise show up only at some later read.
        if (to > _size || ::fseeko(_f, static_cast<off_t>(to), SEEK_SET) != 0) return false;
        _base = to;
        _p = _e = _start = _window.data();
        return true;
    }

private:
    std::FILE* _f = nullptr;
    std::vector<uint8_t> _window;
    const uint8_t* _p = nullptr;
    const uint8_t* _e = nullptr;
    const uint8_t* _start = nullptr;
    uint64_t _base = 0;
    uint64_t _size = 0;
};

namespace {

// A value's type as the file gives it. A type is variable only when it holds a data array (that
// does not sit in an array of no elements), so a variable value is at least 4 bytes long; skipping
// one therefore costs work in proportion to the bytes it takes, whatever the nesting.
struct FileType {
    // A size that is not kVariable is equal to minSize. A compound of a String and a list has
    // minSize 4 + 4 = 8 and fixed kVariable; a compound of two Strings has 8 for both.
    zuFieldKind kind = zuFieldKind::Int;
    // Number of elements, for fixed arrays only; a list carries its count with each value.
    uint32_t count = 0;
    // Points into the reader's _types, as do the pointers in subs and skipSteps.
    const FileType* element = nullptr;
    std::vector<std::pair<zuStringRef, const FileType*>> subs;
    std::vector<const FileType*> skipSteps; // compounds: the subs, runs of fixed ones merged
    uint64_t fixed = 0;                     // encoded size, kVariable when it depends on the value
    uint64_t minSize = 0;                   // smallest encoded size
};

// How one value of the file goes into memory: the file's type and the descriptor it lands in (none
// to skip it).
struct ReadOp {
    // Says how many bytes the value takes, so it must be set even when there is no target.
    const FileType* type = nullptr;
    const zuMetaField* target = nullptr;
    // Points into the reader's _elementOps; one op serves all the elements of the array.
    const ReadOp* element = nullptr;
    std::vector<ReadOp> subs; // compounds: one per sub-field of the file
    bool block = false;       // arrays: elements copy as one block
    bool checkEnum = false;
    // Ops are shared by the objects of a class, so this flag limits a complaint to one per field
    // instead of one per object.
    bool warned = false;
};

// The first two members come from the file's class record; the binding to the program's class is
// added later by bindClass(). Decoding follows ops, where neighbouring skipped fields are already
// merged, so ops and fields do not match index by index afterwards.
struct FileClass {
    zuStringRef name;
    std::vector<std::pair<zuStringRef, const FileType*>> fields;
    zuMetaObject* meta = nullptr;
    std::vector<ReadOp> ops;
    uint64_t minRecord = 0; // the fewest bytes an object's fields can take
    uint64_t cost = 0;      // bytes of memory one object of the class takes
    // Set on the first bindClass() call, also when the class turns out to be unknown, so its
    // warnings are not given twice.
    bool bound = false;
    bool warnedCreate = false;
};

// An outside directory named by the file. dir can be set while resolved is false: when the number
// of objects differs, the dependency is still attached but no reference is taken from it.
struct Dependency {
    uint8_t kind = 0;
    zuStringRef name;
    // How many objects the file expects there. References are range-checked against this, whether
    // or not the dependency could be loaded.
    uint32_t count = 0;
    zuSmartPointer<zuDirectory> dir;
    std::vector<zuObject*> table;
    bool resolved = false;
};

// Owner 0 is the file's own directory and owner k is dependency k - 1. Roots and entries are
// reference numbers as resolveRef() takes them, so 0 stands for none.
struct DirRecord {
    uint32_t owner = 0;
    zuStringRef name;
    std::vector<uint32_t> roots, entries;
};

} // namespace

// What one top-level read shares with the reads of its dependency files.
struct zuZUBReadContext {
    // The files being read, outermost first: a dependency among them would close a cycle.
    std::vector<std::string> opened;
    // Every dependency file met so far, by resolved path, read once and shared by all that name
    // it; null when it could not be read.
    std::unordered_map<std::string, zuSmartPointer<zuZUBFile>> loaded;
    // Kept here and not in the reader, so that the warning comes once for the whole nested read.
    bool warnedTooMany = false;
};

// Used in two stages: run() parses everything without changing the contents of _file, and only
// after it has succeeded may finish() fill the directory. The object table and the dependency list
// can then be taken from the public members.
class zuZUBReader {
public:
    zuZUBReader(zuZUBInput& in, const char* name, zuZUBFile* file,
                std::vector<zuSmartPointer<zuDirectory>> provided, const std::string& folder, int depth,
                zuZUBReadContext& context)
        : _in(in), _name(name), _file(file), _provided(std::move(provided)), _folder(folder), _depth(depth),
          _context(context) {}

    bool run();
    // Puts what was read into the directory and runs the read hooks.
    void finish();

    // One slot per object of the file, in file order and null where the object was skipped. Slot i
    // is what reference i + 1 means, so slots must not be removed or reordered.
    std::vector<zuObjectPtr> objects;
    // Filled by finish(), index for index with _deps.
    std::vector<zuSmartPointer<zuDirectory>> dependencies;

private:
    bool fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    std::string where() const;
    void warn(const char* format, ...) __attribute__((format(printf, 2, 3)));

    bool header();
    bool beginSection(int s);
    bool endSection(int s);
    bool u8(uint8_t& v);
    bool u32(uint32_t& v);
    bool u64(uint64_t& v);
    // A count of items each at least `each` bytes long that must fit before `_end`.
    bool count(uint32_t& n, uint64_t each, const char* what);
    bool stringAt(uint32_t& index, bool allowNull, const char* what);
    bool strings();
    bool classes();
    const FileType* type(int depth);
    bool deps();
    bool objectTable();
    bool xrefs();
    bool dirs();
    bool data();
    // Objects of known classes cost memory whether or not their records carry data: what a file
    // may make is bounded by its size.
    bool withinBudget();
    // Back references that name objects nothing but the object table keeps alive would dangle once
    // the table lets go of them: they are left empty.
    void dropUnheldBackReferences();

    void bindClass(FileClass& c);
    bool bind(const FileType* t, const zuMetaField* target, ReadOp& op, const char* cls, const char* field);
    const FileType* fixedType(uint64_t bytes);
    void mergeSkips(std::vector<ReadOp>& ops);
    void resolveDependency(Dependency& d);
    zuObject* resolveRef(uint32_t r, bool& ok);
    bool decode(const ReadOp& op, void* dst);
    bool skipValue(const FileType* t);
    bool assignRef(const ReadOp& op, void* dst, uint32_t r);

    zuZUBInput& _in;
    // Kept as a bare pointer, so the name must outlive the reader.
    const char* _name;
    zuZUBFile* _file;
    std::vector<zuSmartPointer<zuDirectory>> _provided;
    // Empty when dependencies are not to be looked up on disk.
    std::string _folder;
    int _depth;
    zuZUBReadContext& _context;

    // The fixed-size readers, count() and the skipping code all measure against this, so it has to
    // be set before anything is read from a new section or record.
    uint64_t _end = 0; // end of the current section or record
    const char* _where = "header";
    bool _inObject = false; // then the place is "object <_currentObject>"
    uint32_t _currentObject = 0;
    std::vector<zuStringRef> _strings;
    // A deque because pointers to its elements are handed out while more are appended; a vector
    // would move them when it grows.
    std::deque<FileType> _types;
    // A deque for the same reason: bind() holds a reference to one element while nested arrays
    // append others.
    std::deque<ReadOp> _elementOps;
    std::vector<FileClass> _classes;
    std::vector<Dependency> _deps;
    // For each object the index of its class in _classes, checked when the table is read.
    std::vector<uint32_t> _objectClass;
    // Null where the target is not available; a reference to such a slot reads as empty and is not
    // an error.
    std::vector<zuObject*> _xrefs;
    std::vector<bool> _xrefIsObject; // an object of a dependency file (the others are metadata)
    // Counted references among the file's objects (holder, held), in the order read: every one
    // points backwards, so one pass from the back finds all that the roots hold.
    struct HeldRef {
        // Zero-based object indexes, unlike the reference numbers of the file, which start at 1.
        uint32_t from, to;
    };
    std::vector<HeldRef> _held;
    std::vector<std::pair<uint32_t, zuObject*>> _heldOutside; // counted references into dependencies
    struct BackRef {
        zuObject** slot; // holds the target until the reference is dropped
        uint32_t from;
        uint32_t to; // kOutside for an object of a dependency
    };
    // Marks a target that has no slot in objects; dropUnheldBackReferences() then finds the target
    // through the slot itself.
    static constexpr uint32_t kOutside = UINT32_MAX;
    std::vector<BackRef> _backRefs;
    std::vector<DirRecord> _dirs;
};

// While an object is being decoded its number tells more than the section name, so it takes its
// place in messages.
std::string zuZUBReader::where() const {
    return _inObject ? "object " + std::to_string(_currentObject) : std::string(_where);
}

// Returns false so that a caller can report and leave in one statement; functions that answer a
// pointer write "fail(...), nullptr". Texts longer than 511 characters are cut.
bool zuZUBReader::fail(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    zuReportError("%s: %s: %s", _name, where().c_str(), text);
    return false;
}

// Does not stop the read and adds no place to the message; callers that know the object pass
// where() themselves.
void zuZUBReader::warn(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    zuReportWarning("%s: %s", _name, text);
}

// The subtraction is unsigned and so relies on the position not being past _end. This reader and
// the two after it keep to that by checking before they advance.
bool zuZUBReader::u8(uint8_t& v) {
    if (_end - _in.pos() < 1 || !_in.need(1)) return fail("ends early");
    v = *_in.ptr();
    _in.advance(1);
    return true;
}
bool zuZUBReader::u32(uint32_t& v) {
    if (_end - _in.pos() < 4 || !_in.need(4)) return fail("ends early");
    v = rd32(_in.ptr());
    _in.advance(4);
    return true;
}
bool zuZUBReader::u64(uint64_t& v) {
    if (_end - _in.pos() < 8 || !_in.need(8)) return fail("ends early");
    v = rd64(_in.ptr());
    _in.advance(8);
    return true;
}

bool zuZUBReader::count(uint32_t& n, uint64_t each, const char* what) {
    if (!u32(n)) return false;
    uint64_t left = _end - _in.pos();
    // Dividing avoids an overflowing product. With 100 bytes left and items of at least 8 bytes,
    // 12 are accepted and 13 refused. An `each` of 0 turns the check off, so callers must not pass
    // it where the count decides an allocation.
    if (each && uint64_t(n) > left / each)
        return fail("%u %s cannot fit in the %" PRIu64 " bytes left", n, what, left);
    return true;
}

// After success the index can be used on _strings directly, except that with allowNull it may be
// kNullString, which the caller has to test for first.
bool zuZUBReader::stringAt(uint32_t& index, bool allowNull, const char* what) {
    if (!u32(index)) return false;
    if (index == kNullString && allowNull) return true;
    if (index >= _strings.size())
        return fail("%s names string %u, out of range (%zu strings)", what, index, _strings.size());
    return true;
}

bool zuZUBReader::header() {
    _where = "header";
    // No section is open yet, so the whole file is the limit.
    _end = _in.size();
    if (_in.size() < kHeaderSize || !_in.need(kHeaderSize))
        return fail("truncated (the file has %" PRIu64 " bytes)", _in.size());
    const uint8_t* p = _in.ptr();
    if (std::memcmp(p, kMagic, sizeof kMagic) != 0) return fail("not a scene file (bad magic)");
    // Layout: the magic at offset 0, the version at 8, the number of sections at 12 and the file's
    // size at 16.
    uint32_t version = rd32(p + 8), sections = rd32(p + 12);
    uint64_t size = rd64(p + 16);
    if (version != zuZUBFile::kFormatVersion)
        return fail("format version %u is not supported (this program reads version %u)", version,
                    zuZUBFile::kFormatVersion);
    if (sections != kSectionCount) return fail("%u sections, expected %u", sections, kSectionCount);
    // Compared for equality, so a file with bytes added at the end is refused just as a shortened
    // one is.
    if (size != _in.size())
        return fail("the header gives %" PRIu64 " bytes but the file has %" PRIu64 " (truncated or damaged)",
                    size, _in.size());
    _in.advance(kHeaderSize);
    return true;
}

// A section starts with 16 bytes: tag, a reserved word that is read but not looked at, and the
// length of what follows. Sections have no directory; each must be found right where the one
// before it ended.
bool zuZUBReader::beginSection(int s) {
    _where = kSectionNames[s];
    // The section's header lies outside the previous section, so the limit has to be widened
    // before it is read.
    _end = _in.size();
    uint32_t t = 0, reserved = 0;
    uint64_t len = 0;
    if (!u32(t) || !u32(reserved) || !u64(len)) return false;
    if (t != kSectionTags[s]) return fail("section missing (found tag 0x%08x)", t);
    if (len > _in.size() - _in.pos())
        return fail("section of %" PRIu64 " bytes runs past the end of the file", len);
    // From here on reads are confined to this section's bytes.
    _end = _in.pos() + len;
    return true;
}

bool zuZUBReader::endSection(int s) {
    _where = kSectionNames[s];
    // A section must be used up exactly. Bytes left over mean that reader and file disagree about
    // the layout, and the next tag would be looked for in the wrong place.
    if (_in.pos() != _end)
        return fail("%" PRIu64 " bytes left over at the end of the section", _end - _in.pos());
    return true;
}

bool zuZUBReader::strings() {
    if (!beginSection(kStrings)) return false;
    uint32_t n;
    // Even an empty string takes its 4-byte length, which bounds the resize that follows by the
    // bytes present.
    if (!count(n, 4, "strings")) return false;
    _strings.resize(n);
    // In batches: the texts are hashed first and their places in the string table fetched ahead,
    // so that the lookups of a batch overlap.
    constexpr uint32_t kBatch = 64;
    std::string texts;
    // End offsets rather than pointers, because the buffer may move each time a text is appended.
    // Lengths 3, 0 and 5 give the ends 3, 3 and 8, so the third text spans 3 to 8.
    size_t ends[kBatch];
    uint32_t hashes[kBatch];
    for (uint32_t first = 0; first < n; first += kBatch) {
        const uint32_t count = std::min(kBatch, n - first);
        texts.clear();
        for (uint32_t k = 0; k < count; ++k) {
            const uint32_t i = first + k;
            uint32_t len;
            if (!u32(len)) return false;
            if (len > _end - _in.pos()) return fail("string %u of %u bytes runs past the end", i, len);
            const size_t at = texts.size();
            texts.resize(at + len);
            if (!_in.read(texts.data() + at, len)) return fail("ends early");
            // Names are passed on as C strings later, for example to findType(), where an inner
            // zero would cut them short and make different names look alike.
            if (std::memchr(texts.data() + at, 0, len)) return fail("string %u holds a zero byte", i);
            ends[k] = texts.size();
        }
        // Starts only when all texts of the batch are in, as the buffer no longer moves from here
        // on.
        for (uint32_t k = 0; k < count; ++k) {
            const size_t begin = k ? ends[k - 1] : 0;
            hashes[k] = zuStringRef::hashText(std::string_view(texts.data() + begin, ends[k] - begin));
            zuStringRef::prefetchPlace(hashes[k]);
        }
        for (uint32_t k = 0; k < count; ++k) {
            const size_t begin = k ? ends[k - 1] : 0;
            _strings[first + k] =
                zuStringRef(std::string_view(texts.data() + begin, ends[k] - begin), hashes[k]);
        }
    }
    return endSection(kStrings);
}

// Reads one type and, through recursion, the types inside it. The depth limit bounds the stack a
// file can use. A null answer means the failure has already been reported.
const FileType* zuZUBReader::type(int depth) {
    if (depth >= kMaxTypeDepth) return fail("field types nested more than %d deep", kMaxTypeDepth), nullptr;
    uint8_t k;
    if (!u8(k)) return nullptr;
    // RawPointer is a kind a descriptor can have, but it is refused as a kind in a file.
    if (k >= kKindCount || k == uint8_t(zuFieldKind::RawPointer))
        return fail("unknown field kind %u", k), nullptr;
    FileType t;
    t.kind = static_cast<zuFieldKind>(k);
    uint64_t limit = _in.size();
    switch (t.kind) {
    case zuFieldKind::String:
    case zuFieldKind::ObjectRef:
        t.fixed = t.minSize = 4;
        break;
    case zuFieldKind::FixedArray: {
        if (!u32(t.count)) return nullptr;
        t.element = type(depth + 1);
        if (!t.element) return nullptr;
        // With a limit of 1000 bytes and elements of at least 8, 125 elements pass and 126 do not.
        if (t.element->minSize && t.count > limit / t.element->minSize)
            return fail("a fixed array of %u elements cannot fit in the file", t.count), nullptr;
        // Cannot overflow after the check above. The same holds for the fixed size below, since an
        // element of fixed size has fixed equal to minSize.
        t.minSize = t.element->minSize * t.count;
        // No elements take no bytes, whatever they are; elements of no bytes neither, however many.
        if (t.count == 0)
            t.fixed = 0;
        else
            t.fixed = t.element->fixed == kVariable ? kVariable : t.element->fixed * t.count;
        break;
    }
    case zuFieldKind::DataArray:
        t.element = type(depth + 1);
        if (!t.element) return nullptr;
        // With a minimum of 0 bytes per element count() could not bound the length, and a few
        // bytes of file could ask for billions of elements.
        if (t.element->minSize == 0) return fail("a list of elements that hold nothing"), nullptr;
        t.minSize = 4;
        t.fixed = kVariable;
        break;
    case zuFieldKind::Compound: {
        uint32_t n;
        // A sub-field takes at least 5 bytes: its 4-byte name index and the kind byte of its type.
        if (!count(n, 5, "sub-fields")) return nullptr;
        t.fixed = 0;
        // Compares text pointers, which relies on zuStringRef keeping a single copy of equal
        // texts.
        std::unordered_set<const char*> seen;
        uint64_t run = 0; // bytes of the fixed subs since the last variable one
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t name;
            if (!stringAt(name, false, "a sub-field")) return nullptr;
            const FileType* s = type(depth + 1);
            if (!s) return nullptr;
            if (!seen.insert(_strings[name].c_str()).second)
                return fail("a compound lists sub-field %s twice", _strings[name].text()), nullptr;
            t.subs.emplace_back(_strings[name], s);
            t.minSize += s->minSize;
            // Tested after each addition, so the sum is stopped long before it could wrap.
            if (t.minSize > limit) return fail("a record that cannot fit in the file"), nullptr;
            // For the subs String, String, list, String the steps become: skip 8 bytes, skip the
            // list, skip 4 bytes.
            if (s->fixed == kVariable) {
                if (run) t.skipSteps.push_back(fixedType(run));
                t.skipSteps.push_back(s);
                run = 0;
                // Once variable, a compound stays so, whatever fixed subs follow.
                t.fixed = kVariable;
            } else {
                // Each fixed sub is at most the file's size, and there are fewer subs than bytes.
                run += s->fixed;
                if (t.fixed != kVariable) t.fixed += s->fixed;
            }
        }
        // A compound of fixed size gets no steps, because skipValue() passes over it by its total
        // size.
        if (run && t.fixed == kVariable) t.skipSteps.push_back(fixedType(run));
        break;
    }
    default:
        t.fixed = t.minSize = plainSize(t.kind);
        break;
    }
    // Stored once it is complete, after the types it contains. The address stays valid for the
    // life of the reader.
    _types.push_back(std::move(t));
    return &_types.back();
}

bool zuZUBReader::classes() {
    if (!beginSection(kClasses)) return false;
    uint32_t n;
    // A class takes at least 8 bytes: its name index and its number of fields.
    if (!count(n, 8, "classes")) return false;
    _classes.resize(n);
    // Records the layout only. The match with the program's classes is made later, from
    // withinBudget(), and a class too large for the file is refused only when an object uses it.
    for (uint32_t i = 0; i < n; ++i) {
        FileClass& c = _classes[i];
        uint32_t name, fields;
        if (!stringAt(name, false, "a class")) return false;
        c.name = _strings[name];
        if (!count(fields, 5, "fields")) return false;
        c.fields.reserve(fields);
        std::unordered_set<const char*> seen;
        for (uint32_t f = 0; f < fields; ++f) {
            uint32_t fname;
            if (!stringAt(fname, false, "a field")) return false;
            const FileType* t = type(0);
            if (!t) return false;
            if (!seen.insert(_strings[fname].c_str()).second)
                return fail("class %s lists field %s twice", c.name.text(), _strings[fname].text());
            c.fields.emplace_back(_strings[fname], t);
            // Saturated past the file's size: such a class never fits, and the sums below cannot overflow.
            c.minRecord = std::min(c.minRecord + t->minSize, _in.size() + 1);
        }
    }
    return endSection(kClasses);
}

// Binds the file's type of a value to the descriptor it goes into; false when they do not match.
bool zuZUBReader::bind(const FileType* t, const zuMetaField* target, ReadOp& op, const char* cls,
                       const char* field) {
    // Set before anything can fail: a value that does not match still has to be skipped, and the
    // type tells how.
    op.type = t;
    op.target = nullptr;
    if (!target || target->getKind() != t->kind) return false;
    switch (t->kind) {
    case zuFieldKind::String:
    case zuFieldKind::ObjectRef:
        break;
    case zuFieldKind::FixedArray:
    case zuFieldKind::DataArray: {
        const zuMetaField* e = target->getElementField();
        // A fixed array must have the same length on both sides; lists have no declared length to
        // compare.
        if (!e || (t->kind == zuFieldKind::FixedArray && target->getArrayCount() != t->count)) return false;
        _elementOps.emplace_back();
        ReadOp& eop = _elementOps.back();
        // An element that does not match makes the whole array unusable, unlike a compound, which
        // loses only the parts concerned.
        if (!bind(t->element, e, eop, cls, field)) return false;
        op.element = &eop;
        // Elements are copied in one go when each takes the same bytes in memory as in the file
        // and needs no look at its value. Enums with names to check and Bools, which are stored as
        // true or false, go through decode() one by one.
        op.block = plainSize(e->getKind()) && e->getSize() == plainSize(e->getKind()) && !eop.checkEnum &&
                   e->getKind() != zuFieldKind::Bool;
        break;
    }
    case zuFieldKind::Compound: {
        bool partial = false;
        for (const auto& [subName, subType] : t->subs) {
            const zuMetaField* match = nullptr;
            for (const zuMetaField* s : target->getSubFields())
                if (s->getName() == subName) match = s;
            op.subs.emplace_back();
            if (!bind(subType, match, op.subs.back(), cls, field)) {
                op.subs.back().target = nullptr;
                // The compound itself still binds. Its known parts are read, and the rest is
                // passed over by the type in the file.
                partial = true;
            }
        }
        if (partial) warn("field %s::%s has parts this program does not know; they are skipped", cls, field);
        mergeSkips(op.subs);
        break;
    }
    default:
        // decode() writes plainSize bytes, so a smaller field would have its neighbours
        // overwritten.
        if (target->getSize() < plainSize(t->kind)) return false;
        // Without a meta enum there are no names to check against, and the value is stored as it
        // comes.
        op.checkEnum = t->kind == zuFieldKind::Enum && target->getMetaEnum();
        break;
    }
    // Set last, so each early return leaves the target null, which decode() takes as "skip".
    op.target = target;
    return true;
}

void zuZUBReader::bindClass(FileClass& c) {
    if (c.bound) return;
    c.bound = true;
    // Stays null for an unknown class. Its objects are then never made, and data() passes over
    // their records by length.
    c.meta = zuMetaObject::findType(c.name.c_str());
    if (!c.meta) {
        warn("unknown class %s: its objects are skipped", c.name.text());
        return;
    }
    c.ops.resize(c.fields.size());
    for (size_t i = 0; i < c.fields.size(); ++i) {
        const auto& [fname, ftype] = c.fields[i];
        const zuMetaField* target = c.meta->getMetaField(fname);
        ReadOp& op = c.ops[i];
        // Set first, so the paths below that bind nothing leave an op that still skips the right
        // number of bytes.
        op.type = ftype;
        if (!target) {
            warn("unknown field %s::%s is skipped", c.name.text(), fname.text());
            continue;
        }
        // Fields the program does not write are passed over without a warning, even when the file
        // has a value for them.
        if (!target->isWritten()) continue;
        if (!bind(ftype, target, op, c.name.text(), fname.text())) {
            // A failed bind may have left a half-filled op behind, so it starts again as a plain
            // skip.
            op = ReadOp();
            op.type = ftype;
            warn("field %s::%s is %s in the file but %s here; it keeps its default", c.name.text(),
                 fname.text(), zuFieldKindName(ftype->kind), zuFieldKindName(target->getKind()));
        }
    }
    mergeSkips(c.ops);
}

const FileType* zuZUBReader::fixedType(uint64_t bytes) {
    FileType t;
    t.kind = zuFieldKind::Compound;
    t.fixed = t.minSize = bytes;
    _types.push_back(std::move(t));
    return &_types.back();
}

// Values that are only skipped and whose size is known go in one step: an object's work then
// follows its bytes, not the number of fields or sub-fields its class record lists.
void zuZUBReader::mergeSkips(std::vector<ReadOp>& ops) {
    std::vector<ReadOp> merged;
    merged.reserve(ops.size());
    uint64_t run = 0;
    auto flush = [&] {
        // A run of 0 bytes needs no op at all.
        if (!run) return;
        merged.emplace_back();
        merged.back().type = fixedType(run);
        run = 0;
    };
    for (ReadOp& op : ops) {
        // A skipped value of variable size keeps its own op, because its length must be read from
        // the value. The order of ops is kept, as each consumes bytes where the previous one
        // stopped.
        if (!op.target && op.type->fixed != kVariable) {
            // Saturated: a run past the file's size fails as soon as it is skipped.
            run = std::min(run + op.type->fixed, _in.size() + 1);
            continue;
        }
        flush();
        merged.push_back(std::move(op));
    }
    flush();
    ops = std::move(merged);
}

// Refuses both kinds of separator as well as "." and "..", so that a name joined to the folder
// stays a direct entry of that folder.
static bool isPlainFileName(const char* n) {
    return n && *n && !std::strpbrk(n, "/\\") && std::strcmp(n, ".") != 0 && std::strcmp(n, "..") != 0;
}

// Looks first among the directories the caller provided, then among those already loaded in this
// read, and last on disk. Whatever goes wrong is reported but does not fail the read: the
// dependency merely stays unresolved.
void zuZUBReader::resolveDependency(Dependency& d) {
    const char* n = d.name.c_str();
    for (auto& p : _provided)
        if (p && p->getNameRef() == d.name) d.dir = p;
    // The folder is empty when reading from memory or with loading turned off; then only provided
    // directories can satisfy a dependency.
    if (!d.dir && isPlainFileName(n) && !_folder.empty() && _depth < kMaxDependencyDepth) {
        std::string path = _folder + "/" + n;
        if (::access(path.c_str(), R_OK) == 0) {
            // The resolved path is the key, so two spellings of one file, or a link to it, share
            // an entry and a cycle is recognized. realpath() allocates the result, hence the free.
            char* real = ::realpath(path.c_str(), nullptr);
            std::string key = real ? real : path;
            std::free(real);
            const auto& opened = _context.opened;
            // readWith() puts the current file on this list before the reader runs, so a file that
            // names itself is caught as well.
            if (std::find(opened.begin(), opened.end(), key) != opened.end()) {
                warn("dependency %s depends on this file in turn; references into it are left empty", n);
                return;
            }
            auto known = _context.loaded.find(key);
            if (known != _context.loaded.end()) {
                // May be null when an earlier attempt failed; the case below then warns, and the
                // file is not opened again.
                d.dir = known->second.get();
            } else if (_context.loaded.size() >= kMaxDependencyFiles) {
                if (!_context.warnedTooMany)
                    warn("more than %zu dependency files in one read; %s and those after it are not read and "
                         "references into them are left empty",
                         kMaxDependencyFiles, n);
                _context.warnedTooMany = true;
                return;
            } else {
                zuSmartPointer<zuZUBFile> dep = zuCreate<zuZUBFile>(_file ? _file->getMemoryPool() : nullptr);
                dep->setLoadDependencies(true);
                // Counted before it is read, so that the cap holds however deep the dependencies
                // go; it stays null, and is not tried again, unless the read succeeds.
                _context.loaded.emplace(key, nullptr);
                zuZUBInput in;
                if (const char* why = in.open(path.c_str())) {
                    zuReportError("%s: cannot open: %s", path.c_str(), why);
                } else if (dep->readWith(in, path.c_str(), _depth + 1, _context)) {
                    dep->_fileName = path;
                    d.dir = dep.get();
                    // Looked up again by key because the nested read may have added entries, which
                    // can invalidate an iterator.
                    _context.loaded[key] = dep;
                }
            }
        }
    }
    if (!d.dir) {
        warn("external dependency %s is not available; references into it are left empty", d.name.text());
        return;
    }
    d.table = zuCollectObjectTable(d.dir);
    // References into a dependency are positions in this table. A different number of objects
    // shows that the dependency is not the one the file was written against, and the positions
    // could then name the wrong objects.
    if (d.table.size() != d.count) {
        warn("external dependency %s has %zu objects where this file expects %u; references into it are left "
             "empty",
             d.name.text(), d.table.size(), d.count);
        d.table.clear();
        return;
    }
    d.resolved = true;
}

bool zuZUBReader::deps() {
    if (!beginSection(kDeps)) return false;
    uint32_t n;
    // One kind byte, a 4-byte name index and a 4-byte object count make 9 bytes.
    if (!count(n, 9, "dependencies")) return false;
    _deps.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        Dependency& d = _deps[i];
        uint32_t name;
        if (!u8(d.kind) || !stringAt(name, false, "a dependency") || !u32(d.count)) return false;
        if (d.kind != kFileDependency && d.kind != kEmbeddedDependency)
            return fail("dependency %u has an unknown kind %u", i, d.kind);
        d.name = _strings[name];
    }
    // The section is read to its end first, so damage in it is found before another file is
    // opened.
    if (!endSection(kDeps)) return false;
    for (Dependency& d : _deps) {
        // Embedded dependencies have no file to look for; finish() makes their directories from
        // this file's own records.
        if (d.kind == kFileDependency) {
            if (!isPlainFileName(d.name.c_str()))
                warn("dependency name \"%s\" is not a plain file name; references into it are left empty",
                     d.name.text());
            else
                resolveDependency(d);
        }
    }
    return true;
}

bool zuZUBReader::objectTable() {
    if (!beginSection(kObjects)) return false;
    uint32_t n;
    if (!count(n, 4, "objects")) return false;
    _objectClass.resize(n);
    if (n && !_in.read(_objectClass.data(), uint64_t(n) * 4)) return fail("ends early");
    // Checked once here, so that withinBudget() and data() can index _classes without another
    // test.
    for (uint32_t i = 0; i < n; ++i)
        if (_objectClass[i] >= _classes.size())
            return fail("object %u has class %u, out of range (%zu classes)", i, _objectClass[i],
                        _classes.size());
    return endSection(kObjects);
}

bool zuZUBReader::xrefs() {
    if (!beginSection(kXrefs)) return false;
    uint32_t n;
    if (!count(n, 9, "outside references")) return false;
    // Objects and outside references share one 32-bit numbering, objects first, and this keeps the
    // highest number in range.
    if (uint64_t(n) + _objectClass.size() >= kNullString) return fail("too many references");
    _xrefs.assign(n, nullptr);
    _xrefIsObject.assign(n, false);
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t kind;
        uint32_t a, b;
        if (!u8(kind) || !u32(a) || !u32(b)) return false;
        switch (kind) {
        case kXrefObject: {
            if (a >= _deps.size())
                return fail("reference %u into dependency %u, out of range (%zu)", i, a, _deps.size());
            Dependency& d = _deps[a];
            if (d.kind != kFileDependency)
                return fail("reference %u into dependency %u, which has no file", i, a);
            // Tested against the count in the file. A resolved table has exactly that many
            // objects, so the index is good for it too.
            if (b >= d.count)
                return fail("reference %u to object %u of %s, out of range (%u objects)", i, b, d.name.text(),
                            d.count);
            // Left null without a warning when unresolved, since resolveDependency() has already
            // given one.
            if (d.resolved) _xrefs[i] = d.table[b];
            _xrefIsObject[i] = true;
            break;
        }
        case kXrefClass:
        case kXrefEnum: {
            if (a >= _strings.size()) return fail("reference %u names string %u, out of range", i, a);
            if (kind == kXrefClass)
                _xrefs[i] = zuMetaObject::findType(_strings[a].c_str());
            else
                _xrefs[i] = zuMetaEnum::findMetaEnum(_strings[a].c_str());
            // An unknown class or enum is no error: the slot stays null, so the numbers of the
            // other references do not shift.
            if (!_xrefs[i])
                warn("%s %s is not known; references to it are left empty",
                     kind == kXrefClass ? "class" : "enum", _strings[a].text());
            break;
        }
        case kXrefField: {
            if (a >= _strings.size() || b >= _strings.size())
                return fail("reference %u names a string out of range", i);
            // Here `a` names the class and `b` the field in it.
            zuMetaObject* m = zuMetaObject::findType(_strings[a].c_str());
            _xrefs[i] = m ? m->getMetaField(_strings[b]) : nullptr;
            if (!_xrefs[i])
                warn("field %s::%s is not known; references to it are left empty", _strings[a].text(),
                     _strings[b].text());
            break;
        }
        default:
            return fail("reference %u has an unknown kind %u", i, kind);
        }
    }
    return endSection(kXrefs);
}

bool zuZUBReader::dirs() {
    if (!beginSection(kDirs)) return false;
    uint32_t n;
    // A directory takes at least 16 bytes: owner, name, and the two list counts.
    if (!count(n, 16, "directories")) return false;
    // The highest valid reference number, as numbering starts at 1 and covers the objects and then
    // the outside references.
    uint64_t refs = _objectClass.size() + _xrefs.size();
    // One slot more than there are dependencies, because owner 0 is the file itself.
    std::vector<bool> seen(_deps.size() + 1, false);
    _dirs.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        DirRecord& d = _dirs[i];
        uint32_t name;
        if (!u32(d.owner) || !stringAt(name, true, "a directory")) return false;
        d.name = name == kNullString ? zuStringRef() : _strings[name];
        if (d.owner > _deps.size())
            return fail("directory %u belongs to dependency %u, out of range", i, d.owner);
        // finish() takes the first record for the file's own directory and subtracts 1 from the
        // owner of the others, so both halves of this rule are needed.
        if ((i == 0) != (d.owner == 0))
            return fail("directory %u: the file's own directory must come first", i);
        if (d.owner && _deps[d.owner - 1].kind != kEmbeddedDependency)
            return fail("directory %u belongs to dependency %u, which has a file of its own", i, d.owner - 1);
        if (seen[d.owner]) return fail("directory %u repeats owner %u", i, d.owner);
        seen[d.owner] = true;
        // Both lists have the same form: a count and then that many 4-byte reference numbers.
        for (auto* list : {&d.roots, &d.entries}) {
            uint32_t c;
            if (!count(c, 4, list == &d.roots ? "roots" : "entries")) return false;
            list->resize(c);
            if (c && !_in.read(list->data(), uint64_t(c) * 4)) return fail("ends early");
            for (uint32_t r : *list)
                if (r > refs)
                    return fail("directory %u: reference %u out of range (%" PRIu64 " references)", i, r,
                                refs);
        }
    }
    if (n == 0) return fail("the file's own directory is missing");
    return endSection(kDirs);
}

// With 3 objects and 2 outside references, 1 to 3 are objects[0] to objects[2], 4 and 5 are
// _xrefs[0] and _xrefs[1], and 6 fails. `ok` tells an invalid number from a null result, which is
// also what a skipped object or an unresolved reference gives.
zuObject* zuZUBReader::resolveRef(uint32_t r, bool& ok) {
    ok = true;
    if (r == 0) return nullptr;
    size_t n = objects.size();
    if (r <= n) return objects[r - 1].get();
    if (r - n - 1 < _xrefs.size()) return _xrefs[r - n - 1];
    ok = fail("reference %u out of range (%zu objects, %zu outside references)", r, n, _xrefs.size());
    return nullptr;
}

// Whether an object of o's class in a field declared to hold `want` would change who owns what:
// code that holds a counting list relies on the list keeping its objects alive.
static bool changesOwnership(const zuMetaObject* want, const zuObject* o) {
    zuMetaObject* counting = zuObjectList::getClassMeta();
    zuMetaObject* plain = zuNonRefCountedObjectList::getClassMeta();
    // Only one direction is refused: a field declared for the non-counting list may take one, and
    // so may a field with no declared class.
    return want && want->isOfType(counting) && !want->isOfType(plain) && o->isOfType(plain);
}

// Only a number out of range fails the read. A target that does not suit the field is reported
// once per op, and the field is left empty or keeps the object it was created with.
bool zuZUBReader::assignRef(const ReadOp& op, void* dst, uint32_t r) {
    bool ok;
    zuObject* o = resolveRef(r, ok);
    if (!ok) return false;
    const zuMetaField* f = op.target;
    auto& rop = const_cast<ReadOp&>(op);
    zuMetaObject* want = f->getReferencedClass();
    // A field declared for zuObject accepts any object, so the test is left out for it.
    if (o && want && want != zuObject::getClassMeta() && !o->isOfType(want)) {
        if (!rop.warned)
            warn("%s: a %s where %s holds a %s; the reference is left empty", where().c_str(),
                 o->getMeta()->getName().text(), f->getName().text(),
                 f->getReferencedClass()->getName().text());
        rop.warned = true;
        o = nullptr;
    }
    if (o && f->isCreatedWithOwner()) {
        // The owner made this object and relies on its class: a file may give it another object
        // of exactly that class, never a subclass with other behaviour (a list that stops counting).
        const zuObject* own = *static_cast<zuObject* const*>(dst);
        // Without an existing object to compare with, the class the descriptor names for creation
        // decides.
        zuMetaObject* made = own ? own->getMeta() : f->getConcreteClass();
        if (made && o->getMeta() != made) {
            if (!rop.warned)
                warn("%s: a %s where %s holds a %s created with its owner; it keeps that one",
                     where().c_str(), o->getMeta()->getName().text(), f->getName().text(),
                     made->getName().text());
            rop.warned = true;
            return true;
        }
    }
    if (o && changesOwnership(want, o)) {
        if (!rop.warned)
            warn("%s: a %s, which does not count its objects, where %s holds a counting %s; the reference is "
                 "left empty",
                 where().c_str(), o->getMeta()->getName().text(), f->getName().text(),
                 want->getName().text());
        rop.warned = true;
        o = nullptr;
    }
    // A counted reference must lead to an object earlier in the file: object 5 may hold reference
    // 5 (object 4), but not 6 (itself) or anything later. This rules out cycles of counted
    // references among the file's objects, and dropUnheldBackReferences() depends on that order.
    if (o && f->isCounted() && r <= objects.size() && r - 1 >= _currentObject) {
        if (!rop.warned)
            warn("%s: counted reference %s closes a cycle and is left empty", where().c_str(),
                 f->getName().text());
        rop.warned = true;
        o = nullptr;
    }
    // An object created with its owner is never taken away by a file.
    if (!o && f->isCreatedWithOwner()) return true;
    // Also runs with a null object, so that a default set when the object was made gives way to
    // the empty reference.
    f->valueAssign(dst, &o);
    if (o) {
        const size_t n = objects.size();
        const bool local = r <= n;
        // References to metadata are not recorded: they take no part in working out what keeps an
        // object alive.
        if (local || _xrefIsObject[r - n - 1]) {
            if (f->isCounted()) {
                if (local)
                    _held.push_back({_currentObject, r - 1});
                else
                    _heldOutside.emplace_back(_currentObject, o);
            } else {
                // The slot's address stays good until the reference is examined: the objects
                // already exist, and a list gets its storage before its elements are decoded.
                _backRefs.push_back({static_cast<zuObject**>(dst), _currentObject, local ? r - 1 : kOutside});
            }
        }
    }
    return true;
}

bool zuZUBReader::skipValue(const FileType* t) {
    uint64_t left = _end - _in.pos();
    // Covers the merged runs from mergeSkips() and fixedType() too, as those have a size but no
    // parts.
    if (t->fixed != kVariable) {
        if (t->fixed > left) return fail("ends early");
        if (!_in.skip(t->fixed)) return fail("ends early");
        return true;
    }
    switch (t->kind) {
    case zuFieldKind::DataArray: {
        uint32_t n;
        // Since n * minSize fits in the bytes left, so does the product below, where the element's
        // fixed size equals its minSize.
        if (!count(n, t->element->minSize, "list elements")) return false;
        if (t->element->fixed != kVariable) {
            if (!_in.skip(uint64_t(n) * t->element->fixed)) return fail("ends early");
            return true;
        }
        for (uint32_t i = 0; i < n; ++i)
            if (!skipValue(t->element)) return false;
        return true;
    }
    case zuFieldKind::FixedArray:
        for (uint32_t i = 0; i < t->count; ++i)
            if (!skipValue(t->element)) return false;
        return true;
    case zuFieldKind::Compound:
        for (const FileType* s : t->skipSteps)
            if (!skipValue(s)) return false;
        return true;
    // The remaining kinds have a fixed size and were dealt with at the top.
    default:
        return fail("ends early");
    }
}

// Reads one value at the current position into dst. Whether it is stored, refused or skipped, on
// success exactly the value's bytes have been consumed, so the next op starts in the right place.
bool zuZUBReader::decode(const ReadOp& op, void* dst) {
    const FileType* t = op.type;
    if (!op.target || !dst) return skipValue(t);
    switch (t->kind) {
    case zuFieldKind::String: {
        uint32_t s;
        if (!stringAt(s, true, "a string value")) return false;
        *static_cast<zuStringRef*>(dst) = s == kNullString ? zuStringRef() : _strings[s];
        return true;
    }
    case zuFieldKind::ObjectRef: {
        uint32_t r;
        return u32(r) && assignRef(op, dst, r);
    }
    case zuFieldKind::FixedArray: {
        // The distance between elements in memory, which can differ from their size in the file.
        size_t es = op.target->getElementField()->getSize();
        if (op.block) {
            uint64_t bytes = uint64_t(es) * t->count;
            if (bytes > _end - _in.pos() || !_in.read(dst, bytes)) return fail("ends early");
            return true;
        }
        // Goes element by element because values need checking or converting, or differ in size
        // from the file.
        for (uint32_t i = 0; i < t->count; ++i)
            if (!decode(*op.element, static_cast<char*>(dst) + i * es)) return false;
        return true;
    }
    case zuFieldKind::DataArray: {
        uint32_t n;
        if (!count(n, t->element->minSize, "list elements")) return false;
        const zuMetaField* e = op.target->getElementField();
        size_t es = e->getSize();
        // The object may have put elements in the list when it was made. They are released first,
        // which also leaves the right result for an empty list.
        op.target->valueRelease(dst);
        auto* s = static_cast<zuDataListStorage*>(dst);
        if (!n) return true;
        // The count fits the bytes left, so the storage is bounded by the file.
        void* data = op.block ? std::malloc(size_t(n) * es) : std::calloc(n, es);
        if (!data) return fail("cannot allocate a list of %u elements", n);
        // A block list is attached to the object only once it has been filled; until then a
        // failure has to free it here.
        if (op.block) {
            if (!_in.read(data, uint64_t(n) * es)) {
                std::free(data);
                return fail("ends early");
            }
            s->data = data;
            s->count = s->capacity = n;
            return true;
        }
        // Owned by the object from here on, so a failure half way releases what was read.
        s->data = data;
        // The count covers elements not yet read. They are zero from calloc, so releasing the list
        // after a failure meets empty values there.
        s->count = s->capacity = n;
        for (uint32_t i = 0; i < n; ++i)
            if (!decode(*op.element, static_cast<char*>(data) + size_t(i) * es)) return false;
        return true;
    }
    case zuFieldKind::Compound:
        // A sub without a target gets a null destination, which makes decode() skip it.
        for (const ReadOp& sub : op.subs)
            if (!decode(sub, sub.target ? static_cast<char*>(dst) + sub.target->getOffset() : nullptr))
                return false;
        return true;
    default: {
        uint32_t size = plainSize(t->kind);
        if (_end - _in.pos() < size || !_in.need(size)) return fail("ends early");
        const uint8_t* p = _in.ptr();
        if (t->kind == zuFieldKind::Bool) {
            *static_cast<bool*>(dst) = *p != 0;
        } else if (op.checkEnum) {
            int v = static_cast<int>(rd32(p));
            // A value without a name is left out, and the field keeps what it had. The bytes are
            // still consumed below.
            if (op.target->getMetaEnum()->getName(v)) {
                *static_cast<int*>(dst) = v;
            } else {
                auto& rop = const_cast<ReadOp&>(op);
                if (!rop.warned)
                    warn("%s: value %d of enum field %s has no name; it keeps its default", where().c_str(),
                         v, op.target->getName().text());
                rop.warned = true;
            }
        } else {
            copyPlain(dst, p, size);
        }
        _in.advance(size);
        return true;
    }
    }
}

// Works in two passes: all objects are made first and then their fields are read, because
// uncounted references may point to objects later in the file.
bool zuZUBReader::data() {
    if (!beginSection(kData)) return false;
    size_t n = _objectClass.size();
    uint64_t dataEnd = _end;
    // Each record begins with an 8-byte length, so even empty objects take 8 bytes here.
    if (uint64_t(n) > (dataEnd - _in.pos()) / 8) return fail("%zu objects cannot fit in the object data", n);
    // Objects are made before their fields are read: first make sure the file holds them all.
    uint64_t least = 0, have = dataEnd - _in.pos();
    // Two objects whose fields take at least 12 bytes need 2 * (8 + 12) = 40 bytes. Stopping as
    // soon as the sum is too large also keeps it from wrapping.
    for (uint32_t c : _objectClass)
        if ((least += 8 + _classes[c].minRecord) > have)
            return fail("%zu objects need more than the %" PRIu64 " bytes of object data", n, have);
    // Binds the classes as well, so it must come before meta and ops are used below.
    if (!withinBudget()) return false;
    objects.resize(n);
    zuMemoryPool* pool = nullptr;
    for (size_t i = 0; i < n; ++i) {
        FileClass& c = _classes[_objectClass[i]];
        // The slot stays null, which keeps the numbering of the other objects unchanged.
        if (!c.meta) continue;
        bool outOfMemory = false;
        objects[i] = c.meta->tryCreateInstance(pool, &outOfMemory);
        if (outOfMemory) return fail("out of memory making object %zu (a %s)", i, c.name.text());
        if (!objects[i] && !c.warnedCreate) {
            c.warnedCreate = true;
            warn("class %s cannot be created: its objects are skipped", c.name.text());
        }
    }
    _where = "DATA";
    for (size_t i = 0; i < n; ++i) {
        // The length word belongs to the section, not to the previous record, so the limit is put
        // back first.
        _end = dataEnd;
        _inObject = false;
        uint64_t len;
        if (!u64(len)) return false;
        if (len > dataEnd - _in.pos())
            return fail("object %zu of %" PRIu64 " bytes runs past the end", i, len);
        uint64_t recordEnd = _in.pos() + len;
        zuObject* o = objects[i].get();
        if (!o) {
            // The record's length is enough to pass over it without knowing its fields.
            if (!_in.skip(len)) return fail("ends early");
            continue;
        }
        _inObject = true;
        // From here on a field cannot read into the next object's record.
        _end = recordEnd;
        _currentObject = static_cast<uint32_t>(i);
        // Brings the whole record into the window at once. Larger records are read piece by piece
        // as their fields ask for it.
        if (len <= zuZUBInput::kWindow && !_in.need(size_t(len))) return fail("ends early");
        for (const ReadOp& op : _classes[_objectClass[i]].ops)
            if (!decode(op, op.target ? op.target->getAddress(o) : nullptr)) return false;
        // The fields must use up the record exactly; otherwise the file's class description and
        // its data disagree.
        if (_in.pos() != recordEnd)
            return fail("%" PRIu64 " bytes left over after the fields of %s", recordEnd - _in.pos(),
                        o->getMeta()->getName().text());
    }
    // endSection() compares with _end, which still holds the end of the last record.
    _end = dataEnd;
    _inObject = false;
    if (!endSection(kData)) return false;
    // Runs when all objects have their fields, so a check may also look at objects further on in
    // the file. One refusal fails the whole read.
    for (size_t i = 0; i < n; ++i) {
        // Used when the object gives no reason of its own.
        const char* reason = "its fields do not agree";
        if (objects[i] && !objects[i]->checkRead(&reason)) {
            _inObject = true;
            _currentObject = static_cast<uint32_t>(i);
            return fail("%s %s", objects[i]->getMeta()->getName().text(), reason);
        }
    }
    return true;
}

namespace {

// Bytes one object of the class takes, with what it creates with itself.
uint64_t creationCost(const zuMetaObject* m, int depth = 0) {
    uint64_t cost = m->getSize();
    // Classes that create each other would recurse without end. Whatever lies deeper than this is
    // left out of the estimate.
    if (depth >= 8) return cost;
    for (const zuMetaField* f : m->getMetaFields())
        if (f->isCreatedWithOwner())
            if (const zuMetaObject* c = f->getConcreteClass()) cost += creationCost(c, depth + 1);
    return cost;
}

} // namespace

bool zuZUBReader::withinBudget() {
    uint64_t cost = 0;
    for (FileClass& c : _classes) {
        bindClass(c);
        // Unknown and abstract classes cost nothing, since no object of them is made.
        c.cost = c.meta && !c.meta->isAbstract() ? creationCost(c.meta) : 0;
    }
    for (uint32_t c : _objectClass) cost += _classes[c].cost;
    // A file of 10 MiB may make 320 MiB of objects; one of 1 MiB gets the floor of 64 MiB.
    const uint64_t budget = std::max<uint64_t>(kMinObjectBudget, _in.size() * kObjectBytesPerFileByte);
    if (cost > budget)
        return fail("%zu objects would take %" PRIu64 " bytes of memory, more than a file of %" PRIu64
                    " bytes may make (%" PRIu64 ")",
                    _objectClass.size(), cost, _in.size(), budget);
    return true;
}

// Works out which objects stay alive once the object table is gone, starting from the directories
// and following counted references, and then clears the uncounted ones that lead elsewhere. It
// needs the complete lists gathered by assignRef(), so it runs after data().
void zuZUBReader::dropUnheldBackReferences() {
    if (_backRefs.empty()) return;
    const size_t n = objects.size();
    std::vector<bool> held(n, false);
    for (const DirRecord& d : _dirs) {
        for (uint32_t r : d.roots)
            if (r && r <= n) held[r - 1] = true;
        // finish() inserts only real directory entries, so an object of another class named here
        // is not held by the directory.
        for (uint32_t r : d.entries)
            if (r && r <= n && zuCast<zuDirectoryEntry>(objects[r - 1].get())) held[r - 1] = true;
    }
    // Holders are recorded in rising order and hold only earlier objects, so from the back each
    // holder is settled before its own references are looked at. If root 7 holds 4 and 4 holds 2,
    // the pair (7, 4) comes before (4, 2).
    for (size_t k = _held.size(); k-- > 0;)
        if (held[_held[k].from]) held[_held[k].to] = true;

    // Objects of dependencies are alive for as long as this file's counted references hold them,
    // and so is what those objects hold in turn. Found only when a back reference leads there.
    std::unordered_set<const zuObject*> outside;
    bool outsideKnown = false;
    auto heldOutside = [&](const zuObject* target) {
        if (!outsideKnown) {
            outsideKnown = true;
            std::vector<zuObject*> work;
            for (auto& [from, o] : _heldOutside)
                if (held[from] && outside.insert(o).second) work.push_back(o);
            while (!work.empty()) {
                zuObject* o = work.back();
                work.pop_back();
                for (const zuMetaField* f : o->getMeta()->getMetaFields())
                    zuForEachReference(f, f->getAddress(o), [&](zuObject* t, const zuMetaField* slot) {
                        // An object enters the work list only on its first insertion, so the walk
                        // ends even when references form a loop.
                        if (slot->isCounted() && outside.insert(t).second) work.push_back(t);
                    });
            }
        }
        return outside.count(target) != 0;
    };
    size_t dropped = 0;
    const BackRef* first = nullptr;
    // The slots belong to uncounted references, so clearing one has no count to adjust.
    for (const BackRef& b : _backRefs) {
        if (b.to != kOutside ? held[b.to] : heldOutside(*b.slot)) continue;
        *b.slot = nullptr;
        if (!dropped++) first = &b;
    }
    if (dropped)
        warn("%zu back references name objects that nothing in the file keeps alive (the first in object %u, "
             "a %s); they are left empty",
             dropped, first->from, objects[first->from]->getMeta()->getName().text());
}

// Call once, after run() has succeeded. It relies on the checks made there: a first directory
// record exists, references are in range, and further directories belong to embedded dependencies.
void zuZUBReader::finish() {
    // `ok` is not looked at, because dirs() has already checked the numbers. Null results, from
    // skipped objects for example, are left out.
    auto fill = [&](zuDirectory* d, const DirRecord& rec) {
        bool ok;
        for (uint32_t r : rec.roots)
            if (zuObject* o = resolveRef(r, ok)) d->appendObject(o);
        for (uint32_t r : rec.entries) {
            zuObject* o = resolveRef(r, ok);
            if (auto* e = zuCast<zuDirectoryEntry>(o))
                d->insertEntry(e);
            else if (o)
                warn("directory entry of class %s is not an entry; it is skipped",
                     o->getMeta()->getName().text());
        }
    };
    dependencies.resize(_deps.size());
    for (size_t k = 0; k < _deps.size(); ++k) {
        Dependency& d = _deps[k];
        if (d.kind == kEmbeddedDependency) {
            dependencies[k] = zuCreate<zuDirectory>(_file ? _file->getMemoryPool() : nullptr);
            dependencies[k]->setDirectoryName(d.name);
        } else if (d.dir) {
            // Also reached when the object count did not match; the directory is attached although
            // no reference was taken from it.
            dependencies[k] = d.dir;
        } else {
            // Kept by name, so that writing the directory again still names it.
            zuSmartPointer<zuZUBFile> placeholder =
                zuCreate<zuZUBFile>(_file ? _file->getMemoryPool() : nullptr);
            placeholder->setDirectoryName(d.name);
            dependencies[k] = placeholder.get();
        }
    }
    _file->setName(_dirs[0].name);
    fill(_file, _dirs[0]);
    // These owners are embedded dependencies, whose directories were newly made above, so nothing
    // is added to a dependency that has a file of its own.
    for (size_t i = 1; i < _dirs.size(); ++i) fill(dependencies[_dirs[i].owner - 1], _dirs[i]);
    for (auto& d : dependencies) _file->addExternalDependency(d);
    // Every object has its fields before any hook runs; referenced objects come first.
    for (zuObjectPtr& o : objects)
        if (o) {
            const uint32_t hooks = o->getMeta()->getHooks();
            if (hooks & zuMetaObject::kPostReadHook) o->postRead();
            if (hooks & zuMetaObject::kPostFileReadHook) o->postFileRead();
        }
}

bool zuZUBReader::run() {
    // The order is that of the sections in the file, and each step uses the tables of those before
    // it. The first failure stops the chain.
    if (!(header() && strings() && classes() && deps() && objectTable() && xrefs() && dirs() && data()))
        return false;
    dropUnheldBackReferences();
    return true;
}

// Replaces the contents with what `in` holds. A depth of -1 means the bytes come from memory:
// there is no folder to search and no entry in the list of open files.
bool zuZUBFile::readWith(zuZUBInput& in, const char* name, int depth, zuZUBReadContext& context) {
    // Taken before removeAll(), so that directories attached by the caller can still be matched by
    // name and can be put back if the read fails.
    std::vector<zuSmartPointer<zuDirectory>> provided;
    for (uint32_t k = 0; k < getExternalDependencyCount(); ++k)
        provided.emplace_back(getExternalDependency(k));
    std::string folder;
    if (depth >= 0 && _loadDependencies) {
        std::string n(name);
        size_t slash = n.find_last_of('/');
        // "a/b" gives "a", "b" gives "." and "/b" gives "/".
        folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : n.substr(0, slash));
        char* real = ::realpath(name, nullptr);
        // Formed in the same way as the key in resolveDependency(), as the two are compared to
        // find cycles.
        context.opened.push_back(real ? real : n);
        std::free(real);
    }
    // The old contents go before the new are parsed, so a failed read leaves the file without
    // objects, not with its previous ones.
    removeAll();
    _table.clear();
    _hasTable = false;
    bool ok;
    try {
        // Lives inside the try block, so whatever it has made is released when an allocation
        // throws.
        zuZUBReader r(in, name, this, provided, folder, depth < 0 ? 0 : depth, context);
        ok = r.run();
        if (ok) {
            r.finish();
            // The table keeps the file's numbering, null slots included, and holds the objects
            // from here on in place of the reader.
            _table = std::move(r.objects);
            _hasTable = true;
        }
    } catch (const std::bad_alloc&) {
        // A file within its budget can still meet a machine short of memory.
        zuReportError("%s: out of memory while reading", name);
        _table.clear();
        _hasTable = false;
        ok = false;
    }
    // Uses the same condition as the push above and comes after the catch, so it also runs when
    // memory ran out. Otherwise a later dependency on this file would be taken for a cycle.
    if (depth >= 0 && _loadDependencies) context.opened.pop_back();
    if (!ok) {
        // finish() may have filled part of the directory before memory ran out; that is cleared,
        // and only the caller's dependencies come back.
        removeAll();
        for (auto& p : provided) addExternalDependency(p);
    }
    return ok;
}

void zuZUBFile::clearKeepingDependencies() {
    // These pointers keep the dependencies alive while removeAll() lets go of them.
    std::vector<zuSmartPointer<zuDirectory>> deps;
    for (uint32_t k = 0; k < getExternalDependencyCount(); ++k) deps.emplace_back(getExternalDependency(k));
    removeAll();
    _table.clear();
    _hasTable = false;
    for (auto& d : deps) addExternalDependency(d);
}

bool zuZUBFile::read(const char* fileName) {
    if (!fileName || !*fileName) {
        zuReportError("Cannot read a scene file without a file name");
        return false;
    }
    zuZUBInput in;
    if (const char* why = in.open(fileName)) {
        zuReportError("%s: cannot open: %s", fileName, why);
        clearKeepingDependencies(); // as a file that does not parse
        return false;
    }
    zuZUBReadContext context;
    if (!readWith(in, fileName, 0, context)) return false;
    // Changed only on success; after a failed read the earlier name stays.
    _fileName = fileName;
    return true;
}

// The bytes are read in place and need to last only for this call. Dependencies are not looked up
// on disk, so attach them beforehand if the data refers to any.
bool zuZUBFile::readFromMemory(const void* data, size_t size, const char* name) {
    zuZUBInput in(data, size);
    zuZUBReadContext context;
    bool ok = readWith(in, name ? name : "(memory)", -1, context);
    // The contents no longer come from a file, so an earlier name must not remain.
    if (ok) _fileName.clear();
    return ok;
}
