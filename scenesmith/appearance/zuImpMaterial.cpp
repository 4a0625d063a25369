#include "scenesmith/appearance/zuImpMaterial.h"

#include "foundation/core/zuReport.h"
#include "toolchest/datapump/zuDataPump.h"

using Tovi::Utils::zuDataPump;
using Tovi::Utils::zuDataPumpInfo;
using Tovi::Utils::zuDataPumpInterface;

ZU_IMPLEMENT_CLASS(zuImpMaterial)
ZU_IMPLEMENT_CLASS(zuImpMaterialId)

namespace {
zuMemoryPool* nodes() {
    static zuMemoryPool* pool = zuGetMemoryPool("Node");
    return pool;
}
} // namespace

void zuImpMaterial::insertDatapump(const char* fieldName, zuDataPumpInterface* dpi) {
    if (!fieldName || !dpi) return;
    if (!_datapumpPool) _datapumpPool = zuCreate<zuImpDataPumpPool>(nodes());
    zuSmartPointer<zuImpStringId> key = zuCreate<zuImpStringId>(nodes());
    key->setString(fieldName);
    // An equal key keeps the interface filed first.
    _datapumpPool->insert(dpi, key);
}

zuDataPumpInterface* zuImpMaterial::getDatapump(const char* fieldName) const {
    if (!_datapumpPool || !fieldName) return nullptr;
    _testId->setString(fieldName);
    return _datapumpPool->get(_testId);
}

bool zuImpMaterial::hasDataPump(const char* fieldName) const { return getDatapump(fieldName) != nullptr; }

bool zuImpMaterial::appendToInfo(zuDataPumpInfo* info, zuObject* target, const char* source,
                                 const char* destination) {
    zuDataPumpInterface* dpi = getDatapump(source);
    if (!dpi || !info || !target) return false;
    zuSmartPointer<zuDataPump> pump = zuCreate<zuDataPump>(nodes());
    pump->setDestByFieldName(target, destination);
    pump->setDataPumpInterface(dpi);
    if (!pump->canWrite()) {
        zuReportWarning("The material's data pump for %s cannot drive the field %s of %s; it is left out.",
                        source, destination ? destination : "(none)", target->getMeta()->getName().text());
        return false;
    }
    return info->append(pump);
}

int zuImpMaterial::appendToInfo(zuDataPumpInfo* info, zuObject* target) {
    if (!_datapumpPool) return 0;
    int appended = 0;
    for (int i = 0; i < _datapumpPool->getCount(); ++i) {
        const char* field = static_cast<zuImpStringId*>(_datapumpPool->getIdentifier(i))->getString();
        appended += appendToInfo(info, target, field, field);
    }
    return appended;
}

void zuImpMaterialId::setMaterialCopy(const zuImpMaterial* m) {
    _material = m ? static_cast<zuImpMaterial*>(m->createCopy(getMemoryPool())) : nullptr;
}

namespace {
// -1, 0 or 1 over the compared values in key order; a NaN compares as neither less nor equal.
int compareMaterials(const zuImpMaterial* a, const zuImpMaterial* b) {
    const zuVec4f* ca[] = {&a->getAmbient(), &a->getDiffuse(), &a->getEmission(), &a->getSpecular()};
    const zuVec4f* cb[] = {&b->getAmbient(), &b->getDiffuse(), &b->getEmission(), &b->getSpecular()};
    float va[18], vb[18];
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k) {
            va[c * 4 + k] = (*ca[c])[k];
            vb[c * 4 + k] = (*cb[c])[k];
        }
    va[16] = a->getShininess(), vb[16] = b->getShininess();
    va[17] = a->getTransparency(), vb[17] = b->getTransparency();
    for (int i = 0; i < 18; ++i) {
        if (va[i] < vb[i]) return -1;
        if (!(va[i] == vb[i])) return 1;
    }
    int ma = a->getAspColorMaterialMode(), mb = b->getAspColorMaterialMode();
    return ma < mb ? -1 : ma == mb ? 0 : 1;
}
} // namespace

bool zuImpMaterialId::equalsTo(const zuImpId* other) const {
    const zuImpMaterial* a = _material;
    const zuImpMaterial* b = static_cast<const zuImpMaterialId*>(other)->_material;
    if (!a || !b) return a == b;
    return compareMaterials(a, b) == 0;
}

bool zuImpMaterialId::lessThan(const zuImpId* other) const {
    const zuImpMaterial* a = _material;
    const zuImpMaterial* b = static_cast<const zuImpMaterialId*>(other)->_material;
    if (!a || !b) return !a && b;
    return compareMaterials(a, b) < 0;
}
