#pragma once
// Edits of drawable geometry that keep what is drawn the same.
#include "foundation/opt/zuOptApi.h"

class zuGeometryAttr2;
class zuNode;

class ZU_OPT_API zuVertexTools {
public:
    // Replaces indexed drawing by one vertex per index: the attribute's vertex array (the same
    // object, so whoever holds it sees the change) gets, for every entry of the index array in
    // order, a copy of the vertex it named, in every component; the index array is dropped and the
    // primitives keep their type, count and start. False, with nothing changed, for a null
    // attribute or one without both arrays, or when an index does not name a vertex of the array.
    static bool deindex(zuGeometryAttr2* attr);
    // Deindexes every geometry attribute of exactly the class zuGeometryAttr2 held by the geometry
    // nodes at or below `root` (a vertex array shared by several attributes is copied for each one
    // so that the others keep what they index). Answers how many were deindexed.
    static int deindexGraph(zuNode* root);
};
