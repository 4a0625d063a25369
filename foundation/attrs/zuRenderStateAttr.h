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

// Which material colours follow the vertex colour: 0 none, 3 ambient and diffuse, 5 emission.
#define ZU_FIELDS_zuMaterialModeAttr(F) F(int, _mode, 0, )

class ZU_ATTRS_API zuMaterialModeAttr : public zuAttribute {
    ZU_DECLARE_CLASS(zuMaterialModeAttr, zuAttribute)
public:
    enum : int { kNone = 0, kAmbientAndDiffuse = 3, kEmission = 5 };
    int getMode() const { return _mode; }
    void setMode(int mode) { _mode = mode; }

    // Slot "materialMode"; default: no material colour follows the vertex colour. An unknown mode
    // is drawn as none.
    int getDrawSlot() const override;
    void apply(zuDrawState& state) const override;
};
