#pragma once
#include "foundation/attrs/zuMaterialAttr.h"
#include "foundation/math/zuVec.h"
#include "scenesmith/scene/zuImpDataPumpPool.h"
#include "scenesmith/scene/zuImpId.h"
#include "toolchest/datapump/zuDataPumpInfo.h"

// The exporter's description of a surface material. Colours may be animated: a data-pump interface
// filed under a field name ("_diffuse", ...) drives that field of whatever attribute is built from
// the material. The transparency is kept and compared but drawn through the diffuse alpha.
#define ZU_FIELDS_zuImpMaterial(F)                                                                           \
    F(float, _shininess, 20.0f, )                                                                            \
    F(float, _transparency, 1.0f, )                                                                          \
    F(zuVec4f, _diffuse, (zuVec4f(0, 0, 0, 1)), )                                                            \
    F(zuVec4f, _ambient, (zuVec4f(0, 0, 0, 1)), )                                                            \
    F(zuVec4f, _specular, (zuVec4f(0, 0, 0, 1)), )                                                           \
    F(zuVec4f, _emission, (zuVec4f(0, 0, 0, 1)), )                                                           \
    F(zuSmartPointer<zuImpDataPumpPool>, _datapumpPool, nullptr, )                                           \
    F(zuSmartPointer<zuImpStringId>, _testId, nullptr, .owned())                                             \
    F(ZU_GFX_MATERIAL_COMPONENT_ASP, _aspColorMaterialMode, ZU_GFX_MATERIAL_COMPONENT_ASP_NONE, )

class ZU_SCENESMITH_API zuImpMaterial : public zuObject {
    ZU_DECLARE_CLASS(zuImpMaterial, zuObject)
public:
    float getShininess() const { return _shininess; }
    void setShininess(float s) { _shininess = s; }
    float getTransparency() const { return _transparency; }
    void setTransparency(float t) { _transparency = t; }
    const zuVec4f& getDiffuse() const { return _diffuse; }
    void setDiffuse(const zuVec4f& c) { _diffuse = c; }
    const zuVec4f& getAmbient() const { return _ambient; }
    void setAmbient(const zuVec4f& c) { _ambient = c; }
    const zuVec4f& getSpecular() const { return _specular; }
    void setSpecular(const zuVec4f& c) { _specular = c; }
    const zuVec4f& getEmission() const { return _emission; }
    void setEmission(const zuVec4f& c) { _emission = c; }
    ZU_GFX_MATERIAL_COMPONENT_ASP getAspColorMaterialMode() const { return _aspColorMaterialMode; }
    void setAspColorMaterialMode(ZU_GFX_MATERIAL_COMPONENT_ASP m) { _aspColorMaterialMode = m; }

    // Files dpi under fieldName (made in the "Node" pool on first use). A second interface for a
    // field already animated is ignored. Null names and interfaces are ignored.
    void insertDatapump(const char* fieldName, Tovi::Utils::zuDataPumpInterface* dpi);
    void setDiffuseDatapump(Tovi::Utils::zuDataPumpInterface* dpi) { insertDatapump("_diffuse", dpi); }
    void setAmbientDatapump(Tovi::Utils::zuDataPumpInterface* dpi) { insertDatapump("_ambient", dpi); }
    void setSpecularDatapump(Tovi::Utils::zuDataPumpInterface* dpi) { insertDatapump("_specular", dpi); }
    void setEmissionDatapump(Tovi::Utils::zuDataPumpInterface* dpi) { insertDatapump("_emission", dpi); }
    // Whether anything of the material is animated, and whether that field is.
    bool hasDataPump() const { return _datapumpPool != nullptr; }
    bool hasDataPump(const char* fieldName) const;
    zuImpDataPumpPool* getDatapumpPool() const { return _datapumpPool; }
    // The interface filed under fieldName, or null.
    Tovi::Utils::zuDataPumpInterface* getDatapump(const char* fieldName) const;

    // Appends to info a data pump (made in the "Node" pool) that drives the field destination of
    // target from the interface filed under source. Nothing happens when no interface is filed
    // there. An interface whose values do not fit that field of target (target lacks the field, or
    // it is of another kind) is reported and left out, so the info never carries a pump that
    // writes nothing. True when a pump was appended.
    bool appendToInfo(Tovi::Utils::zuDataPumpInfo* info, zuObject* target, const char* source,
                      const char* destination);
    bool appendToInfo(Tovi::Utils::zuDataPumpInfo* info, zuObject* target, const char* field) {
        return appendToInfo(info, target, field, field);
    }
    // One pump per animated field, in the pool's order, each driving the same-named field of target.
    // Answers how many were appended.
    int appendToInfo(Tovi::Utils::zuDataPumpInfo* info, zuObject* target);
};

// A material as a key: equal when the ambient, diffuse, emission and specular colours (component
// by component), the shininess, the transparency and the ASP colour-material mode are; ordered
// lexicographically in that order, each colour red, green, blue, alpha. A key without a material
// equals only another such key and comes first.
//
// A key filed in a pool holds its own copy of the material's values (setMaterialCopy): exporters
// edit their materials after building with them, and a filed key that followed the edit would
// break the pool's order and relabel what was filed under it. A key used only to look something
// up may point at the exporter's material.
#define ZU_FIELDS_zuImpMaterialId(F) F(zuSmartPointer<zuImpMaterial>, _material, nullptr, )

class ZU_SCENESMITH_API zuImpMaterialId : public zuImpId {
    ZU_DECLARE_CLASS(zuImpMaterialId, zuImpId)
public:
    zuImpMaterial* getMaterial() const { return _material; }
    void setMaterial(zuImpMaterial* m) { _material = m; }
    // Keeps a copy of m's compared values, made in this key's memory pool (null for a null m).
    void setMaterialCopy(const zuImpMaterial* m);

    bool equalsTo(const zuImpId* other) const override { return compareTo(other) == 0; }
    bool lessThan(const zuImpId* other) const override { return compareTo(other) < 0; }
    int compareTo(const zuImpId* other) const override;
};
