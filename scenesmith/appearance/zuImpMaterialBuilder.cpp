/*
 * Turns materials into attributes for the scene, sharing one attribute among unanimated materials
 * of equal values. A request first checks for data pumps: without them it goes through the sorted
 * pool of its attribute kind, with them it makes a new attribute and adds its pumps to that kind's
 * info. Both kinds use the same reusable lookup key, so requests on one builder must not overlap.
 */
#include "scenesmith/appearance/zuImpMaterialBuilder.h"

#include "foundation/core/zuReport.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"

using Tovi::Utils::zuDataPumpInfo;

ZU_IMPLEMENT_IMP_POOL(impMaterialAttrPool)
ZU_IMPLEMENT_IMP_POOL(impASPMaterialAttrPool)
ZU_IMPLEMENT_CLASS(zuImpMaterialBuilder)

namespace {
zuMemoryPool* attributes() {
    static zuMemoryPool* pool = zuGetMemoryPool("Attribute");
    return pool;
}

// The pump info of one attribute kind: made on first need and registered with the scene then, so
// that the scene file carries it exactly once.
zuDataPumpInfo* pumpInfo(zuSmartPointer<zuDataPumpInfo>& slot, const char* name,
                         zuImpSceneGraphBuilder* root) {
    // root is consulted only on the call that fills the slot, so it has to be set before the first
    // animated material is asked for.
    if (!slot) {
        slot = zuCreate<zuDataPumpInfo>(zuGetMemoryPool("Node"));
        slot->setName(name);
        if (root)
            root->appendInfo(slot);
        else
            zuReportError("The scene builder should not be NULL.");
    }
    return slot;
}

// Shared attributes of one kind under material keys. Lookups point the builder's reusable key at
// the material and let go of it afterwards; a new entry is filed under a key holding a copy.
template <class Attr, class Pool, class Create>
zuSmartPointer<Attr> shared(Pool* pool, zuImpMaterialId* probe, zuImpMaterial* m, Create create) {
    probe->setMaterial(m);
    Attr* found = pool->get(probe);
    // The key holds a smart pointer, which would otherwise keep the caller's material alive until
    // the next lookup.
    probe->setMaterial(nullptr);
    if (found) return found;
    zuSmartPointer<Attr> attr = create(m);
    zuSmartPointer<zuImpMaterialId> key = zuCreate<zuImpMaterialId>(attributes());
    key->setMaterialCopy(m);
    pool->insert(attr, key);
    return attr;
}
} // namespace

zuSmartPointer<zuMaterialAttr> zuImpMaterialBuilder::createMaterial(const zuImpMaterial* m) const {
    if (!m) return nullptr;
    zuSmartPointer<zuMaterialAttr> a = zuCreate<zuMaterialAttr>(attributes());
    a->setDiffuse(m->getDiffuse());
    a->setAmbient(m->getAmbient());
    a->setSpecular(m->getSpecular());
    a->setEmission(m->getEmission());
    a->setShininess(m->getShininess());
    return a;
}

// Ambient, shininess and transparency are not carried over, yet the key compares them: two
// materials that differ only in shininess get two ASP attributes with the same content.
zuSmartPointer<zuASPMaterialAttr> zuImpMaterialBuilder::createMaterial_ASP(const zuImpMaterial* m) const {
    if (!m) return nullptr;
    zuSmartPointer<zuASPMaterialAttr> a = zuCreate<zuASPMaterialAttr>(attributes());
    a->setDiffuse(m->getDiffuse());
    a->setSpecular(m->getSpecular());
    a->setEmission(m->getEmission());
    a->setColorMaterialMode(m->getAspColorMaterialMode());
    return a;
}

zuSmartPointer<zuMaterialAttr> zuImpMaterialBuilder::getMaterial(zuImpMaterial* m) {
    if (!m) return nullptr;
    if (!m->hasDataPump())
        return shared<zuMaterialAttr>(_materialPool.get(), _testId.get(), m,
                                      [this](const zuImpMaterial* x) { return createMaterial(x); });
    zuDataPumpInfo* info = pumpInfo(_dataPumps, "zuMaterialAttr", _root);
    // An animated attribute is not pooled, because its pumps write into that one object and the
    // key does not tell animated materials apart.
    zuSmartPointer<zuMaterialAttr> attr = createMaterial(m);
    // The attribute already holds the material's fixed values, so a field whose pump is refused
    // keeps its fixed value.
    m->appendToInfo(info, attr);
    return attr;
}

zuSmartPointer<zuASPMaterialAttr> zuImpMaterialBuilder::getMaterial_ASP(zuImpMaterial* m) {
    if (!m) return nullptr;
    if (!m->hasDataPump())
        return shared<zuASPMaterialAttr>(_materialPool_ASP.get(), _testId.get(), m,
                                         [this](const zuImpMaterial* x) { return createMaterial_ASP(x); });
    zuDataPumpInfo* info = pumpInfo(_dataPumps_ASP, "zuASPMaterialAttr", _root);
    zuSmartPointer<zuASPMaterialAttr> attr = createMaterial_ASP(m);
    m->appendToInfo(info, attr);
    return attr;
}
