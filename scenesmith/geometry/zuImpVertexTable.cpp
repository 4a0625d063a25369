#include "scenesmith/geometry/zuImpVertexTable.h"

#include "scenesmith/geometry/zuImpGeometryBuilder2.h"
#include "scenesmith/geometry/zuImpGeometryNormals.h"
#include "scenesmith/geometry/zuImpGeometryTextureCoordinates.h"
#include "scenesmith/geometry/zuImpGeometryVertexColors.h"

#include <cstring>
#include <vector>

ZU_IMPLEMENT_CLASS(zuImpVertexTable)

// The per-corner bodies below run millions of times: they are inlined into the corner loops.
#if defined(__GNUC__) || defined(__clang__)
#define ZU_CORNER_BODY __attribute__((always_inline))
#else
#define ZU_CORNER_BODY
#endif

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
    reps->setCountUninitialized(static_cast<uint32_t>(n));
    int* rep = reps->data();
    _vertices = zuCreate<zuIntList>(getMemoryPool());

    // The first module's pass, when its indices name data: a corner's vertex is the one first
    // made for its index, so vertices come out numbered in the order of their first corner, which
    // is the final order unless a later module splits one. In the same pass each later module is
    // checked against the vertex's first corner; one that never differs from it splits nothing.
    std::vector<size_t> splitting; // the later modules that do split, in order
    const int64_t data = modules.empty() ? -1 : modules[0]->getDataCount();
    if (!modules.empty() && data >= 0 && data <= 2 * n + 1024) {
        const ModuleIndices index{modules[0]->getIndices()->data(), modules[0]->getWidth()};
        std::vector<int> vertexOf(static_cast<size_t>(data), -1);
        SplitMap outside; // indices past the data, which a builder never hands over
        std::vector<int> heads;
        heads.reserve(static_cast<size_t>(data));
        // A later module with the first one's very indices cannot split a vertex: it is left out
        // of the pass (exporters whose data has one index per corner give such lists).
        std::vector<ModuleIndices> later;
        std::vector<size_t> laterModule;
        const int64_t used = (entities * size + modules[0]->getWidth() - 1) / modules[0]->getWidth();
        for (size_t m = 1; m < modules.size(); ++m) {
            const int* indices = modules[m]->getIndices()->data();
            if (modules[m]->getWidth() == modules[0]->getWidth() &&
                (used == 0 || std::memcmp(indices, index.indices, size_t(used) * sizeof(int)) == 0))
                continue;
            later.push_back({indices, modules[m]->getWidth()});
            laterModule.push_back(m);
        }
        std::vector<std::vector<int>> headIndex(later.size());
        std::vector<unsigned char> splits(later.size(), 0);
        corners.forEach([&](int c, int64_t g) ZU_CORNER_BODY {
            const int i = index(g);
            int v = i >= 0 && i < data ? vertexOf[size_t(i)] : outside.findOrAdd(0, i, int(heads.size()));
            if (v < 0) v = vertexOf[size_t(i)] = int(heads.size());
            if (v == int(heads.size())) {
                heads.push_back(c);
                for (size_t m = 0; m < later.size(); ++m) headIndex[m].push_back(later[m](g));
            } else {
                for (size_t m = 0; m < later.size(); ++m)
                    splits[m] |= static_cast<unsigned char>(later[m](g) != headIndex[m][size_t(v)]);
            }
            rep[c] = v;
        });
        for (size_t m = 0; m < later.size(); ++m)
            if (splits[m]) splitting.push_back(laterModule[m]);
        if (splitting.empty()) {
            _vertices->setCountUninitialized(static_cast<uint32_t>(heads.size()));
            int* vertices = _vertices->data();
            for (size_t v = 0; v < heads.size(); ++v)
                vertices[v] = static_cast<int>(corners.global(heads[v]));
            _reverseIndices = reps;
            return true;
        }
        // Back to representatives (first corners) for the splitting passes.
        for (int64_t c = 0; c < n; ++c) rep[c] = heads[size_t(rep[c])];
    } else {
        std::fill(rep, rep + n, 0); // every corner starts with representative 0
        for (size_t m = 0; m < modules.size(); ++m) splitting.push_back(m);
    }

    // A splitting pass: a corner that differs from its representative in this module joins the
    // first corner met with the same representative and index, or becomes a representative.
    SplitMap splits;
    for (size_t m : splitting) {
        const ModuleIndices index{modules[m]->getIndices()->data(), modules[m]->getWidth()};
        splits.clear();
        corners.forEach([&](int c, int64_t g) ZU_CORNER_BODY {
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
    _vertices->setCountUninitialized(static_cast<uint32_t>(vertexCount));
    int* vertices = _vertices->data();
    int v = 0;
    corners.forEach([&](int c, int64_t g) ZU_CORNER_BODY {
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
