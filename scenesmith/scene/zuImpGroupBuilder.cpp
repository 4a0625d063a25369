/*
 * Builds the graph part of a group from its child builders, passes lights down through it, and
 * writes and reads it as XML. Children are appended first; createOrreryGraph then builds each one
 * and hangs its node under the group's. For a light, the group asks its children where they stand,
 * then takes one state for all of them or lets each decide. Writing and reading walk the same
 * sequence of tag, children and transform, so a change to one needs the matching change in the
 * other.
 */
#include "scenesmith/scene/zuImpGroupBuilder.h"

#include "foundation/sg/zuGroup.h"
#include "scenesmith/geometry/zuImpGeometryBuilder.h"
#include "scenesmith/rig/zuImpLightBuilder.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "scenesmith/scene/zuImpXMLDump.h"

#include <vector>

ZU_IMPLEMENT_CLASS(zuImpGroupBuilder)
ZU_IMPLEMENT_CLASS(zuImpEmptyObjectBuilder)
ZU_IMPLEMENT_CLASS(zuImpExternalObjectBuilder)

void zuImpGroupBuilder::appendChild(zuImpTreeBuilder* tree) {
    // A null tree is ignored. A child appended while the group has no root gets none here.
    if (!tree) return;
    _children->append(tree);
    if (_root) tree->setRoot(_root);
}

bool zuImpGroupBuilder::createOrreryGraph() {
    if (_hasBeenValidated) return true;
    zuMemoryPool* nodes = zuGetMemoryPool("Node");
    zuSmartPointer<zuGroup> group = zuCast<zuGroup>(_node.get());
    if (!_node) {
        // With no node yet, the transform itself serves as the group, which saves a node; the
        // field is cleared so that no later step takes it for a transform still to be placed.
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
    // The index moves on only past a child that stays: of A, B, C with B failing, B is removed at
    // 1 and C, now at 1, is built next.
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
    // One child outside the list decides at once; otherwise one child inside is enough. Inside
    // with no-care gives inside, inside with outside gives outside, and an empty group gives
    // no-care.
    for (zuImpTreeBuilder* child : *_children) {
        LightListBehavior b = child ? child->isInLightList(light) : kNoCare;
        if (b == kNoInLightList) return kNoInLightList;
        someIn |= b == kInLightList;
    }
    return someIn ? kInLightList : kNoCare;
}

void zuImpGroupBuilder::createOrreryLighting(zuImpLightBuilder* light) {
    switch (isInLightList(light)) {
    // Every child that cares is in the list, so one state on the group covers them: on for an
    // include list, off for an exclude list.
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
    zuImpXMLWriteScope scope(root);
    zuFile* file = scope.file();
    if (!file) return false;
    int count = 0;
    // The reader reads exactly this many children, so only those that write an element count:
    // three children, one of them without an element, give number=2.
    for (zuImpTreeBuilder* child : *_children) count += child && child->hasXMLElement();
    bool ok = file->print("<group number=%d>\n", count) >= 0;
    for (zuImpTreeBuilder* child : *_children)
        if (ok && child && child->hasXMLElement()) ok = child->writeXMLFile(root);
    ok = ok && _transformBuilder->writeXMLFile(file);
    ok = ok && file->print("</group>\n") >= 0;
    return scope.finish(ok);
}

namespace {
// A child element: a group, a mesh, or a transform dump alone (a kind without an element of its
// own, which comes back as an empty object).
zuSmartPointer<zuImpTreeBuilder> readChild(zuImpSceneGraphBuilder* root, const char* element) {
    // A failed try must leave the file where it stood, since the next kind reads from the same
    // place.
    zuSmartPointer<zuImpGroupBuilder> group = zuCreate<zuImpGroupBuilder>(zuGetMemoryPool("Node"));
    if (group->readXMLFile(root, element)) return group.get();
    zuSmartPointer<zuImpGeometryBuilder> mesh = zuCreate<zuImpGeometryBuilder>(zuGetMemoryPool("Geometry"));
    if (mesh->readXMLFile(root, element)) return mesh.get();
    zuSmartPointer<zuImpEmptyObjectBuilder> empty =
        zuCreate<zuImpEmptyObjectBuilder>(zuGetMemoryPool("Node"));
    if (empty->readXMLFile(root, element)) return empty.get();
    return nullptr;
}
} // namespace

bool zuImpGroupBuilder::readXMLFile(zuImpSceneGraphBuilder* root, const char* element) {
    zuImpXMLReadScope scope(root, element);
    if (!scope.isUsable()) return scope.fail();
    zuFile* file = scope.file();
    int count = -1, end = 0;
    // The %n does not count in the result of the scan; end stays 0 unless the closing > was
    // matched too.
    if (file->scan(" <group number=%d>%n\n", &count, &end) != 1 || !end || count < 0) return scope.fail();
    std::vector<zuSmartPointer<zuImpTreeBuilder>> children;
    for (int i = 0; i < count; ++i) {
        zuSmartPointer<zuImpTreeBuilder> child = readChild(root, element);
        if (!child) return scope.fail();
        children.push_back(child);
    }
    readTreePart(scope, false);
    if (!zuImpXMLDump::match(file, "</group>\n")) return scope.fail();
    // self keeps this group alive until the delayed step runs. There the root is set first,
    // because appendChild hands on only a root that is already set.
    zuSmartPointer<zuImpGroupBuilder> self = this;
    scope.later([self, children, root] {
        self->setRoot(root);
        for (const auto& child : children) self->appendChild(child);
    });
    return scope.succeed();
}

bool zuImpExternalObjectBuilder::createOrreryGraph() {
    if (!_hasBeenValidated) {
        zuSmartPointer<zuGroup> dummy = zuCreate<zuGroup>(zuGetMemoryPool("Node"));
        dummy->setName("ExternalDummy");
        _node = dummy.get();
    }
    return finishOrreryGraph();
}
