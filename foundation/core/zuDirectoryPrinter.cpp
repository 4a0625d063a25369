/*
 * Renders a directory as indented text, either collected in a string or streamed to a file. One
 * Printer serves one print call: its constructor notes which objects belong to dependency scene
 * files, run() prints the dependency list, then the directory and the dependencies carried with
 * it, and each line passes through line() into a shared buffer. describe() is the gate: it numbers
 * an object and decides whether the caller prints its contents now, so cycles and sharing end
 * there. object() walks the full contents, while topNodes() and graph() walk just the node tree.
 * Both tree walks keep their own stack, so deep scenes do not use up the call stack.
 */
#include "foundation/core/zuDirectoryPrinter.h"

#include "foundation/core/zuMetaEnum.h"
#include "foundation/core/zuZUBFile.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace {

// Each level indents by two spaces, so the widest margin is 80 characters. Without a cap, a chain
// of nested objects would make output that grows with the square of its depth.
constexpr int kMaxIndent = 40;

// Joins texts (std::string's operator+ on a literal trips a false warning of GCC 12).
std::string cat(std::initializer_list<std::string_view> parts) {
    // The views are appended before the call returns, so temporaries passed in the braces, such as
    // a std::to_string result, live long enough.
    std::string s;
    for (std::string_view p : parts) s.append(p);
    return s;
}

class Printer {
public:
    // Registers the objects of scene file dependencies before anything is printed, because
    // describe() must already know them when the first reference turns up. emplace keeps the first
    // entry, so an object found in two dependencies is credited to the earlier one.
    Printer(const zuDirectoryPrinter::Options& o, const zuDirectory* d, std::FILE* file)
        : _options(o), _file(file) {
        for (uint32_t k = 0; k < d->getExternalDependencyCount(); ++k) {
            const zuDirectory* dep = d->getExternalDependency(k);
            // Other dependencies are carried in this file, so their objects stay out of the map
            // and are printed in full by run().
            if (!zuCast<zuZUBFile>(dep)) continue;
            for (zuObject* x : zuCollectObjectTable(dep))
                if (x) _external.emplace(x, dep->getDirectoryName() ? dep->getDirectoryName() : "");
        }
    }

    void line(int level, const std::string& text) {
        // Level 40 gives 80 spaces and no note; level 41 gives the same 80 spaces followed by
        // "(level 41) ".
        int shown = level < kMaxIndent ? level : kMaxIndent;
        _out.append(size_t(shown) * 2, ' ');
        if (level > kMaxIndent) _out += "(level " + std::to_string(level) + ") ";
        _out += text;
        _out += '\n';
        // Checked once per line, so the buffer can pass kFlushAt by the length of the last line.
        // Without a file the whole text stays in the buffer until take().
        if (_file && _out.size() >= kFlushAt) flush();
    }

    // Hands what was printed so far to the file; false once a write failed.
    bool flush() {
        // With nothing to write the answer still reports an earlier failure, which lets the last
        // flush() stand for the whole run.
        if (!_file || _out.empty()) return !_failed;
        if (!_failed && std::fwrite(_out.data(), 1, _out.size(), _file) != _out.size()) _failed = true;
        // The buffer is emptied even after a failure; the run goes on to its end, and the text
        // would otherwise pile up in memory.
        _out.clear();
        return !_failed;
    }

    // "zuClass #n" with the note that applies; `expand` tells whether the caller prints it now.
    std::string describe(const zuObject* o, bool counted, bool& expand, const std::string& label = "") {
        // Set before any return, so callers may pass an uninitialised flag and need not test for
        // null themselves.
        expand = false;
        if (!o) return "none";
        std::string cls = o->getMeta()->getName().text();
        // Metadata is named and left before a number is given out, so it leaves no gaps in the #n
        // sequence.
        if (zuIsMetaData(o)) {
            if (o->isOfType(zuMetaObject::getClassMeta()))
                return "class " + std::string(static_cast<const zuMetaObject*>(o)->getName().text());
            if (o->isOfType(zuMetaField::getClassMeta())) {
                auto* f = static_cast<const zuMetaField*>(o);
                return "field " + std::string(f->getOwner() ? f->getOwner()->getName().text() : "?") +
                       "::" + f->getName().text();
            }
            // Whatever is neither a class nor a field is cast to an enum unchecked. A further kind
            // of metadata accepted by zuIsMetaData would need its own branch above.
            return "meta enum " + std::string(static_cast<const zuMetaEnum*>(o)->getName().text());
        }
        // The size is read before the insertion, so the first object becomes #1, the next new one
        // #2. An object already known keeps its number, since emplace then changes nothing.
        auto [it, added] = _ids.emplace(o, static_cast<int>(_ids.size()) + 1);
        std::string s = cls + " #" + std::to_string(it->second) + label;
        auto ext = _external.find(o);
        if (ext != _external.end()) return s + " (in " + ext->second + ")";
        // A back reference gives the object a number but does not mark it as expanded, so a
        // counted reference met later still prints it in full.
        if (!counted) return s + " (back reference)";
        // The insertion succeeds once per object, and just that caller is told to expand it. This
        // is what ends the walk on cyclic graphs.
        if (_expanded.insert(o).second) {
            expand = true;
            return s;
        }
        return s + " (shared, see above)";
    }

    void values(const zuMetaField* f, const zuObject* o, int level) {
        line(level, cat({f->getName().text(), " = ", value(f, f->getAddress(o))}));
    }

    // A text, in quotes. A long one is printed in full where it first appears, with a number, and
    // named by that number after.
    std::string text(zuStringRef s) {
        if (s.isNull()) return "null";
        size_t n = std::strlen(s.c_str());
        // With the default limit of 80, a text of 80 characters is quoted at each use, while one
        // of 81 is quoted once as ($1, 81 characters) and afterwards named as text $1.
        if (n <= _options.maxRepeatedText) return cat({"\"", s.c_str(), "\""});
        // The key is the pointer, not the characters, so the lookup does not hash a long text
        // again.
        auto [it, added] = _texts.emplace(s.c_str(), static_cast<int>(_texts.size()) + 1);
        const std::string number = std::to_string(it->second), length = std::to_string(n);
        const std::string tag = cat({"$", number}), size = cat({length, " characters"});
        if (added) return cat({"\"", s.c_str(), "\" (", tag, ", ", size, ")"});
        return cat({"text ", tag, " (", size, ", see above)"});
    }

    // A value of the descriptor's kind, with texts as above and lists cut after maxValues elements.
    std::string value(const zuMetaField* f, const void* p) {
        // Recursion follows the nesting of the declared types, so its depth does not depend on the
        // data.
        switch (f->getKind()) {
        case zuFieldKind::String:
            return text(*static_cast<const zuStringRef*>(p));
        case zuFieldKind::FixedArray:
        case zuFieldKind::DataArray: {
            const zuMetaField* e = f->getElementField();
            if (!e) return std::string();
            const char* data = static_cast<const char*>(p);
            uint32_t n = f->getArrayCount();
            bool list = f->getKind() == zuFieldKind::DataArray;
            if (list) {
                // A list field holds a storage record that points to its elements; a fixed array
                // has them in place, starting at p itself.
                data = static_cast<const char*>(static_cast<const zuDataListStorage*>(p)->data);
                n = static_cast<const zuDataListStorage*>(p)->count;
            }
            std::string s = list ? cat({"[", std::to_string(n), "]"}) : std::string();
            // Only lists are cut. With maxValues 8, a list of 10 prints "[10]", eight elements and
            // then "; ...", while a fixed array prints all its elements without a count.
            uint32_t shown = list && n > _options.maxValues ? _options.maxValues : n;
            for (uint32_t i = 0; i < shown; ++i) {
                s += i ? "; " : (list ? " " : "");
                s += value(e, data + size_t(i) * e->getSize());
            }
            if (shown < n) s += "; ...";
            return s;
        }
        case zuFieldKind::Compound: {
            std::string s = "{";
            const auto& subs = f->getSubFields();
            for (size_t i = 0; i < subs.size(); ++i) {
                if (i) s += "; ";
                // Offsets of sub-fields count from the start of the record, not from the object
                // that contains it.
                s += value(subs[i], static_cast<const char*>(p) + subs[i]->getOffset());
            }
            return s + "}";
        }
        default:
            return f->valueToString(p);
        }
    }

    // True for a reference and for arrays or lists directly of references, the shapes object() can
    // step through. A compound answers false even with references inside it and is printed on one
    // line by value().
    static bool holdsReferences(const zuMetaField* f) {
        switch (f->getKind()) {
        case zuFieldKind::ObjectRef:
            return true;
        case zuFieldKind::FixedArray:
        case zuFieldKind::DataArray:
            return f->getElementField() && f->getElementField()->getKind() == zuFieldKind::ObjectRef;
        default:
            return false;
        }
    }

    std::string valueText(const zuMetaField* f, const zuObject* o) { return value(f, f->getAddress(o)); }

    // The fields of o and, depth first with an explicit stack, the objects they hold.
    void object(const zuObject* root, int level) {
        // A frame records where to resume in an object: the next field and, inside a list, the
        // next element. The loop does one step per pass and returns to the frame after a child is
        // finished.
        struct Frame {
            const zuObject* o;
            size_t field;
            int64_t element; // -1 before a list's first line
            int level;
        };
        std::vector<Frame> stack{{root, 0, -1, level}};
        while (!stack.empty()) {
            // This reference dies when push_back moves the stack's storage, so every change to the
            // frame has to come before the push.
            Frame& fr = stack.back();
            const auto& fields = fr.o->getMeta()->getMetaFields();
            if (fr.field >= fields.size()) {
                stack.pop_back();
                continue;
            }
            const zuMetaField* f = fields[fr.field];
            if (!f->isWritten() || f->getKind() == zuFieldKind::RawPointer) {
                ++fr.field;
                continue;
            }
            if (!holdsReferences(f)) {
                // A list without an element descriptor matches neither branch and leaves no line.
                if (f->getKind() == zuFieldKind::DataArray && f->getElementField())
                    values(f, fr.o, fr.level);
                else if (f->getKind() != zuFieldKind::DataArray)
                    line(fr.level, cat({f->getName().text(), " = ", valueText(f, fr.o)}));
                ++fr.field;
                continue;
            }
            bool expand = false;
            if (f->getKind() == zuFieldKind::ObjectRef) {
                const zuObject* t = *static_cast<zuObject* const*>(f->getAddress(fr.o));
                line(fr.level,
                     f->getName().text() + std::string(" = ") + describe(t, f->isCounted(), expand));
                // Advanced before the push, so the parent goes on with its next field once the
                // child's frame is popped.
                ++fr.field;
                if (expand) stack.push_back({t, 0, -1, fr.level + 1});
                continue;
            }
            const zuMetaField* e = f->getElementField();
            // Worked out anew on each pass, because the frame keeps just the element index between
            // children.
            const char* base = static_cast<const char*>(f->getAddress(fr.o));
            uint32_t n = f->getArrayCount();
            if (f->getKind() == zuFieldKind::DataArray) {
                const auto* s = reinterpret_cast<const zuDataListStorage*>(base);
                base = static_cast<const char*>(s->data);
                n = s->count;
            }
            // The heading is printed on the first visit alone; later passes find element at 0 or
            // more. An empty list gets "[0]" and is left at the next test.
            if (fr.element < 0) {
                line(fr.level, f->getName().text() + std::string(" = [") + std::to_string(n) + "]");
                fr.element = 0;
            }
            if (fr.element >= n) {
                ++fr.field;
                fr.element = -1;
                continue;
            }
            const zuObject* t = *reinterpret_cast<zuObject* const*>(base + size_t(fr.element) * e->getSize());
            line(fr.level + 1,
                 cat({"[", std::to_string(fr.element), "] ", describe(t, e->isCounted(), expand)}));
            // Elements are printed one level below the heading and their fields one below that:
            // heading at level 1, element at 2, its fields at 3.
            int childLevel = fr.level + 2;
            ++fr.element;
            if (expand) stack.push_back({t, 0, -1, childLevel});
        }
    }

    // ---- the scene graph only ------------------------------------------------------------------

    static const zuMetaField* childrenField(const zuObject* o) {
        // Having this field is the test for being a node throughout the graph code.
        static zuStringRef key("_childList");
        return o ? o->getMeta()->getMetaField(key) : nullptr;
    }

    // The children of a node: the entries of its "_childList" list (a list field, or a reference to
    // a list object).
    static std::vector<const zuObject*> children(const zuObject* node) {
        std::vector<const zuObject*> out;
        const zuMetaField* f = childrenField(node);
        // When the field refers to a list object, both the holder and the descriptor are switched,
        // since "_data" must be read from the list object and not from the node.
        const zuObject* holder = node;
        if (f && f->getKind() == zuFieldKind::ObjectRef) {
            holder = *static_cast<zuObject* const*>(f->getAddress(node));
            static zuStringRef data("_data");
            f = holder ? holder->getMeta()->getMetaField(data) : nullptr;
        }
        // The element kind has to be checked first, because the loop below reads the storage as an
        // array of object pointers. Any other shape yields no children.
        if (!f || f->getKind() != zuFieldKind::DataArray || !f->getElementField() ||
            f->getElementField()->getKind() != zuFieldKind::ObjectRef)
            return out;
        const auto* s = static_cast<const zuDataListStorage*>(f->getAddress(holder));
        for (uint32_t i = 0; i < s->count; ++i)
            if (auto* c = static_cast<zuObject* const*>(s->data)[i]) out.push_back(c);
        return out;
    }

    // The first nodes reached from `from` through counted references, in the order met.
    void topNodes(const zuObject* from, std::vector<const zuObject*>& out,
                  std::unordered_set<const zuObject*>& seen) {
        // The vector serves as a queue, which makes the search breadth first. The loop goes by
        // index because the callback below appends to the vector while it is walked.
        std::vector<const zuObject*> work{from};
        for (size_t i = 0; i < work.size(); ++i) {
            const zuObject* o = work[i];
            // The caller shares `seen` between roots and entries, so a node reachable from several
            // of them is listed once.
            if (!o || zuIsMetaData(o) || !seen.insert(o).second) continue;
            // The search stops at a node; what lies beneath it is left to graph().
            if (childrenField(o)) {
                out.push_back(o);
                continue;
            }
            for (const zuMetaField* f : o->getMeta()->getMetaFields())
                if (f->isWritten())
                    zuForEachReference(f, f->getAddress(o), [&](zuObject* t, const zuMetaField* slot) {
                        // Following back references could climb to owners and list nodes that do
                        // not belong to this start object.
                        if (slot->isCounted()) work.push_back(t);
                    });
        }
    }

    void graph(const zuObject* top) {
        std::vector<std::pair<const zuObject*, int>> stack{{top, 0}};
        while (!stack.empty()) {
            // Copied out of the stack, as pop_back destroys the entry.
            auto [n, level] = stack.back();
            stack.pop_back();
            bool expand = false;
            static zuStringRef nameKey("_name");
            const zuMetaField* name = n->getMeta()->getMetaField(nameKey);
            std::string label =
                name && name->getKind() == zuFieldKind::String ? cat({" ", valueText(name, n)}) : "";
            line(level, describe(n, true, expand, label));
            // Children that are not nodes themselves still get their line, but nothing is looked
            // for below them.
            if (!expand || !childrenField(n)) continue;
            std::vector<const zuObject*> kids = children(n);
            // Pushed last to first, so the first child is popped first and the output keeps the
            // list's order.
            for (size_t i = kids.size(); i-- > 0;) stack.push_back({kids[i], level + 1});
        }
    }

    void run(const zuDirectory* d) {
        line(0, d->getDirectoryName() ? cat({"directory \"", d->getDirectoryName(), "\""})
                                      : std::string("directory (no name)"));
        std::vector<const zuDirectory*> embedded;
        for (uint32_t k = 0; k < d->getExternalDependencyCount(); ++k) {
            const zuDirectory* dep = d->getExternalDependency(k);
            std::string name = dep->getDirectoryName() ? dep->getDirectoryName() : "";
            if (zuCast<zuZUBFile>(dep)) {
                line(1, "dependency " + std::to_string(k) + ": \"" + name + "\", a scene file of " +
                            std::to_string(zuCollectObjectTable(dep).size()) + " objects");
            } else {
                line(1, "dependency " + std::to_string(k) + ": \"" + name + "\", carried in this file");
                embedded.push_back(dep);
            }
        }
        // Shared by the main directory and the embedded ones. The sets in Printer live across
        // these calls, so an object printed for the first is just named in the later ones.
        auto contents = [&](const zuDirectory* x, const std::string& prefix, int level) {
            if (_options.graphOnly) {
                std::vector<const zuObject*> tops;
                std::unordered_set<const zuObject*> seen;
                for (uint32_t i = 0; i < x->getObjectCount(); ++i) topNodes(x->getObject(i), tops, seen);
                for (uint32_t i = 0; i < x->getEntryCount(); ++i) topNodes(x->getEntry(i), tops, seen);
                for (const zuObject* t : tops) graph(t);
                return;
            }
            bool expand;
            for (uint32_t i = 0; i < x->getObjectCount(); ++i) {
                line(level,
                     prefix + "root " + std::to_string(i) + ": " + describe(x->getObject(i), true, expand));
                if (expand) object(x->getObject(i), level + 1);
            }
            for (uint32_t i = 0; i < x->getEntryCount(); ++i) {
                const zuDirectoryEntry* e = x->getEntry(i);
                std::string n = e && e->getName() ? " \"" + std::string(e->getName()) + "\"" : "";
                line(level, prefix + "entry " + std::to_string(i) + n + ": " + describe(e, true, expand));
                if (expand) object(e, level + 1);
            }
        };
        contents(d, "", 0);
        // Embedded directories come after the main one, so objects both hold are expanded under
        // the main directory.
        for (const zuDirectory* e : embedded)
            contents(e,
                     std::string("in \"") + (e->getDirectoryName() ? e->getDirectoryName() : "") + "\": ", 0);
    }

    // Moves the buffer out, so it is the last call on a Printer.
    std::string take() { return std::move(_out); }

private:
    static constexpr size_t kFlushAt = 1 << 16;
    // Held by reference: the options must outlive the Printer, as they do in both print methods.
    const zuDirectoryPrinter::Options& _options;
    std::FILE* _file;
    bool _failed = false;
    std::unordered_map<const char*, int> _texts; // long texts printed so far, by interned pointer
    std::unordered_map<const zuObject*, int> _ids;
    std::unordered_set<const zuObject*> _expanded;
    std::unordered_map<const zuObject*, std::string> _external;
    std::string _out;
};

} // namespace

// A null directory gives an empty string. Without a file nothing is flushed, so take() returns the
// complete text.
std::string zuDirectoryPrinter::print(const zuDirectory* d) const {
    if (!d) return std::string();
    Printer p(_options, d, nullptr);
    p.run(d);
    return p.take();
}

bool zuDirectoryPrinter::print(const zuDirectory* d, std::FILE* out) const {
    if (!d || !out) return false;
    Printer p(_options, d, out);
    p.run(d);
    // The first flush() hands over the remainder below the threshold; fflush then pushes out
    // stdio's own buffer, so a full disk can show up in the answer.
    return p.flush() && std::fflush(out) == 0;
}
