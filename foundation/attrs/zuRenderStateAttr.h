#pragma once
// Fixed-function render states that scenes share: one attribute object per distinct state.
#include "foundation/attrs/zuAttribute.h"

// Which faces are culled when the state is enabled: 0 back faces, 1 front faces.
#define ZU_FIELDS_zuCullFaceAttr(F) F(int, _face, 0, )

class ZU_ATTRS_API zuCullFaceAttr : public zuStateAttr {
    ZU_DECLARE_CLASS(zuCullFaceAttr, zuStateAttr)
public:
    enum : int { kBack = 0, kFront = 1 };
    int getFace() const { return _face; }
    void setFace(int face) { _face = face; }

    // Slot "cullFace"; default: no culling, back faces named.
    int getDrawSlot() const override;
    void apply(zuDrawState& state) const override;
};

// Lighting on or off.
#define ZU_FIELDS_zuLightingStateAttr(F)

class ZU_ATTRS_API zuLightingStateAttr : public zuStateAttr {
    ZU_DECLARE_CLASS(zuLightingStateAttr, zuStateAttr)
public:
    // Slot "lighting"; default: lighting off.
    int getDrawSlot() const override;
    void apply(zuDrawState& state) const override;
};

// Which material colours follow the vertex colour: 0 none, 1 ambient, 2 diffuse, 3 ambient and
// diffuse, 4 specular, 5 emission.
#define ZU_FIELDS_zuMaterialModeAttr(F) F(int, _mode, 0, )

class ZU_ATTRS_API zuMaterialModeAttr : public zuAttribute {
    ZU_DECLARE_CLASS(zuMaterialModeAttr, zuAttribute)
public:
    enum : int {
        kNone = 0,
        kAmbient = 1,
        kDiffuse = 2,
        kAmbientAndDiffuse = 3,
        kSpecular = 4,
        kEmission = 5
    };
    int getMode() const { return _mode; }
    void setMode(int mode) { _mode = mode; }

    // Slot "materialMode"; default: no material colour follows the vertex colour (but the reduced
    // material's own choice, see zuASPMaterialAttr). An unknown mode is drawn as none.
    static int drawSlot();
    int getDrawSlot() const override { return drawSlot(); }
    void apply(zuDrawState& state) const override;
};

// How polygons are rasterised: 0 filled, 1 as their edges, 2 as their corners.
#define ZU_FIELDS_zuPolygonModeAttr(F) F(int, _mode, 0, )

class ZU_ATTRS_API zuPolygonModeAttr : public zuAttribute {
    ZU_DECLARE_CLASS(zuPolygonModeAttr, zuAttribute)
public:
    enum : int { kFill = 0, kLine = 1, kPoint = 2 };
    int getMode() const { return _mode; }
    void setMode(int mode) { _mode = mode; }
    // A file may only give one of the three modes.
    bool checkRead(const char** reason) const override;

    // Slot "polygonMode", front and back faces alike; default: filled.
    int getDrawSlot() const override;
    void apply(zuDrawState& state) const override;
};

// How colours vary across a polygon: 0 flat (the last corner's colour), 1 smooth (interpolated).
#define ZU_FIELDS_zuShadeModelAttr(F) F(int, _model, 1, )

class ZU_ATTRS_API zuShadeModelAttr : public zuAttribute {
    ZU_DECLARE_CLASS(zuShadeModelAttr, zuAttribute)
public:
    enum : int { kFlat = 0, kSmooth = 1 };
    int getModel() const { return _model; }
    void setModel(int model) { _model = model; }
    // A file may only give one of the two models.
    bool checkRead(const char** reason) const override;

    // Slot "shadeModel"; default: smooth.
    int getDrawSlot() const override;
    void apply(zuDrawState& state) const override;
};

// Vertex blending (skinning by per-vertex matrix weights) on or off. The fixed-function pipeline
// has no vertex blending, so the state sets nothing in GL: it is kept in its slot for the drawing
// of skinned geometry to ask (isOn).
#define ZU_FIELDS_zuVertexBlendStateAttr(F)

class ZU_ATTRS_API zuVertexBlendStateAttr : public zuStateAttr {
    ZU_DECLARE_CLASS(zuVertexBlendStateAttr, zuStateAttr)
public:
    // Slot "vertexBlend"; default: off.
    int getDrawSlot() const override;
    // Whether vertex blending is on for what is drawn now.
    static bool isOn(const zuDrawState& state);
};
