/*
 * Keeps a group's attributes in a list and applies them to the walk's draw state around the
 * drawing of its children.
 */
#include "foundation/sg/zuAttrSet.h"

#include "foundation/sg/zuDrawWalk.h"

ZU_IMPLEMENT_CLASS(zuAttrSet)

void zuAttrSet::forEachAttribute(AttributeFn fn, void* data) const {
    if (_attributes)
        for (zuAttribute* a : *_attributes) fn(a, data);
}

bool zuAttrSet::appendAttr(zuAttribute* attr) {
    if (!attr) return false;
    // The list is created on first use from the node's own pool, so sets without attributes carry
    // none.
    if (!_attributes) _attributes = zuCreate<zuAttributeList>(getMemoryPool());
    _attributes->append(attr);
    return true;
}

void zuAttrSet::draw(zuDrawWalk& walk) {
    zuDrawState& state = walk.getState();
    int n = getAttrCount();
    for (int i = 0; i < n; ++i) state.push(getAttr(i));
    zuGroup::draw(walk);
    for (int i = n - 1; i >= 0; --i) state.pop(getAttr(i));
}

bool zuAttrSet::removeAttr(int i) {
    // Also rejects the -1 that a failed search passes on.
    if (i < 0 || i >= getAttrCount()) return false;
    _attributes->remove(static_cast<uint32_t>(i));
    return true;
}
