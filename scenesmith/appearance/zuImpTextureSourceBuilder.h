#pragma once
#include "foundation/attrs/zuTextureStateAttr.h"
#include "scenesmith/scene/zuImpSortedObjectPool.h"

ZU_DECLARE_IMP_POOL(ZU_SCENESMITH_API, impTextureCoordSourceAttrPool, zuTextureCoordSourceAttr)

// The texture-coordinate sources of a scene: one attribute per (coordinate set, unit) reading the
// vertices' coordinates, and one camera and one sphere generator that no unit owns.
#define ZU_FIELDS_zuImpTextureSourceBuilder(F)                                                               \
    F(zuSmartPointer<impTextureCoordSourceAttrPool>, _sourcePool, nullptr, .owned())                         \
    F(zuSmartPointer<zuTextureCoordSourceAttr>, _sphereTexGen, nullptr, .pool("Attribute"))                  \
    F(zuSmartPointer<zuTextureCoordSourceAttr>, _cameraTexGen, nullptr, .pool("Attribute"))

class ZU_SCENESMITH_API zuImpTextureSourceBuilder : public zuObject {
    ZU_DECLARE_CLASS(zuImpTextureSourceBuilder, zuObject)
public:
    // The shared attribute that has unit `unit` read vertex coordinate set `coord` (no reference is
    // added for the caller).
    zuTextureCoordSourceAttr* getTextureSource(int coord, int unit);
    zuTextureCoordSourceAttr* getSphereTexGen();
    zuTextureCoordSourceAttr* getCameraTexGen();
    // The key of (coord, unit) in the pool: unit x 1024 + coord.
    static int getIdentifier(int coord, int unit);
    impTextureCoordSourceAttrPool* getSourcePool() const { return _sourcePool; }
};
