#pragma once
#include "foundation/core/zuReflect.h"
#include "foundation/core/zuStringRef.h"

#include <cstdint>
#include <utility>
#include <vector>

// A list of objects read back in an order that honours declared dependencies.
//
// Entries are members (objects, one reference held per entry, duplicates allowed) and checkpoints
// (pooled texts whose pointer is their identity). appendDependency(first, second) names two entries
// by identity (a member's object pointer, or a checkpoint's zuStringRef::c_str()) and puts every
// entry of the first before every entry of the second. Entries that no dependency relates keep
// their append order. Checkpoints take part in the ordering only: getCount() and get() see members.
//
// A dependency may name an entry that is not in the list (yet); it is kept and applies as soon as
// the entry arrives. A cycle is reported as a warning and its members fall back to append order;
// every other dependency still holds.
//
// The order is computed on the first read after a change; reading an unchanged list allocates
// nothing.
#define ZU_FIELDS_zuDependencyOrderedList(F)

class ZU_CORE_API zuDependencyOrderedList : public zuObject {
    ZU_DECLARE_CLASS(zuDependencyOrderedList, zuObject)
public:
    // Members, checkpoints excluded.
    uint32_t getCount() const { return _memberCount; }
    bool isEmpty() const { return _memberCount == 0; }
    // The member at position i of the dependency order; null out of range.
    zuObject* get(uint32_t i) const {
        update();
        return i < _ordered.size() ? _ordered[i] : nullptr;
    }

    // Appends a member; with `unique`, only when it is not there yet. Null is ignored.
    void append(zuObject* o, bool unique = false);
    // Appends unless present; true when the member was added.
    bool appendUnique(zuObject* o);
    // Position of the first entry of o in the order, or -1.
    int find(const zuObject* o) const;
    bool contains(const zuObject* o) const { return find(o) >= 0; }
    // Removes the entry that find(o) names: 0 on success, -1 when o is absent. Dependencies that
    // name o are kept.
    int remove(const zuObject* o);
    // Removes every member; checkpoints and dependencies stay.
    void removeAll();

    // Checkpoints are identified by their pooled text; appending one twice keeps one.
    void appendCheckpoint(zuStringRef name);
    bool removeCheckpoint(zuStringRef name);
    bool hasCheckpoint(zuStringRef name) const;
    uint32_t getCheckpointCount() const { return static_cast<uint32_t>(_entries.size()) - _memberCount; }

    // `first` comes before `second`. Appending the same pair twice keeps one.
    void appendDependency(const void* first, const void* second);
    // False when the pair was not declared.
    bool removeDependency(const void* first, const void* second);
    // Drops every dependency that names `entry` on either side.
    void removeAllDependencies(const void* entry);
    bool hasDependency(const void* first, const void* second) const;
    uint32_t getDependencyCount() const { return static_cast<uint32_t>(_dependencies.size()); }

    // The first member (in order) whose field f equals the value; null when none does or when f
    // is not of the matching kind. Members of other classes than f's owner are skipped.
    zuObject* search(const zuMetaField* f, zuStringRef value) const;
    zuObject* search(const zuMetaField* f, const char* value) const { return search(f, zuStringRef(value)); }
    zuObject* search(const zuMetaField* f, const zuObject* value) const;
    zuObject* search(const zuMetaField* f, const void* value) const; // raw pointer fields
    zuObject* search(const zuMetaField* f, int value) const;
    zuObject* search(const zuMetaField* f, float value) const;

    void userDeallocateFields() override;
    void userCopyShallow(const zuObject* from) override;
    bool userIsAlikeShallow(const zuObject* other) const override;

protected:
    ~zuDependencyOrderedList() override;

private:
    struct Entry {
        const void* key;  // the object, or a checkpoint's text
        zuObject* object; // null for a checkpoint
    };
    using Dependency = std::pair<const void*, const void*>;

    void changed() { _dirty = true; }
    void update() const {
        if (_dirty) computeOrder();
    }
    void computeOrder() const;
    uint32_t findGroups(uint32_t members) const;
    template <class Match> zuObject* searchWith(const zuMetaField* f, Match match) const;

    std::vector<Entry> _entries; // append order
    std::vector<Dependency> _dependencies;
    uint32_t _memberCount = 0;

    // The order and the work space that computes it, kept between updates so that recomputing a
    // list of a steady size allocates nothing either.
    mutable bool _dirty = false;
    mutable std::vector<uint32_t> _order;    // entry indices of the members, in order
    mutable std::vector<zuObject*> _ordered; // the members themselves, in order
    mutable std::vector<uint32_t> _slot;     // entry -> place among the members
    mutable std::vector<std::pair<uint32_t, uint32_t>> _pairs;
    mutable std::vector<uint32_t> _memberEdgeStart;
    mutable std::vector<uint32_t> _memberEdges;
    mutable std::vector<uint32_t> _backEdgeStart;
    mutable std::vector<uint32_t> _backEdges;
    mutable std::vector<uint32_t> _stack;
    mutable std::vector<uint32_t> _pending;
    mutable std::vector<uint32_t> _edgeStart;
    mutable std::vector<uint32_t> _edges;
    mutable std::vector<uint32_t> _ready;
    mutable std::vector<uint32_t> _group;
    mutable std::vector<uint32_t> _groupStart;
    mutable std::vector<uint32_t> _groupMembers;
    mutable std::vector<uint32_t> _visit;
    mutable std::vector<uint32_t> _low;
    mutable std::vector<uint32_t> _scratch;
    mutable std::vector<std::pair<uint32_t, uint32_t>> _calls;
};

// Typed access for lists whose members are all of class T.
template <class T> class zuTDependencyOrderedList : public zuDependencyOrderedList {
public:
    T* get(uint32_t i) const { return static_cast<T*>(zuDependencyOrderedList::get(i)); }
    void append(T* o, bool unique = false) { zuDependencyOrderedList::append(o, unique); }
    bool appendUnique(T* o) { return zuDependencyOrderedList::appendUnique(o); }
    int find(const T* o) const { return zuDependencyOrderedList::find(o); }
    int remove(const T* o) { return zuDependencyOrderedList::remove(o); }
    template <class V> T* search(const zuMetaField* f, V value) const {
        return static_cast<T*>(zuDependencyOrderedList::search(f, value));
    }
};

// A reflected dependency-ordered list class for members of class T.
#define ZU_DECLARE_DEPENDENCY_ORDERED_LIST(API, NAME, T)                                                     \
    class API NAME : public zuTDependencyOrderedList<T> {                                                    \
        ZU_DECLARE_CLASS_(NAME, zuDependencyOrderedList, ZU_NO_FIELDS)                                       \
    };
#define ZU_IMPLEMENT_DEPENDENCY_ORDERED_LIST(NAME) ZU_IMPLEMENT_CLASS_AS_(NAME, #NAME, nullptr, ZU_NO_FIELDS)
