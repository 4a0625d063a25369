#pragma once
// Surface materials for lit drawing. Field names are those of the exporter's material, so that a
// data pump animating a material colour drives the same-named field here.
#include "foundation/attrs/zuAttribute.h"
#include "foundation/core/zuMetaEnum.h"
#include "foundation/math/zuVec.h"

// The reflectances and the specular exponent of the lighting equation. The defaults are the
// graphics library's own, so an attribute fresh from a file that lacks a field looks as it would
// without a material.
#define ZU_FIELDS_zuMaterialAttr(F)                                                                          \
    F(zuVec4f, _diffuse, (zuVec4f(0.8f, 0.8f, 0.8f, 1)), )                                                   \
    F(zuVec4f, _ambient, (zuVec4f(0.2f, 0.2f, 0.2f, 1)), )                                                   \
    F(zuVec4f, _specular, (zuVec4f(0, 0, 0, 1)), )                                                           \
    F(zuVec4f, _emission, (zuVec4f(0, 0, 0, 1)), )                                                           \
    F(float, _shininess, 0.0f, )

class ZU_ATTRS_API zuMaterialAttr : public zuAttribute {
    ZU_DECLARE_CLASS(zuMaterialAttr, zuAttribute)
public:
    const zuVec4f& getDiffuse() const { return _diffuse; }
    void setDiffuse(const zuVec4f& c) { _diffuse = c; }
    const zuVec4f& getAmbient() const { return _ambient; }
    void setAmbient(const zuVec4f& c) { _ambient = c; }
    const zuVec4f& getSpecular() const { return _specular; }
    void setSpecular(const zuVec4f& c) { _specular = c; }
    const zuVec4f& getEmission() const { return _emission; }
    void setEmission(const zuVec4f& c) { _emission = c; }
    float getShininess() const { return _shininess; }
    void setShininess(float s) { _shininess = s; }
    bool hasAlpha() const { return _diffuse.w < 1.0f; }

    // Slot "material", shared with the reduced material; default: the graphics library's material.
    // The exponent is drawn clamped to 0..128.
    static int drawSlot();
    int getDrawSlot() const override { return drawSlot(); }
    void apply(zuDrawState& state) const override;

    // Settles which material colour follows the vertex colour from the effective material mode
    // and material: a material mode other than none decides, else the reduced material's colour
    // mode. A colour that stops following gets the material's own value back. The material and
    // material-mode slots both call it.
    static void followColorMaterial(zuDrawState& state);
};

// Which material colour the vertex colour stands for in the reduced material of the ASP export
// mode.
enum ZU_GFX_MATERIAL_COMPONENT_ASP : int {
    ZU_GFX_MATERIAL_COMPONENT_ASP_NONE = 0,
    ZU_GFX_MATERIAL_COMPONENT_ASP_EMISSION = 1,
    ZU_GFX_MATERIAL_COMPONENT_ASP_DIFFUSE = 2,
};
ZU_META_ENUM(ZU_ATTRS_API, ZU_GFX_MATERIAL_COMPONENT_ASP)

// The reduced material of the ASP export mode: no ambient reflectance and no specular exponent of
// its own; ambient light is reflected by the diffuse colour.
#define ZU_FIELDS_zuASPMaterialAttr(F)                                                                       \
    F(zuVec4f, _diffuse, (zuVec4f(0.8f, 0.8f, 0.8f, 1)), )                                                   \
    F(zuVec4f, _specular, (zuVec4f(0, 0, 0, 1)), )                                                           \
    F(zuVec4f, _emission, (zuVec4f(0, 0, 0, 1)), )                                                           \
    F(ZU_GFX_MATERIAL_COMPONENT_ASP, _colorMaterialMode, ZU_GFX_MATERIAL_COMPONENT_ASP_NONE, )

class ZU_ATTRS_API zuASPMaterialAttr : public zuAttribute {
    ZU_DECLARE_CLASS(zuASPMaterialAttr, zuAttribute)
public:
    const zuVec4f& getDiffuse() const { return _diffuse; }
    void setDiffuse(const zuVec4f& c) { _diffuse = c; }
    const zuVec4f& getSpecular() const { return _specular; }
    void setSpecular(const zuVec4f& c) { _specular = c; }
    const zuVec4f& getEmission() const { return _emission; }
    void setEmission(const zuVec4f& c) { _emission = c; }
    ZU_GFX_MATERIAL_COMPONENT_ASP getColorMaterialMode() const { return _colorMaterialMode; }
    void setColorMaterialMode(ZU_GFX_MATERIAL_COMPONENT_ASP m) { _colorMaterialMode = m; }
    bool hasAlpha() const { return _diffuse.w < 1.0f; }

    // Slot "material" (zuMaterialAttr::drawSlot); the diffuse colour also stands for the ambient.
    int getDrawSlot() const override { return zuMaterialAttr::drawSlot(); }
    void apply(zuDrawState& state) const override;
};
