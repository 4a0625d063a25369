/*
 * Feeds a colour attribute into the draw state's current colour, and restores white once no colour
 * attribute applies.
 */
#include "foundation/attrs/zuColorAttr.h"

#include "foundation/attrs/zuDrawState.h"

ZU_IMPLEMENT_CLASS(zuColorAttr)

int zuColorAttr::getDrawSlot() const {
    static const int slot = zuDrawState::registerSlot(
        "color", [](zuDrawState& state, int) { state.setCurrentColor(zuVec4f(1, 1, 1, 1)); });
    return slot;
}

void zuColorAttr::apply(zuDrawState& state) const { state.setCurrentColor(_color); }
