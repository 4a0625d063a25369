/*
 * Keeps a node's bound, its back references to parents, and its lists consistent when it is
 * copied. A bound is replaced only through updateBound, which asks the virtual computeBound to
 * fill a new box. The parent list is made on the first addParent, so a node outside all groups
 * carries none.
 */
#include "foundation/sg/zuNode.h"

#include "foundation/math/zuAABox.h"
#include "foundation/math/zuSphere.h"

ZU_IMPLEMENT_OBJECT_LIST(zuNodeList, zuNode)
ZU_IMPLEMENT_NON_REF_COUNTED_OBJECT_LIST(zuNonRefCountedNodeList, zuNode)
ZU_IMPLEMENT_CLASS(zuNode)

zuAABox* zuNode::getBoundingBox() const { return zuCast<zuAABox>(_bound.get()); }

zuSphere* zuNode::getBoundingSphere() const { return zuCast<zuSphere>(_bound.get()); }

void zuNode::updateBound() {
    if (!_autoBound) return;
    zuSmartPointer<zuAABox> box = zuCreate<zuAABox>(getMemoryPool());
    setBound(computeBound(box) ? box.get() : nullptr);
}

bool zuNode::computeBound(zuAABox*) const { return false; }

void zuNode::addParent(zuNode* parent) {
    if (!_parentList) _parentList = zuCreate<zuNonRefCountedNodeList>(getMemoryPool());
    _parentList->append(parent);
}

// The descending index also keeps the loop valid with `all`, because a removal shifts only entries
// already visited.
void zuNode::removeParent(zuNode* parent, bool all) {
    if (!_parentList) return;
    // From the back: a group that drops its last entry of this node drops the newest link.
    for (int i = static_cast<int>(_parentList->getCount()) - 1; i >= 0; --i) {
        if (_parentList->get(static_cast<uint32_t>(i)) != parent) continue;
        _parentList->remove(static_cast<uint32_t>(i));
        if (!all) return;
    }
}

void zuCopyOwnedLists(zuObject* o, bool createdWithOwnerOnly) {
    for (zuMetaField* f : o->getMeta()->getMetaFields()) {
        if (f->getKind() != zuFieldKind::ObjectRef || !f->isCounted()) continue;
        if (createdWithOwnerOnly && !f->isCreatedWithOwner()) continue;
        zuObject* list = *static_cast<zuObject**>(f->getAddress(o));
        if (!list || !list->isOfType(zuDataList::getClassMeta())) continue;
        // Until this copy is stored, both objects point to one list, and an append through either
        // would show in both.
        zuObject* copy = list->createCopy();
        f->setFromMemory(o, &copy);
    }
}

void zuNode::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    // Sharing the source's parents would let addParent on the copy change the source's list.
    _parentList = nullptr;
    zuCopyOwnedLists(this, true);
}
