/*
 * Switches lights on or off around the drawing of a group's children. Each state's light goes
 * through the Switches guard of zuLightSet, which pops the pushed slots again when draw returns.
 */
#include "foundation/sg/zuLightStateSet.h"

#include "foundation/sg/zuDrawWalk.h"
#include "foundation/sg/zuLightSet.h"

ZU_IMPLEMENT_CLASS(zuLightStateSet)

int zuLightStateSet::findLightStateAttr(const zuAttribute* light) const {
    for (int i = 0; i < getLightStateAttrCount(); ++i) {
        zuLightStateAttr* s = getLightStateAttr(i);
        // A null light finds the first state that has no light.
        if (s && s->getLight() == light) return i;
    }
    return -1;
}

bool zuLightStateSet::appendLightStateAttr(zuLightStateAttr* state) {
    if (!state) return false;
    if (!_lightStates) _lightStates = zuCreate<zuLightStateAttrList>(getMemoryPool());
    _lightStates->append(state);
    return true;
}

bool zuLightStateSet::removeLightStateAttr(int i) {
    if (i < 0 || i >= getLightStateAttrCount()) return false;
    _lightStates->remove(static_cast<uint32_t>(i));
    return true;
}

void zuLightStateSet::draw(zuDrawWalk& walk) {
    zuLightSet::Switches lights(walk.getState(), this, &_reportedFull);
    // With the states on, then off for a light not yet lit, the first pushes the light and the
    // second an empty entry on the same slot.
    for (int i = 0; i < getLightStateAttrCount(); ++i)
        if (zuLightStateAttr* state = getLightStateAttr(i))
            if (auto* light = zuCast<zuLightAttr>(state->getLight())) lights.set(light, state->isEnabled());
    zuGroup::draw(walk);
}
