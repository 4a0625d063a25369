/*
 * Turns what a builder has collected into scene-graph nodes and moves its transform through the
 * text dump. The shared state is _node, which points at the outermost node built so far: each
 * wrapping step puts the current _node under a new parent and then stores that parent in its
 * place. validateTransform has to run before finishOrreryGraph, because the chain takes in only a
 * transform node that already exists. Light states and user properties are likewise picked up only
 * if they were there when the chain was closed. The render-state methods stand apart from the
 * chain and draw their attributes from the pool of _root.
 */
#include "scenesmith/scene/zuImpTreeBuilder.h"

#include "foundation/attrs/zuLightStateAttr.h"
#include "foundation/core/zuReport.h"
#include "foundation/sg/zuGroup.h"
#include "foundation/sg/zuHashedUserInfo.h"
#include "foundation/sg/zuIterateGraph.h"
#include "foundation/sg/zuSegment.h"
#include "scenesmith/appearance/zuImpAttrBuilder.h"
#include "scenesmith/rig/zuImpLightBuilder.h"
#include "scenesmith/rig/zuImpShadowBuilder.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "scenesmith/scene/zuImpXMLDump.h"

#include <cstring>
#include <string>
#include <vector>

using Tree = zuImpTreeBuilder;

ZU_DEFINE_META_ENUM(zuImpTreeBuilder::LightListBehavior, "LightListBehavior",
                    {"kInLightList", Tree::kInLightList}, {"kNoInLightList", Tree::kNoInLightList},
                    {"kNoCare", Tree::kNoCare})
ZU_DEFINE_META_ENUM(zuImpTreeBuilder::FaceCullingState, "FaceCullingState",
                    {"DontSpecifyFaceCulling", Tree::DontSpecifyFaceCulling},
                    {"BackFaceCulling", Tree::BackFaceCulling}, {"FrontFaceCulling", Tree::FrontFaceCulling},
                    {"DisableFaceCulling", Tree::DisableFaceCulling},
                    {"DontSpecifyBackFaceCulling", Tree::DontSpecifyBackFaceCulling},
                    {"CullBackFace", Tree::CullBackFace}, {"CullFrontFace", Tree::CullFrontFace},
                    {"DontCullBackFace", Tree::DontCullBackFace})
ZU_DEFINE_META_ENUM(zuImpTreeBuilder::MaterialMode, "MaterialMode",
                    {"UseMaterialOnly", Tree::UseMaterialOnly},
                    {"UseVertexAsDiffuseColor", Tree::UseVertexAsDiffuseColor},
                    {"UseVertexAsEmissiveColor", Tree::UseVertexAsEmissiveColor},
                    {"DontSpecifyMaterialMode", Tree::DontSpecifyMaterialMode})
ZU_DEFINE_META_ENUM(zuImpTreeBuilder::LigtingState, "LigtingState",
                    {"DisableLighting", Tree::DisableLighting}, {"EnableLighting", Tree::EnableLighting},
                    {"DontSpecifyLighting", Tree::DontSpecifyLighting})

ZU_IMPLEMENT_CLASS(zuImpTreeBuilder)
ZU_IMPLEMENT_OBJECT_LIST(zuImpTreeBuilderList, zuImpTreeBuilder)
ZU_IMPLEMENT_IMP_POOL(impTreePool)

void zuImpTreeBuilder::setShadow(zuImpShadowBuilder* s) { _shadow = s; }

// A null text counts as an empty line, so on a filled buffer it still adds a line feed;
// createUserInfo later skips such a line because it holds no key.
void zuImpTreeBuilder::appendUserProperty(const char* text) {
    std::string buffer = _userPropertyBuffer.text();
    if (!buffer.empty()) buffer += '\n';
    buffer += text ? text : "";
    _userPropertyBuffer = zuStringRef(buffer.c_str());
}

// Looks at the keys, not at the node, so the answer can change from true to false once
// validateTransform has run: getTransform drops a single key that is close to the identity.
bool zuImpTreeBuilder::hasTransform() const {
    return _transformBuilder && _transformBuilder->getKeyCount() > 0;
}
bool zuImpTreeBuilder::isAnimated() const {
    return _transformBuilder && _transformBuilder->getKeyCount() > 1;
}
bool zuImpTreeBuilder::hasNegativeScaling() const {
    return _transformBuilder && _transformBuilder->hasNegativeScaling();
}

bool zuImpTreeBuilder::writeXMLFile(zuImpSceneGraphBuilder* root) {
    zuImpXMLWriteScope scope(root);
    if (!scope.file()) return false;
    return scope.finish(_transformBuilder->writeXMLFile(scope.file()));
}

bool zuImpTreeBuilder::readXMLFile(zuImpSceneGraphBuilder* root, const char* element) {
    zuImpXMLReadScope scope(root, element);
    if (!scope.isUsable() || !readTreePart(scope, true)) return scope.fail();
    return scope.succeed();
}

// Nothing in this builder changes here. The transform is read into a separate object, and the
// assignments are handed to the scope to be run later.
bool zuImpTreeBuilder::readTreePart(zuImpXMLReadScope& scope, bool required) {
    zuSmartPointer<zuImpTransformBuilder> transform = zuCreate<zuImpTransformBuilder>(getMemoryPool());
    transform->setName(getNameRef());
    if (!transform->readXMLFile(scope.file())) {
        if (required) return false;
        // Starts again from a new builder, so the result has no keys and nothing of the
        // unsuccessful read is carried along.
        transform = zuCreate<zuImpTransformBuilder>(getMemoryPool());
        transform->setName(getNameRef());
    }
    // The deferred function captures this smart pointer, which keeps the builder alive until it
    // has run, even if the caller lets go of it first.
    zuSmartPointer<zuImpTreeBuilder> self = this;
    zuImpSceneGraphBuilder* root = scope.root();
    scope.later([self, transform, root] {
        // The order matters: validateTransform reads the keys from the transform builder and needs
        // the root to widen the animation range.
        self->setRoot(root);
        self->setTransformBuilder(transform);
        self->validateTransform();
    });
    return true;
}

void zuImpTreeBuilder::validateTransform() {
    if (!_transformBuilder) return;
    // An existing node is passed in to be updated; a null pointer lets getTransform make one.
    zuSmartPointer<zuTransform> t = _transform;
    // A false answer ends the work only when there is no node at all. A node set through
    // setTransformNode still goes on to contribute its key times, even if the builder has no keys.
    if (!_transformBuilder->getTransform(t) && !t) return;
    _transform = t;
    zuImpSceneGraphBuilder* root = _root;
    if (!root) {
        zuReportError("The scene builder should not be NULL.");
        return;
    }
    zuImpTransformBuilder::forEachKeyTime(_transform,
                                          [root](double seconds) { root->extendAnimationTime(seconds); });
}

// ---- the node chain ---------------------------------------------------------------------------

bool zuImpTreeBuilder::createOrreryGraph() { return finishOrreryGraph(); }

bool zuImpTreeBuilder::finishOrreryGraph() {
    // A second pass would wrap the finished chain in another segment, so later calls just report
    // success.
    if (_hasBeenValidated) return true;
    if (_transform) {
        // Without an inner node the transform itself becomes the chain, so a builder with no
        // geometry still yields a node.
        if (_node) _transform->appendChild(_node);
        _node = _transform.get();
        // From here on the chain holds the transform, and getTransformNode answers null.
        _transform = nullptr;
    }
    // Unlike _transform, this pointer is kept, so appendLightStateAttr can still switch lights in
    // the set after the chain is built.
    if (_lightEnableNode) {
        if (_node) _lightEnableNode->appendChild(_node);
        _node = _lightEnableNode.get();
    }
    if (_isSegment) {
        zuSmartPointer<zuSegment> segment = zuCreate<zuSegment>(zuGetMemoryPool("Node"));
        segment->setName(getNameRef());
        if (_node) segment->appendChild(_node);
        _node = segment.get();
    }
    // This applies to the outermost node before the user-information node is added, so that node
    // does not get the dynamic flag. A node that already has a name keeps it.
    if (_node) {
        _node->setFlag(zuNode::kDynamic, _isDynamic);
        if (_node->getNameRef().isEmpty()) _node->setName(getNameRef());
    }
    createUserInfo();
    _hasBeenValidated = true;
    return true;
}

namespace {
// Lines of the property buffer: a line ends at a line feed, a carriage return or the end; then one
// carriage return and one line feed are skipped. Lines may be of any length (cutting a long value
// would turn its remainder into a bogus property).
std::vector<std::string> propertyLines(const char* text) {
    std::vector<std::string> lines;
    size_t n = std::strlen(text), pos = 0;
    while (pos < n) {
        size_t end = pos;
        while (end < n && text[end] != '\n' && text[end] != '\r') ++end;
        lines.emplace_back(text + pos, end - pos);
        pos = end;
        // Skipping one of each, in this order, makes "a\r\nb" two lines, while "a\n\nb" gives "a",
        // an empty line and "b". A line break at the very end adds no empty line.
        if (pos < n && text[pos] == '\r') ++pos;
        if (pos < n && text[pos] == '\n') ++pos;
    }
    return lines;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\n' || c == '\r'; }
} // namespace

void zuImpTreeBuilder::createUserInfo() {
    if (_userPropertyBuffer.isEmpty()) return;
    zuMemoryPool* pool = zuGetMemoryPool("Node");
    zuSmartPointer<zuHashedUserInfo> info = zuCreate<zuHashedUserInfo>(pool);
    info->setName(getNameRef());
    int appended = 0;
    for (const std::string& line : propertyLines(_userPropertyBuffer.c_str())) {
        size_t k = 0;
        while (k < line.size() && isSpace(line[k])) ++k;
        size_t keyStart = k;
        while (k < line.size() && !isSpace(line[k])) ++k;
        if (k == keyStart) continue; // no key on this line
        std::string key = line.substr(keyStart, k - keyStart);
        // The value starts three characters past the key, the width of " = ". For "color = red"
        // the key ends at 5 and the value is read from 8, giving "red". A line too short for that
        // gets an empty value, and "a=b" without blanks is taken whole as the key.
        std::string value = k + 3 <= line.size() ? line.substr(k + 3) : std::string();
        info->appendProperty(zuProperty::make(key.c_str(), value.c_str(), pool));
        ++appended;
    }
    // With no property found, the new node is discarded and the chain stays as it was.
    if (!appended) return;
    if (_node) info->appendChild(_node);
    _userPropertyBuffer = zuStringRef("");
    _node = info.get();
}

// ---- lights and shared render state ---------------------------------------------------------------

void zuImpTreeBuilder::appendLightStateAttr(zuImpLightBuilder* light, bool enabled) {
    if (!light) return;
    zuMemoryPool* pool = zuGetMemoryPool("Attribute");
    // finishOrreryGraph links the set only if it exists by then, so the first light has to be
    // added before the chain is closed.
    if (!_lightEnableNode) {
        _lightEnableNode = zuCreate<zuLightStateSet>(pool);
        _lightEnableNode->setName(getNameRef());
    }
    // States are matched by the light's attribute, so a repeated call for one light changes its
    // existing state instead of adding another.
    zuAttribute* lightAttr = light->getLight();
    int i = _lightEnableNode->findLightStateAttr(lightAttr);
    zuLightStateAttr* state = i >= 0 ? _lightEnableNode->getLightStateAttr(i) : nullptr;
    if (!state) {
        zuSmartPointer<zuLightStateAttr> created = zuCreate<zuLightStateAttr>(pool);
        _lightEnableNode->appendLightStateAttr(created);
        created->setLight(lightAttr);
        state = created;
    }
    state->setEnable(enabled);
}

namespace {
// Reports a missing root and answers null; the callers then leave the set unchanged.
zuImpAttrBuilder* attributePool(zuImpSceneGraphBuilder* root) {
    if (!root) zuReportError("The scene builder should not be NULL.");
    return root ? root->getAttributePool() : nullptr;
}
} // namespace

void zuImpTreeBuilder::insertBackFace(zuAttrSet* set) {
    // Testing the setting first means a builder that asks for nothing needs no root and causes no
    // report.
    if (!set || _faceCulling == DontSpecifyFaceCulling) return;
    zuImpAttrBuilder* pool = attributePool(_root);
    if (!pool) return;
    // The second set of enumerator names shares these values, for example CullBackFace is 1 like
    // BackFaceCulling, so these cases cover both.
    switch (_faceCulling) {
    case BackFaceCulling:
        set->appendAttr(pool->getBackFaceCullingEnable());
        break;
    case FrontFaceCulling:
        set->appendAttr(pool->getFrontFaceCullingEnable());
        break;
    case DisableFaceCulling:
        set->appendAttr(pool->getFaceCullingDisable());
        break;
    default:
        break;
    }
}

void zuImpTreeBuilder::insertLightingState(zuAttrSet* set) {
    if (!set || _lightingState == DontSpecifyLighting) return;
    zuImpAttrBuilder* pool = attributePool(_root);
    if (!pool) return;
    switch (_lightingState) {
    case DisableLighting:
        set->appendAttr(pool->getLightingDisable());
        break;
    case EnableLighting:
        set->appendAttr(pool->getLightingEnable());
        break;
    default:
        break;
    }
}

void zuImpTreeBuilder::insertMaterialMode(zuAttrSet* set) {
    // Here 0 is a real request, UseMaterialOnly, and "unspecified" is 3, unlike face culling,
    // where 0 means unspecified.
    if (!set || _materialMode == DontSpecifyMaterialMode) return;
    zuImpAttrBuilder* pool = attributePool(_root);
    if (!pool) return;
    switch (_materialMode) {
    case UseMaterialOnly:
        set->appendAttr(pool->getNoMaterialMode());
        break;
    case UseVertexAsDiffuseColor:
        set->appendAttr(pool->getAmbientDiffuseMaterialMode());
        break;
    case UseVertexAsEmissiveColor:
        set->appendAttr(pool->getEmissiveMaterialMode());
        break;
    default:
        break;
    }
}

zuSmartPointer<zuNode> zuImpTreeBuilder::insertShadow(zuNode* node, zuNode* geometry) {
    if (_shadow) return _shadow->insertShadow(this, node, geometry);
    return node;
}

// ---- graph edits ----------------------------------------------------------------------------------

void zuImpTreeBuilder::insertBelow(zuGroup* group, zuGroup* newGroup) {
    // With both arguments the same group, the loop below would move children back into the group
    // it is emptying and never end.
    if (!group || !newGroup || group == newGroup) return;
    zuSmartPointer<zuGroup> hold(newGroup);
    while (group->getChildCount() > 0) {
        // Holds the child between removal and appending, when the group's reference may have been
        // its last. Taking index 0 each time keeps the order.
        zuSmartPointer<zuNode> child = group->getChild(0);
        group->removeChild(0);
        newGroup->appendChild(child);
    }
    group->appendChild(newGroup);
}

void zuImpTreeBuilder::insertAbove(zuNode* node, zuGroup* group) {
    if (!node || !group) return;
    zuSmartPointer<zuNode> hold(node);
    std::vector<zuNode*> parents;
    // The parents are copied before node goes under group, since that step changes the parent list
    // being read.
    for (int i = 0; i < node->getParentCount(); ++i) parents.push_back(node->getParent(i));
    group->appendChild(node);
    for (size_t i = parents.size(); i-- > 0;) {
        auto* parent = zuCast<zuGroup>(parents[i]);
        // If group was already a parent of node, replacing node there would make group its own
        // child.
        if (!parent || parent == group) continue;
        int index = parent->findChild(node);
        if (index < 0) continue;
        // Reusing the index keeps the position among siblings: a, node, b becomes a, group, b.
        parent->removeChild(index);
        parent->insertChild(group, index);
    }
}

bool zuImpTreeBuilder::isInSubGraph(zuNode* root, zuNode* node) { return zuIsInSubGraph(root, node); }
