/*
 * Keeps a list of nodes from a root downwards, built node by node or by searching a graph, and
 * multiplies the transforms along it. The list is created on the first append, and an absent one
 * counts as empty.
 */
#include "foundation/sg/zuGraphPath.h"

#include "foundation/sg/zuIterateGraph.h"
#include "foundation/sg/zuTransform.h"

ZU_IMPLEMENT_CLASS(zuGraphPath)
ZU_IMPLEMENT_OBJECT_LIST(zuGraphPathList, zuGraphPath)

void zuGraphPath::append(zuNode* node) {
    if (!_nodes) _nodes = zuCreate<zuNodeList>(getMemoryPool());
    _nodes->append(node);
}

void zuGraphPath::removeTop() {
    if (getNodeCount()) _nodes->remove(_nodes->getCount() - 1);
}

void zuGraphPath::clear() {
    if (_nodes) _nodes->removeAll();
}

void zuGraphPath::copyFrom(const zuGraphPath* other) {
    // Stops before clear(), which would otherwise empty the source when a path is copied onto
    // itself.
    if (!other || other == this) return;
    clear();
    for (int i = 0; i < other->getNodeCount(); ++i) append(other->getNode(i));
}

bool zuGraphPath::configure(zuNode* root, zuNode* node) {
    clear();
    if (!root || !node) return false;
    struct Find final : zuIterateGraph {
        zuNode* target;
        zuGraphPath* path;
        Visit visit(zuNode* n) override {
            if (n != target) return kContinue;
            for (int i = 0; i <= getDepth(); ++i) path->append(getPathNode(i));
            return kStop;
        }
    } find;
    find.target = node;
    find.path = this;
    find.setVisitSharedOnce(true);
    // apply answers false when visit stopped the walk, which here means the node was found.
    return !find.apply(root);
}

zuMatrix44f zuGraphPath::getInclusiveMatrix() const {
    zuMatrix44f m;
    // Climbs from the deepest node: A above B gives B x A.
    for (int i = getNodeCount() - 1; i >= 0; --i)
        if (auto* t = zuCast<zuTransform>(getNode(i))) m.postMultiply(t->getMatrix());
    return m;
}

void zuGraphPath::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    if (_nodes) _nodes = static_cast<zuNodeList*>(_nodes->createCopy());
}
