/*
 * Gives callers a raw window into one component's list and marks the array's data as changed when
 * the edit is closed.
 */
#include "foundation/gfx/zuVertexStream.h"

bool zuVertexStream::hasData() const {
    return _array && _array->getVertexCount() > 0 && _array->getPositions() != nullptr;
}

bool zuVertexStream::openEdit(ZU_VERTEX_DATA_TYPE type, int index, Window& window) {
    // Cleared first, so a failed open leaves no pointer from an earlier edit.
    window = Window();
    zuVertexData* d = _array ? _array->findData(type, index) : nullptr;
    // The window offers getVertexCount() entries, so a shorter list is refused.
    if (!d || !d->getData() || d->getCount() < _array->getVertexCount() || _array->getVertexCount() == 0)
        return false;
    window.data = static_cast<unsigned char*>(d->getData()->getRawData());
    window.count = _array->getVertexCount();
    window.stride = static_cast<uint32_t>(d->getElementSize());
    return true;
}

void zuVertexStream::closeEdit(ZU_VERTEX_DATA_TYPE, int) {
    if (_array) _array->dataChanged();
}

// Colour components hold bytes R, G, B, A in memory order.
int zuVertexStream::getColorFormat() const { return ZU_COLOR_FORMAT_RGBA_BYTES; }
