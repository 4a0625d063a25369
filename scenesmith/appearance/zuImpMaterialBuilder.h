#pragma once
#include "foundation/attrs/zuMaterialAttr.h"
#include "scenesmith/appearance/zuImpMaterial.h"
#include "scenesmith/scene/zuImpSortedObjectPool.h"
#include "toolchest/datapump/zuDataPumpInfo.h"

class zuImpSceneGraphBuilder;

// Material attributes under the material values they were made from.
ZU_DECLARE_IMP_POOL(ZU_SCENESMITH_API, impMaterialAttrPool, zuMaterialAttr)
ZU_DECLARE_IMP_POOL(ZU_SCENESMITH_API, impASPMaterialAttrPool, zuASPMaterialAttr)

// The scene's cache of material attributes: materials with equal values share one attribute. A
// material with data pumps gets a fresh attribute on every request, driven by pumps collected in
// one info per attribute kind ("zuMaterialAttr", "zuASPMaterialAttr") that is registered with the
// scene once, when it is made.
#define ZU_FIELDS_zuImpMaterialBuilder(F)                                                                    \
    F(zuImpSceneGraphBuilder*, _root, nullptr, .noWrite())                                                   \
    F(zuSmartPointer<Tovi::Utils::zuDataPumpInfo>, _dataPumps, nullptr, )                                    \
    F(zuSmartPointer<impMaterialAttrPool>, _materialPool, nullptr, .owned())                                 \
    F(zuSmartPointer<impASPMaterialAttrPool>, _materialPool_ASP, nullptr, .owned())                          \
    F(zuSmartPointer<zuImpMaterialId>, _testId, nullptr, .owned())                                           \
    F(zuSmartPointer<Tovi::Utils::zuDataPumpInfo>, _dataPumps_ASP, nullptr, )

class ZU_SCENESMITH_API zuImpMaterialBuilder : public zuObject {
    ZU_DECLARE_CLASS(zuImpMaterialBuilder, zuObject)
public:
    void setRoot(zuImpSceneGraphBuilder* root) { _root = root; }
    zuImpSceneGraphBuilder* getRoot() const { return _root; }

    // The shared attribute for m's values, or for an animated m a new one with its pumps. Null for
    // a null m.
    zuSmartPointer<zuMaterialAttr> getMaterial(zuImpMaterial* m);
    zuSmartPointer<zuASPMaterialAttr> getMaterial_ASP(zuImpMaterial* m);
    // A new attribute with m's colours and shininess (not its transparency); never shared.
    zuSmartPointer<zuMaterialAttr> createMaterial(const zuImpMaterial* m) const;
    // A new ASP attribute with m's diffuse, specular and emission and its colour-material mode.
    zuSmartPointer<zuASPMaterialAttr> createMaterial_ASP(const zuImpMaterial* m) const;

    // The pump infos, once an animated material was asked for.
    Tovi::Utils::zuDataPumpInfo* getDataPumps() const { return _dataPumps; }
    Tovi::Utils::zuDataPumpInfo* getDataPumps_ASP() const { return _dataPumps_ASP; }
    impMaterialAttrPool* getMaterialPool() const { return _materialPool; }
    impASPMaterialAttrPool* getMaterialPool_ASP() const { return _materialPool_ASP; }
};
