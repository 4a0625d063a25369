#include "scenesmith/rig/zuImpLightBuilder.h"

#include "scenesmith/scene/zuImpSceneGraphBuilder.h"

using Light = zuImpLightBuilder;
ZU_DEFINE_META_ENUM(zuImpLightBuilder::LightType, "LightType", {"kDirectional", Light::kDirectional},
                    {"kSpot", Light::kSpot}, {"kPoint", Light::kPoint})
ZU_DEFINE_META_ENUM(zuImpLightBuilder::listBehavior, "listBehavior", {"kInclude", Light::kInclude},
                    {"kExclude", Light::kExclude}, {"kAll", Light::kAll})

ZU_IMPLEMENT_CLASS(zuImpLightBuilder)
ZU_IMPLEMENT_OBJECT_LIST(zuImpLightBuilderList, zuImpLightBuilder)

void zuImpLightBuilder::addNode(zuImpStringId* id) {
    if (id) _treePool->insert(nullptr, id);
}

bool zuImpLightBuilder::isInNodeList(const zuImpStringId* id) const { return id && _treePool->contains(id); }

bool zuImpLightBuilder::isTreeLighted(const zuImpTreeBuilder* tree) const {
    const zuImpStringId* id = tree ? tree->getLightIdentifier() : nullptr;
    switch (_listBehavior) {
    case kInclude:
        return id && isInNodeList(id);
    case kExclude:
        return !(id && isInNodeList(id));
    default:
        return true;
    }
}

void zuImpLightBuilder::validate() {
    if (!_light) {
        _light = zuCreate<zuLightAttr>(zuGetMemoryPool("Attribute"));
        _light->setName(getNameRef());
    }
    _light->setType(_type == kDirectional ? zuLightAttr::kDirectional
                    : _type == kSpot      ? zuLightAttr::kSpot
                                          : zuLightAttr::kPoint);
    float cutoff = _cutoff;
    if (_type == kSpot && cutoff > 90.0f) cutoff = 90.0f;
    _light->setCutoff(cutoff);
    _light->setFalloff(_falloff);
    _light->setPosition(_position);
    _light->setDirection(_direction);
    _light->setAttenuation(_attenuation);
    if (_root) _root->appendLightAttr(this);
}
