#include "foundation/sg/zuLightSet.h"

#include "foundation/sg/zuTransform.h"

ZU_IMPLEMENT_CLASS(zuLightSet)

bool zuLightSet::appendLightAttr(zuLightAttr* light) {
    if (!light) return false;
    if (!_lights) _lights = zuCreate<zuLightAttrList>(getMemoryPool());
    _lights->append(light);
    light->setPlacement(this);
    return true;
}

bool zuLightSet::removeLightAttr(int i) {
    zuLightAttr* light = getLightAttr(i);
    if (!light) return false;
    if (light->getPlacement() == this) light->setPlacement(nullptr);
    _lights->remove(static_cast<uint32_t>(i));
    return true;
}

zuMatrix44f zuLightSet::getPlacementMatrix() const {
    zuMatrix44f m;
    // A parent chain has no cycle (groups refuse one), but a bounded walk costs nothing.
    const zuNode* n = this;
    for (int depth = 0; n && depth < 4096; ++depth, n = n->getParent(0)) {
        auto* t = zuCast<zuTransform>(n);
        if (t && t->getTarget() == zuTransform::kTargetModel) m.postMultiply(t->getMatrix());
    }
    return m;
}

zuMatrix44f zuLightSet::getLightPlacement(const zuLightAttr* light) {
    auto* set = light ? static_cast<zuLightSet*>(light->getPlacement()) : nullptr;
    return set ? set->getPlacementMatrix() : zuMatrix44f();
}

void zuLightSet::userRelease() {
    for (int i = 0; i < getLightAttrCount(); ++i) {
        zuLightAttr* light = getLightAttr(i);
        if (light && light->getPlacement() == this) light->setPlacement(nullptr);
    }
    Super::userRelease();
}

void zuLightSet::postRead() {
    Super::postRead();
    for (int i = 0; i < getLightAttrCount(); ++i)
        if (zuLightAttr* light = getLightAttr(i)) light->setPlacement(this);
}
