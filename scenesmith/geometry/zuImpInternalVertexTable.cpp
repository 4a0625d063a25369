/*
 * Collects vertices per position index, dropping equal ones, and then numbers them in one
 * sequence. Numbering belongs after the last findOrAdd, because the order list is sized from the
 * vertex count at that moment while getNumbered checks against the current count.
 */
#include "scenesmith/geometry/zuImpInternalVertexTable.h"

zuImpInternalVertexTable::zuImpInternalVertexTable(int positionCount) {
    zuMemoryPool* pool = zuGetMemoryPool("Geometry");
    _vertexLists = zuCreate<zuImpVertex3DListList>(pool);
    _positionCount = positionCount > 0 ? positionCount : 0;
    _vertexLists->reserve(static_cast<uint32_t>(_positionCount));
    // Every position gets a list at once, even if it stays empty, so number() can walk them all
    // without null checks.
    for (int i = 0; i < _positionCount; ++i) _vertexLists->append(zuCreate<zuImpVertex3DList>(pool));
}

zuImpVertex3DList* zuImpInternalVertexTable::getVertices(int position) const {
    return position >= 0 && position < _positionCount ? _vertexLists->get(static_cast<uint32_t>(position))
                                                      : nullptr;
}

// The answer is a slot within one position's list, not the final vertex index, which exists only
// after number().
int zuImpInternalVertexTable::findOrAdd(zuImpVertex3D* v) {
    zuImpVertex3DList* list = v ? getVertices(v->getInitialIndex()) : nullptr;
    if (!list) return -1;
    for (uint32_t i = 0; i < list->getCount(); ++i)
        if (list->get(i)->equalsTo(v)) return static_cast<int>(i);
    list->append(v);
    ++_vertexCount;
    return static_cast<int>(list->getCount()) - 1;
}

void zuImpInternalVertexTable::number() {
    _order = zuCreate<zuIntList>(zuGetMemoryPool("Geometry"));
    // Two entries per vertex: lists holding 2, 0 and 1 vertices give the pairs (0,0), (0,1), (2,0)
    // for new indices 0, 1 and 2.
    _order->setCount(static_cast<uint32_t>(2 * _vertexCount));
    int next = 0;
    for (int p = 0; p < _positionCount; ++p) {
        zuImpVertex3DList* list = _vertexLists->get(static_cast<uint32_t>(p));
        for (uint32_t slot = 0; slot < list->getCount(); ++slot) {
            list->get(slot)->setNewIndex(next);
            _order->set(static_cast<uint32_t>(2 * next), p);
            _order->set(static_cast<uint32_t>(2 * next + 1), static_cast<int>(slot));
            ++next;
        }
    }
}

zuImpVertex3D* zuImpInternalVertexTable::getNumbered(int newIndex) const {
    if (!_order || newIndex < 0 || newIndex >= _vertexCount) return nullptr;
    int p = _order->get(static_cast<uint32_t>(2 * newIndex));
    int slot = _order->get(static_cast<uint32_t>(2 * newIndex + 1));
    return _vertexLists->get(static_cast<uint32_t>(p))->get(static_cast<uint32_t>(slot));
}
