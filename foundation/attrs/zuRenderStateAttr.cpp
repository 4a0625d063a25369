/*
 * Turns shared state attributes into fixed-function GL calls. Each kind registers a draw slot on
 * first use, with a callback that puts GL back to the slot's default, and its apply sets GL from
 * the attribute's own fields. Two kinds differ: the material mode hands both jobs to
 * zuMaterialAttr, because the material has a say too, and vertex blending touches no GL and is
 * only looked up through isOn. Polygon modes and shade models are range-checked when read.
 */
#include "foundation/attrs/zuRenderStateAttr.h"

#include "foundation/attrs/zuDrawState.h"
#include "foundation/attrs/zuMaterialAttr.h"

#include <GL/gl.h>

ZU_IMPLEMENT_CLASS(zuCullFaceAttr)
ZU_IMPLEMENT_CLASS(zuLightingStateAttr)
ZU_IMPLEMENT_CLASS(zuMaterialModeAttr)
ZU_IMPLEMENT_CLASS(zuPolygonModeAttr)
ZU_IMPLEMENT_CLASS(zuShadeModelAttr)
ZU_IMPLEMENT_CLASS(zuVertexBlendStateAttr)

int zuCullFaceAttr::getDrawSlot() const {
    // The static local registers the slot once, on the first call; later calls return the same
    // number. The callback restores the face as well as the switch, since apply changes both.
    static const int slot = zuDrawState::registerSlot("cullFace", [](zuDrawState&, int) {
        glDisable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    });
    return slot;
}

void zuCullFaceAttr::apply(zuDrawState&) const {
    // The face is set even when culling is disabled, so GL never keeps an earlier attribute's
    // face. Any value but kFront culls back faces.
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

int zuMaterialModeAttr::drawSlot() {
    // Which colours follow the vertex colour depends on the material too (the reduced material
    // tracks its own), so both slots settle it in one place.
    static const int slot = zuDrawState::registerSlot(
        "materialMode", [](zuDrawState& state, int) { zuMaterialAttr::followColorMaterial(state); });
    return slot;
}

// Does not use its own _mode: the shared function reads the effective mode and material from the
// state.
void zuMaterialModeAttr::apply(zuDrawState& state) const { zuMaterialAttr::followColorMaterial(state); }

int zuPolygonModeAttr::getDrawSlot() const {
    static const int slot = zuDrawState::registerSlot(
        "polygonMode", [](zuDrawState&, int) { glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); });
    return slot;
}

void zuPolygonModeAttr::apply(zuDrawState&) const {
    glPolygonMode(GL_FRONT_AND_BACK, _mode == kLine ? GL_LINE : _mode == kPoint ? GL_POINT : GL_FILL);
}

int zuShadeModelAttr::getDrawSlot() const {
    static const int slot =
        zuDrawState::registerSlot("shadeModel", [](zuDrawState&, int) { glShadeModel(GL_SMOOTH); });
    return slot;
}

void zuShadeModelAttr::apply(zuDrawState&) const { glShadeModel(_model == kFlat ? GL_FLAT : GL_SMOOTH); }

namespace {
int vertexBlendSlot() {
    // No reset callback, because there is no GL state to put back.
    static const int slot = zuDrawState::registerSlot("vertexBlend", nullptr);
    return slot;
}
} // namespace

int zuVertexBlendStateAttr::getDrawSlot() const { return vertexBlendSlot(); }

bool zuVertexBlendStateAttr::isOn(const zuDrawState& state) {
    // With no attribute in the slot the answer is false, which is the slot's default.
    auto* on = zuCast<zuVertexBlendStateAttr>(state.getEffective(vertexBlendSlot()));
    return on && on->isEnabled();
}

bool zuPolygonModeAttr::checkRead(const char** reason) const {
    // The range test relies on the three modes being consecutive, 0 to 2.
    if (_mode >= kFill && _mode <= kPoint) return true;
    *reason = "a polygon mode is none of fill, line and point";
    return false;
}

bool zuShadeModelAttr::checkRead(const char** reason) const {
    if (_model == kFlat || _model == kSmooth) return true;
    *reason = "a shade model is neither flat nor smooth";
    return false;
}
