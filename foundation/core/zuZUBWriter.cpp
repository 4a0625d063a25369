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
    uint64_t fixed = 0; // sum of the fixed sizes of the fields that are not scanned
};

// A byte sink: a growing memory block, or a file behind a large buffer that big blocks bypass.
class Out {
public:
    explicit Out(std::FILE* f = nullptr) : _f(f) {
        if (_f) _buf.resize(kBuffer);
    }
    void bytes(const void* p, size_t n) {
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
    void u8(uint8_t v) { bytes(&v, 1); }
    void u32(uint32_t v) { bytes(&v, 4); }
    void u64(uint64_t v) { bytes(&v, 8); }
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
        auto it = _classIndex.find(m);
        if (it != _classIndex.end()) return _classes[it->second];
        WClass c;
        c.meta = m;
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
        _classIndex.emplace(m, static_cast<uint32_t>(_classes.size()));
        _classes.push_back(std::move(c));
        return _classes.back();
    }

    // ---- collecting ----------------------------------------------------------------------------

    // Objects of scene files this one depends on are referred to, never written.
    void addDependencyObjects(uint32_t dep, const std::vector<zuObject*>& table) {
        for (uint32_t i = 0; i < table.size(); ++i)
            if (table[i]) _external.emplace(table[i], std::make_pair(dep, i));
        if (_depCounts.size() <= dep) _depCounts.resize(dep + 1, 0);
        _depCounts[dep] = static_cast<uint32_t>(table.size());
    }

    // Depth-first over counted references with an explicit stack: an object gets its place in the
    // table once everything it holds has one, so counted references always point backwards.
    void collect(zuObject* root) {
        if (!root || isKnown(root)) return;
        push(root);
        while (!_stack.empty()) {
            Frame& top = _stack.back();
            if (top.next < top.end) {
                zuObject* child = _kids[top.next++];
                if (!isKnown(child)) push(child); // invalidates `top`
                continue;
            }
            _index[top.object] = static_cast<uint32_t>(_table.size());
            _table.push_back(top.object);
            _kids.resize(top.begin);
            _stack.pop_back();
        }
    }

    const std::vector<zuObject*>& table() const { return _table; }

    // ---- encoding ------------------------------------------------------------------------------

    uint32_t stringIndex(zuStringRef s) {
        if (s.isNull()) return kNullString;
        auto [it, added] = _stringIndex.emplace(s.c_str(), static_cast<uint32_t>(_strings.size()));
        if (added) _strings.push_back(s);
        return it->second;
    }

    uint32_t xref(const zuObject* key, uint8_t kind, uint32_t a, uint32_t b) {
        auto [it, added] = _xrefIndex.emplace(key, static_cast<uint32_t>(_xrefs.size()));
        if (added) _xrefs.push_back({kind, a, b});
        return it->second;
    }

    // The Ref of o, registering outside references as they come up.
    uint32_t refOf(const zuObject* o) {
        if (!o) return 0;
        auto local = _index.find(o);
        if (local != _index.end()) return local->second + 1;
        uint32_t n = static_cast<uint32_t>(_table.size());
        auto known = _xrefIndex.find(o);
        if (known != _xrefIndex.end()) return n + 1 + known->second;
        auto ext = _external.find(o);
        if (ext != _external.end())
            return n + 1 + xref(o, kXrefObject, ext->second.first, ext->second.second);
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

    // Sizes a value and registers the strings and outside references it holds.
    uint64_t measure(const WType* t, const void* p) {
        if (!t->scan && t->fixed != kVariable) return t->fixed;
        switch (t->kind) {
        case zuFieldKind::String:
            stringIndex(*static_cast<const zuStringRef*>(p));
            return 4;
        case zuFieldKind::ObjectRef:
            refOf(*static_cast<zuObject* const*>(p));
            return 4;
        case zuFieldKind::FixedArray: {
            uint64_t n = 0;
            size_t es = t->element->desc->getSize();
            for (uint32_t i = 0; i < t->count; ++i)
                n += measure(t->element, static_cast<const char*>(p) + i * es);
            return n;
        }
        case zuFieldKind::DataArray: {
            const auto* s = static_cast<const zuDataListStorage*>(p);
            const WType* e = t->element;
            if (!e->scan && e->fixed != kVariable) return 4 + uint64_t(s->count) * e->fixed;
            uint64_t n = 4;
            size_t es = e->desc->getSize();
            for (uint32_t i = 0; i < s->count; ++i)
                n += measure(e, static_cast<const char*>(s->data) + i * es);
            return n;
        }
        case zuFieldKind::Compound: {
            uint64_t n = 0;
            for (const WType* sub : t->subs)
                n += measure(sub, static_cast<const char*>(p) + sub->desc->getOffset());
            return n;
        }
        default:
            return t->fixed;
        }
    }

    void encode(const WType* t, const void* p, Out& out) {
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
            out.bytes(p, t->fileSize);
            return;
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
        std::unordered_map<const WClass*, uint32_t> used;
        std::vector<const WClass*> usedOrder;
        for (uint32_t i = 0; i < n; ++i) {
            const WClass* c = &classOf(writtenAs(_table[i])->getMeta());
            auto [it, added] = used.emplace(c, static_cast<uint32_t>(usedOrder.size()));
            if (added) usedOrder.push_back(c);
            objectClass[i] = it->second;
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

        // Sizes first: they also give every string and outside reference its index.
        std::vector<uint64_t> sizes(n);
        uint64_t dataSize = 0;
        for (uint32_t i = 0; i < n; ++i) {
            const zuObject* o = writtenAs(_table[i]);
            const WClass& c = _classes[_classIndex[o->getMeta()]];
            uint64_t s = c.fixed;
            if (c.scan)
                for (const WField& f : c.fields)
                    if (f.type->scan || f.type->fixed == kVariable)
                        s += measure(f.type, f.field->getAddress(o));
            sizes[i] = s;
            dataSize += 8 + s;
        }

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
        for (uint32_t i = 0; i < n && !out.failed(); ++i) {
            const zuObject* o = writtenAs(_table[i]);
            const WClass& c = _classes[_classIndex[o->getMeta()]];
            _current = i + 1;
            out.u64(sizes[i]);
            uint64_t start = out.total();
            for (const WField& f : c.fields) encode(f.type, f.field->getAddress(o), out);
            if (out.total() - start != sizes[i]) {
                zuReportError("%s: object %u of class %s changed while it was written", name, i,
                              o->getMeta()->getName().text());
                return false;
            }
        }
        if (_cycles)
            zuReportWarning(
                "%s: counted references form a cycle; the references closing it are not read back", name);
        return true;
    }

private:
    struct Frame {
        zuObject* object;
        size_t begin, end, next;
    };
    struct Xref {
        uint8_t kind;
        uint32_t a, b;
    };

    bool isKnown(const zuObject* o) const { return _index.count(o) || _external.count(o) || zuIsMetaData(o); }

    // The object whose class and fields are written for o: its stand-in, when it has one.
    const zuObject* writtenAs(const zuObject* o) const {
        if (_standIns.empty()) return o;
        auto it = _standIns.find(o);
        return it == _standIns.end() ? o : it->second.get();
    }

    void push(zuObject* o) {
        _index.emplace(o, UINT32_MAX); // on the stack: a reference back to it closes a cycle
        if (_hooks) {
            o->preWrite();
            o->preFileWrite();
        }
        // The table keeps o itself, so that files depending on this one find it by its place; what
        // is written there, and whose references are followed, is its stand-in.
        const zuObject* written = o;
        if (zuObject* standIn = o->getFileStandIn(); standIn && standIn != o) {
            _standIns.emplace(o, standIn);
            written = standIn;
        }
        size_t begin = _kids.size();
        const WClass& c = classOf(written->getMeta());
        for (const WField& f : c.fields) {
            if (!f.type->scan) continue;
            zuForEachReference(f.field, f.field->getAddress(written),
                               [&](zuObject* t, const zuMetaField* slot) {
                                   if (slot->isCounted() && t != o) _kids.push_back(t);
                               });
        }
        _stack.push_back({o, begin, _kids.size(), begin});
    }

    bool _hooks;
    std::unordered_map<const zuMetaField*, const WType*> _types;
    std::deque<WType> _typeStore;
    std::unordered_map<const zuMetaObject*, uint32_t> _classIndex;
    std::deque<WClass> _classes;
    std::unordered_map<const zuObject*, uint32_t> _index;
    std::unordered_map<const zuObject*, zuObjectPtr> _standIns;
    std::unordered_map<const zuObject*, std::pair<uint32_t, uint32_t>> _external;
    std::vector<zuObject*> _table;
    std::vector<Frame> _stack;
    std::vector<zuObject*> _kids;
    std::unordered_map<const char*, uint32_t> _stringIndex;
    std::vector<zuStringRef> _strings;
    std::unordered_map<const zuObject*, uint32_t> _xrefIndex;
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
