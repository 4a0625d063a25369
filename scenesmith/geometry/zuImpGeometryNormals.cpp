/*
 * Holds a list of normals and copies them into the vertex array during a build. The format step
 * asks for a normal channel, and the writing step then fills it by following the index of each
 * output vertex into the list. The finiteness tests let a caller check the list before a build.
 */
#include "scenesmith/geometry/zuImpGeometryNormals.h"

#include "foundation/gfx/zuVertexArray2.h"
#include "scenesmith/geometry/zuImpVertexTable.h"

#include <cmath>

ZU_IMPLEMENT_CLASS(zuImpGeometryNormals)

void zuImpGeometryNormals::configureVertexArray(zuImpVertexTable*, zuVertexFormat* format) {
    if (format) format->setNormals(true);
}

void zuImpGeometryNormals::setVertexData(zuImpVertexTable* table, zuVertexArray2* array) {
    zuVec3fList* out = array ? array->getNormals() : nullptr;
    if (!out) return;
    const zuVec3f* data = _normals->data();
    const uint32_t count = _normals->getCount();
    zuVec3f* to = out->data();
    const uint32_t limit =
        out->getCount() < array->getVertexCount() ? out->getCount() : array->getVertexCount();
    // An index of -1 becomes a huge unsigned number, so one comparison rejects negative and too
    // large indices alike; such a vertex keeps the value it already had.
    forEachVertexIndex(table, limit, [&](uint32_t v, int i) {
        if (static_cast<uint32_t>(i) < count) to[v] = data[i];
    });
    array->dataChanged();
}

// The caller must keep i within 0..count-1, since it is not tested here.
bool zuImpGeometryNormals::isDataUsable(int i) const {
    const zuVec3f& p = _normals->get(static_cast<uint32_t>(i));
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

int zuImpGeometryNormals::findUnusableData(int from) const {
    static_assert(sizeof(zuVec3f) == 3 * sizeof(float));
    const int n = static_cast<int>(_normals->getCount()), start = from > 0 ? from : 0;
    const zuVec3f* d = _normals->data();
    // One pass over the raw floats settles a list without bad values; the slower search by entry
    // runs only to find which one is bad.
    if (start >= n || allFinite(d + start, size_t(n - start) * 3)) return -1;
    for (int i = start; i < n; ++i)
        if (!std::isfinite(d[i].x) || !std::isfinite(d[i].y) || !std::isfinite(d[i].z)) return i;
    return -1;
}

void zuImpGeometryNormals::setCount(int count) {
    if (checkCount(count)) _normals->setCount(static_cast<uint32_t>(count));
}

void zuImpGeometryNormals::setNormal(int i, const zuVec3f& p) {
    if (i >= 0 && static_cast<uint32_t>(i) < _normals->getCount()) _normals->set(static_cast<uint32_t>(i), p);
}

void zuImpGeometryNormals::setNormals(int first, const zuVec3f* values, int count) {
    const int64_t have = _normals->getCount();
    if (!values || first < 0 || count <= 0 || first >= have) return;
    // The sum is taken in 64 bits so that it cannot overflow. With 10 normals, first 8 and count
    // 5, 13 exceeds 10 and n becomes 2.
    const int64_t n = first + int64_t(count) <= have ? count : have - first;
    std::memcpy(_normals->data() + first, values, size_t(n) * sizeof(zuVec3f));
}

zuVec3f zuImpGeometryNormals::getNormal(int i) const {
    return i >= 0 && static_cast<uint32_t>(i) < _normals->getCount() ? _normals->get(static_cast<uint32_t>(i))
                                                                     : zuVec3f();
}
