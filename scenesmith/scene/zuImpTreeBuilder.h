#pragma once
#include "foundation/core/zuNamedObject.h"
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuLightStateSet.h"
#include "foundation/sg/zuNode.h"
#include "foundation/sg/zuTransform.h"
#include "scenesmith/rig/zuImpShadowBuilder.h"
#include "scenesmith/scene/zuImpSortedObjectPool.h"
#include "scenesmith/scene/zuImpTransformBuilder.h"

class zuImpSceneGraphBuilder;
class zuImpLightBuilder;
class zuGroup;

// The exporter's description of one node: name, transform keys, render-state wishes, the
// identifier that light lists name, shadow settings and user properties. Validation turns it into
// a chain of scene-graph nodes, from inside out: the node proper, its transform, its light state
// set, a segment, a user-information node. Builders collect and do not build: setters only store.
#define ZU_FIELDS_zuImpTreeBuilder(F)                                                                        \
    F(zuStringRef, _userPropertyBuffer, nullptr, )                                                           \
    F(zuImpSceneGraphBuilder*, _root, nullptr, .noWrite())                                                   \
    F(zuSmartPointer<zuNode>, _node, nullptr, )                                                              \
    F(zuSmartPointer<zuImpTransformBuilder>, _transformBuilder, nullptr, .owned())                           \
    F(zuSmartPointer<zuTransform>, _transform, nullptr, )                                                    \
    F(zuSmartPointer<zuLightStateSet>, _lightEnableNode, nullptr, .pool("Attribute"))                        \
    F(zuSmartPointer<zuImpStringId>, _lightIdentifier, nullptr, )                                            \
    F(zuSmartPointer<zuImpShadowBuilder>, _shadow, nullptr, )                                                \
    F(zuImpTreeBuilder::FaceCullingState, _faceCulling, zuImpTreeBuilder::DontSpecifyFaceCulling, )          \
    F(zuImpTreeBuilder::MaterialMode, _materialMode, zuImpTreeBuilder::DontSpecifyMaterialMode, )            \
    F(zuImpTreeBuilder::LigtingState, _lightingState, zuImpTreeBuilder::DontSpecifyLighting, )               \
    F(bool, _isDynamic, false, )                                                                             \
    F(bool, _isSegment, false, )                                                                             \
    F(bool, _receivesShadows, false, )                                                                       \
    F(bool, _hasBeenValidated, false, )

class ZU_SCENESMITH_API zuImpTreeBuilder : public zuNamedObject {
public:
    enum LightListBehavior : int { kInLightList = 0, kNoInLightList = 1, kNoCare = 2 };
    enum FaceCullingState : int {
        DontSpecifyFaceCulling = 0,
        BackFaceCulling = 1,
        FrontFaceCulling = 2,
        DisableFaceCulling = 3,
        DontSpecifyBackFaceCulling = 0,
        CullBackFace = 1,
        CullFrontFace = 2,
        DontCullBackFace = 3,
    };
    enum MaterialMode : int {
        UseMaterialOnly = 0,
        UseVertexAsDiffuseColor = 1,
        UseVertexAsEmissiveColor = 2,
        DontSpecifyMaterialMode = 3,
    };
    enum LigtingState : int { DisableLighting = 0, EnableLighting = 1, DontSpecifyLighting = 2 };

    ZU_DECLARE_CLASS(zuImpTreeBuilder, zuNamedObject)
public:
    // Virtual operations of the family, in this order.
    virtual void validate() {}
    // Builds the node chain; false means nothing usable was built and the parent drops the builder.
    virtual bool createOrreryGraph();
    virtual void createOrreryLighting(zuImpLightBuilder* /*light*/) {}
    virtual LightListBehavior isInLightList(zuImpLightBuilder* /*light*/) { return kNoCare; }
    virtual void delayedValidate() {}
    // The text dump into the root's dump file (zuImpXMLDump.h); this kind writes its transform
    // dump only. False when a line could not be written.
    virtual bool writeXMLFile(zuImpSceneGraphBuilder* root);
    // Reads this kind's element back into this builder, which should be new; `element` names the
    // dump in reports. This kind reads a transform dump alone, which is what the kinds that have
    // no element of their own write: read back under a group they become empty objects.
    virtual bool readXMLFile(zuImpSceneGraphBuilder* root, const char* element);
    // Whether writeXMLFile writes anything: a group counts only the children that do.
    virtual bool hasXMLElement() const { return true; }

    void setRoot(zuImpSceneGraphBuilder* root) { _root = root; }
    zuImpSceneGraphBuilder* getSceneGraphBuilder() const { return _root; }
    zuNode* getNode() const { return _node; }
    void setTransformBuilder(zuImpTransformBuilder* t) { _transformBuilder = t; }
    zuImpTransformBuilder* getTransformBuilder() const { return _transformBuilder; }
    void setTransformNode(zuTransform* t) { _transform = t; }
    zuTransform* getTransformNode() const { return _transform; }
    void setLightIdentifier(zuImpStringId* id) { _lightIdentifier = id; }
    zuImpStringId* getLightIdentifier() const { return _lightIdentifier; }
    void setShadow(zuImpShadowBuilder* s);
    zuImpShadowBuilder* getShadow() const { return _shadow; }
    void setDynamic(bool on) { _isDynamic = on; }
    bool getIsDynamic() const { return _isDynamic; }
    void setIsSegment(bool on) { _isSegment = on; }
    bool getIsSegment() const { return _isSegment; }
    void setShadowReceiverState(bool on) { _receivesShadows = on; }
    bool getShadowReceiverState() const { return _receivesShadows; }
    void setFaceCulling(FaceCullingState s) { _faceCulling = s; }
    FaceCullingState getFaceCulling() const { return _faceCulling; }
    void setMaterialMode(MaterialMode m) { _materialMode = m; }
    MaterialMode getMaterialMode() const { return _materialMode; }
    void setLightingState(LigtingState s) { _lightingState = s; }
    LigtingState getLightingState() const { return _lightingState; }
    bool hasBeenValidated() const { return _hasBeenValidated; }

    void setUserPropertyBuffer(const char* text) { _userPropertyBuffer = zuStringRef(text); }
    const char* getUserPropertyBuffer() const { return _userPropertyBuffer.c_str(); }
    // Adds one "key = value" line, separated from what is there by a line feed.
    void appendUserProperty(const char* text);

    // Makes the transform node from the transform builder's keys and widens the scene's animation
    // range by their times.
    void validateTransform();
    bool hasTransform() const;
    bool isAnimated() const;
    bool hasNegativeScaling() const;

    // Switches `light` on or off in this builder's light state set (made on first use); one state
    // per light.
    void appendLightStateAttr(zuImpLightBuilder* light, bool enabled);

    // Append the shared render-state attribute the builder's setting asks for (nothing for a
    // setting that specifies nothing).
    void insertBackFace(zuAttrSet* set);
    void insertLightingState(zuAttrSet* set);
    void insertMaterialMode(zuAttrSet* set);
    // Wraps the nodes in the shadow builder's shadow when there is one; otherwise answers `node`.
    zuSmartPointer<zuNode> insertShadow(zuNode* node, zuNode* geometry);

    // Moves every child of `group`, in order, under `newGroup` and makes it the group's only child.
    static void insertBelow(zuGroup* group, zuGroup* newGroup);
    // Puts `group` in `node`'s place under each of its parents and `node` under `group`.
    static void insertAbove(zuNode* node, zuGroup* group);

protected:
    void setNode(zuNode* node) { _node = node; }
    // The end of every element of the dump: the transform dump, read into a new transform builder
    // named after this builder. Once the whole read succeeded this builder takes the root and that
    // transform builder and makes its transform (validateTransform). Without a transform dump the
    // builder gets an empty one, unless `required`, when the element fails.
    bool readTreePart(class zuImpXMLReadScope& scope, bool required);
    // The wrapping every kind's build ends with: transform, light state set, segment, flags and
    // name, user information.
    bool finishOrreryGraph();
    void createUserInfo();
    static bool isInSubGraph(zuNode* root, zuNode* node);
};

ZU_META_ENUM(ZU_SCENESMITH_API, zuImpTreeBuilder::LightListBehavior)
ZU_META_ENUM(ZU_SCENESMITH_API, zuImpTreeBuilder::FaceCullingState)
ZU_META_ENUM(ZU_SCENESMITH_API, zuImpTreeBuilder::MaterialMode)
ZU_META_ENUM(ZU_SCENESMITH_API, zuImpTreeBuilder::LigtingState)

ZU_DECLARE_OBJECT_LIST(ZU_SCENESMITH_API, zuImpTreeBuilderList, zuImpTreeBuilder)
ZU_DECLARE_IMP_POOL(ZU_SCENESMITH_API, impTreePool, zuImpTreeBuilder)
