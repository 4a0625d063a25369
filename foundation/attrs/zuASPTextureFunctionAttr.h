#pragma once
// The two texture stages of the ASP export mode, set by one attribute each: where each stage's
// texture coordinates come from, and how each stage's texture combines with what is below it.
// Stage s is texture unit s. They own slots of their own: a graph uses them or the per-unit
// coordinate-source and texture-function attributes on units 0 and 1, not both.
#include "foundation/attrs/zuTextureStateAttr.h"

// Per stage a source (a ZU_GFX_TEXTURE_COORD_SOURCE) and the vertex coordinate set a vertex source
// reads. By default stage s reads set s.
#define ZU_FIELDS_zuASPTextureCoordSourceAttr(F)                                                             \
    F(ZU_GFX_TEXTURE_COORD_SOURCE, _source0, ZU_GFX_TEXTURE_COORD_SOURCE_VERTEX, )                           \
    F(int, _coordinateSet0, 0, )                                                                             \
    F(ZU_GFX_TEXTURE_COORD_SOURCE, _source1, ZU_GFX_TEXTURE_COORD_SOURCE_VERTEX, )                           \
    F(int, _coordinateSet1, 1, )

class ZU_ATTRS_API zuASPTextureCoordSourceAttr : public zuAttribute {
    ZU_DECLARE_CLASS(zuASPTextureCoordSourceAttr, zuAttribute)
public:
    static constexpr int kStageCount = 2;
    // A stage other than 0 or 1 is ignored.
    void setStageSource(int stage, ZU_GFX_TEXTURE_COORD_SOURCE source, int coordinateSet);
    // Vertex and the stage's own set for a stage other than 0 or 1.
    ZU_GFX_TEXTURE_COORD_SOURCE getStageSource(int stage) const;
    int getStageCoordinateSet(int stage) const;

    // Slot "aspTextureCoordSource"; default: set s feeds stage s, nothing generated.
    int getDrawSlot() const override;
    void apply(zuDrawState& state) const override;
};

// How a stage's texture combines with the result of the stages below it (stage 0: with the
// fragment's colour).
enum ZU_GFX_ASP_TEXTURE_FUNCTION : int {
    // Texture times what is below, colour and alpha.
    ZU_GFX_ASP_TEXTURE_FUNCTION_MODULATE = 0,
    // The texture over what is below by the texture's alpha; the alpha below stays.
    ZU_GFX_ASP_TEXTURE_FUNCTION_DECAL = 1,
    // The texture's colour added to what is below; the alphas multiplied.
    ZU_GFX_ASP_TEXTURE_FUNCTION_ADD = 2,
    // The texture alone, colour and alpha.
    ZU_GFX_ASP_TEXTURE_FUNCTION_REPLACE = 4,
    // The texture's colour with the alpha from below: a later stage that replaces the colour keeps
    // the surface's transparency.
    ZU_GFX_ASP_TEXTURE_FUNCTION_REPLACE_COLOR = 5,
};
ZU_META_ENUM(ZU_ATTRS_API, ZU_GFX_ASP_TEXTURE_FUNCTION)

#define ZU_FIELDS_zuASPTextureFunctionAttr(F)                                                                \
    F(ZU_GFX_ASP_TEXTURE_FUNCTION, _function0, ZU_GFX_ASP_TEXTURE_FUNCTION_MODULATE, )                       \
    F(ZU_GFX_ASP_TEXTURE_FUNCTION, _function1, ZU_GFX_ASP_TEXTURE_FUNCTION_MODULATE, )

class ZU_ATTRS_API zuASPTextureFunctionAttr : public zuAttribute {
    ZU_DECLARE_CLASS(zuASPTextureFunctionAttr, zuAttribute)
public:
    static constexpr int kStageCount = 2;
    // A stage other than 0 or 1 is ignored.
    void setStageFunction(int stage, ZU_GFX_ASP_TEXTURE_FUNCTION function);
    // Modulate for a stage other than 0 or 1.
    ZU_GFX_ASP_TEXTURE_FUNCTION getStageFunction(int stage) const;

    // Slot "aspTextureFunction"; default: both stages modulate. A value that is none of the
    // functions above modulates.
    int getDrawSlot() const override;
    void apply(zuDrawState& state) const override;
};
