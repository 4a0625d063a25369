#pragma once
// The unique vertices of one vertex group: corners whose data indices are equal in every module
// that takes part in vertex identity become one output vertex. Identity is decided on the indices
// alone, never on the data they point to.
//
// Corners: corner c of the group is corner c % size of the group's entity c / size (size: the
// builder's entity size); its global corner index is entity x size + corner.
#include "scenesmith/geometry/zuImpVertexGroup.h"

// _geometryBuilder: back reference to the builder (no count).
// _vertices: per output vertex, the global corner index of its representative corner (the
// smallest group corner with its indices); null until reindexed.
// _reverseIndices: per group corner, in group order, its output vertex.
#define ZU_FIELDS_zuImpVertexTable(F)                                                                        \
    F(zuImpGeometryBuilder2*, _geometryBuilder, nullptr, .noWrite())                                         \
    F(zuSmartPointer<zuImpVertexGroup>, _vertexGroup, nullptr, )                                             \
    F(zuSmartPointer<zuIntList>, _vertices, nullptr, )                                                       \
    F(zuSmartPointer<zuIntList>, _reverseIndices, nullptr, )

class ZU_SCENESMITH_API zuImpVertexTable : public zuObject {
    ZU_DECLARE_CLASS(zuImpVertexTable, zuObject)
public:
    void setGeometryBuilder(zuImpGeometryBuilder2* builder) { _geometryBuilder = builder; }
    zuImpGeometryBuilder2* getGeometryBuilder() const { return _geometryBuilder; }
    void setVertexGroup(zuImpVertexGroup* group) { _vertexGroup = group; }
    zuImpVertexGroup* getVertexGroup() const { return _vertexGroup; }

    bool isReindexed() const { return _vertices != nullptr; }
    // Output vertices (0 before reindexing).
    int getVertexCount() const { return _vertices ? static_cast<int>(_vertices->getCount()) : 0; }
    zuIntList* getVertices() const { return _vertices; }
    zuIntList* getReverseIndices() const { return _reverseIndices; }
    // Corners of the group (its entities times the entity size; 0 without builder or group).
    int64_t getCornerCount() const;

    // Whether the group holds a module of that kind.
    bool hasVertexColor() const;
    bool hasNormal() const;
    bool hasTextureCoordinates() const;
    // Reindexed, and a module of the group that affects transparency reports alpha for the output
    // vertices' corners.
    bool hasAlpha() const;

    // Makes the output vertices from the modules' indices (once per table; a later call changes
    // nothing). Corners with equal indices in every module of `compare` share one vertex, the
    // vertices numbered in the order of their smallest corner. False without builder or group, or
    // when a module's indices do not cover the group's corners.
    bool reindexVertices(const zuImpGeometryModuleList* compare);
};

template <class Write>
void zuImpGeometryModule::forEachVertexIndex(const zuImpVertexTable* table, uint32_t limit,
                                             Write&& write) const {
    const zuIntList* vertices = table ? table->getVertices() : nullptr;
    if (!vertices) return;
    const uint32_t n = vertices->getCount() < limit ? vertices->getCount() : limit;
    const int* corners = vertices->data();
    const int* indices = _indices->data();
    const int64_t count = _indices->getCount();
    const int64_t width = _width > 0 ? _width : 1;
    for (uint32_t v = 0; v < n; ++v) {
        const int64_t e = width == 1 ? corners[v] : corners[v] / width;
        if (e >= 0 && e < count) write(v, indices[e]);
    }
}
