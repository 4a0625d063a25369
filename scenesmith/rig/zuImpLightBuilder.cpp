/*
 * Builds a light attribute from the builder's settings, hangs it on the light node and enters the
 * builder in the scene builder's light list. Validation takes colours and their animations from
 * the material, then brings the spot angles and the attenuation into a usable range, reporting
 * most of the values it replaces. Separately, the identifiers collected by addNode, together with
 * the list behaviour, decide which trees the light applies to.
 */
#include "scenesmith/rig/zuImpLightBuilder.h"

#include "foundation/core/zuReport.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "toolchest/datapump/zuDataPumpInfo.h"

#include <cmath>
#include <cstring>

using Light = zuImpLightBuilder;
ZU_DEFINE_META_ENUM(zuImpLightBuilder::LightType, "LightType", {"kDirectional", Light::kDirectional},
                    {"kSpot", Light::kSpot}, {"kPoint", Light::kPoint})
ZU_DEFINE_META_ENUM(zuImpLightBuilder::AttenuationType, "AttenuationType", {"kConstant", Light::kConstant},
                    {"kLinear", Light::kLinear}, {"kQuadratic", Light::kQuadratic})
ZU_DEFINE_META_ENUM(zuImpLightBuilder::listBehavior, "listBehavior", {"kInclude", Light::kInclude},
                    {"kExclude", Light::kExclude}, {"kAll", Light::kAll})

ZU_IMPLEMENT_CLASS(zuImpLightBuilder)
ZU_IMPLEMENT_OBJECT_LIST(zuImpLightBuilderList, zuImpLightBuilder)

void zuImpLightBuilder::addNode(zuImpStringId* id) {
    // The pool serves as a set of identifiers: no object goes with the entry, and lookups only ask
    // whether the identifier is present.
    if (id) _treePool->insert(nullptr, id);
}

bool zuImpLightBuilder::isInNodeList(const zuImpStringId* id) const { return id && _treePool->contains(id); }

bool zuImpLightBuilder::isTreeLighted(const zuImpTreeBuilder* tree) const {
    // A tree without a light identifier can never be listed, so kInclude leaves it unlit and
    // kExclude lights it.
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

namespace {
bool finite(zuVec3f v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

void zuImpLightBuilder::validate() {
    // A second validation would enter the light in the list twice (and twice in every shadow).
    if (_light || !_lightNode) return;
    const char* name = getNameRef().text();
    // The node is set before anything else because _light, once created, makes every later call
    // return early.
    _node = _lightNode.get();
    _light = zuCreate<zuLightAttr>(zuGetMemoryPool("Attribute"));
    _light->setName(getNameRef());
    _light->setType(_type == kDirectional ? zuLightAttr::kDirectional
                    : _type == kSpot      ? zuLightAttr::kSpot
                                          : zuLightAttr::kPoint);

    if (_material) {
        _light->setDiffuse(_material->getDiffuse());
        _light->setAmbient(_material->getAmbient());
        _light->setSpecular(_material->getSpecular());
        // The pumps write into _light, so it must exist by now. The colours set above stay in
        // place for fields that have no animation.
        if (_material->hasDataPump()) appendDataPumps();
    }

    float cutoff = _cutoff, falloff = _falloff;
    if (_type == kSpot) {
        // The negation also catches NaN. Zero, negative and NaN cut-offs are reported and become
        // 90, while a value above 90 is lowered to 90 without a warning.
        if (!(cutoff > 0)) {
            zuReportWarning("The light builder \"%s\" has a cut-off of %g degrees; the spot uses 90.", name,
                            static_cast<double>(cutoff));
            cutoff = 90.0f;
        }
        if (cutoff > 90.0f) cutoff = 90.0f;
        // Compared with the corrected cut-off, so the order of these two checks matters. For
        // example, a cut-off of 120 with a fall-off of 100 first becomes 90, and the fall-off is
        // then held at 90. A negative or NaN fall-off becomes 0.
        if (!(falloff >= 0 && falloff <= cutoff)) {
            const float held = falloff > cutoff ? cutoff : 0.0f;
            zuReportWarning("The light builder \"%s\" has a fall-off of %g degrees, outside 0 to its cut-off "
                            "of %g; the spot uses %g.",
                            name, static_cast<double>(falloff), static_cast<double>(cutoff),
                            static_cast<double>(held));
            falloff = held;
        }
    }
    _light->setPosition(_position);
    _light->setDirection(_direction);
    _light->setCutoff(cutoff);
    _light->setFalloff(falloff);

    zuVec3f attenuation = _attenuation;
    // In this export mode the single value and its type replace the attenuation vector. A linear
    // type with value 0.5 gives (0, 0.5, 0); the constant type ignores the value and gives (1, 0,
    // 0).
    if (_root && _root->getExportMode() == zuImpSceneGraphBuilder::ExportASP) {
        const float v = _attenuationValue;
        attenuation = _attenuationType == kLinear      ? zuVec3f(0, v, 0)
                      : _attenuationType == kQuadratic ? zuVec3f(0, 0, v)
                                                       : zuVec3f(1, 0, 0);
    }
    // Light divides by constant + linear x distance + quadratic x distance squared.
    const bool usable = finite(attenuation) && attenuation.x >= 0 && attenuation.y >= 0 &&
                        attenuation.z >= 0 && attenuation.x + attenuation.y + attenuation.z > 0;
    if (!usable) {
        zuReportWarning(
            "The light builder \"%s\" has an attenuation of (%g, %g, %g); the light uses (1, 0, 0).", name,
            static_cast<double>(attenuation.x), static_cast<double>(attenuation.y),
            static_cast<double>(attenuation.z));
        attenuation = zuVec3f(1, 0, 0);
    }
    _light->setAttenuation(attenuation);

    _lightNode->appendLightAttr(_light);
    _lightNode->setName(getNameRef());
    // Shadows are switched on by the name alone: "_shadow" may stand anywhere in it, and the match
    // is case-sensitive.
    if (std::strstr(name, "_shadow")) _light->setShadow(true);

    // Registration comes last, when the attribute is complete. Without a scene builder the light
    // still hangs on its node but is in no scene list.
    if (_root)
        _root->appendLightAttr(this);
    else
        zuReportError("The scene builder should not be NULL.");
}

void zuImpLightBuilder::appendDataPumps() {
    using Tovi::Utils::zuDataPumpInfo;
    zuSmartPointer<zuDataPumpInfo> info = zuCreate<zuDataPumpInfo>(zuGetMemoryPool("Node"));
    info->setName(getNameRef());
    zuImpDataPumpPool* pumps = _material->getDatapumpPool();
    for (int i = 0; i < pumps->getCount(); ++i) {
        auto* id = static_cast<const zuImpStringId*>(pumps->getIdentifier(i));
        const char* field = id && id->getString() ? id->getString() : "";
        // A light has colours, not every field a material may animate (an emission, a shininess).
        if (!_light->getMeta()->getMetaField(field)) {
            zuReportWarning(
                "The light builder \"%s\" animates %s, which a light does not have; the animation is "
                "left out.",
                getNameRef().text(), field);
            continue;
        }
        _material->appendToInfo(info, _light, field);
    }
    // When every animation was left out, or the pool was empty, no empty info is added to the
    // scene.
    if (info->getList()->getCount() == 0) return;
    if (_root)
        _root->appendInfo(info);
    else
        zuReportError("The scene builder should not be NULL.");
}
