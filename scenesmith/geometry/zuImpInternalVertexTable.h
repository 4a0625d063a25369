#pragma once
#include "scenesmith/geometry/zuImpVertex3D.h"

// Makes the corners of one geometry build into unique vertices. One list per position index holds
// the distinct vertices made from that position, in the order first met; uniqueness is a linear
// scan of that list, which stays short (a position splits only at seams). Not reflected: it lives
// for one build.
class ZU_SCENESMITH_API zuImpInternalVertexTable {
public:
    explicit zuImpInternalVertexTable(int positionCount);

    // The slot of an equal vertex in the list of v's position (v is then not kept), or the slot v
    // was appended at. A position index outside the table answers -1.
    int findOrAdd(zuImpVertex3D* v);
    // Gives every vertex its new index: by ascending position index, then in the order first met.
    // The order list records, at 2 * new index, the position index and the slot.
    void number();

    int getPositionCount() const { return _positionCount; }
    int getVertexCount() const { return _vertexCount; }
    zuImpVertex3DList* getVertices(int position) const;
    zuIntList* getOrder() const { return _order; }
    // The vertex with the given new index (after numbering).
    zuImpVertex3D* getNumbered(int newIndex) const;

private:
    zuSmartPointer<zuImpVertex3DListList> _vertexLists;
    zuSmartPointer<zuIntList> _order;
    int _positionCount = 0;
    int _vertexCount = 0;
};
