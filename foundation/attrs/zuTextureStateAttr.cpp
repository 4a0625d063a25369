/*
 * Turns the texture attributes into fixed-function OpenGL state. Each attribute names a draw slot,
 * registered on first use; those tied to a unit take a run of slots, one per unit, and add their
 * clamped unit to the first. apply sets the attribute's state, while the function registered with
 * the slots sets the state that holds without an attribute. Mipmap and wrap set no GL state of
 * their own here: they invalidate the textures in effect. Code that selects a unit leaves unit 0
 * active when it is done.
 */
#include "foundation/attrs/zuTextureStateAttr.h"

#include "foundation/attrs/zuDrawState.h"
#include "foundation/attrs/zuTextureCubeAttr.h"
#include "foundation/gfx/zuVisualContext.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

ZU_DEFINE_META_ENUM(ZU_GFX_TEXTURE_COORD_SOURCE, "ZU_GFX_TEXTURE_COORD_SOURCE",
                    ZU_ENUM_ENTRY(ZU_GFX_TEXTURE_COORD_SOURCE_VERTEX),
                    ZU_ENUM_ENTRY(ZU_GFX_TEXTURE_COORD_SOURCE_CAMERA),
                    ZU_ENUM_ENTRY(ZU_GFX_TEXTURE_COORD_SOURCE_SPHERE))

ZU_IMPLEMENT_CLASS(zuTextureStateAttr)
ZU_IMPLEMENT_CLASS(zuTextureMatrixStateAttr)
ZU_IMPLEMENT_CLASS(zuMipMapAttr)
ZU_IMPLEMENT_CLASS(zuTextureCoordSourceAttr)
ZU_IMPLEMENT_CLASS(zuTextureWrapAttr)
ZU_IMPLEMENT_CLASS(zuTextureFunctionAttr)

// ---------------------------------------------------------------------------------------------
// Drawing

namespace {

// A unit outside the range drives the nearest one, so -1 becomes 0 and the slot computed from it
// stays within the attribute's own run.
int unitOf(int unit) { return std::clamp(unit, 0, zuDrawState::kTextureUnits - 1); }
int unitOfSlot(int slot) { return slot - zuDrawState::getSlotGroupFirst(slot); }

void activate(int unit) { glActiveTexture(GL_TEXTURE0 + GLenum(unit)); }

// A change of the wrap or mipmap in effect changes how every bound texture samples.
void rebindTextures(zuDrawState& state) {
    const int first = zuTextureBindAttr::getFirstDrawSlot();
    for (int u = 0; u < zuTextureBindAttr::kUnitCount; ++u)
        if (state.getApplied(first + u)) state.invalidate(first + u);
}

void routeCoordinates(zuDrawState& state, int unit, int set) {
    // Without a context there is nothing to route, and the call does nothing.
    if (zuVisualContext* context = state.getContext()) context->setTextureCoordSet(unit, set);
}

void texGen(bool on) {
    for (GLenum c : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T}) on ? glEnable(c) : glDisable(c);
}

} // namespace

int zuTextureStateAttr::getFirstDrawSlot() {
    static const int first = zuDrawState::registerSlot(
        "textureEnable",
        [](zuDrawState& state, int slot) {
            activate(unitOfSlot(slot));
            glDisable(GL_TEXTURE_2D);
            zuTextureCubeAttr::followTextureState(state, unitOfSlot(slot), false);
            activate(0);
        },
        zuDrawState::kTextureUnits);
    return first;
}

int zuTextureStateAttr::getDrawSlot() const { return getFirstDrawSlot() + unitOf(_unit); }

void zuTextureStateAttr::apply(zuDrawState& state) const {
    // The unit has to be active first: glEnable for textures acts on the active unit, and
    // followTextureState expects it too.
    activate(unitOf(_unit));
    _enabled ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
    zuTextureCubeAttr::followTextureState(state, unitOf(_unit), _enabled);
    activate(0);
}

int zuTextureMatrixStateAttr::getDrawSlot() const {
    // The state without an attribute is on here, unlike texturing itself, which is off.
    static const int first = zuDrawState::registerSlot(
        "textureMatrix",
        [](zuDrawState& state, int slot) { state.setTextureMatrixEnabled(unitOfSlot(slot), true); },
        zuDrawState::kTextureUnits);
    return first + unitOf(_unit);
}

void zuTextureMatrixStateAttr::apply(zuDrawState& state) const {
    state.setTextureMatrixEnabled(unitOf(_unit), _enabled);
}

int zuMipMapAttr::getSlot() {
    // Coming into effect and going out of it need the same work, since the bound textures have to
    // take up the change either way.
    static const int slot =
        zuDrawState::registerSlot("mipmap", [](zuDrawState& state, int) { rebindTextures(state); });
    return slot;
}

void zuMipMapAttr::apply(zuDrawState& state) const { rebindTextures(state); }

int zuTextureWrapAttr::getSlot() {
    static const int slot =
        zuDrawState::registerSlot("textureWrap", [](zuDrawState& state, int) { rebindTextures(state); });
    return slot;
}

void zuTextureWrapAttr::apply(zuDrawState& state) const { rebindTextures(state); }

int zuTextureCoordSourceAttr::getFirstDrawSlot() {
    static const int first = zuDrawState::registerSlot(
        "textureCoordSource",
        [](zuDrawState& state, int slot) {
            // Unit k goes back to reading coordinate set k, so unit 2 reads set 2.
            applySource(state, unitOfSlot(slot), ZU_GFX_TEXTURE_COORD_SOURCE_VERTEX, unitOfSlot(slot));
        },
        zuDrawState::kTextureUnits);
    return first;
}

int zuTextureCoordSourceAttr::getDrawSlot() const { return getFirstDrawSlot() + unitOf(_unit); }

void zuTextureCoordSourceAttr::apply(zuDrawState& state) const {
    applySource(state, unitOf(_unit), _source, _coordinateSet);
}

void zuTextureCoordSourceAttr::applySource(zuDrawState& state, int unit, ZU_GFX_TEXTURE_COORD_SOURCE source,
                                           int coordinateSet) {
    unit = unitOf(unit);
    const bool generated =
        source == ZU_GFX_TEXTURE_COORD_SOURCE_SPHERE || source == ZU_GFX_TEXTURE_COORD_SOURCE_CAMERA;
    // Routing comes before the early return, so the unit's coordinate set is right even while an
    // environment texture generates the coordinates. A generated source ignores coordinateSet and
    // routes the unit's own set: the sphere source on unit 1 with set 3 routes set 1.
    routeCoordinates(state, unit, generated ? unit : coordinateSet);
    // Setting the generation mode here would overwrite what the environment texture set up.
    if (zuTextureCubeAttr::generatesCoordinates(state, unit)) return;
    activate(unit);
    switch (source) {
    case ZU_GFX_TEXTURE_COORD_SOURCE_SPHERE:
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        texGen(true);
        break;
    case ZU_GFX_TEXTURE_COORD_SOURCE_CAMERA: {
        // Eye planes are taken through the model-view matrix current when they are given: give
        // them under identity, so that s and t are the eye-space x and y.
        static const GLfloat s[4] = {1, 0, 0, 0}, t[4] = {0, 1, 0, 0};
        // The push and pop keep the caller's model-view matrix; the matrix mode stays at
        // model-view.
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glTexGenfv(GL_S, GL_EYE_PLANE, s);
        glTexGenfv(GL_T, GL_EYE_PLANE, t);
        glPopMatrix();
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        texGen(true);
        break;
    }
    // Vertex coordinates, and a source value outside the enumeration, need generation off, or the
    // unit would ignore the set routed above.
    default:
        texGen(false);
        break;
    }
    activate(0);
}

int zuTextureFunctionAttr::getDrawSlot() const {
    static const int first = zuDrawState::registerSlot(
        "textureFunction",
        [](zuDrawState&, int slot) {
            activate(unitOfSlot(slot));
            applyFunction(zuMultiTextureExt::MODULATE);
            activate(0);
        },
        zuDrawState::kTextureUnits);
    return first + unitOf(_unit);
}

void zuTextureFunctionAttr::apply(zuDrawState&) const {
    activate(unitOf(_unit));
    applyFunction(_function);
    activate(0);
}

void zuTextureFunctionAttr::applyFunction(int function) {
    // REPLACE and ADD have modes of their own; any other value keeps modulate.
    GLint mode = GL_MODULATE;
    if (function == zuMultiTextureExt::REPLACE) mode = GL_REPLACE;
    if (function == zuMultiTextureExt::ADD) mode = GL_ADD;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
}
