/*
 * Writes one set of UV pairs into a vertex array and keeps the list those pairs come from. The
 * format has to be configured first, because the writing step finds its output list by _position
 * and does nothing when the array has none. Each vertex is then resolved to an index into _uv, and
 * the pair is copied, or transformed first when the shader builder supplies a matrix. The bulk and
 * single setters fill _uv beforehand, within the size given by setCount.
 */
#include "scenesmith/geometry/zuImpGeometryTextureCoordinates.h"

#include "foundation/gfx/zuVertexArray2.h"
#include "scenesmith/geometry/zuImpVertexTable.h"

#include <cmath>

ZU_IMPLEMENT_CLASS(zuImpGeometryTextureCoordinates)

void zuImpGeometryTextureCoordinates::configureVertexArray(zuImpVertexTable*, zuVertexFormat* format) {
    // One more set, and at least as many as make set _position exist: set k is drawn with texture
    // unit k, where a shader's coordinate k is read.
    if (!format) return;
    // With _position 2 and no sets yet, next is 1 and the format gets 3 sets; with _position 0 and
    // 2 sets present it also gets 3.
    const int next = format->getTextureCoordSetCount() + 1;
    format->setTextureCoordSetCount(next > _position + 1 ? next : _position + 1);
}

void zuImpGeometryTextureCoordinates::setVertexData(zuImpVertexTable* table, zuVertexArray2* array) {
    zuVec2fList* out = array ? array->getTextureCoords(_position) : nullptr;
    if (!out) return;
    // The shader's static transform of this set, baked in (none when the shader makes texture-matrix
    // transforms instead).
    zuMatrix44f matrix;
    const bool transform =
        _shaderBuilder && _shaderBuilder->getTextureCoordMatrix(_position, matrix) && !matrix.isIdentity();
    const zuVec2f* data = _uv->data();
    const uint32_t count = _uv->getCount();
    zuVec2f* to = out->data();
    // The smaller of the two counts bounds every write through the raw pointer.
    const uint32_t limit =
        out->getCount() < array->getVertexCount() ? out->getCount() : array->getVertexCount();
    forEachVertexIndex(table, limit, [&](uint32_t v, int i) {
        // The cast turns a negative index into a huge one, so this single test skips both missing
        // and too large indices, and the vertex keeps what it held.
        if (static_cast<uint32_t>(i) >= count) return;
        if (!transform) {
            to[v] = data[i];
            return;
        }
        const zuVec3f p = matrix.transformPoint(zuVec3f(data[i].x, data[i].y, 0));
        to[v] = zuVec2f(p.x, p.y);
    });
    array->dataChanged();
}

bool zuImpGeometryTextureCoordinates::isDataUsable(int i) const {
    const zuVec2f& uv = _uv->get(static_cast<uint32_t>(i));
    return std::isfinite(uv.x) && std::isfinite(uv.y);
}

bool zuImpGeometryTextureCoordinates::isSameKind(const zuImpGeometryModule* other) const {
    const auto* t = zuCast<zuImpGeometryTextureCoordinates>(other);
    return t && t->_uvSetIndex == _uvSetIndex && t->_position == _position;
}

// The static_assert lets the pairs be scanned as one flat run of floats. Only when that quick scan
// fails does the loop look for the first bad entry; -1 means none from the start position on.
int zuImpGeometryTextureCoordinates::findUnusableData(int from) const {
    static_assert(sizeof(zuVec2f) == 2 * sizeof(float));
    const int n = static_cast<int>(_uv->getCount()), start = from > 0 ? from : 0;
    const zuVec2f* d = _uv->data();
    if (start >= n || allFinite(d + start, size_t(n - start) * 2)) return -1;
    for (int i = start; i < n; ++i)
        if (!std::isfinite(d[i].x) || !std::isfinite(d[i].y)) return i;
    return -1;
}

void zuImpGeometryTextureCoordinates::setCount(int count) {
    if (checkCount(count)) _uv->setCount(static_cast<uint32_t>(count));
}

void zuImpGeometryTextureCoordinates::setTextureCoordinate(int i, const zuVec2f& uv) {
    if (i >= 0 && static_cast<uint32_t>(i) < _uv->getCount()) _uv->set(static_cast<uint32_t>(i), uv);
}

void zuImpGeometryTextureCoordinates::setTextureCoordinates(int first, const zuVec2f* values, int count) {
    const int64_t have = _uv->getCount();
    if (!values || first < 0 || count <= 0 || first >= have) return;
    // Clips the copy to the list's end: with 10 entries, first 8 and count 5, only 2 are copied.
    // The sum is 64-bit so that it cannot overflow.
    const int64_t n = first + int64_t(count) <= have ? count : have - first;
    std::memcpy(_uv->data() + first, values, size_t(n) * sizeof(zuVec2f));
}

zuVec2f zuImpGeometryTextureCoordinates::getTextureCoordinate(int i) const {
    return i >= 0 && static_cast<uint32_t>(i) < _uv->getCount() ? _uv->get(static_cast<uint32_t>(i))
                                                                : zuVec2f();
}
