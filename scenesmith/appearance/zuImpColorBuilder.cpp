/*
 * Turns a material's diffuse colour into a colour attribute. A still colour is looked up in a
 * sorted pool and filed there if new, while an animated one bypasses the pool and is tied to the
 * material through a data pump. The builder's root must be set before the first animated colour is
 * requested, because the pump info is appended to the scene only at the moment it is created.
 */
#include "scenesmith/appearance/zuImpColorBuilder.h"

#include "foundation/core/zuReport.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"

using Tovi::Utils::zuDataPumpInfo;

ZU_IMPLEMENT_CLASS(zuImpColorId)
ZU_IMPLEMENT_IMP_POOL(impColorAttrPool)
ZU_IMPLEMENT_CLASS(zuImpColorBuilder)

namespace {
zuMemoryPool* attributes() {
    static zuMemoryPool* pool = zuGetMemoryPool("Attribute");
    return pool;
}
} // namespace

int zuImpColorId::compareTo(const zuImpId* other) const {
    const zuVec4f& a = _color;
    const zuVec4f& b = static_cast<const zuImpColorId*>(other)->_color;
    for (int k = 0; k < 4; ++k) {
        if (a[k] < b[k]) return -1;
        // A NaN is neither below nor equal: it orders after, and the key equals nothing.
        if (!(a[k] == b[k])) return 1;
    }
    return 0;
}

zuSmartPointer<zuColorAttr> zuImpColorBuilder::createColor(const zuVec4f& color) const {
    zuSmartPointer<zuColorAttr> a = zuCreate<zuColorAttr>(attributes());
    a->setColor(color);
    return a;
}

zuSmartPointer<zuColorAttr> zuImpColorBuilder::getColor(zuImpMaterial* m) {
    if (!m) return nullptr;
    const zuVec4f& color = m->getDiffuse();
    // Only an animated diffuse colour animates the colour attribute; a material animated in other
    // fields shares its colour like any other.
    if (!m->hasDataPump("_diffuse")) {
        // The reusable key is for searching; a new entry gets its own key below, since this one
        // changes with the next request.
        _testId->setColor(color);
        if (zuColorAttr* found = _colorPool->get(_testId)) return found;
        zuSmartPointer<zuColorAttr> attr = createColor(color);
        zuSmartPointer<zuImpColorId> key = zuCreate<zuImpColorId>(attributes());
        key->setColor(color);
        _colorPool->insert(attr, key);
        return attr;
    }
    if (!_dataPumps) {
        _dataPumps = zuCreate<zuDataPumpInfo>(zuGetMemoryPool("Node"));
        _dataPumps->setName("zuColorAttr");
        if (_root)
            _root->appendInfo(_dataPumps);
        else
            zuReportError("The scene builder should not be NULL.");
    }
    zuSmartPointer<zuColorAttr> attr = createColor(color);
    // Links the material's _diffuse to this attribute's _color. A pooled attribute must not be
    // used here, or other materials of the same colour would be animated with it.
    m->appendToInfo(_dataPumps, attr, "_diffuse", "_color");
    return attr;
}
