#pragma once
// Groups hold their children in order: drawing order, picking order and traversal order are the
// child order. A node may be a child of several groups, or of one group several times.
#include "foundation/sg/zuNode.h"

class zuGroup;

// The children of one group. The list takes its group out of its children's parents when it goes,
// so a child never keeps a parent that no longer holds it.
#define ZU_FIELDS_zuChildList(F) F(zuGroup*, _owner, nullptr, .noWrite())

class ZU_SG_API zuChildList : public zuNodeList {
    ZU_DECLARE_CLASS(zuChildList, zuNodeList)
public:
    zuGroup* getOwner() const { return _owner; }
    void userRelease() override;
    // A copy belongs to no group until one adopts it.
    void userCopyShallow(const zuObject* from) override;

private:
    friend class zuGroup;
    void unlinkChildren();
};

#define ZU_FIELDS_zuGroup(F) F(zuSmartPointer<zuChildList>, _childList, nullptr, .owned())

class ZU_SG_API zuGroup : public zuNode {
    ZU_DECLARE_CLASS(zuGroup, zuNode)
public:
    int getChildCount() const { return _childList ? static_cast<int>(_childList->getCount()) : 0; }
    // Null when i is out of range.
    zuNode* getChild(int i) const {
        return _childList && i >= 0 ? _childList->get(static_cast<uint32_t>(i)) : nullptr;
    }
    // The first index of the node among the children, or -1.
    int findChild(const zuNode* node) const { return _childList ? _childList->find(node) : -1; }
    // Read-only: children change through the group, which keeps their parents right.
    const zuNodeList* getChildList() const { return _childList; }

    // Appends (or inserts before index, clamped to 0..count) and answers true; a null node, or one
    // that would close a cycle (the group itself or one of its ancestors), is refused with an error.
    bool appendChild(zuNode* node);
    bool insertChild(zuNode* node, int index);
    // Out-of-range indices and absent nodes are harmless: the answer is false.
    bool removeChild(int index);
    bool removeChild(zuNode* node);
    void removeAllChildren();

    bool computeBound(zuAABox* box) const override;

    // Draws, in order, each child i for which isChildDrawn(i, walk) answers true (all of them,
    // unless a subclass says otherwise).
    void draw(zuDrawWalk& walk) override;
    virtual bool isChildDrawn(int /*i*/, zuDrawWalk& /*walk*/) const { return true; }

    void userCopyShallow(const zuObject* from) override;
    void userRelease() override;
    void userResetFields() override;
    // Children read from a file learn their parents here.
    void postRead() override;

protected:
    // Subclasses that keep something per child (a start time, say) follow the child list here.
    virtual void onChildInserted(int /*index*/) {}
    virtual void onChildRemoved(int /*index*/) {}
    zuChildList* children();
    // Makes the child list this group's own (a list shared with another group is copied) and
    // gives every child this group as a parent once per entry.
    void relinkChildren();
    // The box around the children's bounds; false when none has one.
    bool childrenBox(zuVec3f& lo, zuVec3f& hi) const;
    bool wouldCycle(const zuNode* node) const;
};
