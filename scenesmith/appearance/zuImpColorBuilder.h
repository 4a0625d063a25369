#pragma once
#include "foundation/attrs/zuColorAttr.h"
#include "scenesmith/appearance/zuImpMaterial.h"
#include "scenesmith/scene/zuImpSortedObjectPool.h"
#include "toolchest/datapump/zuDataPumpInfo.h"

class zuImpSceneGraphBuilder;

// A colour as a key: equal when all four components are, ordered by red, green, blue, alpha.
#define ZU_FIELDS_zuImpColorId(F) F(zuVec4f, _color, (zuVec4f(0, 0, 0, 0)), )

class ZU_SCENESMITH_API zuImpColorId : public zuImpId {
    ZU_DECLARE_CLASS(zuImpColorId, zuImpId)
public:
    const zuVec4f& getColor() const { return _color; }
    void setColor(const zuVec4f& c) { _color = c; }
    bool equalsTo(const zuImpId* other) const override {
        return _color == static_cast<const zuImpColorId*>(other)->_color;
    }
    bool lessThan(const zuImpId* other) const override { return compareTo(other) < 0; }
    int compareTo(const zuImpId* other) const override;
};

// Colour attributes under their colour.
ZU_DECLARE_IMP_POOL(ZU_SCENESMITH_API, impColorAttrPool, zuColorAttr)

// The scene's cache of colour attributes, made from a material's diffuse colour: equal colours
// share one attribute. A material whose diffuse colour is animated gets a fresh attribute on every
// request, driven by a pump in the one "zuColorAttr" info, registered with the scene once.
#define ZU_FIELDS_zuImpColorBuilder(F)                                                                       \
    F(zuImpSceneGraphBuilder*, _root, nullptr, .noWrite())                                                   \
    F(zuSmartPointer<Tovi::Utils::zuDataPumpInfo>, _dataPumps, nullptr, )                                    \
    F(zuSmartPointer<impColorAttrPool>, _colorPool, nullptr, .owned())                                       \
    F(zuSmartPointer<zuImpColorId>, _testId, nullptr, .owned())

class ZU_SCENESMITH_API zuImpColorBuilder : public zuObject {
    ZU_DECLARE_CLASS(zuImpColorBuilder, zuObject)
public:
    void setRoot(zuImpSceneGraphBuilder* root) { _root = root; }
    zuImpSceneGraphBuilder* getRoot() const { return _root; }

    // The attribute for m's diffuse colour: shared, or for a material with a "_diffuse" pump a new
    // one driven by it. Null for a null m.
    zuSmartPointer<zuColorAttr> getColor(zuImpMaterial* m);
    // A new, unshared attribute of that colour.
    zuSmartPointer<zuColorAttr> createColor(const zuVec4f& color) const;

    Tovi::Utils::zuDataPumpInfo* getDataPumps() const { return _dataPumps; }
    impColorAttrPool* getColorPool() const { return _colorPool; }
};
