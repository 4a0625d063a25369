/*
 * Holds a surface material's values and the data pumps that animate them, and orders materials so
 * that they can serve as keys. Interfaces are filed by field name in a pool made on first use;
 * appendToInfo later turns them into pumps aimed at an attribute built from the material. The key
 * compares the fixed values only and can keep its own copy of them.
 */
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
    // Leaving before the pool is made matters: hasDataPump() without a name reads the mere
    // presence of the pool as animated.
    if (!fieldName || !dpi) return;
    if (!_datapumpPool) _datapumpPool = zuCreate<zuImpDataPumpPool>(nodes());
    zuSmartPointer<zuImpStringId> key = zuCreate<zuImpStringId>(nodes());
    key->setString(fieldName);
    // An equal key keeps the interface filed first.
    _datapumpPool->insert(dpi, key);
}

zuDataPumpInterface* zuImpMaterial::getDatapump(const char* fieldName) const {
    if (!_datapumpPool || !fieldName) return nullptr;
    // The reusable key is overwritten by each lookup, so even this const method changes shared
    // state and two lookups on one material must not overlap.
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
        // An accepted pump adds 1 and a refused one 0, so three filed fields of which one does not
        // fit give 2.
        appended += appendToInfo(info, target, field, field);
    }
    return appended;
}

void zuImpMaterialId::setMaterialCopy(const zuImpMaterial* m) {
    _material = m ? static_cast<zuImpMaterial*>(m->createCopy(getMemoryPool())) : nullptr;
}

namespace {
// One value of the order: -1 or 1 when it decides, 0 when equal. A NaN is neither below nor equal
// to anything, so it decides as "after" either way round and a key holding one equals nothing.
inline int order(float a, float b) { return a < b ? -1 : a == b ? 0 : 1; }
// The first differing component decides: (0, 0, 1, 0) against (0, 0, 0, 1) gives 1 at k = 2 and
// alpha is not reached.
inline int order(const zuVec4f& a, const zuVec4f& b) {
    for (int k = 0; k < 4; ++k)
        if (int o = order(a[k], b[k])) return o;
    return 0;
}
} // namespace

// Data pumps take no part, so two materials that differ only in their animation compare equal;
// zuImpMaterialBuilder uses these keys for unanimated materials only. The cast is unchecked, so
// other must be a zuImpMaterialId.
int zuImpMaterialId::compareTo(const zuImpId* other) const {
    const zuImpMaterial* a = _material;
    const zuImpMaterial* b = static_cast<const zuImpMaterialId*>(other)->_material;
    if (!a || !b) return a == b ? 0 : a ? 1 : -1;
    if (int o = order(a->getAmbient(), b->getAmbient())) return o;
    if (int o = order(a->getDiffuse(), b->getDiffuse())) return o;
    if (int o = order(a->getEmission(), b->getEmission())) return o;
    if (int o = order(a->getSpecular(), b->getSpecular())) return o;
    if (int o = order(a->getShininess(), b->getShininess())) return o;
    if (int o = order(a->getTransparency(), b->getTransparency())) return o;
    const int ma = a->getAspColorMaterialMode(), mb = b->getAspColorMaterialMode();
    return ma < mb ? -1 : ma == mb ? 0 : 1;
}
