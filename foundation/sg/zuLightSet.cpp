/*
 * Keeps a list of lights that sit in this node's frame and switches them on while its children are
 * drawn. Appending or reading a light makes the set its placement, and switchLight computes the
 * light's matrix from that placement when it turns the light on. The Switches guard remembers the
 * slots pushed for one node and pops them when it is destroyed, so the state is back as it was
 * once draw returns.
 */
#include "foundation/sg/zuLightSet.h"

#include "foundation/attrs/zuDrawState.h"
#include "foundation/core/zuReport.h"
#include "foundation/sg/zuDrawWalk.h"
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
    // A light since appended to another set keeps that placement.
    if (light->getPlacement() == this) light->setPlacement(nullptr);
    _lights->remove(static_cast<uint32_t>(i));
    return true;
}

zuMatrix44f zuLightSet::getPlacementMatrix() const {
    zuMatrix44f m;
    // A parent chain has no cycle (groups refuse one), but a bounded walk costs nothing.
    const zuNode* n = this;
    // Nearest transform first: a set below A, itself below B, gets A x B. Transforms with another
    // target add nothing.
    for (int depth = 0; n && depth < 4096; ++depth, n = n->getParent(0)) {
        auto* t = zuCast<zuTransform>(n);
        if (t && t->getTarget() == zuTransform::kTargetModel) m.postMultiply(t->getMatrix());
    }
    return m;
}

zuMatrix44f zuLightSet::getLightPlacement(const zuLightAttr* light) {
    // The cast is unchecked: a light's placement must be a light set or null.
    auto* set = light ? static_cast<zuLightSet*>(light->getPlacement()) : nullptr;
    return set ? set->getPlacementMatrix() : zuMatrix44f();
}

void zuLightSet::userRelease() {
    for (int i = 0; i < getLightAttrCount(); ++i) {
        zuLightAttr* light = getLightAttr(i);
        // A light that outlives the set must not point back to it.
        if (light && light->getPlacement() == this) light->setPlacement(nullptr);
    }
    Super::userRelease();
}

void zuLightSet::postRead() {
    Super::postRead();
    for (int i = 0; i < getLightAttrCount(); ++i)
        if (zuLightAttr* light = getLightAttr(i)) light->setPlacement(this);
}

int zuLightSet::switchLight(zuDrawState& state, zuLightAttr* light, bool on) {
    if (!light) return -1;
    const int first = zuLightAttr::getFirstDrawSlot();
    const int unit = zuLightAttr::findDrawUnit(state, light);
    if (!on) {
        if (unit < 0) return -1;
        // The empty entry covers the light on its own slot; popping it uncovers the light again.
        state.pushSlot(first + unit, nullptr);
        return first + unit;
    }
    if (unit >= 0) return -1;
    const int free = zuLightAttr::findFreeDrawUnit(state);
    if (free < 0) return -2;
    light->setDrawPlacement(getLightPlacement(light));
    state.pushSlot(first + free, light);
    return first + free;
}

void zuLightSet::Switches::set(zuLightAttr* light, bool on) {
    // More switches than units on and off make no difference any more.
    if (_count == kMax) return;
    const int slot = switchLight(_state, light, on);
    // For -1 nothing was pushed, so nothing may be popped later.
    if (slot >= 0) {
        _slots[_count++] = slot;
    } else if (slot == -2 && !*_reported) {
        *_reported = true;
        zuReportWarning("The light \"%s\" is not drawn below \"%s\": %d lights are on there already.",
                        light->getNameRef().text(), _owner->getNameRef().text(), zuLightAttr::kUnits);
    }
}

zuLightSet::Switches::~Switches() {
    while (_count > 0) _state.popSlot(_slots[--_count]);
}

void zuLightSet::draw(zuDrawWalk& walk) {
    Switches lights(walk.getState(), this, &_reportedFull);
    for (int i = 0; i < getLightAttrCount(); ++i) lights.set(getLightAttr(i), true);
    zuGroup::draw(walk);
}
