// Writing scene files: collecting the objects, laying out the tables and encoding the object data.
#include "foundation/core/zuZUBFile.h"

#include "foundation/core/zuFileTransaction.h"
#include "foundation/core/zuMetaEnum.h"
#include "foundation/core/zuReport.h"
#include "foundation/core/zuZUBFormat.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>

using namespace zuZUB;

namespace {

// What is written of a value: built once per field descriptor.
struct WType {
    zuFieldKind kind = zuFieldKind::Int;
    const zuMetaField* desc = nullptr; // the descriptor the value is read through
    uint32_t fileSize = 0;             // plain kinds: bytes per value in the file
    uint32_t count = 0;                // fixed arrays
    const WType* element = nullptr;    // arrays
    std::vector<const WType*> subs;    // compounds, in the descriptor's order (desc gives the offset)
    uint64_t fixed = kVariable;        // encoded size when it does not depend on the value
    bool scan = false;                 // holds strings or references
    bool block = false;                // arrays: the elements lie in memory as in the file
};

struct WField {
    const zuMetaField* field;
    const WType* type;
};

struct WClass {
    zuMetaObject* meta = nullptr;
    std::vector<WField> fields;
    bool scan = false;
    bool isMeta = false;        // classes, fields and enums: named in files, never written
    uint32_t used = UINT32_MAX; // the class's place among the records of the file
    uint32_t index = 0;         // its place among the writer's classes
    uint64_t fixed = 0;         // sum of the fixed sizes of the fields that are not scanned
};

// A map from addresses (objects, interned texts, classes) to numbers: open addressing over one
// flat array, so that the hundreds of thousands of lookups and inserts of a large scene allocate
// nothing each. The keys are addresses of our own making, never chosen by outside input.
class PtrIndex {
public:
    static constexpr uint32_t kNone = UINT32_MAX;
    // The number stored for p, or kNone.
    uint32_t find(const void* p) const {
        if (_slots.empty()) return kNone;
        for (size_t i = hash(p) & _mask;; i = (i + 1) & _mask) {
            if (_slots[i].key == p) return _slots[i].value;
            if (!_slots[i].key) return kNone;
        }
    }
    // Stores v for p unless p has a number already; answers the slot's number and whether it was
    // added.
    std::pair<uint32_t, bool> insert(const void* p, uint32_t v) {
        if (4 * (_used + 1) > 3 * _slots.size()) grow();
        for (size_t i = hash(p) & _mask;; i = (i + 1) & _mask) {
            if (_slots[i].key == p) return {_slots[i].value, false};
            if (!_slots[i].key) {
                _slots[i] = {p, v};
                ++_used;
                return {v, true};
            }
        }
    }
    // Sets the number of a key that is there.
    void set(const void* p, uint32_t v) {
        for (size_t i = hash(p) & _mask;; i = (i + 1) & _mask)
            if (_slots[i].key == p) {
                _slots[i].value = v;
                return;
            }
    }
    // Brings in the slot a lookup of p starts at, for a lookup to come.
    void prefetch(const void* p) const {
        if (!_slots.empty()) __builtin_prefetch(&_slots[hash(p) & _mask]);
    }
    size_t size() const { return _used; }
    void reserve(size_t n) {
        while (4 * n > 3 * _slots.size()) grow();
    }

private:
    struct Slot {
        const void* key = nullptr;
        uint32_t value = 0;
    };
    static size_t hash(const void* p) {
        uint64_t x = reinterpret_cast<uintptr_t>(p);
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 29;
        return static_cast<size_t>(x);
    }
    void grow() {
        std::vector<Slot> old(_slots.empty() ? 64 : _slots.size() * 2);
        old.swap(_slots);
        _mask = _slots.size() - 1;
        _used = 0;
        for (const Slot& s : old)
            if (s.key) insert(s.key, s.value);
    }
    std::vector<Slot> _slots;
    size_t _mask = 0;
    size_t _used = 0;
};

// A byte sink: a growing memory block, or a file behind a large buffer that big blocks bypass.
class Out {
public:
    explicit Out(std::FILE* f = nullptr) : _f(f) {
        if (_f) _buf.resize(kBuffer);
    }
    // Small values (most of what objects hold) go into the buffer without a call.
    void bytes(const void* p, size_t n) {
        if (__builtin_expect(_f && n && _used + n <= kBuffer && n < kBuffer / 2, 1)) {
            std::memcpy(_buf.data() + _used, p, n);
            _used += n;
            _total += n;
            return;
        }
        slowBytes(p, n);
    }
    template <size_t N> void fixed(const void* p) {
        if (__builtin_expect(_f && _used + N <= kBuffer, 1)) {
            std::memcpy(_buf.data() + _used, p, N);
            _used += N;
            _total += N;
            return;
        }
        slowBytes(p, N);
    }
    void u8(uint8_t v) { fixed<1>(&v); }
    void u32(uint32_t v) { fixed<4>(&v); }
    void u64(uint64_t v) { fixed<8>(&v); }
    void flush() {
        if (!_f || _failed || !_used) return;
        if (std::fwrite(_buf.data(), 1, _used, _f) != _used) fail();
        _used = 0;
    }
    bool failed() const { return _failed; }
    int error() const { return _errno; }
    uint64_t total() const { return _total; }
    const std::vector<uint8_t>& memory() const { return _buf; }

private:
    static constexpr size_t kBuffer = 1 << 18;
    __attribute__((noinline)) void slowBytes(const void* p, size_t n) {
        if (!n) return;
        _total += n;
        if (!_f) {
            _buf.insert(_buf.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
            return;
        }
        if (_failed) return;
        if (n >= kBuffer / 2) {
            flush();
            if (!_failed && std::fwrite(p, 1, n, _f) != n) fail();
            return;
        }
        if (_used + n > kBuffer) flush();
        std::memcpy(_buf.data() + _used, p, n);
        _used += n;
    }
    void fail() {
        _failed = true;
        _errno = errno ? errno : EIO;
    }
    std::FILE* _f;
    std::vector<uint8_t> _buf;
    size_t _used = 0;
    uint64_t _total = 0;
    bool _failed = false;
    int _errno = 0;
};

// The object data of a file, made in one pass before the tables that must precede it in the file
// are complete: small values are copied into chunks, large blocks (vertex lists, images) are only
// pointed at, and written from where they lie when the file is. The objects stay as they are in
// between, so the pointers stay good.
class DataBuffer {
public:
    void bytes(const void* p, size_t n) {
        if (!n) return; // an empty list's storage may be null
        if (n >= kExternal) return external(p, n);
        if (__builtin_expect(n <= _room, 1)) {
            std::memcpy(_cur, p, n);
            _cur += n;
            _room -= n;
            _total += n;
            return;
        }
        const auto* b = static_cast<const uint8_t*>(p);
        while (n) {
            if (!_room) newChunk();
            size_t part = n < _room ? n : _room;
            std::memcpy(_cur, b, part);
            _cur += part;
            _room -= part;
            _total += part;
            b += part;
            n -= part;
        }
    }
    template <size_t N> void fixed(const void* p) {
        if (__builtin_expect(N <= _room, 1)) {
            std::memcpy(_cur, p, N);
            _cur += N;
            _room -= N;
            _total += N;
            return;
        }
        bytes(p, N);
    }
    void u32(uint32_t v) { fixed<4>(&v); }
    // Room for a u64 to be filled in later (a record's length, known once the record is made).
    uint8_t* placeholder() {
        if (_room < 8) newChunk();
        uint8_t* at = _cur;
        _cur += 8;
        _room -= 8;
        _total += 8;
        return at;
    }
    uint64_t total() const { return _total; }
    template <class Sink> void writeTo(Sink& out) {
        closeRun();
        for (const Piece& p : _pieces) out.bytes(p.data, p.size);
    }

private:
    static constexpr size_t kChunk = 1 << 20;
    static constexpr size_t kExternal = 1 << 16;
    struct Piece {
        const uint8_t* data;
        size_t size;
    };
    void closeRun() {
        if (_cur != _runStart) _pieces.push_back({_runStart, size_t(_cur - _runStart)});
        _runStart = _cur;
    }
    void newChunk() {
        closeRun();
        _chunks.emplace_back(new uint8_t[kChunk]);
        _cur = _runStart = _chunks.back().get();
        _room = kChunk;
    }
    void external(const void* p, size_t n) {
        closeRun();
        _pieces.push_back({static_cast<const uint8_t*>(p), n});
        _total += n;
    }
    std::vector<std::unique_ptr<uint8_t[]>> _chunks;
    std::vector<Piece> _pieces;
    uint8_t* _cur = nullptr;
    uint8_t* _runStart = nullptr;
    size_t _room = 0;
    uint64_t _total = 0;
};

class Writer {
public:
    explicit Writer(bool hooks) : _hooks(hooks) {}

    // ---- the types of fields --------------------------------------------------------------------

    const WType* typeOf(const zuMetaField* f, int depth = 0) {
        auto it = _types.find(f);
        if (it != _types.end()) return it->second;
        const WType* t = buildType(f, depth);
        _types.emplace(f, t);
        return t;
    }

    const WType* buildType(const zuMetaField* f, int depth) {
        if (!f || depth >= kMaxTypeDepth) return nullptr;
        WType t;
        t.kind = f->getKind();
        t.desc = f;
        switch (t.kind) {
        case zuFieldKind::String:
        case zuFieldKind::ObjectRef:
            t.fixed = 4;
            t.scan = true;
            break;
        case zuFieldKind::RawPointer:
            return nullptr;
        case zuFieldKind::FixedArray: {
            const WType* e = typeOf(f->getElementField(), depth + 1);
            if (!e) return nullptr;
            t.element = e;
            t.count = f->getArrayCount();
            t.scan = e->scan;
            t.block = plainSize(e->kind) && e->desc->getSize() == e->fileSize;
            t.fixed = e->fixed == kVariable ? kVariable : e->fixed * t.count;
            break;
        }
        case zuFieldKind::DataArray: {
            const WType* e = typeOf(f->getElementField(), depth + 1);
            if (!e || e->fixed == 0) return nullptr;
            t.element = e;
            t.scan = e->scan;
            t.block = plainSize(e->kind) && e->desc->getSize() == e->fileSize;
            break;
        }
        case zuFieldKind::Compound: {
            uint64_t sum = 0;
            for (const zuMetaField* sub : f->getSubFields()) {
                const WType* s = typeOf(sub, depth + 1);
                if (!s) continue;
                t.subs.push_back(s);
                t.scan = t.scan || s->scan;
                sum = (sum == kVariable || s->fixed == kVariable) ? kVariable : sum + s->fixed;
            }
            t.fixed = sum;
            break;
        }
        default:
            t.fileSize = plainSize(t.kind);
            if (!t.fileSize || f->getSize() < t.fileSize) return nullptr;
            t.fixed = t.fileSize;
            break;
        }
        _typeStore.push_back(t);
        return &_typeStore.back();
    }

    WClass& classOf(zuMetaObject* m) {
        // Objects come in runs of one class.
        if (m == _lastMeta) return *_lastClass;
        uint32_t known = _classIndex.find(m);
        if (known != PtrIndex::kNone) {
            _lastMeta = m;
            return *(_lastClass = _classes[known].get());
        }
        WClass c;
        c.meta = m;
        c.index = static_cast<uint32_t>(_classes.size());
        c.isMeta = m->isOfType(zuMetaObject::getClassMeta()) || m->isOfType(zuMetaField::getClassMeta()) ||
                   m->isOfType(zuMetaEnum::getClassMeta());
        for (const zuMetaField* f : m->getMetaFields()) {
            if (!f->isWritten()) continue;
            const WType* t = typeOf(f);
            if (!t) continue;
            c.fields.push_back({f, t});
            if (t->scan || t->fixed == kVariable)
                c.scan = true;
            else
                c.fixed += t->fixed;
        }
        _classIndex.insert(m, static_cast<uint32_t>(_classes.size()));
        _classes.push_back(std::make_unique<WClass>(std::move(c)));
        _lastMeta = m;
        return *(_lastClass = _classes.back().get());
    }

    // ---- collecting ----------------------------------------------------------------------------

    // Objects of scene files this one depends on are referred to, never written.
    void addDependencyObjects(uint32_t dep, const std::vector<zuObject*>& table) {
        for (uint32_t i = 0; i < table.size(); ++i)
            if (table[i] && _external.insert(table[i], static_cast<uint32_t>(_externalPlace.size())).second)
                _externalPlace.emplace_back(dep, i);
        if (_depCounts.size() <= dep) _depCounts.resize(dep + 1, 0);
        _depCounts[dep] = static_cast<uint32_t>(table.size());
    }

    // Depth-first over counted references with an explicit stack: an object gets its place in the
    // table once everything it holds has one, so counted references always point backwards.
    void collect(zuObject* root) {
        WClass* cls = nullptr;
        if (!root || isKnown(root, cls)) return;
        push(root, cls);
        while (!_stack.empty()) {
            Frame& top = _stack.back();
            if (top.next < top.end) {
                zuObject* child = _kids[top.next++];
                if (!isKnown(child, cls)) push(child, cls); // invalidates `top`
                continue;
            }
            _index.set(top.object, static_cast<uint32_t>(_table.size()));
            _table.push_back(top.object);
            _tableClass.push_back(top.cls->index);
            if (top.written != top.object) {
                _tableWritten.resize(_table.size(), nullptr);
                _tableWritten.back() = top.written;
            }
            _kids.resize(top.begin);
            _stack.pop_back();
        }
    }

    const std::vector<zuObject*>& table() const { return _table; }

    // ---- encoding ------------------------------------------------------------------------------

    uint32_t stringIndex(zuStringRef s) {
        if (s.isNull()) return kNullString;
        auto [index, added] = _stringIndex.insert(s.c_str(), static_cast<uint32_t>(_strings.size()));
        if (added) _strings.push_back(s);
        return index;
    }

    uint32_t xref(const zuObject* key, uint8_t kind, uint32_t a, uint32_t b) {
        auto [index, added] = _xrefIndex.insert(key, static_cast<uint32_t>(_xrefs.size()));
        if (added) _xrefs.push_back({kind, a, b});
        return index;
    }

    // The Ref of o, registering outside references as they come up.
    uint32_t refOf(const zuObject* o) {
        if (!o) return 0;
        uint32_t local = _index.find(o);
        if (local != PtrIndex::kNone) return local + 1; // kNone + 1: on the stack, which is no reference
        uint32_t n = static_cast<uint32_t>(_table.size());
        uint32_t known = _xrefIndex.find(o);
        if (known != PtrIndex::kNone) return n + 1 + known;
        uint32_t ext = _external.find(o);
        if (ext != PtrIndex::kNone)
            return n + 1 + xref(o, kXrefObject, _externalPlace[ext].first, _externalPlace[ext].second);
        if (o->isOfType(zuMetaObject::getClassMeta())) {
            auto* m = static_cast<const zuMetaObject*>(o);
            return n + 1 + xref(o, kXrefClass, stringIndex(m->getName()), 0);
        }
        if (o->isOfType(zuMetaField::getClassMeta())) {
            auto* f = static_cast<const zuMetaField*>(o);
            if (f->getOwner() && f->getOwner()->getMetaField(f->getName()) == f)
                return n + 1 +
                       xref(o, kXrefField, stringIndex(f->getOwner()->getName()), stringIndex(f->getName()));
            return 0; // a descriptor made at run time has no name to be found by
        }
        if (o->isOfType(zuMetaEnum::getClassMeta())) {
            auto* e = static_cast<const zuMetaEnum*>(o);
            if (zuMetaEnum::findMetaEnum(e->getName().c_str()) == e)
                return n + 1 + xref(o, kXrefEnum, stringIndex(e->getName()), 0);
            return 0;
        }
        return 0; // a back reference to an object outside the file
    }

    template <class Sink> void encode(const WType* t, const void* p, Sink& out) {
        switch (t->kind) {
        case zuFieldKind::String:
            out.u32(stringIndex(*static_cast<const zuStringRef*>(p)));
            return;
        case zuFieldKind::ObjectRef: {
            const zuObject* o = *static_cast<zuObject* const*>(p);
            uint32_t r = refOf(o);
            if (t->desc->isCounted() && r >= _current && r <= _table.size()) _cycles = true;
            out.u32(r);
            return;
        }
        case zuFieldKind::FixedArray: {
            size_t es = t->element->desc->getSize();
            if (t->block) {
                out.bytes(p, es * t->count);
                return;
            }
            for (uint32_t i = 0; i < t->count; ++i)
                encode(t->element, static_cast<const char*>(p) + i * es, out);
            return;
        }
        case zuFieldKind::DataArray: {
            const auto* s = static_cast<const zuDataListStorage*>(p);
            out.u32(s->count);
            size_t es = t->element->desc->getSize();
            if (t->block) {
                out.bytes(s->data, es * s->count);
                return;
            }
            for (uint32_t i = 0; i < s->count; ++i)
                encode(t->element, static_cast<const char*>(s->data) + i * es, out);
            return;
        }
        case zuFieldKind::Compound:
            for (const WType* sub : t->subs)
                encode(sub, static_cast<const char*>(p) + sub->desc->getOffset(), out);
            return;
        default:
            switch (t->fileSize) {
            case 1:
                out.template fixed<1>(p);
                return;
            case 4:
                out.template fixed<4>(p);
                return;
            case 8:
                out.template fixed<8>(p);
                return;
            case 12:
                out.template fixed<12>(p);
                return;
            case 16:
                out.template fixed<16>(p);
                return;
            default:
                out.bytes(p, t->fileSize);
                return;
            }
        }
    }

    void encodeType(const WType* t, Out& out) {
        out.u8(static_cast<uint8_t>(t->kind));
        switch (t->kind) {
        case zuFieldKind::FixedArray:
            out.u32(t->count);
            encodeType(t->element, out);
            break;
        case zuFieldKind::DataArray:
            encodeType(t->element, out);
            break;
        case zuFieldKind::Compound:
            out.u32(static_cast<uint32_t>(t->subs.size()));
            for (const WType* sub : t->subs) {
                out.u32(stringIndex(sub->desc->getName()));
                encodeType(sub, out);
            }
            break;
        default:
            break;
        }
    }

    // Writes the whole file to `out`; false when the content cannot be put into the format.
    bool writeFile(const zuZUBFile* dir, const std::vector<const zuDirectory*>& deps, Out& out,
                   const char* name) {
        uint32_t n = static_cast<uint32_t>(_table.size());
        // Class records, in order of first use.
        std::vector<uint32_t> objectClass(n);
        std::vector<const WClass*> usedOrder;
        for (uint32_t i = 0; i < n; ++i) {
            WClass* c = _classes[_tableClass[i]].get();
            if (c->used == UINT32_MAX) {
                c->used = static_cast<uint32_t>(usedOrder.size());
                usedOrder.push_back(c);
            }
            objectClass[i] = c->used;
        }

        Out classes;
        classes.u32(static_cast<uint32_t>(usedOrder.size()));
        for (const WClass* c : usedOrder) {
            classes.u32(stringIndex(c->meta->getName()));
            classes.u32(static_cast<uint32_t>(c->fields.size()));
            for (const WField& f : c->fields) {
                classes.u32(stringIndex(f.field->getName()));
                encodeType(f.type, classes);
            }
        }

        Out depsOut;
        depsOut.u32(static_cast<uint32_t>(deps.size()));
        for (uint32_t k = 0; k < deps.size(); ++k) {
            bool file = zuCast<zuZUBFile>(deps[k]) != nullptr;
            depsOut.u8(file ? kFileDependency : kEmbeddedDependency);
            depsOut.u32(stringIndex(deps[k]->getNameRef()));
            depsOut.u32(file && k < _depCounts.size() ? _depCounts[k] : 0);
        }

        // The object data first: encoding it gives every string and outside reference its index,
        // which the tables before it in the file list.
        DataBuffer data;
        constexpr uint32_t kAhead = 8; // objects fetched ahead of the one encoded
        for (uint32_t i = 0; i < n; ++i) {
            if (i + kAhead < n) __builtin_prefetch(_table[i + kAhead]);
            const zuObject* o = i < _tableWritten.size() && _tableWritten[i] ? _tableWritten[i] : _table[i];
            const WClass& c = *_classes[_tableClass[i]];
            _current = i + 1;
            uint8_t* length = data.placeholder();
            const uint64_t start = data.total();
            for (const WField& f : c.fields) encode(f.type, f.field->getAddress(o), data);
            const uint64_t size = data.total() - start;
            std::memcpy(length, &size, 8);
        }
        const uint64_t dataSize = data.total();

        Out dirs;
        uint32_t dirCount = 1;
        for (const zuDirectory* d : deps)
            if (!zuCast<zuZUBFile>(d)) ++dirCount;
        dirs.u32(dirCount);
        auto directoryRecord = [&](uint32_t owner, const zuDirectory* d) {
            dirs.u32(owner);
            dirs.u32(stringIndex(d->getNameRef()));
            dirs.u32(d->getObjectCount());
            for (uint32_t i = 0; i < d->getObjectCount(); ++i) dirs.u32(refOf(d->getObject(i)));
            dirs.u32(d->getEntryCount());
            for (uint32_t i = 0; i < d->getEntryCount(); ++i) dirs.u32(refOf(d->getEntry(i)));
        };
        directoryRecord(0, dir);
        for (uint32_t k = 0; k < deps.size(); ++k)
            if (!zuCast<zuZUBFile>(deps[k])) directoryRecord(k + 1, deps[k]);

        if (uint64_t(n) + _xrefs.size() >= kNullString) {
            zuReportError("%s: too many objects for one scene file", name);
            return false;
        }

        Out xrefs;
        xrefs.u32(static_cast<uint32_t>(_xrefs.size()));
        for (const Xref& x : _xrefs) {
            xrefs.u8(x.kind);
            xrefs.u32(x.a);
            xrefs.u32(x.b);
        }

        // Strings last among the tables: every other table has named its strings by now.
        Out strings;
        strings.u32(static_cast<uint32_t>(_strings.size()));
        for (zuStringRef s : _strings) {
            size_t len = std::strlen(s.c_str());
            strings.u32(static_cast<uint32_t>(len));
            strings.bytes(s.c_str(), len);
        }

        Out objects;
        objects.u32(n);
        objects.bytes(objectClass.data(), objectClass.size() * 4);

        const std::vector<uint8_t>* tables[kSectionCount] = {&strings.memory(),
                                                             &classes.memory(),
                                                             &depsOut.memory(),
                                                             &objects.memory(),
                                                             &xrefs.memory(),
                                                             &dirs.memory(),
                                                             nullptr};
        uint64_t total = kHeaderSize + kSectionCount * kSectionHeaderSize + dataSize;
        for (int s = 0; s < kData; ++s) total += tables[s]->size();

        out.bytes(kMagic, sizeof kMagic);
        out.u32(zuZUBFile::kFormatVersion);
        out.u32(kSectionCount);
        out.u64(total);
        for (int s = 0; s < kData; ++s) {
            out.u32(kSectionTags[s]);
            out.u32(0);
            out.u64(tables[s]->size());
            out.bytes(tables[s]->data(), tables[s]->size());
        }
        out.u32(kSectionTags[kData]);
        out.u32(0);
        out.u64(dataSize);
        data.writeTo(out);
        if (_cycles)
            zuReportWarning(
                "%s: counted references form a cycle; the references closing it are not read back", name);
        return true;
    }

private:
    struct Frame {
        zuObject* object;
        WClass* cls;             // of what is written: the object's, or its stand-in's
        const zuObject* written; // the object, or its stand-in
        size_t begin, end, next;
    };
    struct Xref {
        uint8_t kind;
        uint32_t a, b;
    };

    // Whether o has its place already, is written elsewhere (a dependency's) or is never written
    // (metadata); the class of one still to be written comes back in `cls`.
    bool isKnown(zuObject* o, WClass*& cls) {
        if (_index.find(o) != PtrIndex::kNone) return true;
        if (_external.size() && _external.find(o) != PtrIndex::kNone) return true;
        cls = &classOf(o->getMeta());
        return cls->isMeta;
    }

    void push(zuObject* o, WClass* c) {
        _index.insert(o, PtrIndex::kNone); // on the stack: a reference back to it closes a cycle
        const uint32_t hooks = c->meta->getHooks();
        if (_hooks) {
            if (hooks & zuMetaObject::kPreWriteHook) o->preWrite();
            if (hooks & zuMetaObject::kPreFileWriteHook) o->preFileWrite();
        }
        // The table keeps o itself, so that files depending on this one find it by its place; what
        // is written there, and whose references are followed, is its stand-in.
        const zuObject* written = o;
        if (hooks & zuMetaObject::kFileStandInHook)
            if (zuObject* standIn = o->getFileStandIn(); standIn && standIn != o) {
                _standIns.emplace_back(standIn);
                written = standIn;
                c = &classOf(standIn->getMeta());
            }
        size_t begin = _kids.size();
        if (c->scan)
            for (const WField& f : c->fields) {
                if (!f.type->scan) continue;
                zuForEachReference(f.field, f.field->getAddress(written),
                                   [&](zuObject* t, const zuMetaField* slot) {
                                       if (!slot->isCounted() || t == o) return;
                                       // Objects are spread over memory: each is fetched while the ones
                                       // before it are walked.
                                       __builtin_prefetch(t);
                                       _index.prefetch(t);
                                       _kids.push_back(t);
                                   });
            }
        _stack.push_back({o, c, written, begin, _kids.size(), begin});
    }

    bool _hooks;
    std::unordered_map<const zuMetaField*, const WType*> _types;
    std::deque<WType> _typeStore;
    PtrIndex _classIndex;
    std::vector<std::unique_ptr<WClass>> _classes;
    const zuMetaObject* _lastMeta = nullptr;
    WClass* _lastClass = nullptr;
    PtrIndex _index;
    PtrIndex _external;                                        // into _externalPlace
    std::vector<std::pair<uint32_t, uint32_t>> _externalPlace; // dependency, object
    std::vector<zuObject*> _table;
    std::vector<uint32_t> _tableClass; // the place of each object's class in _classes
    // What is written for each object with a stand-in (null for the others; the vector ends at the
    // last one), and the stand-ins held while the write lasts.
    std::vector<const zuObject*> _tableWritten;
    std::vector<zuObjectPtr> _standIns;
    std::vector<Frame> _stack;
    std::vector<zuObject*> _kids;
    PtrIndex _stringIndex;
    std::vector<zuStringRef> _strings;
    PtrIndex _xrefIndex;
    std::vector<Xref> _xrefs;
    std::vector<uint32_t> _depCounts;
    uint32_t _current = 0;
    bool _cycles = false;
};

// Dependencies of d that are scene files contribute their tables; plain directories contribute
// their content to be collected.
void collectDirectory(const zuDirectory* d, Writer& w, std::vector<const zuDirectory*>* depsOut) {
    std::vector<const zuDirectory*> embedded;
    for (uint32_t k = 0; k < d->getExternalDependencyCount(); ++k) {
        const zuDirectory* dep = d->getExternalDependency(k);
        if (depsOut) depsOut->push_back(dep);
        if (zuCast<zuZUBFile>(dep))
            w.addDependencyObjects(k, zuCollectObjectTable(dep));
        else
            embedded.push_back(dep);
    }
    auto roots = [&](const zuDirectory* x) {
        for (uint32_t i = 0; i < x->getObjectCount(); ++i) w.collect(x->getObject(i));
        for (uint32_t i = 0; i < x->getEntryCount(); ++i) w.collect(x->getEntry(i));
    };
    roots(d);
    for (const zuDirectory* e : embedded) roots(e);
}

} // namespace

std::vector<zuObject*> zuCollectObjectTable(const zuDirectory* d) {
    if (const auto* file = zuCast<zuZUBFile>(d); file && file->hasObjectTable()) {
        std::vector<zuObject*> t;
        t.reserve(file->getObjectTable().size());
        for (const zuObjectPtr& o : file->getObjectTable()) t.push_back(o.get());
        return t;
    }
    if (!d) return {};
    Writer w(false);
    collectDirectory(d, w, nullptr);
    return w.table();
}

int zuZUBFile::write(const char* fileName) {
    zuFileTransaction files;
    files.setSyncToDisk(_syncToDisk);
    if (!write(fileName, files)) return 0;
    if (!files.commit()) {
        zuReportError("%s: cannot write the scene file: %s", fileName, std::strerror(files.getError()));
        return 0;
    }
    return 1;
}

int zuZUBFile::write(const char* fileName, zuFileTransaction& files) {
    if (!fileName || !*fileName) {
        zuReportError("Cannot write a scene file without a file name");
        files.fail(EINVAL);
        return 0;
    }
    for (uint32_t k = 0; k < getExternalDependencyCount(); ++k) {
        const zuDirectory* dep = getExternalDependency(k);
        const char* dn = dep->getDirectoryName();
        if (zuCast<zuZUBFile>(dep) && (!dn || !*dn || std::strpbrk(dn, "/\\")))
            zuReportWarning("%s: dependency name \"%s\" is not a plain file name; readers will not find it",
                            fileName, dn ? dn : "");
    }

    Writer w(true);
    std::vector<const zuDirectory*> deps;
    collectDirectory(this, w, &deps);

    std::string target(fileName);
    std::FILE* f = files.add(target);
    if (!f) {
        zuReportError("%s: cannot write the scene file: %s", fileName, std::strerror(errno));
        return 0;
    }
    Out out(f);
    bool ok = w.writeFile(this, deps, out, fileName);
    out.flush();
    if (out.failed()) {
        zuReportError("%s: cannot write the scene file: %s", fileName, std::strerror(out.error()));
        files.fail(out.error());
        return 0;
    }
    if (!ok) {
        files.fail(EINVAL); // reported by the writer
        return 0;
    }
    // The table is this write's from here on: files written after this one in the same set refer
    // to its objects by their places in it.
    _table.clear();
    _table.reserve(w.table().size());
    for (zuObject* o : w.table()) _table.emplace_back(o);
    _hasTable = true;
    _fileName = target;
    return 1;
}
