// The core with a real (offscreen) window: window creation and its output, renderers becoming live,
// frames, and what the clearing renderers leave in the frame buffer.
#include "viewdeck/core/zuLookoutCore.h"

#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/core/zuMemoryPoolContext.h"
#include "foundation/gfx/zuImage.h"
#include "viewdeck/core/zuFlushRenderer.h"
#include "viewdeck/core/zuZClearRenderer.h"
#include "viewdeck/options/zuViewerDefaults.h"
#include "viewdeck/tests/fixtures/zuStdoutCapture.h"
#include "viewdeck/tests/fixtures/zuViewdeckTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <vector>

using namespace Tovi::Lookout;

namespace {
// The list is built on first use and shared by the renderers of a test, so one sequence shows how
// their calls interleave. It outlives a test, hence the clearing in SetUp.
std::vector<std::string>& drawLog() {
    static std::vector<std::string> log;
    return log;
}
using Log = std::vector<std::string>;
} // namespace

// Logs its calls, noting whether its memory-pool context was the current one; may read the frame
// buffer while it draws.
#define ZU_FIELDS_zuTestDrawRenderer(F)

class zuTestDrawRenderer : public Tovi::Gui::zuRenderer {
    ZU_DECLARE_CLASS(zuTestDrawRenderer, Tovi::Gui::zuRenderer)
public:
    std::string name;
    // Runs after "traverse" has been logged, so whatever the hook causes, such as a "term" entry,
    // lands behind it in the log.
    std::function<void(zuTestDrawRenderer*)> onTraverse;
    zuSmartPointer<zuImage> probe; // filled by draw when set
    void note(const char* what) {
        std::string entry = std::string(what) + " " + name;
        // A renderer without a context of its own is not flagged. For the others a missing push
        // adds the suffix, and the exact log comparisons in the tests then fail.
        if (getMemoryPoolContext() && zuMemoryPoolContext::getCurrent() != getMemoryPoolContext())
            entry += " (outside its context)";
        drawLog().push_back(entry);
    }
    void initializeDrawing() override { note("init"); }
    void terminateDrawing() override { note("term"); }
    void traverse() override {
        note("traverse");
        // Stays the last statement: the hook may take this renderer out of the core, so no member
        // is touched after it.
        if (onTraverse) onTraverse(this);
    }
    void draw() override {
        note("draw");
        // The pixels are read in this renderer's own turn, so the image shows what the renderers
        // ordered before it have left and nothing of those after it.
        if (probe && getVisualContext()) getVisualContext()->readPixels(probe);
    }
};
ZU_IMPLEMENT_CLASS(zuTestDrawRenderer)

// Keeps the last viewport message it got.
#define ZU_FIELDS_zuTestViewportReceiver(F)

class zuTestViewportReceiver : public zuMessageReceiver {
    ZU_DECLARE_CLASS(zuTestViewportReceiver, zuMessageReceiver)
public:
    int count = 0;
    zuVec2f size;
    void messageHandler(zuMessage* m) override {
        if (auto* v = zuCast<zuViewportResizedMessage>(m)) {
            ++count;
            size = v->getSize();
        }
    }
};
ZU_IMPLEMENT_CLASS(zuTestViewportReceiver)

namespace {

class LookoutDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        zuViewdeckTestRegister();
        zuRegistryRestore::set("");
        drawLog().clear();
        core = zuCreate<zuLookoutCore>();
    }
    // Drawing is ended first, while the core still holds its renderers, and only when a context
    // exists, since several tests never open a window. The locals of the test body are already
    // gone here, so the renderers they added live on through the core alone. Once the core is
    // released, no defaults object may remain.
    void TearDown() override {
        if (core->getVisualContext()) core->terminateDrawing();
        core = nullptr;
        EXPECT_FALSE(zuViewerDefaults::hasInstance());
    }
    // Without a pool name the renderer gets no context, and note then has nothing to check.
    zuSmartPointer<zuTestDrawRenderer> renderer(const char* name, const char* pool = nullptr) {
        zuSmartPointer<zuTestDrawRenderer> r = zuCreate<zuTestDrawRenderer>();
        r->name = name;
        if (pool) {
            zuSmartPointer<zuMemoryPoolContext> c = zuCreate<zuMemoryPoolContext>();
            c->setPoolName(pool);
            r->setMemoryPoolContext(c);
        }
        return r;
    }
    // Opens the window, keeping its output off the test's.
    bool open(std::string* output = nullptr) {
        // The capture lasts until this function returns, so its text has to be copied out before
        // that. The result is handed back instead of asserted here, which lets a test stop at its
        // own ASSERT_TRUE.
        zuStdoutCapture capture;
        bool ok = core->initializeDrawing();
        if (output) *output = capture.text();
        return ok;
    }

    // Declared before the core and the report capture, so it is destroyed after both.
    zuRegistryRestore registry;
    zuSmartPointer<zuLookoutCore> core;
    zuReportCapture reports;
};

TEST_F(LookoutDrawing, OpeningTheWindowReportsTheVideoFormat) {
    std::string out;
    ASSERT_TRUE(open(&out)) << out;
    // regex_match has to cover the whole output, so one extra line fails the test. The requested
    // values are fixed text because no setting asks for bits; the actual ones depend on the
    // machine and are matched as plain digits.
    EXPECT_TRUE(
        std::regex_match(out, std::regex("Requested format: color=default, alpha=default, depth=default, "
                                         "stencil=default\nActual format: color=[0-9]+, alpha=[0-9]+, "
                                         "depth=[0-9]+, stencil=[0-9]+\n")))
        << out;
    ASSERT_NE(core->getWindow(), nullptr);
    EXPECT_TRUE(core->getWindow()->isOpen());
    EXPECT_EQ(core->getWindow()->getWidth(), 640);
    EXPECT_EQ(core->getWindow()->getHeight(), 448);
    ASSERT_NE(core->getVisualContext(), nullptr);
    EXPECT_EQ(core->getVisualContext(), core->getWindow()->getVisualContext());
    EXPECT_EQ(core->getVisualContext()->getClearColor(), zuVec4f(0.2f, 0.2f, 0.2f, 1));
    EXPECT_FALSE(zuViewerDefaults::hasInstance()) << "window creation lets go of the defaults";
}

TEST_F(LookoutDrawing, TheWindowFollowsTheDefaults) {
    // The core already exists when these settings are put in place. They still take effect because
    // the defaults are read when the window is created, not when the core is.
    zuRegistryRestore::set("[LOOKOUT]\nwidth = 320\nheight = 200\nreportVideoFormat = off\n"
                           "clearColor = <0, 0, 1, 1>\ndepthBits = 16\n");
    std::string out;
    ASSERT_TRUE(open(&out));
    EXPECT_EQ(out, "") << "no format report when it is off";
    EXPECT_EQ(core->getWindow()->getWidth(), 320);
    EXPECT_EQ(core->getWindow()->getHeight(), 200);
    EXPECT_EQ(core->getVisualContext()->getClearColor(), zuVec4f(0, 0, 1, 1));
    // A depth size is a minimum request: asking for 16 may well give 24, so the test must not
    // demand equality.
    EXPECT_GE(core->getVisualContext()->getDepthBits(core->getVisualContext()->getCurrentRenderDestination()),
              16);
}

TEST_F(LookoutDrawing, TheRequestedFormatNamesWhatWasAskedFor) {
    // A local defaults object is passed in directly, so no window is needed. The values cover both
    // special cases: -1 is printed as "default", while 0 is a real request and is printed as 0.
    // The height is left alone and has to come out as 448.
    zuViewerDefaults d;
    d.colorBits = 24;
    d.alphaBits = 8;
    d.depthBits = -1;
    d.stencilBits = 0;
    d.width = 100;
    d.doubleBuffer = false;
    zuStdoutCapture capture;
    zuRenderDestinationFormat f = zuLookoutCore::createRenderDestinationFormat(&d);
    EXPECT_EQ(capture.text(), "Requested format: color=24, alpha=8, depth=default, stencil=0\n");
    EXPECT_FALSE(f.doubleBuffer);
    EXPECT_EQ(f.width, 100);
    EXPECT_EQ(f.height, 448);
    EXPECT_EQ(f.colorBits, 24);
    EXPECT_EQ(f.stencilBits, 0);
    EXPECT_EQ(f.pixelScale, 1.0f);
    EXPECT_EQ(f.sampleBuffers, -1);
    EXPECT_EQ(f.samples, -1);
    EXPECT_EQ(f.accumulationBits, -1);
    EXPECT_EQ(f.auxBuffers, 0);
    EXPECT_EQ(f.stereo, 0);
    d.reportVideoFormat = false;
    // Starts only after the first capture's text has been compared, so it sees the output of the
    // second call alone, which must be nothing with reporting off.
    zuStdoutCapture quiet;
    zuLookoutCore::createRenderDestinationFormat(&d);
    EXPECT_EQ(quiet.text(), "");
}

TEST_F(LookoutDrawing, WithoutADisplayTheViewerEnds) {
    // The block runs in a child process, so neither the changed environment variable nor the
    // report echo reaches the other tests. The echo is needed because the expected message is
    // matched against the child's standard error. The variable has to be set before the window
    // class is updated and the window made.
    EXPECT_EXIT(
        {
            zuSetReportEcho(true);
            setenv("ZU_DISPLAY", "none", 1);
            zuWindow::updateWindowClass();
            zuLookoutCore::createWindow();
        },
        ::testing::ExitedWithCode(1), "error: Failed to create display. Aborting");
}

TEST_F(LookoutDrawing, AWindowThatCannotOpenGivesNothingAndReleasesWhatItMade) {
    zuRegistryRestore::set("[LOOKOUT]\nwidth = -5\nheight = -5\nreportVideoFormat = off\n");
    // The window that gets made may belong to a class derived from zuWindow, so the count of the
    // base class alone could miss a leak. The loop below adds up the derived classes; with the
    // base count unchanged, the sum matches only if no derived instance is left.
    int64_t windows = zuWindow::getClassMeta()->getInstanceCount();
    zuSmartPointer<zuWindow> w = zuLookoutCore::createWindow();
    EXPECT_EQ(w, nullptr);
    EXPECT_FALSE(zuViewerDefaults::hasInstance());
    int64_t live = 0;
    for (int i = 0; i < zuWindow::getClassMeta()->getDerivedTypeCount(); ++i)
        live += zuWindow::getClassMeta()->getDerivedType(i)->getInstanceCount();
    EXPECT_EQ(live + zuWindow::getClassMeta()->getInstanceCount(), windows);
    // The same failure through the core: it returns false, keeps no context and reports the error
    // last, so the caller can tell without the process ending.
    EXPECT_FALSE(core->initializeDrawing());
    EXPECT_EQ(core->getVisualContext(), nullptr);
    EXPECT_FALSE(reports.reports().empty());
    EXPECT_EQ(reports.reports().back(), "error: The viewer window could not be opened");
}

TEST_F(LookoutDrawing, RenderersGetTheContextWhenItComesAndWhenTheyJoinLater) {
    // Follows both ways to a context. "early" waits in the core and is initialized by the opening;
    // "late" joins a core that is already drawing and is initialized within appendRenderer.
    // Removal terminates at once too, so the later terminateDrawing logs "early" only.
    auto early = renderer("early"), late = renderer("late");
    core->appendRenderer(early);
    EXPECT_TRUE(drawLog().empty());
    ASSERT_TRUE(open());
    EXPECT_EQ(drawLog(), (Log{"init early"}));
    EXPECT_EQ(early->getVisualContext(), core->getVisualContext());
    core->appendRenderer(late);
    EXPECT_EQ(drawLog(), (Log{"init early", "init late"}));
    core->removeRenderer(late);
    EXPECT_EQ(late->getVisualContext(), nullptr);
    EXPECT_EQ(drawLog().back(), "term late");
    drawLog().clear();
    core->terminateDrawing();
    EXPECT_EQ(drawLog(), (Log{"term early"}));
    EXPECT_EQ(core->getClearRenderer()->getVisualContext(), nullptr);
}

TEST_F(LookoutDrawing, AFrameTraversesEveryRendererThenDrawsThemInOrder) {
    auto a = renderer("a", "RendererA"), b = renderer("b");
    // Appended as b, a, but the dependency puts a before b, so the expected log proves that order
    // comes from dependencies and not from insertion. Both traversals come before the first draw.
    // Only a has a context, and its entries carry no suffix, so that context was current in both
    // passes.
    core->appendRenderer(b);
    core->appendRenderer(a);
    core->appendRendererDependency(a.get(), b.get());
    ASSERT_TRUE(open());
    drawLog().clear();
    core->begin();
    core->handleEvents();
    core->drawFrame();
    EXPECT_EQ(drawLog(), (Log{"traverse a", "traverse b", "draw a", "draw b"}));
    EXPECT_EQ(core->getFrames(), 1);
    EXPECT_GE(core->getTraversalTime(), 0);
    EXPECT_GE(core->getOutputTime(), 0);
    EXPECT_EQ(zuMemoryPoolContext::getCurrent(), nullptr) << "every push was popped";
    core->end();
}

TEST_F(LookoutDrawing, NoVisualContextNoFrame) {
    // The window is never opened, so drawFrame must return without calling the renderer and
    // without counting a frame.
    auto a = renderer("a");
    core->appendRenderer(a);
    core->drawFrame();
    EXPECT_EQ(core->getFrames(), 0);
    EXPECT_TRUE(drawLog().empty());
}

TEST_F(LookoutDrawing, RenderersMayLeaveDuringTheFrame) {
    auto a = renderer("a"), b = renderer("b"), c = renderer("c");
    for (auto* r : {a.get(), b.get(), c.get()}) core->appendRenderer(r);
    ASSERT_TRUE(open());
    zuLookoutCore* k = core.get();
    Tovi::Gui::zuRenderer* rawC = c.get();
    // Raw pointers are captured, so the hooks hold no references of their own. rawC stays valid
    // because the test still holds c.
    a->onTraverse = [k](zuTestDrawRenderer* self) { k->removeRenderer(self); };
    b->onTraverse = [k, rawC](zuTestDrawRenderer*) { k->removeRenderer(rawC); };
    // release gives the pointer up without dropping the count, so the decrement is needed to drop
    // it. The variable a is empty from here on.
    a.release()->decrementRefCount(); // only the core holds a: it goes during its own traverse
    drawLog().clear();
    core->drawFrame();
    // a ends inside its own traverse and b must still get its turn. c is removed before its turn,
    // so it logs "term" without "traverse". Only b is left for the draw pass, and the frame still
    // counts.
    EXPECT_EQ(drawLog(), (Log{"traverse a", "term a", "traverse b", "term c", "draw b"}));
    EXPECT_EQ(core->getFrames(), 1);
}

TEST_F(LookoutDrawing, TheClearRenderersClearWhatTheyShould) {
    zuRegistryRestore::set(
        "[LOOKOUT]\nclearColor = <1, 0, 0, 1>\nreportVideoFormat = off\nstencilBits = 8\n");
    auto probe = renderer("probe");
    probe->probe = zuCreate<zuImage>();
    zuSmartPointer<zuZClearRenderer> zclear = zuCreate<zuZClearRenderer>();
    zuSmartPointer<zuFlushRenderer> flush = zuCreate<zuFlushRenderer>();
    core->appendRenderer(probe);
    core->appendRenderer(zclear);
    core->appendRenderer(flush);
    // The three dependencies form one chain: colour clear, probe, depth clear, flush. Without the
    // first, the probe could read the frame buffer before the red clear had been done.
    core->appendRendererDependency(zuLookoutCore::getClearDoneCheckpoint(), probe.get());
    core->appendRendererDependency(probe.get(), zclear.get());
    core->appendRendererDependency(zclear.get(), flush.get());
    EXPECT_EQ(zclear->getBuffersToClear(), 0u) << "nothing before the context comes";
    ASSERT_TRUE(open());
    zuVisualContext* vc = core->getVisualContext();
    // Eight stencil bits are only a request. The mask is 2 for depth alone and 2 | 4 = 6 when the
    // context really has a stencil buffer.
    unsigned stencil = vc->getStencilBits(vc->getCurrentRenderDestination()) > 0 ? 4u : 0u;
    EXPECT_EQ(zclear->getBuffersToClear(), 2u | stencil) << "depth (and stencil), never colour";
    core->drawFrame();
    ASSERT_EQ(probe->probe->getWidth(), 640);
    // The clear colour <1, 0, 0, 1> becomes 255, 0, 0, 255 in bytes. The second point is the far
    // corner of the 640 by 448 window, so a clear that covers only part of it fails.
    EXPECT_EQ(probe->probe->getPixelRGBA(10, 10), zuImage::packRGBA(255, 0, 0, 255));
    EXPECT_EQ(probe->probe->getPixelRGBA(639, 447), zuImage::packRGBA(255, 0, 0, 255));
}

TEST_F(LookoutDrawing, TheFirstResizeComesWithTheWindow) {
    zuSmartPointer<zuTestViewportReceiver> r = zuCreate<zuTestViewportReceiver>();
    // Registered before the window opens, since the first size message is posted during the
    // opening and would otherwise be missed.
    core->getMessenger()->registerReceiver(r, zuViewportResizedMessage::getClassMeta());
    ASSERT_TRUE(open());
    EXPECT_EQ(r->count, 1);
    EXPECT_EQ(r->size, zuVec2f(640, 448));
    core->getWindow()->setSize(300, 200);
    // The new size is checked only after events have been handled, when the count must have gone
    // from 1 to exactly 2.
    core->handleEvents();
    EXPECT_EQ(r->count, 2);
    EXPECT_EQ(r->size, zuVec2f(300, 200));
    core->getMessenger()->unregisterReceiver(r);
}

TEST_F(LookoutDrawing, AGivenWindowIsUsedAsItIs) {
    zuSmartPointer<zuWindow> w;
    {
        // createWindow prints the format report, and the inner block ends the capture as soon as
        // the window exists.
        zuStdoutCapture quiet;
        w = zuLookoutCore::createWindow();
    }
    ASSERT_NE(w, nullptr);
    // Set before drawing starts, so initializeDrawing has to take this window and its context and
    // not create a second one.
    core->setWindow(w);
    ASSERT_TRUE(core->initializeDrawing());
    EXPECT_EQ(core->getWindow(), w.get());
    EXPECT_EQ(core->getVisualContext(), w->getVisualContext());
}

} // namespace
