#pragma once
// The base of every scene-graph node. A node may sit under several groups; it knows them as back
// references (its parents, one entry per time it appears in a group), which groups keep up to date
// and which are rebuilt when a graph is read, so they are never written.
#include "foundation/core/zuNamedObject.h"
#include "foundation/core/zuObjectList.h"
#include "foundation/math/zuVolume.h"
#include "foundation/sg/zuSgApi.h"

#include <cstdint>

class zuNode;
class zuAABox;
class zuAttribute;
class zuDrawWalk;
class zuSphere;

ZU_DECLARE_OBJECT_LIST(ZU_SG_API, zuNodeList, zuNode)

ZU_DECLARE_NON_REF_COUNTED_OBJECT_LIST(ZU_SG_API, zuNonRefCountedNodeList, zuNode)

// After a shallow copy: every list the object holds through a counted reference (with
// `createdWithOwnerOnly`, only the lists created with the object) is replaced by a copy of it, so
// the copy shares the entries but not the lists.
ZU_SG_API void zuCopyOwnedLists(zuObject* o, bool createdWithOwnerOnly);

// _flags: the node's flag word (see the k... bits). _autoBound: whether updateBound may replace the
// bound from the node's contents. _bound: the volume around the node's contents, in the frame of its
// parents (a transform's bound includes its matrix); nodes never recompute it by themselves.
#define ZU_FIELDS_zuNode(F)                                                                                  \
    F(unsigned int, _flags, 0u, )                                                                            \
    F(bool, _autoBound, false, )                                                                             \
    F(zuSmartPointer<zuVolume>, _bound, nullptr, )                                                           \
    F(zuSmartPointer<zuNonRefCountedNodeList>, _parentList, nullptr, .noWrite())

class ZU_SG_API zuNode : public zuNamedObject {
    ZU_DECLARE_CLASS(zuNode, zuNamedObject)
public:
    enum Flag : unsigned {
        kCollidable = 0x10,
        kInvisible = 0x20,
        kDynamic = 0x40,
        kDynamicGeometry = 0x80,
    };
    unsigned getFlags() const { return _flags; }
    void setFlags(unsigned flags) { _flags = flags; }
    // Sets or clears the given bits, leaving the others.
    void setFlag(unsigned flag, bool on) { _flags = on ? (_flags | flag) : (_flags & ~flag); }
    bool isFlagSet(unsigned flag) const { return (_flags & flag) == flag; }

    zuVolume* getBound() const { return _bound; }
    void setBound(zuVolume* bound) { _bound = bound; }
    // The bound when it is a box (or a sphere), else null.
    zuAABox* getBoundingBox() const;
    zuSphere* getBoundingSphere() const;

    // With auto bound on, updateBound replaces the bound by a box around the node's contents (or
    // removes it when there is nothing to bound); with it off, updateBound leaves the bound alone.
    void setAutoBound(bool on) { _autoBound = on; }
    bool isAutoBound() const { return _autoBound; }
    void updateBound();
    // Extends `box` by the node's contents in its parents' frame, from its attributes or its
    // children's current bounds; false when there is nothing to bound.
    virtual bool computeBound(zuAABox* box) const;

    // Moves time-driven state (transform sources, time switches) to `timeNs` nanoseconds.
    virtual void animate(int64_t /*timeNs*/) {}

    // Draws the node with the walk's state (see zuDrawWalk): a node with children calls
    // walk.drawNode for each child it draws. A plain node draws nothing.
    virtual void draw(zuDrawWalk& /*walk*/) {}

    // Calls fn(attribute, data) for each attribute the node itself draws with (an attribute set's,
    // a geometry's, a shader's own), for walks that gather them (the scene information's texture
    // list). A plain node has none.
    using AttributeFn = void (*)(zuAttribute* attribute, void* data);
    virtual void forEachAttribute(AttributeFn /*fn*/, void* /*data*/) const {}

    int getParentCount() const { return _parentList ? static_cast<int>(_parentList->getCount()) : 0; }
    zuNode* getParent(int i) const {
        return _parentList && i >= 0 ? _parentList->get(static_cast<uint32_t>(i)) : nullptr;
    }

    // A copy has no parents, and its own copies of the lists created with it (children, attributes,
    // properties): it shares their entries, not the lists.
    void userCopyShallow(const zuObject* from) override;

protected:
    friend class zuGroup;
    friend class zuChildList;
    void addParent(zuNode* parent);
    // Removes one entry of `parent`, or every one with `all`.
    void removeParent(zuNode* parent, bool all = false);
};
