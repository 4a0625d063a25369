/*
 * Carries one vertex from its making, through the search for an equal one, to its final number.
 * The initial index picks the list of candidates it is compared with, and the new index is filled
 * in once all vertices are known. The remaining fields are the attributes, of which all but the
 * position decide equality.
 */
#pragma once
#include "foundation/math/zuVecList.h"
#include "scenesmith/scenesmithApi.h"

// One output vertex with all its attributes.
#define ZU_FIELDS_zuImpVertex3D(F)                                                                           \
    F(int, _initialIndex, 0, )                                                                               \
    F(int, _newIndex, 0, )                                                                                   \
    F(zuVec3f, _position, {}, )                                                                              \
    F(zuVec3f, _normal, {}, )                                                                                \
    F(zuVec4f, _color, {}, )                                                                                 \
    F(zuSmartPointer<zuVec3fList>, _textureCoordinates, nullptr, .owned())                                   \
    F(zuSmartPointer<zuVec3fList>, _vertexDisplacement, nullptr, .owned())                                   \
    F(zuSmartPointer<zuVec3fList>, _normalDisplacement, nullptr, .owned())

class ZU_SCENESMITH_API zuImpVertex3D : public zuObject {
    ZU_DECLARE_CLASS(zuImpVertex3D, zuObject)
public:
    // Set this before the vertex goes to the internal vertex table, which uses it as the position
    // index and refuses one out of range.
    void setInitialIndex(int i) { _initialIndex = i; }
    int getInitialIndex() const { return _initialIndex; }
    // Stays 0 until the table numbers its vertices, so it means nothing before that.
    void setNewIndex(int i) { _newIndex = i; }
    int getNewIndex() const { return _newIndex; }
    void setPosition(const zuVec3f& p) { _position = p; }
    const zuVec3f& getPosition() const { return _position; }
    void setNormal(const zuVec3f& n) { _normal = n; }
    const zuVec3f& getNormal() const { return _normal; }
    void setColor(const zuVec4f& c) { _color = c; }
    const zuVec4f& getColor() const { return _color; }
    // The three lists are filled through these pointers. Order matters, since equality compares
    // entry by entry: the same vectors in another order make another vertex.
    zuVec3fList* getTextureCoordinates() const { return _textureCoordinates; }
    zuVec3fList* getVertexDisplacement() const { return _vertexDisplacement; }
    zuVec3fList* getNormalDisplacement() const { return _normalDisplacement; }

    // Exact equality of everything but the position and the indices (vertices are only compared
    // with vertices of the same position): coordinates, both delta lists, normal and colour. A NaN
    // component makes vertices unequal.
    bool equalsTo(const zuImpVertex3D* other) const;
};

ZU_DECLARE_OBJECT_LIST(ZU_SCENESMITH_API, zuImpVertex3DList, zuImpVertex3D)
ZU_DECLARE_OBJECT_LIST(ZU_SCENESMITH_API, zuImpVertex3DListList, zuImpVertex3DList)
