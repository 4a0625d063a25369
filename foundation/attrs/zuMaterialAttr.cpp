/*
 * Sends materials to GL's fixed-function lighting and keeps colour tracking in step with them.
 * Either kind of material, or none, is reduced to one set of values and written to both faces.
 * After that, followColorMaterial decides which material colour, if any, follows the vertex
 * colour; its answer depends on two slots, the material and the material mode, and it reads the
 * effective attribute of both.
 */
#include "foundation/attrs/zuMaterialAttr.h"

#include "foundation/attrs/zuDrawState.h"
#include "foundation/attrs/zuRenderStateAttr.h"

#include <GL/gl.h>

ZU_DEFINE_META_ENUM(ZU_GFX_MATERIAL_COMPONENT_ASP, "ZU_GFX_MATERIAL_COMPONENT_ASP",
                    ZU_ENUM_ENTRY(ZU_GFX_MATERIAL_COMPONENT_ASP_NONE),
                    ZU_ENUM_ENTRY(ZU_GFX_MATERIAL_COMPONENT_ASP_EMISSION),
                    ZU_ENUM_ENTRY(ZU_GFX_MATERIAL_COMPONENT_ASP_DIFFUSE))

ZU_IMPLEMENT_CLASS(zuMaterialAttr)
ZU_IMPLEMENT_CLASS(zuASPMaterialAttr)

namespace {

struct Values {
    zuVec4f ambient, diffuse, specular, emission;
    float shininess;
};

// What the effective attribute of the material slot asks for (the library's default without one).
Values valuesOf(const zuAttribute* material) {
    if (auto* m = zuCast<zuMaterialAttr>(material))
        return {m->getAmbient(), m->getDiffuse(), m->getSpecular(), m->getEmission(), m->getShininess()};
    // This kind supplies no ambient or shininess here: its diffuse colour serves as ambient too,
    // and the highlight exponent is 0.
    if (auto* m = zuCast<zuASPMaterialAttr>(material))
        return {m->getDiffuse(), m->getDiffuse(), m->getSpecular(), m->getEmission(), 0.0f};
    // These are GL's own initial material values, which lets the slot's reset use this path by
    // passing null.
    return {zuVec4f(0.2f, 0.2f, 0.2f, 1), zuVec4f(0.8f, 0.8f, 0.8f, 1), zuVec4f(0, 0, 0, 1),
            zuVec4f(0, 0, 0, 1), 0.0f};
}

void write(const Values& v) {
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, v.ambient.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, v.diffuse.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, v.specular.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, v.emission.data());
    // NaN fails both tests and is drawn as 0.
    const float s = v.shininess > 0.0f ? (v.shininess < 128.0f ? v.shininess : 128.0f) : 0.0f;
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, s);
}

GLenum trackedBy(int mode) {
    switch (mode) {
    case zuMaterialModeAttr::kAmbient:
        return GL_AMBIENT;
    case zuMaterialModeAttr::kDiffuse:
        return GL_DIFFUSE;
    case zuMaterialModeAttr::kAmbientAndDiffuse:
        return GL_AMBIENT_AND_DIFFUSE;
    case zuMaterialModeAttr::kSpecular:
        return GL_SPECULAR;
    case zuMaterialModeAttr::kEmission:
        return GL_EMISSION;
    default:
        // Zero can stand for no tracking because none of the GL names above is zero.
        return 0;
    }
}

} // namespace

int zuMaterialAttr::drawSlot() {
    // The reset also revisits tracking, since a material that asked for it may just have gone
    // while the mode slot still wants it.
    static const int slot = zuDrawState::registerSlot("material", [](zuDrawState& state, int) {
        write(valuesOf(nullptr));
        followColorMaterial(state);
    });
    return slot;
}

void zuMaterialAttr::apply(zuDrawState& state) const {
    // If tracking is still on from before, GL ignores this write for the tracked colour; the call
    // that follows turns tracking off and writes the values again.
    write(valuesOf(this));
    zuMaterialAttr::followColorMaterial(state);
}

void zuASPMaterialAttr::apply(zuDrawState& state) const {
    write(valuesOf(this));
    zuMaterialAttr::followColorMaterial(state);
}

void zuMaterialAttr::followColorMaterial(zuDrawState& state) {
    const zuAttribute* material = state.getEffective(drawSlot());
    GLenum track = 0;
    if (auto* mode = zuCast<zuMaterialModeAttr>(state.getEffective(zuMaterialModeAttr::drawSlot())))
        track = trackedBy(mode->getMode());
    // The mode attribute wins. The material's own wish counts only when there is no mode attribute
    // or its mode tracks nothing; a wish for neither diffuse nor emission leaves tracking off.
    if (!track)
        if (auto* asp = zuCast<zuASPMaterialAttr>(material)) {
            if (asp->getColorMaterialMode() == ZU_GFX_MATERIAL_COMPONENT_ASP_DIFFUSE) track = GL_DIFFUSE;
            if (asp->getColorMaterialMode() == ZU_GFX_MATERIAL_COMPONENT_ASP_EMISSION) track = GL_EMISSION;
        }
    // While a colour follows the vertex colour, drawing writes it into the material: once it stops
    // following (or another colour follows), the material's own values go back in.
    if (glIsEnabled(GL_COLOR_MATERIAL)) {
        // Must come before the write, because GL does not let glMaterial change a colour while it
        // is tracked.
        glDisable(GL_COLOR_MATERIAL);
        write(valuesOf(material));
    }
    // The tracked colour is chosen before enabling, since enabling copies the current colour into
    // it at once: with the old choice still set, going from diffuse to emission would overwrite
    // the diffuse just restored. Without tracking, GL's default choice goes back in.
    glColorMaterial(GL_FRONT_AND_BACK, track ? track : GL_AMBIENT_AND_DIFFUSE);
    if (track) glEnable(GL_COLOR_MATERIAL);
}
