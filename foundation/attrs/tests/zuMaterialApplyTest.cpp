// Materials, colours, blending and vertex blending as the draw state applies them: what GL holds
// after each change, read back from GL.
#include "foundation/attrs/zuAttrs.h"
#include "foundation/attrs/zuBlendFunctionAttr.h"
#include "foundation/attrs/zuColorAttr.h"
#include "foundation/attrs/zuDrawState.h"
#include "foundation/attrs/zuMaterialAttr.h"
#include "foundation/attrs/zuRenderStateAttr.h"
#include "foundation/gfx/tests/fixtures/zuOffscreenTest.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test pushes attributes on one zuDrawState, calls applyPending and then reads the result
// from a live 8 x 8 offscreen GL context. Pushing and popping only record what is wanted, so every
// GL check follows an applyPending or the end of the state.
class MaterialApply : public zuOffscreenTest {
protected:
    void SetUp() override {
        // The context has to be open first, because begin takes the _context that open leaves
        // behind. If either step fails fatally, gtest skips the test body and still runs TearDown.
        open(&zuAttrs_arkRegister, 8, 8);
        ASSERT_TRUE(state.begin(_context));
    }
    void TearDown() override {
        // One test ends the state itself to look at what is left in GL, so only a state that is
        // still active is ended here. This comes before the base TearDown because ending writes GL
        // state and needs the context.
        if (state.isActive()) state.end();
        zuOffscreenTest::TearDown();
    }
    // Works for the four-component colours only. GL_SHININESS yields a single float, which is why
    // the first test queries it directly.
    static zuVec4f material(GLenum what) {
        zuVec4f v;
        glGetMaterialfv(GL_FRONT, what, v.data());
        return v;
    }
    static GLint integer(GLenum what) {
        GLint v = 0;
        glGetIntegerv(what, &v);
        return v;
    }
    // T cannot be deduced from a lambda, so callers name it. The setter runs before make returns,
    // so a lambda that captures by reference is finished with its captures by then, and the
    // attribute is complete before it is pushed.
    template <class T> static zuSmartPointer<T> make(std::function<void(T*)> set) {
        zuSmartPointer<T> a = zuCreate<T>();
        set(a);
        return a;
    }
    zuDrawState state;
};

TEST_F(MaterialApply, AColourThatStopsFollowingTheVertexColourGetsTheMaterialBack) {
    auto mat = make<zuMaterialAttr>([](zuMaterialAttr* m) {
        m->setDiffuse(zuVec4f(0, 0, 0.5f, 1));
        m->setAmbient(zuVec4f(0.1f, 0.1f, 0.1f, 1));
        m->setEmission(zuVec4f(0.25f, 0, 0, 1));
        // GL accepts shininess from 0 to 128 and answers anything larger with an error, keeping
        // the old value. The 300 therefore has to be limited on its way to GL for the query below
        // to read 128.
        m->setShininess(300); // drawn as 128
    });
    auto follow = make<zuMaterialModeAttr>(
        [](zuMaterialModeAttr* m) { m->setMode(zuMaterialModeAttr::kAmbientAndDiffuse); });
    state.push(mat);
    state.applyPending();
    EXPECT_EQ(material(GL_DIFFUSE), zuVec4f(0, 0, 0.5f, 1));
    EXPECT_EQ(material(GL_EMISSION), zuVec4f(0.25f, 0, 0, 1));
    GLfloat shininess = 0;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_EQ(shininess, 128.0f);
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));

    // Vertex colours stand for ambient and diffuse; drawing one writes it into the material.
    state.push(follow);
    state.applyPending();
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_EQ(integer(GL_COLOR_MATERIAL_PARAMETER), GL_AMBIENT_AND_DIFFUSE);
    // With colour material enabled, GL copies the current colour into the tracked parameters at
    // once, so no geometry is needed: diffuse goes from (0, 0, 0.5, 1) to (1, 1, 0, 1).
    glColor4f(1, 1, 0, 1);
    EXPECT_EQ(material(GL_DIFFUSE), zuVec4f(1, 1, 0, 1));

    // The mode goes, the material stays (the slot is not applied again): its own values are back.
    state.pop(follow);
    // Disabling GL_COLOR_MATERIAL does not undo the copy; GL would keep the yellow in both ambient
    // and diffuse. The draw state has to write the material's colours again although only the mode
    // changed.
    state.applyPending();
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_EQ(material(GL_DIFFUSE), zuVec4f(0, 0, 0.5f, 1));
    EXPECT_EQ(material(GL_AMBIENT), zuVec4f(0.1f, 0.1f, 0.1f, 1));
    state.pop(mat);
    state.applyPending();
    EXPECT_EQ(material(GL_DIFFUSE), zuVec4f(0.8f, 0.8f, 0.8f, 1)) << "the library's default";
}

TEST_F(MaterialApply, TheReducedMaterialTracksItsOwnColourUnlessAModeSaysOtherwise) {
    // No ambient colour is set here, so the ambient value read below can only come from the
    // diffuse one.
    auto asp = make<zuASPMaterialAttr>([](zuASPMaterialAttr* m) {
        m->setDiffuse(zuVec4f(0.5f, 0.5f, 0, 1));
        m->setColorMaterialMode(ZU_GFX_MATERIAL_COMPONENT_ASP_DIFFUSE);
    });
    state.push(asp);
    state.applyPending();
    EXPECT_EQ(material(GL_AMBIENT), zuVec4f(0.5f, 0.5f, 0, 1)) << "the diffuse colour reflects ambient light";
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_EQ(integer(GL_COLOR_MATERIAL_PARAMETER), GL_DIFFUSE);

    struct Case {
        int mode;
        bool on;
        GLenum parameter;
    } cases[] = {
        {zuMaterialModeAttr::kEmission, true, GL_EMISSION},
        {zuMaterialModeAttr::kNone, true, GL_DIFFUSE}, // "none" leaves the reduced material's choice
        {zuMaterialModeAttr::kSpecular, true, GL_SPECULAR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The mode goes on top of the reduced material, which stays pushed through the whole loop,
        // so each row shows how the two combine.
        auto mode = make<zuMaterialModeAttr>([&](zuMaterialModeAttr* m) { m->setMode(c.mode); });
        state.push(mode);
        state.applyPending();
        EXPECT_EQ(bool(glIsEnabled(GL_COLOR_MATERIAL)), c.on);
        EXPECT_EQ(integer(GL_COLOR_MATERIAL_PARAMETER), GLint(c.parameter));
        // Each row starts again from the reduced material alone. The first row leaves GL tracking
        // GL_EMISSION, so the GL_DIFFUSE expected in the kNone row also shows that the parameter
        // was put back.
        state.pop(mode);
        state.applyPending();
    }
    state.pop(asp);
    state.applyPending();
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
}

TEST_F(MaterialApply, BlendingWithoutAFunctionIsOrdinaryTransparencyAndEndsAtTheDefaults) {
    auto blend = make<zuBlendStateAttr>([](zuBlendStateAttr* b) { b->setEnable(true); });
    auto additive = make<zuBlendFunctionAttr>([](zuBlendFunctionAttr* f) {
        f->set(ZU_GFX_BLENDING_FUNCTION_SRC_ALPHA, ZU_GFX_BLENDING_FUNCTION_ONE,
               ZU_GFX_BLENDING_EQUATION_REVERSE_SUBTRACT);
    });
    EXPECT_TRUE(blend->isBlending());
    state.push(blend);
    state.applyPending();
    EXPECT_TRUE(state.isBlending());
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);

    // The source factor is GL_SRC_ALPHA with and without this function, so only the destination
    // factor and the equation can show that it took effect.
    state.push(additive);
    state.applyPending();
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE);
    EXPECT_EQ(integer(GL_BLEND_EQUATION_RGB), GL_FUNC_REVERSE_SUBTRACT);
    state.pop(additive);
    state.applyPending();
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA) << "back to transparency while blending";
    EXPECT_EQ(integer(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD);

    // A function under a disabled blend state draws opaque; a walk ends with GL's own defaults.
    auto noBlend = make<zuBlendStateAttr>([](zuBlendStateAttr* b) { b->setEnable(false); });
    EXPECT_FALSE(noBlend->isBlending());
    state.push(additive);
    // The enabled blend state is still pushed underneath; the one pushed last decides.
    state.push(noBlend);
    state.applyPending();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(state.isBlending());
    // Three attributes are still pushed at this point. Ending the state needs no matching pops and
    // still returns the factors to GL_ONE and GL_ZERO, not to the transparency pair used while
    // blending.
    state.end();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ZERO);
    EXPECT_EQ(integer(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD);
}

TEST_F(MaterialApply, ColourAndVertexBlendingAreStateTheDrawingAsks) {
    auto red = make<zuColorAttr>([](zuColorAttr* c) { c->setColor(zuVec4f(1, 0, 0, 0.5f)); });
    state.push(red);
    state.applyPending();
    EXPECT_EQ(state.getCurrentColor(), zuVec4f(1, 0, 0, 0.5f));
    state.pop(red);
    state.applyPending();
    // With no colour attribute pushed, the current colour falls back to opaque white.
    EXPECT_EQ(state.getCurrentColor(), zuVec4f(1, 1, 1, 1));

    auto skin = make<zuVertexBlendStateAttr>([](zuVertexBlendStateAttr* v) { v->setEnable(true); });
    auto rigid = make<zuVertexBlendStateAttr>([](zuVertexBlendStateAttr* v) { v->setEnable(false); });
    EXPECT_FALSE(zuVertexBlendStateAttr::isOn(state));
    state.push(skin);
    // There is no applyPending here: isOn answers from what is pushed, so it changes with the push
    // itself. With skin below and rigid on top it answers false, and with nothing pushed it is
    // off.
    EXPECT_TRUE(zuVertexBlendStateAttr::isOn(state));
    state.push(rigid);
    EXPECT_FALSE(zuVertexBlendStateAttr::isOn(state));
    state.pop(rigid);
    state.pop(skin);
    EXPECT_FALSE(zuVertexBlendStateAttr::isOn(state));
}

} // namespace
