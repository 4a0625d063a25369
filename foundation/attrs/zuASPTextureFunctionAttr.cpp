/*
 * Drives two fixed-function texture stages, 0 and 1, as draw state: one attribute chooses where
 * each stage's texture coordinates come from, the other how each stage combines its texture with
 * the colour reaching it. Each class registers a draw slot whose reset callback restores the stage
 * defaults, while apply sends the stored values through the same helper the callback uses. Setters
 * ignore a stage number outside the pair, and getters answer it with a default.
 */
#include "foundation/attrs/zuASPTextureFunctionAttr.h"

#include "foundation/attrs/zuDrawState.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

ZU_DEFINE_META_ENUM(ZU_GFX_ASP_TEXTURE_FUNCTION, "ZU_GFX_ASP_TEXTURE_FUNCTION",
                    ZU_ENUM_ENTRY(ZU_GFX_ASP_TEXTURE_FUNCTION_MODULATE),
                    ZU_ENUM_ENTRY(ZU_GFX_ASP_TEXTURE_FUNCTION_DECAL),
                    ZU_ENUM_ENTRY(ZU_GFX_ASP_TEXTURE_FUNCTION_ADD),
                    ZU_ENUM_ENTRY(ZU_GFX_ASP_TEXTURE_FUNCTION_REPLACE),
                    ZU_ENUM_ENTRY(ZU_GFX_ASP_TEXTURE_FUNCTION_REPLACE_COLOR))

ZU_IMPLEMENT_CLASS(zuASPTextureCoordSourceAttr)
ZU_IMPLEMENT_CLASS(zuASPTextureFunctionAttr)

namespace {

void activate(int unit) { glActiveTexture(GL_TEXTURE0 + GLenum(unit)); }

// The texture environment belongs to the active unit, so the unit is selected before anything is
// set. Modulate has no case of its own and shares the default branch with values outside the enum.
void applyFunction(int unit, ZU_GFX_ASP_TEXTURE_FUNCTION function) {
    activate(unit);
    switch (function) {
    case ZU_GFX_ASP_TEXTURE_FUNCTION_DECAL:
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
        break;
    case ZU_GFX_ASP_TEXTURE_FUNCTION_ADD:
        zuTextureFunctionAttr::applyFunction(zuMultiTextureExt::ADD);
        break;
    case ZU_GFX_ASP_TEXTURE_FUNCTION_REPLACE:
        zuTextureFunctionAttr::applyFunction(zuMultiTextureExt::REPLACE);
        break;
    case ZU_GFX_ASP_TEXTURE_FUNCTION_REPLACE_COLOR:
        // Takes the colour from the texture and the alpha from the stage before; on unit 0,
        // GL_PREVIOUS means the primary colour. A texel (0.2, 0.4, 0.6, 0.3) over an incoming
        // alpha of 0.8 gives (0.2, 0.4, 0.6, 0.8).
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
        break;
    default:
        zuTextureFunctionAttr::applyFunction(zuMultiTextureExt::MODULATE);
        break;
    }
    // Leaves unit 0 active whichever unit was set, so later calls that depend on the active unit
    // start from a known one.
    activate(0);
}

bool isStage(int stage) { return stage == 0 || stage == 1; }

} // namespace

void zuASPTextureCoordSourceAttr::setStageSource(int stage, ZU_GFX_TEXTURE_COORD_SOURCE source,
                                                 int coordinateSet) {
    if (!isStage(stage)) return;
    (stage == 0 ? _source0 : _source1) = source;
    (stage == 0 ? _coordinateSet0 : _coordinateSet1) = coordinateSet;
}

ZU_GFX_TEXTURE_COORD_SOURCE zuASPTextureCoordSourceAttr::getStageSource(int stage) const {
    if (!isStage(stage)) return ZU_GFX_TEXTURE_COORD_SOURCE_VERTEX;
    return stage == 0 ? _source0 : _source1;
}

int zuASPTextureCoordSourceAttr::getStageCoordinateSet(int stage) const {
    // Stage s pairs with coordinate set s by default, the same pairing the reset callback uses.
    if (!isStage(stage)) return stage;
    return stage == 0 ? _coordinateSet0 : _coordinateSet1;
}

int zuASPTextureCoordSourceAttr::getDrawSlot() const {
    // The static registers the slot on the first call only; every later call, from any instance,
    // returns the same number.
    static const int slot = zuDrawState::registerSlot("aspTextureCoordSource", [](zuDrawState& state, int) {
        for (int s = 0; s < kStageCount; ++s)
            zuTextureCoordSourceAttr::applySource(state, s, ZU_GFX_TEXTURE_COORD_SOURCE_VERTEX, s);
    });
    return slot;
}

void zuASPTextureCoordSourceAttr::apply(zuDrawState& state) const {
    // Writes every stage, including those left at their defaults, so nothing from a previously
    // applied attribute remains.
    for (int s = 0; s < kStageCount; ++s)
        zuTextureCoordSourceAttr::applySource(state, s, getStageSource(s), getStageCoordinateSet(s));
}

void zuASPTextureFunctionAttr::setStageFunction(int stage, ZU_GFX_ASP_TEXTURE_FUNCTION function) {
    if (isStage(stage)) (stage == 0 ? _function0 : _function1) = function;
}

ZU_GFX_ASP_TEXTURE_FUNCTION zuASPTextureFunctionAttr::getStageFunction(int stage) const {
    if (!isStage(stage)) return ZU_GFX_ASP_TEXTURE_FUNCTION_MODULATE;
    return stage == 0 ? _function0 : _function1;
}

int zuASPTextureFunctionAttr::getDrawSlot() const {
    static const int slot = zuDrawState::registerSlot("aspTextureFunction", [](zuDrawState&, int) {
        // Modulate is also GL's own initial texture environment mode.
        for (int s = 0; s < kStageCount; ++s) applyFunction(s, ZU_GFX_ASP_TEXTURE_FUNCTION_MODULATE);
    });
    return slot;
}

void zuASPTextureFunctionAttr::apply(zuDrawState&) const {
    for (int s = 0; s < kStageCount; ++s) applyFunction(s, getStageFunction(s));
}
