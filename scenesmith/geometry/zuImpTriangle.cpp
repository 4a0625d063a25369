/*
 * Defines the triangle classes and their lists, and adds coordinate entries to a triangle. Each
 * call appends, so repeating a set number gives a second entry.
 */
#include "scenesmith/geometry/zuImpTriangle.h"

ZU_IMPLEMENT_CLASS(zuImpTriangleTextureCoords)
ZU_IMPLEMENT_OBJECT_LIST(zuImpTriangleTextureCoordsList, zuImpTriangleTextureCoords)
ZU_IMPLEMENT_CLASS(zuImpTriangle)
ZU_IMPLEMENT_OBJECT_LIST(zuImpTriangleList, zuImpTriangle)

zuImpTriangleTextureCoords* zuImpTriangle::appendTextureCoords(int uvSet, int a, int b, int c) {
    zuSmartPointer<zuImpTriangleTextureCoords> t = zuCreate<zuImpTriangleTextureCoords>(getMemoryPool());
    t->setUVSetIndex(uvSet);
    t->setIndices(a, b, c);
    _uvIndices->append(t);
    return t;
}
