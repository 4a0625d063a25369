#include "scenesmith/geometry/zuImpVertexTable.h"

#include "scenesmith/geometry/zuImpGeometryBuilder2.h"
#include "scenesmith/geometry/zuImpGeometryNormals.h"
#include "scenesmith/geometry/zuImpGeometryTextureCoordinates.h"
#include "scenesmith/geometry/zuImpGeometryVertexColors.h"

#include <vector>

ZU_IMPLEMENT_CLASS(zuImpVertexTable)

namespace {

// The corners that split from their representative in one pass, found by (representative, data
// index): the first corner met with a pair becomes the representative of every later one.
class SplitMap {
public:
    void clear() {
        if (_used == 0) return;
        std::fill(_keys.begin(), _keys.end(), kEmpty);
        _used = 0;
    }
    // The corner recorded for (r, i), or `corner` after recording it.
    int findOrAdd(int r, int i, int corner) {
        if ((_used + 1) * 2 > _keys.size()) grow();
        const uint64_t key = uint64_t(uint32_t(r)) << 32 | uint32_t(i);
        for (size_t s = slot(key);; s = (s + 1) & _mask) {
            if (_keys[s] == key) return _values[s];
            if (_keys[s] == kEmpty) {
                _keys[s] = key;
                _values[s] = corner;
                ++_used;
                return corner;
            }
        }
    }

private:
    static constexpr uint64_t kEmpty = ~uint64_t(0); // no corner is 0xFFFFFFFF
    size_t slot(uint64_t k) const {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        return size_t(k) & _mask;
    }
    void grow() {
        std::vector<uint64_t> keys(_keys.empty() ? 1024 : _keys.size() * 2, kEmpty);
        std::vector<int> values(keys.size());
        std::swap(keys, _keys);
        std::swap(values, _values);
        _mask = _keys.size() - 1;
        for (size_t s = 0; s < keys.size(); ++s) {
            if (keys[s] == kEmpty) continue;
            size_t t = slot(keys[s]);
            while (_keys[t] != kEmpty) t = (t + 1) & _mask;
            _keys[t] = keys[s];
            _values[t] = values[s];
        }
    }
    std::vector<uint64_t> _keys;
    std::vector<int> _values;
    size_t _mask = 0, _used = 0;
};

// The group's corners with their global corner indices.
struct Corners {
    const int* entities;
    int64_t count; // corners
    int size;
    bool identity; // the group is the entities 0..n-1: a corner is its own global index

    int64_t global(int64_t c) const { return identity ? c : int64_t(entities[c / size]) * size + c % size; }
    template <class Fn> void forEach(Fn&& fn) const {
        if (identity) {
            for (int64_t c = 0; c < count; ++c) fn(static_cast<int>(c), c);
            return;
        }
        int c = 0;
        for (int64_t e = 0; e < count / size; ++e) {
            const int64_t base = int64_t(entities[e]) * size;
            for (int k = 0; k < size; ++k) fn(c++, base + k);
        }
    }
};

// One module's index of each corner.
struct ModuleIndices {
    const int* indices;
    int64_t width;
    int operator()(int64_t g) const { return indices[width == 1 ? g : g / width]; }
};

} // namespace

int64_t zuImpVertexTable::getCornerCount() const {
    if (!_geometryBuilder || !_vertexGroup || _geometryBuilder->getEntitySize() < 1) return 0;
    return int64_t(_vertexGroup->getIndexCount()) * _geometryBuilder->getEntitySize();
}

bool zuImpVertexTable::hasVertexColor() const {
    return _vertexGroup && _vertexGroup->getModuleIndex(zuImpGeometryVertexColors::getClassMeta()) >= 0;
}

bool zuImpVertexTable::hasNormal() const {
    return _vertexGroup && _vertexGroup->getModuleIndex(zuImpGeometryNormals::getClassMeta()) >= 0;
}

bool zuImpVertexTable::hasTextureCoordinates() const {
    return _vertexGroup && _vertexGroup->getModuleIndex(zuImpGeometryTextureCoordinates::getClassMeta()) >= 0;
}

bool zuImpVertexTable::hasAlpha() const {
    if (!isReindexed() || !_vertexGroup) return false;
    for (int i = 0; i < _vertexGroup->getModuleCount(); ++i) {
        const zuImpGeometryModule* m = _vertexGroup->getModule(i);
        if (m && m->affectTransparency() && m->indicesHaveAlpha(_vertices)) return true;
    }
    return false;
}

bool zuImpVertexTable::reindexVertices(const zuImpGeometryModuleList* compare) {
    if (isReindexed()) return true;
    if (!_geometryBuilder || !_vertexGroup) return false;
    const int size = _geometryBuilder->getEntitySize();
    const int64_t entities = _geometryBuilder->getEntityCount();
    const int64_t n = getCornerCount();
    if (size < 1 || n > int64_t(INT32_MAX)) return false;

    // Every entity must be one of the builder's, and every module must have an index for each of
    // its corners.
    Corners corners{_vertexGroup->getIndices()->data(), n, size, true};
    for (int i = 0; i < _vertexGroup->getIndexCount(); ++i) {
        const int e = _vertexGroup->getIndex(i);
        if (e < 0 || e >= entities) return false;
        corners.identity = corners.identity && e == i;
    }
    std::vector<const zuImpGeometryModule*> modules;
    for (uint32_t i = 0; compare && i < compare->getCount(); ++i) {
        const zuImpGeometryModule* m = compare->get(i);
        if (!m) continue;
        if (int64_t(m->getIndexCount()) * m->getWidth() < entities * size) return false;
        // A module reading the very same indices as one before it cannot split a vertex further.
        bool repeated = false;
        for (const zuImpGeometryModule* o : modules)
            repeated = repeated || (o->getIndices() == m->getIndices() && o->getWidth() == m->getWidth());
        if (!repeated) modules.push_back(m);
    }

    zuSmartPointer<zuIntList> reps = zuCreate<zuIntList>(getMemoryPool());
    reps->setCount(static_cast<uint32_t>(n)); // every corner starts with representative 0
    int* rep = reps->data();
    SplitMap splits;
    for (size_t pass = 0; pass < modules.size(); ++pass) {
        const ModuleIndices index{modules[pass]->getIndices()->data(), modules[pass]->getWidth()};
        const int64_t data = modules[pass]->getDataCount();
        if (pass == 0 && data >= 0 && data <= 2 * n + 1024) {
            // Everyone's representative is corner 0, so the first corner met with each data index
            // is the representative of that index.
            std::vector<int> first(static_cast<size_t>(data), -1);
            corners.forEach([&](int c, int64_t g) {
                const int i = index(g);
                if (i >= 0 && i < data) {
                    int& f = first[size_t(i)];
                    if (f < 0) f = c;
                    rep[c] = f;
                } else {
                    rep[c] = i == index(corners.global(0)) ? 0 : splits.findOrAdd(0, i, c);
                }
            });
            continue;
        }
        splits.clear();
        corners.forEach([&](int c, int64_t g) {
            const int r = rep[c];
            if (r == c) return;
            const int i = index(g);
            if (i != index(corners.global(r))) rep[c] = splits.findOrAdd(r, i, c);
        });
    }

    // Representatives in ascending corner order become the vertices; each corner then takes its
    // representative's number (the representative comes first, so it is numbered already).
    int vertexCount = 0;
    for (int64_t c = 0; c < n; ++c) vertexCount += rep[c] == c;
    _vertices = zuCreate<zuIntList>(getMemoryPool());
    _vertices->setCountUninitialized(static_cast<uint32_t>(vertexCount));
    int* vertices = _vertices->data();
    int v = 0;
    corners.forEach([&](int c, int64_t g) {
        if (rep[c] == c) {
            vertices[v] = static_cast<int>(g);
            rep[c] = v++;
        } else {
            rep[c] = rep[rep[c]];
        }
    });
    _reverseIndices = reps;
    return true;
}
