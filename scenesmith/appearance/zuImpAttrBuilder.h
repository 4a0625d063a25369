#pragma once
#include "foundation/attrs/zuRenderStateAttr.h"
#include "foundation/attrs/zuTextureStateAttr.h"
#include "foundation/core/zuReflect.h"
#include "scenesmith/scene/zuImpSortedObjectPool.h"
#include "scenesmith/scenesmithApi.h"

// Texture-matrix states under the texture unit they are for (zuImpIntId).
ZU_DECLARE_IMP_POOL(ZU_SCENESMITH_API, impTextureMatrixStateAttrPool, zuTextureMatrixStateAttr)

// The fixed render states of a scene, one shared attribute each, made on first request from the
// attribute pool: every disabled lighting state in the scene is the same object.
#define ZU_FIELDS_zuImpAttrBuilder(F)                                                                        \
    F(zuSmartPointer<zuVertexBlendStateAttr>, _vertexBlendEnable, nullptr, )                                 \
    F(zuSmartPointer<zuMaterialModeAttr>, _diffuseMaterialMode, nullptr, )                                   \
    F(zuSmartPointer<zuMaterialModeAttr>, _emissiveMaterialMode, nullptr, )                                  \
    F(zuSmartPointer<zuMaterialModeAttr>, _noMaterialMode, nullptr, )                                        \
    F(zuSmartPointer<zuCullFaceAttr>, _backFaceCullingEnable, nullptr, )                                     \
    F(zuSmartPointer<zuCullFaceAttr>, _frontFaceCullingEnable, nullptr, )                                    \
    F(zuSmartPointer<zuCullFaceAttr>, _faceCullingDisable, nullptr, )                                        \
    F(zuSmartPointer<zuPolygonModeAttr>, _fillPolygonMode, nullptr, )                                        \
    F(zuSmartPointer<zuPolygonModeAttr>, _linePolygonMode, nullptr, )                                        \
    F(zuSmartPointer<zuPolygonModeAttr>, _pointPolygonMode, nullptr, )                                       \
    F(zuSmartPointer<zuShadeModelAttr>, _smoothShadingMode, nullptr, )                                       \
    F(zuSmartPointer<zuShadeModelAttr>, _facetedShadingMode, nullptr, )                                      \
    F(zuSmartPointer<zuLightingStateAttr>, _lightingEnable, nullptr, )                                       \
    F(zuSmartPointer<zuLightingStateAttr>, _lightingDisable, nullptr, )                                      \
    F(zuSmartPointer<zuImpIntId>, _tempIntId, nullptr, .owned())                                             \
    F(zuSmartPointer<impTextureMatrixStateAttrPool>, _textureMatrixEnable, nullptr, )                        \
    F(zuSmartPointer<impTextureMatrixStateAttrPool>, _textureMatrixDisable, nullptr, )

class ZU_SCENESMITH_API zuImpAttrBuilder : public zuObject {
    ZU_DECLARE_CLASS(zuImpAttrBuilder, zuObject)
public:
    // The shared attribute; no reference is added for the caller.
    zuVertexBlendStateAttr* getVertexBlendEnable();
    zuMaterialModeAttr* getAmbientDiffuseMaterialMode();
    zuMaterialModeAttr* getEmissiveMaterialMode();
    zuMaterialModeAttr* getNoMaterialMode();
    zuCullFaceAttr* getBackFaceCullingEnable();
    zuCullFaceAttr* getFrontFaceCullingEnable();
    zuCullFaceAttr* getFaceCullingDisable();
    zuPolygonModeAttr* getFillPolygonMode();
    zuPolygonModeAttr* getLinePolygonMode();
    zuPolygonModeAttr* getPointPolygonMode();
    zuShadeModelAttr* getSmoothShadingMode();
    zuShadeModelAttr* getFacetedShadingMode();
    zuLightingStateAttr* getLightingEnable();
    zuLightingStateAttr* getLightingDisable();
    // The texture-matrix state of that unit, enabled or disabled: one per unit and kind.
    zuTextureMatrixStateAttr* getTextureMatrixEnable(int unit);
    zuTextureMatrixStateAttr* getTextureMatrixDisable(int unit);
};
