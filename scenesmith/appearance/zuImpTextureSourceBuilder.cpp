/*
 * Hands out shared texture-coordinate sources. Those for vertex coordinates are looked up in a
 * pool by an integer key made from coordinate set and unit, and built on a miss; the sphere and
 * camera generators each sit in a field that is filled on first use.
 */
#include "scenesmith/appearance/zuImpTextureSourceBuilder.h"

ZU_IMPLEMENT_IMP_POOL(impTextureCoordSourceAttrPool)
ZU_IMPLEMENT_CLASS(zuImpTextureSourceBuilder)

namespace {
zuMemoryPool* attributes() { return zuGetMemoryPool("Attribute"); }

// Fills the slot on first use with unit -1, for no unit; a filled slot comes back as it is.
zuTextureCoordSourceAttr* generator(zuSmartPointer<zuTextureCoordSourceAttr>& slot,
                                    ZU_GFX_TEXTURE_COORD_SOURCE s) {
    if (!slot) {
        slot = zuCreate<zuTextureCoordSourceAttr>(attributes());
        slot->setUnit(-1);
        slot->setSource(s);
    }
    return slot;
}
} // namespace

// Set 2 on unit 3 gives 3 * 1024 + 2 = 3074. Keys stay distinct while sets lie in 0..1023.
int zuImpTextureSourceBuilder::getIdentifier(int coord, int unit) {
    // Wide arithmetic: no exporter value can overflow into another key by undefined behaviour.
    return static_cast<int>(int64_t(unit) * 1024 + coord);
}

zuTextureCoordSourceAttr* zuImpTextureSourceBuilder::getTextureSource(int coord, int unit) {
    zuSmartPointer<zuImpIntId> key = zuCreate<zuImpIntId>(attributes());
    key->setValue(getIdentifier(coord, unit));
    if (zuTextureCoordSourceAttr* found = _sourcePool->get(key)) return found;
    zuSmartPointer<zuTextureCoordSourceAttr> attr = zuCreate<zuTextureCoordSourceAttr>(attributes());
    attr->setUnit(unit);
    attr->setCoordinateSet(coord);
    attr->setSource(ZU_GFX_TEXTURE_COORD_SOURCE_VERTEX);
    _sourcePool->insert(attr, key);
    return attr;
}

zuTextureCoordSourceAttr* zuImpTextureSourceBuilder::getSphereTexGen() {
    return generator(_sphereTexGen, ZU_GFX_TEXTURE_COORD_SOURCE_SPHERE);
}

zuTextureCoordSourceAttr* zuImpTextureSourceBuilder::getCameraTexGen() {
    return generator(_cameraTexGen, ZU_GFX_TEXTURE_COORD_SOURCE_CAMERA);
}
