/*
 * Holds a leaf's attributes in an ordered list that is created on the first append. Drawing pushes
 * them onto the walk's state, then either draws them at once or leaves the node with the walk as
 * transparent, and pops them again. The bound gathers what the attributes add to one box.
 */
#include "foundation/sg/zuGeometry.h"

#include "foundation/sg/zuDrawWalk.h"

ZU_IMPLEMENT_CLASS(zuGeometry)

void zuGeometry::forEachAttribute(AttributeFn fn, void* data) const {
    if (_attributes)
        for (zuAttribute* a : *_attributes) fn(a, data);
}

bool zuGeometry::appendAttr(zuAttribute* attr) {
    if (!attr) return false;
    if (!_attributes) _attributes = zuCreate<zuAttributeList>(getMemoryPool());
    _attributes->append(attr);
    return true;
}

bool zuGeometry::removeAttr(int i) {
    if (i < 0 || i >= getAttrCount()) return false;
    _attributes->remove(static_cast<uint32_t>(i));
    return true;
}

void zuGeometry::draw(zuDrawWalk& walk) {
    walk.noteGeometry(this);
    zuDrawState& state = walk.getState();
    int n = getAttrCount();
    for (int i = 0; i < n; ++i) state.push(getAttr(i));
    if (walk.getSortTransparent() && state.isBlending()) {
        walk.addTransparent(this);
    } else {
        state.applyPending();
        drawAttributes(state);
    }
    // Pops in reverse so that pushes and pops nest, on the deferred path too.
    for (int i = n - 1; i >= 0; --i) state.pop(getAttr(i));
}

void zuGeometry::drawAttributes(zuDrawState& state) const {
    for (int i = 0; i < getAttrCount(); ++i)
        if (zuAttribute* a = getAttr(i)) a->draw(state);
}

bool zuGeometry::computeBound(zuAABox* box) const {
    bool any = false;
    for (int i = 0; i < getAttrCount(); ++i) {
        zuAttribute* a = getAttr(i);
        if (a && a->extendBound(box)) any = true;
    }
    return any;
}
