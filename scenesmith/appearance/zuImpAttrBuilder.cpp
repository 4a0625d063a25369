#include "scenesmith/appearance/zuImpAttrBuilder.h"

ZU_IMPLEMENT_CLASS(zuImpAttrBuilder)

namespace {
zuMemoryPool* attributes() {
    static zuMemoryPool* pool = zuGetMemoryPool("Attribute");
    return pool;
}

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

zuLightingStateAttr* lighting(zuSmartPointer<zuLightingStateAttr>& slot, bool enabled) {
    if (!slot) {
        slot = zuCreate<zuLightingStateAttr>(attributes());
        slot->setEnable(enabled);
    }
    return slot;
}
} // namespace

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
zuCullFaceAttr* zuImpAttrBuilder::getFaceCullingDisable() {
    return cullFace(_faceCullingDisable, zuCullFaceAttr::kBack, false);
}
zuLightingStateAttr* zuImpAttrBuilder::getLightingEnable() { return lighting(_lightingEnable, true); }
zuLightingStateAttr* zuImpAttrBuilder::getLightingDisable() { return lighting(_lightingDisable, false); }
