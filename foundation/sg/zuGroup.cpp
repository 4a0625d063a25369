/*
 * Keeps an ordered list of children and, in step with it, the children's own record of their
 * parents, with one parent entry per place in the list. Insertion and removal change both sides
 * and then tell the subclass hooks; drawing and bounds read the list in order. The list's _owner
 * says whose parent entries it stands for, and relinkChildren() rebuilds them when that is not
 * settled, as after reading.
 */
#include "foundation/sg/zuGroup.h"

#include "foundation/core/zuReport.h"
#include "foundation/math/zuAABox.h"
#include "foundation/sg/zuDrawWalk.h"

#include <unordered_set>
#include <vector>

ZU_IMPLEMENT_CLASS(zuChildList)
ZU_IMPLEMENT_CLASS(zuGroup)

void zuChildList::unlinkChildren() {
    // A cleared owner means the parent entries are already taken back, so when the group unlinks
    // first and the list is released later, the second call does nothing.
    if (!_owner) return;
    for (zuNode* child : *this)
        if (child) child->removeParent(_owner);
    _owner = nullptr;
}

void zuChildList::userRelease() {
    unlinkChildren();
    Super::userRelease();
}

void zuChildList::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    // The copied owner would be the source's group; keeping it would make this copy, when
    // released, take that group out of children it still holds.
    _owner = nullptr;
}

zuChildList* zuGroup::children() {
    if (!_childList) {
        _childList = zuCreate<zuChildList>(getMemoryPool());
        _childList->_owner = this;
    } else if (_childList->_owner != this) {
        relinkChildren();
    }
    return _childList;
}

bool zuGroup::wouldCycle(const zuNode* node) const {
    if (node == this) return true;
    // Only a node with children can lead back here, and only to a group that has ancestors.
    const zuGroup* g = zuCast<zuGroup>(node);
    if (!g || g->getChildCount() == 0 || getParentCount() == 0) return false;
    // Searches upwards from this group for the node. The seen set lets an ancestor reached by
    // several paths be expanded once, which keeps heavily shared graphs cheap.
    std::vector<const zuNode*> pending{this};
    std::unordered_set<const zuNode*> seen{this};
    while (!pending.empty()) {
        const zuNode* n = pending.back();
        pending.pop_back();
        for (int i = 0; i < n->getParentCount(); ++i) {
            const zuNode* p = n->getParent(i);
            if (p == node) return true;
            if (p && seen.insert(p).second) pending.push_back(p);
        }
    }
    return false;
}

bool zuGroup::appendChild(zuNode* node) { return insertChild(node, getChildCount()); }

bool zuGroup::insertChild(zuNode* node, int index) {
    if (!node) {
        zuReportError("The group \"%s\" cannot take a null child.", getNameRef().text());
        return false;
    }
    if (wouldCycle(node)) {
        zuReportError("The node \"%s\" cannot become a child of \"%s\": it would be its own ancestor.",
                      node->getNameRef().text(), getNameRef().text());
        return false;
    }
    int count = getChildCount();
    // With three children, 7 becomes 3 and -2 becomes 0.
    index = index < 0 ? 0 : (index > count ? count : index);
    children()->insert(static_cast<uint32_t>(index), node);
    node->addParent(this);
    onChildInserted(index);
    return true;
}

bool zuGroup::removeChild(int index) {
    if (index < 0 || index >= getChildCount()) return false;
    zuNode* node = _childList->get(static_cast<uint32_t>(index));
    // Unlink while the list still holds the node.
    if (node) node->removeParent(this);
    _childList->remove(static_cast<uint32_t>(index));
    onChildRemoved(index);
    return true;
}

bool zuGroup::removeChild(zuNode* node) {
    // Takes out the first place only; a node held twice stays a child.
    int i = node ? findChild(node) : -1;
    return i >= 0 && removeChild(i);
}

void zuGroup::removeAllChildren() {
    // Goes from the back so that a removal does not shift the indices still to come.
    for (int i = getChildCount() - 1; i >= 0; --i) removeChild(i);
}

bool zuGroup::childrenBox(zuVec3f& lo, zuVec3f& hi) const {
    bool any = false;
    zuVec3f a, b;
    for (int i = 0; i < getChildCount(); ++i) {
        zuNode* child = getChild(i);
        zuVolume* v = child ? child->getBound() : nullptr;
        if (!v || !v->getBox(a, b)) continue;
        // The first box is taken as it is, since lo and hi hold nothing usable yet. Boxes 0..1 and
        // 3..5 on an axis give 0..5.
        lo = any ? zuVec3f::minimum(lo, a) : a;
        hi = any ? zuVec3f::maximum(hi, b) : b;
        any = true;
    }
    return any;
}

void zuGroup::draw(zuDrawWalk& walk) {
    for (int i = 0; i < getChildCount(); ++i)
        if (isChildDrawn(i, walk)) walk.drawNode(getChild(i));
}

bool zuGroup::computeBound(zuAABox* box) const {
    zuVec3f lo, hi;
    if (!childrenBox(lo, hi)) return false;
    box->extendBy(lo, hi);
    return true;
}

void zuGroup::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    if (!_childList) return;
    _childList->_owner = this;
    for (zuNode* child : *_childList)
        if (child) child->addParent(this);
}

void zuGroup::userRelease() {
    // Unlinks while the children are still held. A list owned by another group is left alone,
    // because the parent entries it stands for are that group's.
    if (_childList && _childList->_owner == this) _childList->unlinkChildren();
    Super::userRelease();
}

void zuGroup::relinkChildren() {
    if (!_childList) return;
    // Checked as a plain object, since the declared type of the field does not prove what was put
    // into it.
    if (!static_cast<zuObject*>(_childList.get())->isOfType(zuChildList::getClassMeta())) {
        zuReportError("The children of \"%s\" are not a child list; they are dropped.", getNameRef().text());
        _childList = nullptr;
        return;
    }
    if (_childList->_owner && _childList->_owner != this) {
        // Two groups read with one child list: each gets its own, so that neither can leave a
        // parent behind in the other's children.
        zuSmartPointer<zuChildList> own = zuCreate<zuChildList>(getMemoryPool());
        own->copyFrom(_childList);
        _childList = own;
    }
    _childList->_owner = this;
    // Goes from the back so that removals do not skip entries. Nulls are dropped as well, which is
    // why the loops below need no null test.
    for (int i = static_cast<int>(_childList->getCount()) - 1; i >= 0; --i) {
        zuObject* o = _childList->zuObjectList::get(static_cast<uint32_t>(i));
        if (!o || !o->isOfType(zuNode::getClassMeta())) _childList->remove(static_cast<uint32_t>(i));
    }
    // Clearing and adding stay separate passes: in a single loop, a child held twice would lose
    // the entry just added for its first place.
    for (zuNode* child : *_childList) child->removeParent(this, true);
    for (zuNode* child : *_childList) child->addParent(this);
}

void zuGroup::userResetFields() {
    Super::userResetFields();
    relinkChildren();
}

void zuGroup::postRead() {
    Super::postRead();
    relinkChildren();
}
