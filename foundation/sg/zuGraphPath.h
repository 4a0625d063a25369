#pragma once
// A path through a scene graph: nodes from a root (index 0) down to the node at its top (the last
// one). Paths hold their nodes.
#include "foundation/math/zuMatrix.h"
#include "foundation/sg/zuNode.h"

#define ZU_FIELDS_zuGraphPath(F) F(zuSmartPointer<zuNodeList>, _nodes, nullptr, .owned())

class ZU_SG_API zuGraphPath : public zuObject {
    ZU_DECLARE_CLASS(zuGraphPath, zuObject)
public:
    int getNodeCount() const { return _nodes ? static_cast<int>(_nodes->getCount()) : 0; }
    zuNode* getNode(int i) const {
        return _nodes && i >= 0 ? _nodes->get(static_cast<uint32_t>(i)) : nullptr;
    }
    zuNode* getRoot() const { return getNode(0); }
    // The deepest node (the top of the path seen as a stack); null for an empty path.
    zuNode* getTop() const { return getNode(getNodeCount() - 1); }

    void append(zuNode* node);
    void removeTop();
    void clear();
    void copyFrom(const zuGraphPath* other);

    // The first path, depth first in child order, from `root` down to `node`; false (path emptied)
    // when the node is not in the root's subgraph.
    bool configure(zuNode* root, zuNode* node);

    // The matrix from the top node's frame to the root's parent frame: the product of the
    // transforms on the path, the deepest first (so p x matrix places a point of the top node).
    zuMatrix44f getInclusiveMatrix() const;

    // A copy has its own node list.
    void userCopyShallow(const zuObject* from) override;
};

ZU_DECLARE_OBJECT_LIST(ZU_SG_API, zuGraphPathList, zuGraphPath)
