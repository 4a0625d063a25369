/*
 * Checks what renderers do when a visual context comes and goes, and how an ordered list runs a
 * frame over them. LoggingRenderer records its calls in the shared frameLog(), together with the
 * current memory-pool context, and the tests compare the recorded order. Tests that need real
 * pixels go through openWindow and are skipped when no window can be had. LoggingRenderer can draw
 * only with a visual context attached, but it can be traversed without one.
 */
#include "panelkit/render/zuRenderer.h"
#include "foundation/core/zuCore.h"
#include "foundation/core/zuMemoryPoolContext.h"
#include "foundation/display/zuDisplay.h"
#include "foundation/display/zuWindow.h"
#include "foundation/gfx/zuGfx.h"
#include "foundation/gfx/zuImage.h"
#include "panelkit/panelkitLibrary.h"
#include "panelkit/render/zuClearRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace Tovi::Gui;

namespace {

// One list serves all LoggingRenderers and lasts for the whole process, so SetUp has to empty it
// before each test.
std::vector<std::string>& frameLog() {
    static std::vector<std::string> log;
    return log;
}

// Writes down its calls, with the memory-pool context current at each; draw fills the surface
// with its colour, so the picture shows which renderer drew last.
#define ZU_FIELDS_LoggingRenderer(F)
class LoggingRenderer : public zuRenderer {
    ZU_DECLARE_CLASS(LoggingRenderer, zuRenderer)
public:
    std::string name;
    zuVec4f colour = zuVec4f(0, 0, 0, 1);
    // Run from inside a call, once.
    std::function<void()> onTraverse;

    // A line reads "draw scene", or "initialize r in Renderers" while a pool context named
    // Renderers is current.
    void note(const char* what) {
        zuMemoryPoolContext* c = zuMemoryPoolContext::getCurrent();
        frameLog().push_back(std::string(what) + " " + name +
                             (c ? std::string(" in ") + c->getPoolName() : ""));
    }
    void initializeDrawing() override { note("initialize"); }
    void terminateDrawing() override { note("terminate"); }
    void traverse() override {
        note("traverse");
        // The callback is moved out and the member emptied before the call. So it runs once, and
        // it stays alive on the stack even if it makes a list drop this renderer.
        if (onTraverse) std::exchange(onTraverse, nullptr)();
    }
    void draw() override {
        note("draw");
        _visualContext->setClearColor(colour);
        _visualContext->clear(zuVisualContext::COLOR_BUFFER);
    }
};
ZU_IMPLEMENT_CLASS(LoggingRenderer)

zuSmartPointer<LoggingRenderer> logging(const char* name) {
    zuSmartPointer<LoggingRenderer> r = zuCreate<LoggingRenderer>();
    r->name = name;
    return r;
}

class Renderers : public ::testing::Test {
protected:
    void SetUp() override {
        zuCore_arkRegister();
        zuGfx_arkRegister();
        Tovi::panelkit_arkRegister();
        LoggingRenderer::arkRegister();
        frameLog().clear();
    }
    // A window of the kind the environment gives (offscreen in the test harness) with a context
    // whose destination asks for `stencil` bits.
    zuVisualContext* openWindow(int stencil) {
        // The window stays in the fixture because callers get only a bare context pointer, which
        // does not keep the context alive. A null result means that no window could be opened, and
        // the caller skips its test.
        _window = zuCreate<zuWindow>();
        if (!_window) return nullptr;
        zuSmartPointer<zuVisualContext> context = zuCreate<zuVisualContext>();
        context->initialize(zuVisualContextParameters());
        zuRenderDestinationFormat format;
        format.stencilBits = stencil;
        context->createRenderDestination(format);
        _window->setVisualContext(context);
        if (!_window->open("renderers", 48, 32)) return nullptr;
        return context;
    }
    static std::vector<uint32_t> pixels(zuVisualContext* context) {
        zuSmartPointer<zuImage> image = zuCreate<zuImage>();
        EXPECT_TRUE(context->readPixels(image));
        std::vector<uint32_t> p;
        // Rows start at y = 0 and x runs fastest, so the 48 by 32 window gives 1536 entries, with
        // pixel (x, y) at y * 48 + x.
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x) p.push_back(image->getPixelRGBA(x, y));
        return p;
    }

    zuSmartPointer<zuWindow> _window;
};

TEST_F(Renderers, AttachingRunsTerminateBeforeInitializeInsideThePoolContext) {
    zuSmartPointer<LoggingRenderer> r = logging("r");
    zuSmartPointer<zuMemoryPoolContext> pool = zuCreate<zuMemoryPoolContext>();
    pool->setPoolName("Renderers");
    r->setMemoryPoolContext(pool);
    zuSmartPointer<zuVisualContext> a = zuCreate<zuVisualContext>(), b = zuCreate<zuVisualContext>();
    r->setVisualContext(a);
    r->setVisualContext(a); // the same context again: nothing
    r->setVisualContext(b);
    r->setVisualContext(nullptr);
    r->setVisualContext(nullptr);
    // Five calls give four lines: null to a initializes, a to a does nothing, a to b terminates
    // and then initializes, b to null terminates, and null again does nothing.
    EXPECT_EQ(frameLog(),
              (std::vector<std::string>{"initialize r in Renderers", "terminate r in Renderers",
                                        "initialize r in Renderers", "terminate r in Renderers"}));
    EXPECT_EQ(zuMemoryPoolContext::getDepth(), 0);
    EXPECT_EQ(r->getVisualContext(), nullptr);
    EXPECT_EQ(r->getMemoryPoolContext(), pool.get());
}

TEST_F(Renderers, PoolContextCallsDoNothingWithoutAContext) {
    zuSmartPointer<LoggingRenderer> r = logging("r");
    // With no pool context set, the push adds nothing, so the matching pop must not take off an
    // entry that someone else pushed.
    r->pushMemoryPoolContext();
    EXPECT_EQ(zuMemoryPoolContext::getDepth(), 0);
    r->popMemoryPoolContext();
    EXPECT_EQ(zuMemoryPoolContext::getDepth(), 0);
    zuSmartPointer<zuMemoryPoolContext> pool = zuCreate<zuMemoryPoolContext>();
    r->setMemoryPoolContext(pool);
    r->pushMemoryPoolContext();
    EXPECT_EQ(zuMemoryPoolContext::getCurrent(), pool.get());
    EXPECT_EQ(zuMemoryPoolContext::getCurrentMemoryPool(), zuGetDefaultMemoryPool());
    r->popMemoryPoolContext();
    EXPECT_EQ(zuMemoryPoolContext::getCurrent(), nullptr);
}

TEST_F(Renderers, ReleasingARendererDoesNotTerminateItsDrawing) {
    zuSmartPointer<zuVisualContext> context = zuCreate<zuVisualContext>();
    zuSmartPointer<LoggingRenderer> r = logging("r");
    r->setVisualContext(context);
    r = nullptr;
    // There is no "terminate r" line: a renderer that has to terminate needs
    // setVisualContext(nullptr) before its last reference goes, as the drawing tests do at their
    // end.
    EXPECT_EQ(frameLog(), (std::vector<std::string>{"initialize r"}));
    EXPECT_EQ(context->getRefCount(), 1);
}

// The expected mask in buffers is 3 for colour and depth, and 7 when the destination has stencil
// bits, so stencil adds 4.
struct ClearCase {
    int stencilRequested;
    unsigned buffers;
};

class ClearRenderer : public Renderers, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearRenderer, ClearsColourDepthAndStencilWhenThereIsOne) {
    zuVisualContext* context = openWindow(GetParam().stencilRequested);
    if (!context) GTEST_SKIP() << "no window can be opened here";
    zuSmartPointer<zuClearRenderer> clear = zuCreate<zuClearRenderer>();
    // The mask stays empty until a context is attached, and is then settled by what that context's
    // destination has.
    EXPECT_EQ(clear->getBuffersToClear(), 0u);
    clear->setVisualContext(context);
    EXPECT_EQ(clear->getBuffersToClear(), GetParam().buffers);
    // Whole 255ths come back from an 8-bit surface as the same bytes, here 204, 51 and 0, so the
    // comparison can be exact.
    context->setClearColor(zuVec4f(204 / 255.0f, 51 / 255.0f, 0, 1));
    ASSERT_TRUE(context->beginScene());
    clear->draw();
    std::vector<uint32_t> p = pixels(context);
    // Without this check an empty read would equal an empty expected picture and pass.
    ASSERT_EQ(p.size(), 48u * 32u);
    EXPECT_EQ(p, std::vector<uint32_t>(p.size(), zuImage::packRGBA(204, 51, 0, 255)));
    context->endScene();
    clear->setVisualContext(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Stencil, ClearRenderer, ::testing::Values(ClearCase{0, 3u}, ClearCase{8, 7u}));

TEST_F(Renderers, AFrameTraversesAllThenDrawsAllInDependencyOrder) {
    zuVisualContext* context = openWindow(-1);
    if (!context) GTEST_SKIP() << "no window can be opened here";
    zuSmartPointer<zuRendererOrderedList> list = zuCreate<zuRendererOrderedList>();
    zuStringRef clearDone("Clear done"), scenesDone("Scenes done");
    // Checkpoints are named places in the order and add no calls to the frame. Renderers are tied
    // to them rather than to each other, so scene needs no direct link to clear or overlay.
    list->appendCheckpoint(clearDone);
    list->appendCheckpoint(scenesDone);
    list->appendDependency(clearDone.c_str(), scenesDone.c_str());
    zuSmartPointer<LoggingRenderer> overlay = logging("overlay"), scene = logging("scene"),
                                    clear = logging("clear");
    clear->colour = zuVec4f(1, 0, 0, 1);
    scene->colour = zuVec4f(0, 1, 0, 1);
    overlay->colour = zuVec4f(0, 0, 1, 1);
    // Appended in the wrong order; the dependencies put them right.
    list->append(overlay);
    list->append(scene);
    list->append(clear);
    // The first argument comes before the second. Together with the link between the checkpoints
    // this gives one chain: clear, Clear done, scene, Scenes done, overlay.
    list->appendDependency(clear.get(), clearDone.c_str());
    list->appendDependency(clearDone.c_str(), scene.get());
    list->appendDependency(scene.get(), scenesDone.c_str());
    list->appendDependency(scenesDone.c_str(), overlay.get());
    for (uint32_t i = 0; i < list->getCount(); ++i) list->get(i)->setVisualContext(context);
    // Attaching has just logged an initialize line for each renderer, and only the frame's own
    // calls are wanted.
    frameLog().clear();
    ASSERT_TRUE(list->runFrame(context));
    EXPECT_EQ(frameLog(), (std::vector<std::string>{"traverse clear", "traverse scene", "traverse overlay",
                                                    "draw clear", "draw scene", "draw overlay"}));
    // The overlay drew last.
    EXPECT_EQ(pixels(context)[0], zuImage::packRGBA(0, 0, 255, 255));
    for (uint32_t i = 0; i < list->getCount(); ++i) list->get(i)->setVisualContext(nullptr);
}

TEST_F(Renderers, AFrameIsSkippedWithoutADrawableSurface) {
    zuSmartPointer<zuVisualContext> context = zuCreate<zuVisualContext>();
    zuSmartPointer<zuRendererOrderedList> list = zuCreate<zuRendererOrderedList>();
    list->append(logging("r"));
    // This context was never given a render destination. In both calls the frame ends before the
    // renderer is even traversed.
    EXPECT_FALSE(list->runFrame(context));
    EXPECT_FALSE(list->runFrame(nullptr));
    EXPECT_TRUE(frameLog().empty());
}

TEST_F(Renderers, RenderersMayLeaveAndJoinDuringAWalk) {
    zuSmartPointer<zuRendererOrderedList> list = zuCreate<zuRendererOrderedList>();
    zuSmartPointer<LoggingRenderer> a = logging("a"), late = logging("late");
    // Both a and late are counted here already, so live + 1 at the end leaves room for d alone.
    int64_t live = LoggingRenderer::getClassMeta()->getInstanceCount();
    {
        zuSmartPointer<LoggingRenderer> b = logging("b"), c = logging("c");
        list->append(a);
        list->append(b);
        list->append(c);
        list->append(logging("d"));
        // b removes itself and c (the list holds their last references) and brings in a newcomer.
        LoggingRenderer* rawB = b;
        LoggingRenderer* rawC = c;
        // Owning pointers captured in the callback would be further references to b and c, and the
        // list would no longer hold the last ones.
        b->onTraverse = [&list, rawB, rawC, &late] {
            list->remove(rawB);
            list->remove(rawC);
            list->append(late);
        };
    }
    // The walk goes by index. Once b at index 1 has run, the list has gone from a, b, c, d to a,
    // d, late. Index 2 is now late, while d has slipped to index 1 and is missed until the next
    // walk.
    list->traverseAll();
    // The walk goes on over what the list holds now; c is gone and never called.
    EXPECT_EQ(frameLog(), (std::vector<std::string>{"traverse a", "traverse b", "traverse late"}));
    EXPECT_EQ(LoggingRenderer::getClassMeta()->getInstanceCount(), live + 1); // a, late and d
    frameLog().clear();
    list->traverseAll();
    EXPECT_EQ(frameLog(), (std::vector<std::string>{"traverse a", "traverse d", "traverse late"}));
}

TEST(PanelkitLibrary, RegistersTheRenderAndDispatchClasses) {
    zuCore_arkRegister();
    Tovi::panelkit_arkRegister();
    EXPECT_TRUE(Tovi::panelkit_isInitialized());
    for (const char* name :
         {"zuRenderer", "zuClearRenderer", "zuEventReceiver", "zuEventDispatcher", "zuRendererList",
          "zuRendererOrderedList", "zuEventReceiverList", "zuEventReceiverOrderedList"})
        EXPECT_NE(zuMetaObject::findType(name), nullptr) << name;
    zuMetaObject* renderer = zuMetaObject::findType("zuRenderer");
    EXPECT_TRUE(renderer->isAbstract());
    EXPECT_EQ(renderer->getMetaFieldCount(), 2);
    EXPECT_STREQ(renderer->getIndexedMetaField(0)->getName().c_str(), "_visualContext");
    EXPECT_STREQ(renderer->getIndexedMetaField(1)->getName().c_str(), "_memoryPoolContext");
    zuMetaObject* dispatcher = zuMetaObject::findType("zuEventDispatcher");
    // The two fields are looked up from the end, so the number of fields before them does not
    // matter. The check for at least two keeps n - 2 from going negative.
    int n = dispatcher->getMetaFieldCount();
    ASSERT_GE(n, 2);
    EXPECT_STREQ(dispatcher->getIndexedMetaField(n - 2)->getName().c_str(), "_receivers");
    EXPECT_STREQ(dispatcher->getIndexedMetaField(n - 1)->getName().c_str(), "_controllerManager");
}

} // namespace
