/*
 * Maps the blend attributes to OpenGL blending through two draw slots, one for on or off and one
 * for factors and equation. The slots depend on each other, because the factors used without a
 * function attribute differ with blending on and off. Each side therefore asks the draw state what
 * is effective in the other slot, and switching blending on makes the function slot settle again.
 */
#include "foundation/attrs/zuBlendFunctionAttr.h"

#include "foundation/attrs/zuDrawState.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <iterator>

ZU_DEFINE_META_ENUM(ZU_GFX_BLENDING_FUNCTION, "ZU_GFX_BLENDING_FUNCTION",
                    ZU_ENUM_ENTRY(ZU_GFX_BLENDING_FUNCTION_ZERO), ZU_ENUM_ENTRY(ZU_GFX_BLENDING_FUNCTION_ONE),
                    ZU_ENUM_ENTRY(ZU_GFX_BLENDING_FUNCTION_SRC_COLOR),
                    ZU_ENUM_ENTRY(ZU_GFX_BLENDING_FUNCTION_ONE_MINUS_SRC_COLOR),
                    ZU_ENUM_ENTRY(ZU_GFX_BLENDING_FUNCTION_SRC_ALPHA),
                    ZU_ENUM_ENTRY(ZU_GFX_BLENDING_FUNCTION_ONE_MINUS_SRC_ALPHA),
                    ZU_ENUM_ENTRY(ZU_GFX_BLENDING_FUNCTION_DST_ALPHA),
                    ZU_ENUM_ENTRY(ZU_GFX_BLENDING_FUNCTION_ONE_MINUS_DST_ALPHA),
                    ZU_ENUM_ENTRY(ZU_GFX_BLENDING_FUNCTION_DST_COLOR),
                    ZU_ENUM_ENTRY(ZU_GFX_BLENDING_FUNCTION_ONE_MINUS_DST_COLOR),
                    ZU_ENUM_ENTRY(ZU_GFX_BLENDING_FUNCTION_SRC_ALPHA_SATURATE))
ZU_DEFINE_META_ENUM(ZU_GFX_BLENDING_EQUATION, "ZU_GFX_BLENDING_EQUATION",
                    ZU_ENUM_ENTRY(ZU_GFX_BLENDING_EQUATION_ADD),
                    ZU_ENUM_ENTRY(ZU_GFX_BLENDING_EQUATION_SUBTRACT),
                    ZU_ENUM_ENTRY(ZU_GFX_BLENDING_EQUATION_REVERSE_SUBTRACT),
                    ZU_ENUM_ENTRY(ZU_GFX_BLENDING_EQUATION_MIN), ZU_ENUM_ENTRY(ZU_GFX_BLENDING_EQUATION_MAX))

ZU_IMPLEMENT_CLASS(zuBlendStateAttr)
ZU_IMPLEMENT_CLASS(zuBlendFunctionAttr)

namespace {
GLenum factor(ZU_GFX_BLENDING_FUNCTION f) {
    // Indexed by the enum's value, so the entries must keep the enum's order: 4 gives
    // GL_SRC_ALPHA.
    static const GLenum kFactors[] = {GL_ZERO,
                                      GL_ONE,
                                      GL_SRC_COLOR,
                                      GL_ONE_MINUS_SRC_COLOR,
                                      GL_SRC_ALPHA,
                                      GL_ONE_MINUS_SRC_ALPHA,
                                      GL_DST_ALPHA,
                                      GL_ONE_MINUS_DST_ALPHA,
                                      GL_DST_COLOR,
                                      GL_ONE_MINUS_DST_COLOR,
                                      GL_SRC_ALPHA_SATURATE};
    const int i = static_cast<int>(f);
    // A value outside the table, such as 11 or -1, weights by one.
    return i >= 0 && i < static_cast<int>(std::size(kFactors)) ? kFactors[i] : GL_ONE;
}

GLenum equation(ZU_GFX_BLENDING_EQUATION e) {
    switch (e) {
    case ZU_GFX_BLENDING_EQUATION_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case ZU_GFX_BLENDING_EQUATION_REVERSE_SUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    // GL ignores the blend factors for minimum and maximum.
    case ZU_GFX_BLENDING_EQUATION_MIN:
        return GL_MIN;
    case ZU_GFX_BLENDING_EQUATION_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}
} // namespace

namespace {
// Reads the effective attribute, not the applied one, so an override counts and the answer holds
// even before GL has caught up.
bool blending(const zuDrawState& state) {
    auto* b = zuCast<zuBlendStateAttr>(state.getEffective(zuBlendStateAttr::drawSlot()));
    return b && b->isEnabled();
}

// Where no function attribute applies: ordinary transparency for blending, the library's default
// once blending is off (so that a walk ends with GL's defaults whatever order its slots reset in).
void defaultFunction(const zuDrawState& state) {
    if (blending(state))
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFunc(GL_ONE, GL_ZERO);
    // Needed in both cases, since an earlier function attribute may have left another equation
    // set.
    glBlendEquation(GL_FUNC_ADD);
}

void blendOff(zuDrawState& state) {
    glDisable(GL_BLEND);
    // The function slot is not marked dirty by this change, so the factors left from blending
    // without a function attribute are put back here. An effective function attribute keeps its
    // own factors.
    if (!state.getEffective(zuBlendFunctionAttr::drawSlot())) defaultFunction(state);
}
} // namespace

int zuBlendStateAttr::drawSlot() {
    static const int slot =
        zuDrawState::registerSlot("blend", [](zuDrawState& state, int) { blendOff(state); });
    return slot;
}

void zuBlendStateAttr::apply(zuDrawState& state) const {
    if (!_enabled) {
        blendOff(state);
        return;
    }
    // If the function slot was settled while blending was off, GL holds one and zero; settling it
    // again gives source alpha and one minus source alpha.
    glEnable(GL_BLEND);
    // The function slot settles what blending without a function attribute does.
    state.invalidate(zuBlendFunctionAttr::drawSlot());
}

int zuBlendFunctionAttr::drawSlot() {
    static const int slot =
        zuDrawState::registerSlot("blendFunction", [](zuDrawState& state, int) { defaultFunction(state); });
    return slot;
}

// Sets the factors whether or not blending is on, so the two attributes may be pushed in either
// order.
void zuBlendFunctionAttr::apply(zuDrawState&) const {
    glBlendFunc(factor(_sourceFactor), factor(_destinationFactor));
    glBlendEquation(equation(_equation));
}
