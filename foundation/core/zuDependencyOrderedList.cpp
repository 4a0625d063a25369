#include "foundation/core/zuDependencyOrderedList.h"

#include "foundation/core/zuReport.h"

#include <algorithm>
#include <cstring>

ZU_IMPLEMENT_CLASS(zuDependencyOrderedList)

zuDependencyOrderedList::~zuDependencyOrderedList() = default;

void zuDependencyOrderedList::append(zuObject* o, bool unique) {
    if (!o) return;
    if (unique)
        for (const Entry& e : _entries)
            if (e.object == o) return;
    o->incrementRefCount();
    _entries.push_back({o, o});
    ++_memberCount;
    changed();
}

bool zuDependencyOrderedList::appendUnique(zuObject* o) {
    uint32_t before = _memberCount;
    append(o, true);
    return _memberCount != before;
}

int zuDependencyOrderedList::find(const zuObject* o) const {
    if (!o) return -1;
    update();
    for (size_t i = 0; i < _ordered.size(); ++i)
        if (_ordered[i] == o) return static_cast<int>(i);
    return -1;
}

int zuDependencyOrderedList::remove(const zuObject* o) {
    int i = find(o);
    if (i < 0) return -1;
    uint32_t e = _order[static_cast<size_t>(i)];
    zuObject* object = _entries[e].object;
    _entries.erase(_entries.begin() + e);
    --_memberCount;
    changed();
    // Last, with the list consistent: the release may reach code that looks at this list.
    object->decrementRefCount();
    return 0;
}

void zuDependencyOrderedList::removeAll() {
    std::vector<Entry> old;
    old.swap(_entries);
    for (const Entry& e : old)
        if (!e.object) _entries.push_back(e);
    _memberCount = 0;
    changed();
    for (const Entry& e : old)
        if (e.object) e.object->decrementRefCount();
}

void zuDependencyOrderedList::appendCheckpoint(zuStringRef name) {
    if (name.isNull() || hasCheckpoint(name)) return;
    _entries.push_back({name.c_str(), nullptr});
    changed();
}

bool zuDependencyOrderedList::removeCheckpoint(zuStringRef name) {
    for (size_t i = 0; i < _entries.size(); ++i)
        if (!_entries[i].object && _entries[i].key == name.c_str()) {
            _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
            changed();
            return true;
        }
    return false;
}

bool zuDependencyOrderedList::hasCheckpoint(zuStringRef name) const {
    if (name.isNull()) return false;
    for (const Entry& e : _entries)
        if (!e.object && e.key == name.c_str()) return true;
    return false;
}

void zuDependencyOrderedList::appendDependency(const void* first, const void* second) {
    if (!first || !second || hasDependency(first, second)) return;
    _dependencies.emplace_back(first, second);
    changed();
}

bool zuDependencyOrderedList::removeDependency(const void* first, const void* second) {
    auto it = std::find(_dependencies.begin(), _dependencies.end(), Dependency(first, second));
    if (it == _dependencies.end()) return false;
    _dependencies.erase(it);
    changed();
    return true;
}

void zuDependencyOrderedList::removeAllDependencies(const void* entry) {
    auto end = std::remove_if(_dependencies.begin(), _dependencies.end(),
                              [entry](const Dependency& d) { return d.first == entry || d.second == entry; });
    if (end == _dependencies.end()) return;
    _dependencies.erase(end, _dependencies.end());
    changed();
}

bool zuDependencyOrderedList::hasDependency(const void* first, const void* second) const {
    return std::find(_dependencies.begin(), _dependencies.end(), Dependency(first, second)) !=
           _dependencies.end();
}

// The order of the members.
//
// Checkpoints only pass dependencies on: a member that must come before a checkpoint comes before
// every member that must follow that checkpoint. So the dependencies are first turned into
// dependencies between members (following paths through checkpoints, never through members, which
// carry their own). Dependencies that close a cycle cannot all hold: the members of each strongly
// connected group (Tarjan) are placed together in append order, and the dependencies between
// groups still hold. The order is then built from the back (Kahn's algorithm on the reversed
// dependencies), always placing the latest-appended group that nothing unplaced has to follow.
// A member that must come before another is so pulled forward to just ahead of it, and every other
// member keeps its place in append order.
void zuDependencyOrderedList::computeOrder() const {
    constexpr uint32_t kNone = UINT32_MAX;
    const uint32_t n = static_cast<uint32_t>(_entries.size());
    _dirty = false;
    _order.clear();
    _ordered.clear();

    // Dependencies between entries.
    auto forEachEdge = [this, n](auto&& fn) {
        for (const Dependency& d : _dependencies) {
            if (d.first == d.second) continue;
            for (uint32_t i = 0; i < n; ++i) {
                if (_entries[i].key != d.first) continue;
                for (uint32_t j = 0; j < n; ++j)
                    if (_entries[j].key == d.second) fn(i, j);
            }
        }
    };
    _edgeStart.assign(size_t(n) + 1, 0);
    forEachEdge([this](uint32_t from, uint32_t) { ++_edgeStart[from + 1]; });
    for (uint32_t i = 0; i < n; ++i) _edgeStart[i + 1] += _edgeStart[i];
    _edges.resize(_edgeStart[n]);
    _scratch.assign(_edgeStart.begin(), _edgeStart.end() - 1); // fill positions
    forEachEdge([this](uint32_t from, uint32_t to) { _edges[_scratch[from]++] = to; });

    // Members by their place among members, and dependencies between them.
    _slot.assign(n, kNone);
    for (uint32_t i = 0; i < n; ++i)
        if (_entries[i].object) {
            _slot[i] = static_cast<uint32_t>(_order.size());
            _order.push_back(i);
        }
    const uint32_t m = static_cast<uint32_t>(_order.size());
    _pairs.clear();
    _visit.assign(n, kNone);
    for (uint32_t u = 0; u < m; ++u) {
        _scratch.clear();
        _scratch.push_back(_order[u]);
        _visit[_order[u]] = u;
        while (!_scratch.empty()) {
            uint32_t at = _scratch.back();
            _scratch.pop_back();
            for (uint32_t k = _edgeStart[at]; k < _edgeStart[at + 1]; ++k) {
                uint32_t to = _edges[k];
                if (_visit[to] == u) continue;
                _visit[to] = u;
                if (_slot[to] != kNone)
                    _pairs.emplace_back(u, _slot[to]);
                else
                    _scratch.push_back(to); // a checkpoint: go on through it
            }
        }
    }
    _memberEdgeStart.assign(size_t(m) + 1, 0);
    for (const auto& [from, to] : _pairs) ++_memberEdgeStart[from + 1];
    for (uint32_t i = 0; i < m; ++i) _memberEdgeStart[i + 1] += _memberEdgeStart[i];
    _memberEdges.resize(_pairs.size());
    _scratch.assign(_memberEdgeStart.begin(), _memberEdgeStart.end() - 1);
    for (const auto& [from, to] : _pairs) _memberEdges[_scratch[from]++] = to;
    _backEdgeStart.assign(size_t(m) + 1, 0);
    for (const auto& [from, to] : _pairs) ++_backEdgeStart[to + 1];
    for (uint32_t i = 0; i < m; ++i) _backEdgeStart[i + 1] += _backEdgeStart[i];
    _backEdges.resize(_pairs.size());
    _scratch.assign(_backEdgeStart.begin(), _backEdgeStart.end() - 1);
    for (const auto& [from, to] : _pairs) _backEdges[_scratch[to]++] = from;

    const uint32_t groups = findGroups(m);

    // Members of each group in append order; a group's first member stands for it in the walk.
    _groupStart.assign(size_t(groups) + 1, 0);
    for (uint32_t i = 0; i < m; ++i) ++_groupStart[_group[i] + 1];
    for (uint32_t g = 0; g < groups; ++g) _groupStart[g + 1] += _groupStart[g];
    _groupMembers.resize(m);
    _scratch.assign(_groupStart.begin(), _groupStart.end() - 1);
    for (uint32_t i = 0; i < m; ++i) _groupMembers[_scratch[_group[i]]++] = i;

    // _pending[g]: dependencies from group g to groups not placed yet.
    _pending.assign(groups, 0);
    for (const auto& [from, to] : _pairs)
        if (_group[from] != _group[to]) ++_pending[_group[from]];

    _ready.clear();
    for (uint32_t g = 0; g < groups; ++g)
        if (_pending[g] == 0) _ready.push_back(_groupMembers[_groupStart[g]]);
    std::make_heap(_ready.begin(), _ready.end()); // the latest-appended on top
    _stack.clear();                               // member slots, from the back
    while (!_ready.empty()) {
        std::pop_heap(_ready.begin(), _ready.end());
        uint32_t g = _group[_ready.back()];
        _ready.pop_back();
        for (uint32_t k = _groupStart[g + 1]; k-- > _groupStart[g];) {
            uint32_t last = _groupMembers[k];
            _stack.push_back(last);
            for (uint32_t e = _backEdgeStart[last]; e < _backEdgeStart[last + 1]; ++e) {
                uint32_t before = _group[_backEdges[e]];
                if (before != g && --_pending[before] == 0) {
                    _ready.push_back(_groupMembers[_groupStart[before]]);
                    std::push_heap(_ready.begin(), _ready.end());
                }
            }
        }
    }
    // _order still maps member slots to entries; it becomes the entries in order.
    _scratch.clear();
    for (size_t i = _stack.size(); i-- > 0;) {
        uint32_t entry = _order[_stack[i]];
        _scratch.push_back(entry);
        _ordered.push_back(_entries[entry].object);
    }
    _order.swap(_scratch);
    if (groups < m)
        zuReportWarning("Dependency cycle in an ordered list: the entries on it keep their append order");
}

// Tarjan's strongly connected components over the m members, without recursion: _group[i] names
// the group of member i. Answers the number of groups (fewer than members when there is a cycle).
uint32_t zuDependencyOrderedList::findGroups(uint32_t m) const {
    constexpr uint32_t kUnvisited = UINT32_MAX;
    _group.assign(m, kUnvisited);
    _visit.assign(m, kUnvisited);
    _low.assign(m, 0);
    _stack.clear(); // members not yet in a group
    _calls.clear();
    uint32_t counter = 0, groups = 0;
    for (uint32_t root = 0; root < m; ++root) {
        if (_visit[root] != kUnvisited) continue;
        auto enter = [&](uint32_t v) {
            _visit[v] = _low[v] = counter++;
            _stack.push_back(v);
            _calls.emplace_back(v, _memberEdgeStart[v]);
        };
        enter(root);
        while (!_calls.empty()) {
            auto& [v, k] = _calls.back();
            if (k < _memberEdgeStart[v + 1]) {
                uint32_t w = _memberEdges[k++];
                if (_visit[w] == kUnvisited)
                    enter(w); // invalidates v and k; the loop reads them again
                else if (_group[w] == kUnvisited)
                    _low[v] = std::min(_low[v], _visit[w]);
                continue;
            }
            uint32_t done = v;
            _calls.pop_back();
            if (!_calls.empty()) {
                uint32_t parent = _calls.back().first;
                _low[parent] = std::min(_low[parent], _low[done]);
            }
            if (_low[done] != _visit[done]) continue;
            uint32_t w;
            do {
                w = _stack.back();
                _stack.pop_back();
                _group[w] = groups;
            } while (w != done);
            ++groups;
        }
    }
    return groups;
}

template <class Match>
zuObject* zuDependencyOrderedList::searchWith(const zuMetaField* f, Match match) const {
    update();
    for (uint32_t e : _order) {
        zuObject* o = _entries[e].object;
        if (o->isOfType(f->getOwner()) && match(f->getAddress(o))) return o;
    }
    return nullptr;
}

zuObject* zuDependencyOrderedList::search(const zuMetaField* f, zuStringRef value) const {
    if (!f || f->getKind() != zuFieldKind::String) return nullptr;
    return searchWith(f, [value](const void* p) { return *static_cast<const zuStringRef*>(p) == value; });
}

zuObject* zuDependencyOrderedList::search(const zuMetaField* f, const zuObject* value) const {
    if (!f || f->getKind() != zuFieldKind::ObjectRef) return nullptr;
    return searchWith(f, [value](const void* p) { return *static_cast<const zuObject* const*>(p) == value; });
}

zuObject* zuDependencyOrderedList::search(const zuMetaField* f, const void* value) const {
    if (!f || f->getKind() != zuFieldKind::RawPointer) return nullptr;
    return searchWith(f, [value](const void* p) { return *static_cast<const void* const*>(p) == value; });
}

zuObject* zuDependencyOrderedList::search(const zuMetaField* f, int value) const {
    if (!f || (f->getKind() != zuFieldKind::Int && f->getKind() != zuFieldKind::Enum)) return nullptr;
    return searchWith(f, [value](const void* p) { return *static_cast<const int*>(p) == value; });
}

zuObject* zuDependencyOrderedList::search(const zuMetaField* f, float value) const {
    if (!f || f->getKind() != zuFieldKind::Float) return nullptr;
    return searchWith(f, [value](const void* p) { return *static_cast<const float*>(p) == value; });
}

void zuDependencyOrderedList::userDeallocateFields() {
    zuObject::userDeallocateFields();
    removeAll();
    _entries.clear();
    _dependencies.clear();
}

void zuDependencyOrderedList::userCopyShallow(const zuObject* from) {
    zuObject::userCopyShallow(from);
    auto* other = static_cast<const zuDependencyOrderedList*>(from);
    removeAll();
    for (const Entry& e : other->_entries)
        if (e.object) e.object->incrementRefCount();
    _entries = other->_entries;
    _dependencies = other->_dependencies;
    _memberCount = other->_memberCount;
    changed();
}

bool zuDependencyOrderedList::userIsAlikeShallow(const zuObject* other) const {
    auto* o = static_cast<const zuDependencyOrderedList*>(other);
    if (_entries.size() != o->_entries.size() || _dependencies != o->_dependencies) return false;
    for (size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].key != o->_entries[i].key || _entries[i].object != o->_entries[i].object)
            return false;
    return zuObject::userIsAlikeShallow(other);
}
