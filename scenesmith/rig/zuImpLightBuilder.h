#pragma once
#include "foundation/attrs/zuLightAttr.h"
#include "foundation/sg/zuLightSet.h"
#include "scenesmith/appearance/zuImpMaterial.h"
#include "scenesmith/scene/zuImpTreeBuilder.h"

// A light placed in the scene like any node builder: it becomes a light set holding one light.
// Its node list names tree builders (by their light identifiers) that the list behaviour includes
// or excludes; the scene builder applies the light down the tree from that list. The light's
// colours are those of its material (black until the exporter gives them), and animate through
// data pumps inserted into that material.
#define ZU_FIELDS_zuImpLightBuilder(F)                                                                       \
    F(zuImpLightBuilder::LightType, _type, zuImpLightBuilder::kPoint, )                                      \
    F(zuImpLightBuilder::listBehavior, _listBehavior, zuImpLightBuilder::kInclude, )                         \
    F(zuSmartPointer<zuLightAttr>, _light, nullptr, )                                                        \
    F(zuSmartPointer<zuLightSet>, _lightNode, nullptr, .owned("Node"))                                       \
    F(zuSmartPointer<impTreePool>, _treePool, nullptr, .owned())                                             \
    F(zuSmartPointer<zuImpMaterial>, _material, nullptr, .owned())                                           \
    F(float, _cutoff, 180.0f, )                                                                              \
    F(float, _falloff, 0.0f, )                                                                               \
    F(float, _intensity, 1.0f, )                                                                             \
    F(zuVec3f, _attenuation, (zuVec3f(1, 0, 0)), )                                                           \
    F(zuVec3f, _position, {}, )                                                                              \
    F(zuVec3f, _direction, (zuVec3f(1, 0, 0)), )                                                             \
    F(bool, _shadowProducer, true, )                                                                         \
    F(zuImpLightBuilder::AttenuationType, _attenuationType, zuImpLightBuilder::kConstant, )                  \
    F(float, _attenuationValue, 1.0f, )

class ZU_SCENESMITH_API zuImpLightBuilder : public zuImpTreeBuilder {
public:
    enum LightType : int { kDirectional = 0, kSpot = 1, kPoint = 2 };
    enum AttenuationType : int { kConstant = 0, kLinear = 1, kQuadratic = 2 };
    enum listBehavior : int { kInclude = 0, kExclude = 1, kAll = 2 };
    ZU_DECLARE_CLASS(zuImpLightBuilder, zuImpTreeBuilder)
public:
    void setType(LightType t) { _type = t; }
    void listInclude() { _listBehavior = kInclude; }
    void listExclude() { _listBehavior = kExclude; }
    void listAll() { _listBehavior = kAll; }
    listBehavior getListBehavior() const { return _listBehavior; }
    // Adds a node identifier to the list (an equal one is kept once).
    void addNode(zuImpStringId* id);
    bool isInNodeList(const zuImpStringId* id) const;
    // The identifiers of the node list, in ascending order.
    impTreePool* getNodeList() const { return _treePool; }
    // Whether the light reaches the tree by the list behaviour.
    bool isTreeLighted(const zuImpTreeBuilder* tree) const;
    // A spot's cone half-angle and the width of its soft edge, in degrees.
    void setCutOff(float degrees) { _cutoff = degrees; }
    void setFallOff(float degrees) { _falloff = degrees; }
    void setIntensity(float i) { _intensity = i; }
    float getIntensity() const { return _intensity; }
    // Constant, linear and quadratic factors (the default export mode).
    void setAttenuation(zuVec3f a) { _attenuation = a; }
    // One factor and its kind (the ASP export mode).
    void setAttenuationType(AttenuationType t) { _attenuationType = t; }
    void setAttenuationValue(float v) { _attenuationValue = v; }
    void setPosition(zuVec3f p) { _position = p; }
    void setDirection(zuVec3f d) { _direction = d; }
    void setProduceShadow(bool on) { _shadowProducer = on; }
    bool getProduceShadow() const { return _shadowProducer; }
    // The light's colours and shininess, written into its material.
    void setAmbient(const zuVec4f& c) { _material->setAmbient(c); }
    void setDiffuse(const zuVec4f& c) { _material->setDiffuse(c); }
    void setSpecular(const zuVec4f& c) { _material->setSpecular(c); }
    void setShininess(float s) { _material->setShininess(s); }
    zuImpMaterial* getMaterial() const { return _material; }
    // The light attribute, made by validate.
    zuLightAttr* getLight() const { return _light; }
    zuLightSet* getLightNode() const { return _lightNode; }

    // Makes the light attribute in the light set and enters the light in the scene builder's light
    // list, once.
    void validate() override;

private:
    void appendDataPumps();
};

ZU_META_ENUM(ZU_SCENESMITH_API, zuImpLightBuilder::LightType)
ZU_META_ENUM(ZU_SCENESMITH_API, zuImpLightBuilder::AttenuationType)
ZU_META_ENUM(ZU_SCENESMITH_API, zuImpLightBuilder::listBehavior)

ZU_DECLARE_OBJECT_LIST(ZU_SCENESMITH_API, zuImpLightBuilderList, zuImpLightBuilder)
