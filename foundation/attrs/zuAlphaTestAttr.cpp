/*
 * Turns the alpha test attribute into OpenGL's fixed-function alpha test. The attribute claims one
 * draw slot; when nothing applies there, the reset puts back GL's own defaults.
 */
#include "foundation/attrs/zuAlphaTestAttr.h"

#include "foundation/attrs/zuDrawState.h"

#include <GL/gl.h>

ZU_DEFINE_META_ENUM(ZU_GFX_ALPHA_FUNCTION, "ZU_GFX_ALPHA_FUNCTION",
                    ZU_ENUM_ENTRY(ZU_GFX_ALPHA_FUNCTION_NEVER), ZU_ENUM_ENTRY(ZU_GFX_ALPHA_FUNCTION_LESS),
                    ZU_ENUM_ENTRY(ZU_GFX_ALPHA_FUNCTION_EQUAL), ZU_ENUM_ENTRY(ZU_GFX_ALPHA_FUNCTION_LEQUAL),
                    ZU_ENUM_ENTRY(ZU_GFX_ALPHA_FUNCTION_GREATER),
                    ZU_ENUM_ENTRY(ZU_GFX_ALPHA_FUNCTION_NOTEQUAL),
                    ZU_ENUM_ENTRY(ZU_GFX_ALPHA_FUNCTION_GEQUAL), ZU_ENUM_ENTRY(ZU_GFX_ALPHA_FUNCTION_ALWAYS))

ZU_IMPLEMENT_CLASS(zuAlphaTestAttr)

int zuAlphaTestAttr::drawSlot() {
    // The static makes registration run once, on the first call.
    static const int slot = zuDrawState::registerSlot("alphaTest", [](zuDrawState&, int) {
        glDisable(GL_ALPHA_TEST);
        glAlphaFunc(GL_ALWAYS, 0.0f);
    });
    return slot;
}

void zuAlphaTestAttr::apply(zuDrawState&) const {
    if (!_enabled) {
        glDisable(GL_ALPHA_TEST);
        return;
    }
    // GL's comparison constants are consecutive from GL_NEVER, so only 0 to 7 may be added to it;
    // 4 gives GL_GREATER.
    int f = _function >= ZU_GFX_ALPHA_FUNCTION_NEVER && _function <= ZU_GFX_ALPHA_FUNCTION_ALWAYS
                ? _function
                : ZU_GFX_ALPHA_FUNCTION_GREATER;
    // NaN fails the first comparison and so becomes 0; 1.5 becomes 1.
    float r = _reference > 0.0f ? (_reference < 1.0f ? _reference : 1.0f) : 0.0f;
    glAlphaFunc(GL_NEVER + static_cast<GLenum>(f), r);
    glEnable(GL_ALPHA_TEST);
}
