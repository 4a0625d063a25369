/*
 * Holds the mesh's positions and writes them into the vertex array during a build. The position
 * channel has to be requested in the format step, because the writing step does nothing when the
 * array lacks it. Single values and ranges are bounds-checked on the way in, and separate tests
 * find entries that are not finite.
 */
#include "scenesmith/geometry/zuImpGeometryPositions.h"

#include "foundation/gfx/zuVertexArray2.h"
#include "scenesmith/geometry/zuImpVertexTable.h"

#include <cmath>

ZU_IMPLEMENT_CLASS(zuImpGeometryPositions)

void zuImpGeometryPositions::configureVertexArray(zuImpVertexTable*, zuVertexFormat* format) {
    if (format) format->setPositions(true);
}

void zuImpGeometryPositions::setVertexData(zuImpVertexTable* table, zuVertexArray2* array) {
    zuVec3fList* out = array ? array->getPositions() : nullptr;
    if (!out) return;
    const zuVec3f* data = _positions->data();
    const uint32_t count = _positions->getCount();
    zuVec3f* to = out->data();
    // Writing stops at the shorter of the channel and the vertex count, so the raw pointer stays
    // inside the channel.
    const uint32_t limit =
        out->getCount() < array->getVertexCount() ? out->getCount() : array->getVertexCount();
    forEachVertexIndex(table, limit, [&](uint32_t v, int i) {
        // The cast also rules out -1, the answer for a corner outside the index list; that vertex
        // is left as it was.
        if (static_cast<uint32_t>(i) < count) to[v] = data[i];
    });
    array->dataChanged();
}

bool zuImpGeometryPositions::isDataUsable(int i) const {
    const zuVec3f& p = _positions->get(static_cast<uint32_t>(i));
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

int zuImpGeometryPositions::findUnusableData(int from) const {
    // allFinite reads the entries as one run of floats, which holds only if the vector has no
    // padding.
    static_assert(sizeof(zuVec3f) == 3 * sizeof(float));
    // A negative start counts as 0. With 5 positions and from 3, the fast pass covers 2 entries,
    // or 6 floats.
    const int n = static_cast<int>(_positions->getCount()), start = from > 0 ? from : 0;
    const zuVec3f* d = _positions->data();
    if (start >= n || allFinite(d + start, size_t(n - start) * 3)) return -1;
    for (int i = start; i < n; ++i)
        if (!std::isfinite(d[i].x) || !std::isfinite(d[i].y) || !std::isfinite(d[i].z)) return i;
    return -1;
}

void zuImpGeometryPositions::setCount(int count) {
    if (checkCount(count)) _positions->setCount(static_cast<uint32_t>(count));
}

void zuImpGeometryPositions::setPosition(int i, const zuVec3f& p) {
    if (i >= 0 && static_cast<uint32_t>(i) < _positions->getCount())
        _positions->set(static_cast<uint32_t>(i), p);
}

void zuImpGeometryPositions::setPositions(int first, const zuVec3f* values, int count) {
    const int64_t have = _positions->getCount();
    if (!values || first < 0 || count <= 0 || first >= have) return;
    // The range is cut at the end of the list: with 4 positions, first 3 and count 6, only one is
    // copied.
    const int64_t n = first + int64_t(count) <= have ? count : have - first;
    std::memcpy(_positions->data() + first, values, size_t(n) * sizeof(zuVec3f));
}

zuVec3f zuImpGeometryPositions::getPosition(int i) const {
    return i >= 0 && static_cast<uint32_t>(i) < _positions->getCount()
               ? _positions->get(static_cast<uint32_t>(i))
               : zuVec3f();
}
