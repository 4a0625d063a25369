/*
 * Checks, uploads, measures and draws a run of primitives taken from a vertex array, directly or
 * through an index array. The range check is the base of the rest: reading a file rejects geometry
 * that fails it, and the bound reads vertex positions through raw pointers only after it has
 * passed. Drawing hands the arrays to the context, then updates the walk's statistics and restores
 * the GL values that vertex arrays disturb.
 */
#include "foundation/attrs/zuGeometryAttr2.h"

#include "foundation/attrs/zuDrawState.h"
#include "foundation/gfx/zuVisualContext.h"
#include "foundation/math/zuAABox.h"

ZU_IMPLEMENT_CLASS(zuGeometryAttr2)

bool zuGeometryAttr2::primitivesFit() const {
    int64_t used = zuPrimitiveVertexCount(_primitiveType, _primitiveCount);
    if (used < 0 || _primitiveStart < 0 || !_vertexArray) return false;
    // Added in 64 bits, because a start near the int limit plus a few vertices would overflow int
    // and could pass as a small end.
    uint64_t end = uint64_t(_primitiveStart) + uint64_t(used);
    if (!_indexArray) return end <= _vertexArray->getVertexCount();
    if (end > _indexArray->getCount()) return false;
    // With indices, the run counts indices, and the largest one used decides: indices 0, 1, 4 need
    // at least five vertices. An empty run has no largest index and fits without a scan.
    uint32_t max = 0;
    return used == 0 || (_indexArray->getMaxIndex(max, uint32_t(_primitiveStart), uint32_t(used)) &&
                         max < _vertexArray->getVertexCount());
}

void zuGeometryAttr2::prepare(zuVisualContext* context) const {
    if (!context || !context->isAttached() || !context->getSurface()->bind()) return;
    if (_vertexArray) _vertexArray->bindBuffer(context);
    if (_indexArray) _indexArray->bindBuffer(context);
    context->resetVertexInput();
}

bool zuGeometryAttr2::extendBound(zuAABox* box) const {
    if (!_vertexArray || !primitivesFit()) return false;
    int64_t used = zuPrimitiveVertexCount(_primitiveType, _primitiveCount);
    // An empty run passes the fit check but has no extent, so the box stays untouched.
    if (used <= 0) return false;
    if (!_indexArray) return _vertexArray->extendBound(box, uint32_t(_primitiveStart), uint32_t(used));
    const zuVec3fList* p = _vertexArray->getPositions();
    if (!p) return false;
    // primitivesFit checked every used index against the vertex count.
    const zuVec3f* positions = p->data();
    // Starts from the first used vertex, not from zero, which would pull the origin into the box.
    // The run holds at least one index here.
    zuVec3f lo = positions[_indexArray->get(uint32_t(_primitiveStart))], hi = lo;
    auto extend = [&](const auto* indices) {
        for (int64_t i = 0; i < used; ++i) {
            const zuVec3f& v = positions[indices[i]];
            lo = zuVec3f::minimum(lo, v);
            hi = zuVec3f::maximum(hi, v);
        }
    };
    // The pointer gets its index type before the start is added, so the start counts indices, not
    // bytes: start 6 is byte 24 with 4-byte indices and byte 12 with 2-byte ones.
    if (_indexArray->getIndexSize() == 4)
        extend(static_cast<const uint32_t*>(_indexArray->getRawData()) + _primitiveStart);
    else
        extend(static_cast<const uint16_t*>(_indexArray->getRawData()) + _primitiveStart);
    box->extendBy(lo, hi);
    return true;
}

void zuGeometryAttr2::draw(zuDrawState& state) const {
    zuVisualContext* context = state.getContext();
    if (!context || !_vertexArray) return;
    int n =
        context->drawPrimitives(_vertexArray, _indexArray, _primitiveType, _primitiveStart, _primitiveCount);
    if (n <= 0) return;
    state.countPrimitives(_primitiveType, n);
    if (_vertexArray->hasData(ZU_VERTEX_DATA_COLOR)) state.restoreCurrentColor();
    if (_vertexArray->hasData(ZU_VERTEX_DATA_NORMAL)) state.restoreCurrentNormal();
}

bool zuGeometryAttr2::checkRead(const char** reason) const {
    // No primitives is valid even without arrays.
    if (_primitiveCount == 0) return true;
    // Tested before the fit, which would refuse negative values too but under a misleading reason.
    if (zuPrimitiveVertexCount(_primitiveType, _primitiveCount) < 0 || _primitiveStart < 0) {
        *reason = "has a negative primitive count or start";
        return false;
    }
    if (!primitivesFit()) {
        *reason = _indexArray && _vertexArray
                      ? "has primitives whose indices or vertices its arrays do not hold"
                      : "has primitives its vertex array does not hold";
        return false;
    }
    return true;
}
