#include "foundation/attrs/zuRenderStateAttr.h"

#include "foundation/attrs/zuDrawState.h"

#include <GL/gl.h>

ZU_IMPLEMENT_CLASS(zuCullFaceAttr)
ZU_IMPLEMENT_CLASS(zuLightingStateAttr)
ZU_IMPLEMENT_CLASS(zuMaterialModeAttr)

int zuCullFaceAttr::getDrawSlot() const {
    static const int slot = zuDrawState::registerSlot("cullFace", [](zuDrawState&, int) {
        glDisable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    });
    return slot;
}

void zuCullFaceAttr::apply(zuDrawState&) const {
    glCullFace(_face == kFront ? GL_FRONT : GL_BACK);
    if (_enabled)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
}

int zuLightingStateAttr::getDrawSlot() const {
    static const int slot =
        zuDrawState::registerSlot("lighting", [](zuDrawState&, int) { glDisable(GL_LIGHTING); });
    return slot;
}

void zuLightingStateAttr::apply(zuDrawState&) const {
    if (_enabled)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
}

int zuMaterialModeAttr::getDrawSlot() const {
    static const int slot = zuDrawState::registerSlot("materialMode", [](zuDrawState&, int) {
        glDisable(GL_COLOR_MATERIAL);
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    });
    return slot;
}

void zuMaterialModeAttr::apply(zuDrawState&) const {
    if (_mode != kAmbientAndDiffuse && _mode != kEmission) {
        glDisable(GL_COLOR_MATERIAL);
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        return;
    }
    glColorMaterial(GL_FRONT_AND_BACK, _mode == kEmission ? GL_EMISSION : GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
}
