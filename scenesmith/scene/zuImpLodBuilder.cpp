/*
 * Builds a level-of-detail node from trees filed by distance. appendChild fills a pool keyed by
 * the distance, so createOrreryGraph, walking it by index, meets the levels from near to far and
 * lays down ranges in the same order as the node's children.
 */
#include "scenesmith/scene/zuImpLodBuilder.h"

#include "foundation/sg/zuLod.h"

ZU_IMPLEMENT_CLASS(zuImpLodChildren)
ZU_IMPLEMENT_IMP_POOL(impLodChildrenPool)
ZU_IMPLEMENT_CLASS(zuImpLodBuilder)

void zuImpLodBuilder::appendChild(float distance, float hysteresis, zuImpTreeBuilder* tree) {
    if (!tree) return;
    if (_root) tree->setRoot(_root);
    zuMemoryPool* nodes = zuGetMemoryPool("Node");
    zuSmartPointer<zuImpFloatId> key = zuCreate<zuImpFloatId>(nodes);
    key->setValue(distance);
    if (_childrenPool->contains(key)) return;
    zuSmartPointer<zuImpLodChildren> entry = zuCreate<zuImpLodChildren>(nodes);
    entry->setDistance(distance);
    entry->setHysteresis(hysteresis);
    entry->setTree(tree);
    _childrenPool->insert(entry, key);
}

bool zuImpLodBuilder::createOrreryGraph() {
    if (_hasBeenValidated) return true;
    // A group without levels fails to build, which makes a parent group drop it.
    if (_childrenPool->getCount() == 0) return false;
    zuMemoryPool* nodes = zuGetMemoryPool("Node");
    zuSmartPointer<zuLod> lod = zuCreate<zuLod>(nodes);
    // When the node is already a group, the level node goes under it; otherwise it becomes the
    // node itself.
    if (auto* group = zuCast<zuGroup>(_node.get())) {
        if (!isInSubGraph(group, lod)) group->appendChild(lod);
    } else {
        _node = lod.get();
    }
    lod->setName(getNameRef());
    zuSmartPointer<zuFloatList> ranges = zuCreate<zuFloatList>(nodes);
    zuSmartPointer<zuFloatList> hysteresis = zuCreate<zuFloatList>(nodes);
    for (int i = 0; i < _childrenPool->getCount();) {
        zuImpLodChildren* entry = _childrenPool->get(i);
        zuImpTreeBuilder* tree = entry ? entry->getTree() : nullptr;
        if (tree && tree->createOrreryGraph()) {
            // A tree that built no node (a bare placeholder) gets no range, so that the ranges
            // stay in step with the levels.
            if (tree->getNode() && lod->appendChild(tree->getNode())) {
                // Ranges are squared distances: a level set at 10 gets the range 100.
                ranges->append(entry->getDistance() * entry->getDistance());
                hysteresis->append(entry->getHysteresis());
            }
            ++i;
        } else {
            // The next entry moves down to i, so i stays as it is.
            _childrenPool->remove(i);
        }
    }
    lod->setRangeList(ranges);
    if (_useHysteresisRanges) lod->setHysteresisList(hysteresis);
    return finishOrreryGraph();
}
