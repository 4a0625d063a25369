// The draw state: slots, stacks and overrides applied lazily, the render-state attributes' GL
// state, matrices, and the defaults a walk leaves behind.
#include "foundation/attrs/zuDrawState.h"

#include "foundation/attrs/zuAttrs.h"
#include "foundation/attrs/zuFogAttr.h"
#include "foundation/attrs/zuRenderStateAttr.h"
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/gfx/tests/fixtures/zuOffscreenTest.h"
#include "foundation/gfx/zuPrimitive.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// What the state did with the journal attribute's slot.
std::vector<std::string> journal;
} // namespace

// A state attribute that records what the state does with its slot.
#define ZU_FIELDS_zuJournalAttr(F)

class zuJournalAttr : public zuAttribute {
    ZU_DECLARE_CLASS(zuJournalAttr, zuAttribute)
public:
    // The slot is registered on the first call and shared by all journal attributes, so they
    // compete for one stack. The callback is what the state runs when nothing is left to apply,
    // and it leaves "reset" in the journal.
    int getDrawSlot() const override {
        static const int slot =
            zuDrawState::registerSlot("test.journal", [](zuDrawState&, int) { journal.push_back("reset"); });
        return slot;
    }
    // The name tells which of several attributes in the same slot was applied.
    void apply(zuDrawState&) const override { journal.push_back(std::string("apply ") + getName()); }
};

ZU_IMPLEMENT_CLASS(zuJournalAttr)

namespace {

zuSmartPointer<zuJournalAttr> journalAttr(const char* name) {
    zuSmartPointer<zuJournalAttr> a = zuCreate<zuJournalAttr>();
    a->setName(name);
    return a;
}

class DrawState : public zuOffscreenTest {
protected:
    void SetUp() override {
        // Opens a small offscreen context with the attribute classes registered; the GL queries in
        // the tests need it.
        open(&zuAttrs_arkRegister, 8, 8);
        // The journal is global and outlives a test, so what an earlier one left is dropped.
        journal.clear();
    }
    // Empties the journal as it returns it, so each check sees only what happened since the one
    // before.
    std::vector<std::string> take() {
        std::vector<std::string> j = journal;
        journal.clear();
        return j;
    }
    // New for every test, as the fixture is, while the registered slots stay for the whole
    // process.
    zuDrawState state;
};

TEST(DrawStateSlots, AreRegisteredOncePerNameInConsecutiveGroups) {
    int first = zuDrawState::registerSlot("test.units", nullptr, 3);
    // Directly after a group of three, so its number is first + 3.
    int next = zuDrawState::registerSlot("test.after", nullptr);
    EXPECT_EQ(next, first + 3);
    EXPECT_EQ(zuDrawState::registerSlot("test.units", nullptr, 3), first);
    // Any slot of a group answers with the group's name and first slot, here the last of the
    // three.
    EXPECT_STREQ(zuDrawState::getSlotName(first + 2), "test.units");
    EXPECT_EQ(zuDrawState::getSlotGroupFirst(first + 2), first);
    // The count is one past the last slot. Numbers outside the range give a null name and a first
    // slot of -1.
    EXPECT_EQ(zuDrawState::getSlotName(zuDrawState::getSlotCount()), nullptr);
    EXPECT_EQ(zuDrawState::getSlotGroupFirst(-1), -1);
    zuReportCapture reports;
    // Asking for the same name with another size keeps the group as it was first registered and
    // reports the mismatch; slots already handed out cannot move.
    EXPECT_EQ(zuDrawState::registerSlot("test.units", nullptr, 2), first);
    EXPECT_EQ(reports.texts(), std::vector<std::string>{
                                   "The draw slot \"test.units\" has 3 slots, not 2: the first 3 are used."});
}

TEST_F(DrawState, AppliesOnlyWhatChangedAndResetsWhatIsLeft) {
    zuSmartPointer<zuJournalAttr> a = journalAttr("a"), b = journalAttr("b"), forced = journalAttr("forced");
    int slot = a->getDrawSlot();
    ASSERT_TRUE(state.begin(_context));
    state.push(a);
    state.applyPending();
    state.applyPending(); // nothing new
    // The stack now holds a twice, and the two pops below rely on that: after b and one a are
    // gone, the other a is on top again.
    state.push(a);        // the same attribute again: GL already follows it
    state.applyPending();
    state.push(b);
    state.applyPending();
    state.pop(b);
    state.pop(a);
    state.applyPending(); // back to a
    // Five applyPending calls, three entries: the second found nothing new and the third found the
    // same attribute on top.
    EXPECT_EQ(take(), (std::vector<std::string>{"apply a", "apply b", "apply a"}));

    state.setOverride(slot, forced);
    state.applyPending();
    state.push(b); // the override wins over the scene
    state.applyPending();
    // The stack goes on following the scene under the override: getTop gives b while getEffective
    // gives what is drawn.
    EXPECT_EQ(state.getEffective(slot), forced.get());
    EXPECT_EQ(state.getTop(slot), b.get());
    state.pop(b);
    // With b popped and the override gone, the a left from the first part shows again and has to
    // be applied once more.
    state.setOverride(slot, nullptr);
    state.applyPending();
    EXPECT_EQ(take(), (std::vector<std::string>{"apply forced", "apply a"}));

    // A push and pop between two draws changes nothing.
    state.push(b);
    state.pop(b);
    state.applyPending();
    // An invalidated slot is applied again.
    state.invalidate(slot);
    state.applyPending();
    // This was the last attribute in the slot, so the next applyPending resets it and applies
    // nothing.
    state.pop(a);
    state.applyPending();
    // The one "apply a" comes from the invalidation; the push and pop of b left no entry.
    EXPECT_EQ(take(), (std::vector<std::string>{"apply a", "reset"}));

    // The end resets what is applied; an override carries over to the next walk.
    state.push(b);
    state.applyPending();
    // b is still pushed here, so end() has to reset the slot without a matching pop.
    state.end();
    state.setOverride(slot, forced);
    ASSERT_TRUE(state.begin(_context));
    state.applyPending();
    state.end();
    EXPECT_EQ(take(), (std::vector<std::string>{"apply b", "reset", "apply forced", "reset"}));
    state.clearOverrides();
    EXPECT_EQ(state.getOverride(slot), nullptr);
}

TEST_F(DrawState, AnUnbalancedPopIsReportedOnceAndIgnored) {
    zuSmartPointer<zuJournalAttr> a = journalAttr("a"), b = journalAttr("b");
    ASSERT_TRUE(state.begin(_context));
    zuReportCapture reports;
    state.push(a);
    // b was never pushed, so both pops must leave a where it is.
    state.pop(b);
    state.pop(b);
    EXPECT_EQ(state.getTop(a->getDrawSlot()), a.get());
    state.pop(a);
    // The stack is already empty by now; this pop is ignored too.
    state.pop(a);
    EXPECT_EQ(state.getTop(a->getDrawSlot()), nullptr);
    // Three pops did not match, but only the first is reported, so a fault repeated every frame
    // would not flood the log.
    ASSERT_EQ(reports.texts().size(), 1u);
    EXPECT_NE(reports.texts()[0].find("\"b\" is popped from slot"), std::string::npos) << reports.texts()[0];
    // Attributes without a slot are not state: pushing them does nothing.
    zuSmartPointer<zuAttribute> plain = zuCreate<zuAttribute>();
    state.push(plain);
    state.pop(plain);
    state.end();
    // Checked after end() as well, so neither the attribute without a slot nor the end has added a
    // report.
    EXPECT_EQ(reports.texts().size(), 1u);
}

// GL's answers for the state the render-state attributes set.
struct GlState {
    bool cull, lighting, colorMaterial, fog;
    GLint cullFace, colorMaterialParameter, fogMode;
    float fogStart, fogEnd, fogDensity;
    // Asks the current context directly, so the checks do not depend on what the draw state
    // believes it has set.
    static GlState read() {
        GlState s{};
        s.cull = glIsEnabled(GL_CULL_FACE);
        s.lighting = glIsEnabled(GL_LIGHTING);
        s.colorMaterial = glIsEnabled(GL_COLOR_MATERIAL);
        s.fog = glIsEnabled(GL_FOG);
        glGetIntegerv(GL_CULL_FACE_MODE, &s.cullFace);
        glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &s.colorMaterialParameter);
        glGetIntegerv(GL_FOG_MODE, &s.fogMode);
        glGetFloatv(GL_FOG_START, &s.fogStart);
        glGetFloatv(GL_FOG_END, &s.fogEnd);
        glGetFloatv(GL_FOG_DENSITY, &s.fogDensity);
        return s;
    }
};

TEST_F(DrawState, RenderStateAttributesSetTheirGlStateAndTheEndPutsTheDefaultsBack) {
    // Read before the walk begins, to be compared field by field after the end.
    const GlState defaults = GlState::read();
    EXPECT_FALSE(defaults.cull || defaults.lighting || defaults.colorMaterial || defaults.fog);

    zuSmartPointer<zuCullFaceAttr> front = zuCreate<zuCullFaceAttr>();
    front->setEnable(true);
    front->setFace(zuCullFaceAttr::kFront);
    zuSmartPointer<zuLightingStateAttr> lighting = zuCreate<zuLightingStateAttr>();
    lighting->setEnable(true);
    zuSmartPointer<zuMaterialModeAttr> emission = zuCreate<zuMaterialModeAttr>();
    emission->setMode(zuMaterialModeAttr::kEmission);
    // Switching fog on and its parameters are two attributes in different slots, and both are
    // needed here.
    zuSmartPointer<zuFogStateAttr> fogOn = zuCreate<zuFogStateAttr>();
    fogOn->setEnable(true);
    zuSmartPointer<zuFogAttr> fog = zuCreate<zuFogAttr>();
    fog->setMode(ZU_GFX_FOG_MODE_LINEAR);
    fog->setNear(2);
    fog->setFar(30);
    fog->setDensity(-1); // GL refuses negative densities: drawn as 0

    ASSERT_TRUE(state.begin(_context));
    // The element type is spelled out because the five are smart pointers to different classes,
    // from which a plain braced list could not find a common type.
    for (zuAttribute* a : std::initializer_list<zuAttribute*>{front, lighting, emission, fogOn, fog})
        state.push(a);
    // Until this call the attributes are only on their stacks; one call brings all the changed
    // slots to GL.
    state.applyPending();
    GlState s = GlState::read();
    EXPECT_TRUE(s.cull && s.lighting && s.colorMaterial && s.fog);
    EXPECT_EQ(s.cullFace, GL_FRONT);
    EXPECT_EQ(s.colorMaterialParameter, GL_EMISSION);
    EXPECT_EQ(s.fogMode, GL_LINEAR);
    EXPECT_EQ(s.fogStart, 2.0f);
    EXPECT_EQ(s.fogEnd, 30.0f);
    EXPECT_EQ(s.fogDensity, 0.0f);

    // A disabled culling attribute on top turns culling off; the mode 0 material turns colour
    // material off.
    zuSmartPointer<zuCullFaceAttr> noCulling = zuCreate<zuCullFaceAttr>();
    zuSmartPointer<zuMaterialModeAttr> none = zuCreate<zuMaterialModeAttr>();
    // Each goes on top of an attribute of its own kind, so it replaces front and emission while
    // lighting and fog stay on.
    state.push(noCulling);
    state.push(none);
    state.applyPending();
    s = GlState::read();
    EXPECT_FALSE(s.cull);
    EXPECT_FALSE(s.colorMaterial);
    // Nothing has been popped: seven attributes are still on the stacks, and the end alone must
    // bring the defaults back.
    state.end();

    s = GlState::read();
    EXPECT_FALSE(s.cull || s.lighting || s.colorMaterial || s.fog);
    EXPECT_EQ(s.cullFace, defaults.cullFace);
    EXPECT_EQ(s.colorMaterialParameter, defaults.colorMaterialParameter);
    EXPECT_EQ(s.fogMode, defaults.fogMode);
    EXPECT_EQ(s.fogStart, defaults.fogStart);
    EXPECT_EQ(s.fogEnd, defaults.fogEnd);
    EXPECT_EQ(s.fogDensity, defaults.fogDensity);
}

TEST_F(DrawState, LoadsModelTimesViewAndTextureMatricesLazily) {
    // Reads the matrix GL really holds. glGetFloatv writes 16 floats straight into the matrix's
    // storage.
    auto glMatrix = [](GLenum which) {
        zuMatrix44f m;
        glGetFloatv(which, m.data());
        return m;
    };
    zuMatrix44f view, scale, move, projection;
    view.makeTranslation(zuVec3f(0, 0, -5));
    scale.makeScale(zuVec3f(2, 2, 2));
    move.makeTranslation(zuVec3f(1, 0, 0));
    ASSERT_TRUE(projection.makeOrthographicProjection(-1, 1, -1, 1, -10, 10));
    ASSERT_TRUE(state.begin(_context));
    state.setProjectionMatrix(projection);
    state.setViewMatrix(view);
    state.pushModelMatrix(scale);
    state.pushModelMatrix(move); // inside the scaled frame
    // Three matrices have been set by now, but GL still has the identity, because nothing is
    // loaded before applyPending.
    EXPECT_TRUE(glMatrix(GL_MODELVIEW_MATRIX).isIdentity());
    state.applyPending();
    // A point at the origin of the inner frame: moved by 1, scaled by 2, then viewed.
    EXPECT_EQ(glMatrix(GL_MODELVIEW_MATRIX).transformPoint(zuVec3f()), zuVec3f(2, 0, -5));
    EXPECT_TRUE(glMatrix(GL_PROJECTION_MATRIX).almostEqual(projection, 0));
    state.pushTextureMatrix(2, scale);
    state.applyPending();
    // GL answers for the active texture unit only, so unit 2 is selected for the query and unit 0
    // put back afterwards.
    glActiveTexture(GL_TEXTURE2);
    EXPECT_TRUE(glMatrix(GL_TEXTURE_MATRIX).almostEqual(scale, 0));
    glActiveTexture(GL_TEXTURE0);
    state.popModelMatrix();
    state.popModelMatrix();
    zuReportCapture reports;
    // The two pushes are already undone, so this pop is reported and the model matrix stays the
    // identity.
    state.popModelMatrix(); // one too many
    EXPECT_EQ(reports.texts().size(), 1u);
    EXPECT_TRUE(state.getModelMatrix().isIdentity());
    // The number passed is how many primitives were drawn, not vertices: 12 adds 12 triangles.
    // Each call also counts as one draw call, and strips are added to the lines.
    state.countPrimitives(ZU_PRIMITIVE_TRIANGLES, 12);
    state.countPrimitives(ZU_PRIMITIVE_LINE_STRIP, 3);
    state.countPrimitives(ZU_PRIMITIVE_POINTS, 5);
    EXPECT_EQ(state.getDrawCalls(), 3);
    EXPECT_EQ(state.getTriangles(), 12);
    EXPECT_EQ(state.getLines(), 3);
    EXPECT_EQ(state.getPoints(), 5);
    // The texture matrix of unit 2 was never popped, so the end has to clear it along with the
    // view and the projection.
    state.end();
    EXPECT_TRUE(glMatrix(GL_MODELVIEW_MATRIX).isIdentity());
    EXPECT_TRUE(glMatrix(GL_PROJECTION_MATRIX).isIdentity());
    glActiveTexture(GL_TEXTURE2);
    EXPECT_TRUE(glMatrix(GL_TEXTURE_MATRIX).isIdentity());
    glActiveTexture(GL_TEXTURE0);
}

} // namespace
