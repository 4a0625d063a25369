/*
 * Hands out render-state attributes that are created on first request and then kept by the
 * builder, so repeated requests share one object. Each getter for a fixed state passes its own
 * member slot and the setting that slot stands for to a small helper, which fills the slot if it
 * is empty. Texture-matrix states also depend on a unit number, so they are kept in two pools, one
 * for enabled and one for disabled states, searched by unit. Both pools share _tempIntId as a
 * reusable search key.
 */
#include "scenesmith/appearance/zuImpAttrBuilder.h"

ZU_IMPLEMENT_IMP_POOL(impTextureMatrixStateAttrPool)
ZU_IMPLEMENT_CLASS(zuImpAttrBuilder)

namespace {
zuMemoryPool* attributes() {
    static zuMemoryPool* pool = zuGetMemoryPool("Attribute");
    return pool;
}

// The mode is applied when the slot is filled and ignored afterwards, so a slot must be passed
// with the same mode on every call. The other slot helpers below follow the same rule.
zuMaterialModeAttr* materialMode(zuSmartPointer<zuMaterialModeAttr>& slot, int mode) {
    if (!slot) {
        slot = zuCreate<zuMaterialModeAttr>(attributes());
        slot->setMode(mode);
    }
    return slot;
}

zuCullFaceAttr* cullFace(zuSmartPointer<zuCullFaceAttr>& slot, int face, bool enabled) {
    if (!slot) {
        slot = zuCreate<zuCullFaceAttr>(attributes());
        slot->setFace(face);
        slot->setEnable(enabled);
    }
    return slot;
}

zuPolygonModeAttr* polygonMode(zuSmartPointer<zuPolygonModeAttr>& slot, int mode) {
    if (!slot) {
        slot = zuCreate<zuPolygonModeAttr>(attributes());
        slot->setMode(mode);
    }
    return slot;
}

zuShadeModelAttr* shadeModel(zuSmartPointer<zuShadeModelAttr>& slot, int model) {
    if (!slot) {
        slot = zuCreate<zuShadeModelAttr>(attributes());
        slot->setModel(model);
    }
    return slot;
}

zuLightingStateAttr* lighting(zuSmartPointer<zuLightingStateAttr>& slot, bool enabled) {
    if (!slot) {
        slot = zuCreate<zuLightingStateAttr>(attributes());
        slot->setEnable(enabled);
    }
    return slot;
}
} // namespace

zuVertexBlendStateAttr* zuImpAttrBuilder::getVertexBlendEnable() {
    if (!_vertexBlendEnable) {
        _vertexBlendEnable = zuCreate<zuVertexBlendStateAttr>(attributes());
        _vertexBlendEnable->setEnable(true);
    }
    return _vertexBlendEnable;
}
zuMaterialModeAttr* zuImpAttrBuilder::getAmbientDiffuseMaterialMode() {
    return materialMode(_diffuseMaterialMode, zuMaterialModeAttr::kAmbientAndDiffuse);
}
zuMaterialModeAttr* zuImpAttrBuilder::getEmissiveMaterialMode() {
    return materialMode(_emissiveMaterialMode, zuMaterialModeAttr::kEmission);
}
zuMaterialModeAttr* zuImpAttrBuilder::getNoMaterialMode() {
    return materialMode(_noMaterialMode, zuMaterialModeAttr::kNone);
}
zuCullFaceAttr* zuImpAttrBuilder::getBackFaceCullingEnable() {
    return cullFace(_backFaceCullingEnable, zuCullFaceAttr::kBack, true);
}
zuCullFaceAttr* zuImpAttrBuilder::getFrontFaceCullingEnable() {
    return cullFace(_frontFaceCullingEnable, zuCullFaceAttr::kFront, true);
}
// Needs a slot of its own: the helper does not touch an existing attribute, so sharing the
// back-face slot would return whichever state was requested first.
zuCullFaceAttr* zuImpAttrBuilder::getFaceCullingDisable() {
    return cullFace(_faceCullingDisable, zuCullFaceAttr::kBack, false);
}
zuPolygonModeAttr* zuImpAttrBuilder::getFillPolygonMode() {
    return polygonMode(_fillPolygonMode, zuPolygonModeAttr::kFill);
}
zuPolygonModeAttr* zuImpAttrBuilder::getLinePolygonMode() {
    return polygonMode(_linePolygonMode, zuPolygonModeAttr::kLine);
}
zuPolygonModeAttr* zuImpAttrBuilder::getPointPolygonMode() {
    return polygonMode(_pointPolygonMode, zuPolygonModeAttr::kPoint);
}
zuShadeModelAttr* zuImpAttrBuilder::getSmoothShadingMode() {
    return shadeModel(_smoothShadingMode, zuShadeModelAttr::kSmooth);
}
zuShadeModelAttr* zuImpAttrBuilder::getFacetedShadingMode() {
    return shadeModel(_facetedShadingMode, zuShadeModelAttr::kFlat);
}
zuLightingStateAttr* zuImpAttrBuilder::getLightingEnable() { return lighting(_lightingEnable, true); }
zuLightingStateAttr* zuImpAttrBuilder::getLightingDisable() { return lighting(_lightingDisable, false); }

namespace {
// The enabled flag is not part of the key, so each pool must be used with one value of it. The
// probe must already exist, and its value is overwritten by every call.
zuTextureMatrixStateAttr* textureMatrix(zuSmartPointer<impTextureMatrixStateAttrPool>& pool,
                                        zuImpIntId* probe, int unit, bool enabled) {
    if (!pool) pool = zuCreate<impTextureMatrixStateAttrPool>(attributes());
    probe->setValue(unit);
    if (zuTextureMatrixStateAttr* found = pool->get(probe)) return found;
    // The filed key is a new object because the probe is rewritten on the next call. If the probe
    // were filed for unit 0, a request for unit 1 would change that entry's key to 1.
    zuSmartPointer<zuImpIntId> key = zuCreate<zuImpIntId>(attributes());
    key->setValue(unit);
    zuSmartPointer<zuTextureMatrixStateAttr> attr = zuCreate<zuTextureMatrixStateAttr>(attributes());
    attr->setUnit(unit);
    attr->setEnable(enabled);
    pool->insert(attr, key);
    // The local smart pointer lets go on return, so the raw pointer relies on the pool keeping the
    // attribute.
    return attr;
}
} // namespace

zuTextureMatrixStateAttr* zuImpAttrBuilder::getTextureMatrixEnable(int unit) {
    return textureMatrix(_textureMatrixEnable, _tempIntId, unit, true);
}
zuTextureMatrixStateAttr* zuImpAttrBuilder::getTextureMatrixDisable(int unit) {
    return textureMatrix(_textureMatrixDisable, _tempIntId, unit, false);
}
