/*
 * Gathers child trees under start times and turns them into one time switch. appendChild fills the
 * pool; createOrreryGraph walks it, building each child before its node joins the switch.
 */
#include "scenesmith/scene/zuImpAnimatedGroupBuilder.h"

#include "foundation/sg/zuSwitch.h"

ZU_IMPLEMENT_CLASS(zuImpAnimatedGroupBuilder)

void zuImpAnimatedGroupBuilder::appendChild(float startTime, zuImpTreeBuilder* tree) {
    if (!tree) return;
    zuSmartPointer<zuImpFloatId> key = zuCreate<zuImpFloatId>(zuGetMemoryPool("Node"));
    key->setValue(startTime);
    if (_childrenPool->contains(key)) return;
    _childrenPool->insert(tree, key);
    if (_root) tree->setRoot(_root);
}

bool zuImpAnimatedGroupBuilder::createOrreryGraph() {
    if (_hasBeenValidated) return true;
    if (_childrenPool->getCount() == 0) return false;
    zuSmartPointer<zuTimeSwitch> timeSwitch = zuCreate<zuTimeSwitch>(zuGetMemoryPool("Node"));
    if (!_node) {
        _node = timeSwitch.get();
    } else if (auto* group = zuCast<zuGroup>(_node.get())) {
        if (!isInSubGraph(group, timeSwitch)) group->appendChild(timeSwitch);
    }
    timeSwitch->setName(getNameRef());
    // The index moves on only when a child stays. If the second of three fails to build, it is
    // removed and index 1 is read again, now for the former third child.
    for (int i = 0; i < _childrenPool->getCount();) {
        zuSmartPointer<zuImpTreeBuilder> child = _childrenPool->get(i);
        if (child && child->createOrreryGraph()) {
            double start = static_cast<zuImpFloatId*>(_childrenPool->getIdentifier(i))->getValue();
            if (child->getNode()) timeSwitch->appendChild(child->getNode(), start);
            ++i;
        } else {
            _childrenPool->remove(i);
        }
    }
    return finishOrreryGraph();
}
