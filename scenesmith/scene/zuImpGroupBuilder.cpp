#include "scenesmith/scene/zuImpGroupBuilder.h"

#include "foundation/sg/zuGroup.h"
#include "scenesmith/rig/zuImpLightBuilder.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"

ZU_IMPLEMENT_CLASS(zuImpGroupBuilder)
ZU_IMPLEMENT_CLASS(zuImpEmptyObjectBuilder)
ZU_IMPLEMENT_CLASS(zuImpExternalObjectBuilder)

void zuImpGroupBuilder::appendChild(zuImpTreeBuilder* tree) {
    if (!tree) return;
    _children->append(tree);
    if (_root) tree->setRoot(_root);
}

bool zuImpGroupBuilder::createOrreryGraph() {
    if (_hasBeenValidated) return true;
    zuMemoryPool* nodes = zuGetMemoryPool("Node");
    zuSmartPointer<zuGroup> group = zuCast<zuGroup>(_node.get());
    if (!_node) {
        if (_transform) {
            group = _transform.get();
            _transform = nullptr;
        } else {
            group = zuCreate<zuGroup>(nodes);
        }
    } else if (!group) {
        group = zuCreate<zuGroup>(nodes);
    }
    if (!_node)
        _node = group.get();
    else if (_node != group.get() && !isInSubGraph(_node, group)) {
        if (auto* holder = zuCast<zuGroup>(_node.get())) holder->appendChild(group);
    }
    group->setFlag(zuNode::kDynamic, _isDynamic);
    group->setName(getNameRef());
    for (uint32_t i = 0; i < _children->getCount();) {
        zuSmartPointer<zuImpTreeBuilder> child = _children->get(i);
        if (child && child->createOrreryGraph()) {
            if (child->getNode()) group->appendChild(child->getNode());
            ++i;
        } else {
            _children->remove(i);
        }
    }
    return finishOrreryGraph();
}

zuImpTreeBuilder::LightListBehavior zuImpGroupBuilder::isInLightList(zuImpLightBuilder* light) {
    bool someIn = false;
    for (zuImpTreeBuilder* child : *_children) {
        LightListBehavior b = child ? child->isInLightList(light) : kNoCare;
        if (b == kNoInLightList) return kNoInLightList;
        someIn |= b == kInLightList;
    }
    return someIn ? kInLightList : kNoCare;
}

void zuImpGroupBuilder::createOrreryLighting(zuImpLightBuilder* light) {
    switch (isInLightList(light)) {
    case kInLightList:
        appendLightStateAttr(light, light->getListBehavior() == zuImpLightBuilder::kInclude);
        break;
    case kNoInLightList:
        for (zuImpTreeBuilder* child : *_children)
            if (child) child->createOrreryLighting(light);
        break;
    default:
        break;
    }
}

bool zuImpGroupBuilder::writeXMLFile(zuImpSceneGraphBuilder* root) {
    (void)root;
    return false;
}

bool zuImpGroupBuilder::readXMLFile(zuImpSceneGraphBuilder* root, const char* element) {
    (void)root;
    (void)element;
    return false;
}

bool zuImpExternalObjectBuilder::createOrreryGraph() {
    if (!_hasBeenValidated) {
        zuSmartPointer<zuGroup> dummy = zuCreate<zuGroup>(zuGetMemoryPool("Node"));
        dummy->setName("ExternalDummy");
        _node = dummy.get();
    }
    return finishOrreryGraph();
}
