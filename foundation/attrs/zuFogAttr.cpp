/*
 * Turns the two fog attributes into fixed-function GL fog state. The on/off switch and the look of
 * the fog live in separate slots, so either can change while GL keeps the other. In the look slot,
 * apply and reset go through one helper and so cover the same GL state.
 */
#include "foundation/attrs/zuFogAttr.h"

#include "foundation/attrs/zuDrawState.h"

#include <GL/gl.h>

ZU_DEFINE_META_ENUM(ZU_GFX_FOG_MODE, "ZU_GFX_FOG_MODE", ZU_ENUM_ENTRY(ZU_GFX_FOG_MODE_LINEAR),
                    ZU_ENUM_ENTRY(ZU_GFX_FOG_MODE_EXP), ZU_ENUM_ENTRY(ZU_GFX_FOG_MODE_EXP2))

ZU_IMPLEMENT_CLASS(zuFogStateAttr)
ZU_IMPLEMENT_CLASS(zuFogAttr)

int zuFogStateAttr::getDrawSlot() const {
    static const int slot =
        zuDrawState::registerSlot("fogState", [](zuDrawState&, int) { glDisable(GL_FOG); });
    return slot;
}

void zuFogStateAttr::apply(zuDrawState&) const {
    if (_enabled)
        glEnable(GL_FOG);
    else
        glDisable(GL_FOG);
}

namespace {
// All five values are sent whatever the mode, although linear fog ignores the density and
// exponential fog the range, so nothing of an earlier fog survives a change of mode.
void setFog(GLint mode, const zuVec4f& color, float start, float end, float density) {
    glFogi(GL_FOG_MODE, mode);
    glFogfv(GL_FOG_COLOR, color.data());
    glFogf(GL_FOG_START, start);
    glFogf(GL_FOG_END, end);
    glFogf(GL_FOG_DENSITY, density);
}
} // namespace

int zuFogAttr::getDrawSlot() const {
    static const int slot = zuDrawState::registerSlot(
        "fog", [](zuDrawState&, int) { setFog(GL_EXP, zuVec4f(0, 0, 0, 0), 0.0f, 1.0f, 1.0f); });
    return slot;
}

void zuFogAttr::apply(zuDrawState&) const {
    GLint mode = _mode == ZU_GFX_FOG_MODE_EXP ? GL_EXP : _mode == ZU_GFX_FOG_MODE_EXP2 ? GL_EXP2 : GL_LINEAR;
    // A negative density is an error to GL, which would then keep the previous fog.
    setFog(mode, _color, _near, _far, _density > 0 ? _density : 0.0f);
}
