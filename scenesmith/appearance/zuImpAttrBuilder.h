#pragma once
#include "foundation/attrs/zuRenderStateAttr.h"
#include "foundation/core/zuReflect.h"
#include "scenesmith/scenesmithApi.h"

// The fixed render states of a scene, one shared attribute each, made on first request from the
// attribute pool: every disabled lighting state in the scene is the same object.
#define ZU_FIELDS_zuImpAttrBuilder(F)                                                                        \
    F(zuSmartPointer<zuMaterialModeAttr>, _diffuseMaterialMode, nullptr, )                                   \
    F(zuSmartPointer<zuMaterialModeAttr>, _emissiveMaterialMode, nullptr, )                                  \
    F(zuSmartPointer<zuMaterialModeAttr>, _noMaterialMode, nullptr, )                                        \
    F(zuSmartPointer<zuCullFaceAttr>, _backFaceCullingEnable, nullptr, )                                     \
    F(zuSmartPointer<zuCullFaceAttr>, _frontFaceCullingEnable, nullptr, )                                    \
    F(zuSmartPointer<zuCullFaceAttr>, _faceCullingDisable, nullptr, )                                        \
    F(zuSmartPointer<zuLightingStateAttr>, _lightingEnable, nullptr, )                                       \
    F(zuSmartPointer<zuLightingStateAttr>, _lightingDisable, nullptr, )

class ZU_SCENESMITH_API zuImpAttrBuilder : public zuObject {
    ZU_DECLARE_CLASS(zuImpAttrBuilder, zuObject)
public:
    // The shared attribute; no reference is added for the caller.
    zuMaterialModeAttr* getAmbientDiffuseMaterialMode();
    zuMaterialModeAttr* getEmissiveMaterialMode();
    zuMaterialModeAttr* getNoMaterialMode();
    zuCullFaceAttr* getBackFaceCullingEnable();
    zuCullFaceAttr* getFrontFaceCullingEnable();
    zuCullFaceAttr* getFaceCullingDisable();
    zuLightingStateAttr* getLightingEnable();
    zuLightingStateAttr* getLightingDisable();
};
