/*
 * Turns a list of four-float colours into the packed colour channel of a vertex array, and answers
 * whether chosen corners are translucent. The format must have colours switched on before the data
 * is written, since without an output list the writing step returns early. Both the writing and
 * the alpha test go from a corner's index to an entry of _colors and pass over indices outside it.
 */
#include "scenesmith/geometry/zuImpGeometryVertexColors.h"

#include "foundation/gfx/zuVertexArray2.h"
#include "scenesmith/geometry/zuImpVertexTable.h"

#include <cmath>

ZU_IMPLEMENT_CLASS(zuImpGeometryVertexColors)

void zuImpGeometryVertexColors::configureVertexArray(zuImpVertexTable*, zuVertexFormat* format) {
    if (format) format->setColors(true);
}

void zuImpGeometryVertexColors::setVertexData(zuImpVertexTable* table, zuVertexArray2* array) {
    zuUnsignedIntList* out = array ? array->getColors() : nullptr;
    if (!out) return;
    const zuVec4f* data = _colors->data();
    const uint32_t count = _colors->getCount();
    unsigned* to = out->data();
    // Writes stay below both the channel's length and the array's vertex count.
    const uint32_t limit =
        out->getCount() < array->getVertexCount() ? out->getCount() : array->getVertexCount();
    forEachVertexIndex(table, limit, [&](uint32_t v, int i) {
        // A negative index becomes huge in the cast and fails the test, so such a vertex keeps its
        // previous packed value.
        if (static_cast<uint32_t>(i) < count) to[v] = data[i].packColor();
    });
    array->dataChanged();
}

// Stops at the first corner with alpha below 1. A null list, an index outside the colours and a
// NaN alpha all count as opaque.
bool zuImpGeometryVertexColors::indicesHaveAlpha(const zuIntList* corners) const {
    if (!corners) return false;
    const uint32_t count = _colors->getCount();
    for (int g : *corners) {
        const int i = getCornerIndex(g);
        if (static_cast<uint32_t>(i) < count && _colors->get(static_cast<uint32_t>(i)).w < 1.0f) return true;
    }
    return false;
}

bool zuImpGeometryVertexColors::isDataUsable(int i) const {
    const zuVec4f& c = _colors->get(static_cast<uint32_t>(i));
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && std::isfinite(c.w);
}

int zuImpGeometryVertexColors::findUnusableData(int from) const {
    static_assert(sizeof(zuVec4f) == 4 * sizeof(float));
    const int n = static_cast<int>(_colors->getCount()), start = from > 0 ? from : 0;
    const zuVec4f* d = _colors->data();
    // Four floats per colour are checked in one pass; the loop below runs only to locate the
    // offending entry.
    if (start >= n || allFinite(d + start, size_t(n - start) * 4)) return -1;
    for (int i = start; i < n; ++i)
        if (!std::isfinite(d[i].x) || !std::isfinite(d[i].y) || !std::isfinite(d[i].z) ||
            !std::isfinite(d[i].w))
            return i;
    return -1;
}

void zuImpGeometryVertexColors::setCount(int count) {
    if (checkCount(count)) _colors->setCount(static_cast<uint32_t>(count));
}

void zuImpGeometryVertexColors::setVertexColor(int i, const zuVec4f& c) {
    if (i >= 0 && static_cast<uint32_t>(i) < _colors->getCount()) _colors->set(static_cast<uint32_t>(i), c);
}

void zuImpGeometryVertexColors::setVertexColors(int first, const zuVec4f* values, int count) {
    const int64_t have = _colors->getCount();
    if (!values || first < 0 || count <= 0 || first >= have) return;
    // A run passing the end is cut short: 6 colours, first 4 and count 3 copy 2.
    const int64_t n = first + int64_t(count) <= have ? count : have - first;
    std::memcpy(_colors->data() + first, values, size_t(n) * sizeof(zuVec4f));
}

zuVec4f zuImpGeometryVertexColors::getVertexColor(int i) const {
    return i >= 0 && static_cast<uint32_t>(i) < _colors->getCount() ? _colors->get(static_cast<uint32_t>(i))
                                                                    : zuVec4f();
}
