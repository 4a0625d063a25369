// The frame path allocates nothing: a thousand frames of a viewer with renderers, scheduled
// managers, a trigger manager and subscribed receivers leave every memory pool's allocation count
// where it was, and (in sanitizer builds, where every heap allocation can be watched) make no heap
// allocation at all.
#include "viewdeck/core/zuLookoutCore.h"

#include "foundation/core/zuMemoryPoolContext.h"
#include "viewdeck/core/zuFlushRenderer.h"
#include "viewdeck/core/zuZClearRenderer.h"
#include "viewdeck/messaging/zuTriggerManager.h"
#include "viewdeck/tests/fixtures/zuViewdeckTestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZU_TEST_WATCH_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZU_TEST_WATCH_HEAP 1
#endif
#endif

#if defined(ZU_TEST_WATCH_HEAP)
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

using namespace Tovi::Lookout;

namespace {

// Heap allocations made while counting is on (every malloc, new and growing realloc), except those
// the OpenGL driver makes for its own work inside a GL call (a software driver allocates when it
// presents a frame): those are counted apart.
bool counting = false;
int64_t heapAllocations = 0;
int64_t driverAllocations = 0;
#if defined(ZU_TEST_WATCH_HEAP)
bool isDriverLibrary(const char* path) {
    if (!path) return false;
    for (const char* part : {"_dri.so", "libGL", "libEGL", "libOpenGL", "libgallium", "libglapi", "libLLVM"})
        if (std::strstr(path, part)) return true;
    return false;
}
void onMalloc(const volatile void*, size_t) {
    if (!counting) return;
    counting = false; // what the look-up below allocates is not counted
    void* frames[64];
    int n = backtrace(frames, 64);
    bool driver = false;
    for (int i = 0; i < n && !driver; ++i) {
        Dl_info info;
        driver = dladdr(frames[i], &info) && isDriverLibrary(info.dli_fname);
    }
    ++(driver ? driverAllocations : heapAllocations);
    counting = true;
}
void onFree(const volatile void*) {}
#endif

} // namespace

// A renderer and a manager with nothing to do but to be called.
#define ZU_FIELDS_zuQuietRenderer(F) F(int, _calls, 0, )

class zuQuietRenderer : public Tovi::Gui::zuRenderer {
    ZU_DECLARE_CLASS(zuQuietRenderer, Tovi::Gui::zuRenderer)
public:
    int getCalls() const { return _calls; }
    void initializeDrawing() override {}
    void terminateDrawing() override {}
    void traverse() override { ++_calls; }
    void draw() override { ++_calls; }
};
ZU_IMPLEMENT_CLASS(zuQuietRenderer)

#define ZU_FIELDS_zuQuietManager(F) F(int, _updates, 0, )

class zuQuietManager : public zuInfoManager {
    ZU_DECLARE_CLASS(zuQuietManager, zuInfoManager)
public:
    int getUpdates() const { return _updates; }
    void registerToLookout() override {}
    void unRegisterFromLookout() override {}
    void begin() override {}
    void end() override {}
    bool appendInfo(zuInfo*) override { return false; }
    void removeAllInfos() override {}
    void update() override { ++_updates; }
};
ZU_IMPLEMENT_CLASS(zuQuietManager)

namespace {

TEST(FramePath, AThousandFramesAllocateNothing) {
    zuViewdeckTestRegister();
    zuRegistryRestore registry;
    zuRegistryRestore::set("[LOOKOUT]\nreportVideoFormat = off\n");
    zuSmartPointer<zuLookoutCore> core = zuCreate<zuLookoutCore>();

    zuSmartPointer<zuMemoryPoolContext> context = zuCreate<zuMemoryPoolContext>();
    context->setPoolName("FrameRenderers");
    std::vector<zuSmartPointer<zuQuietRenderer>> renderers;
    for (int i = 0; i < 20; ++i) {
        renderers.push_back(zuCreate<zuQuietRenderer>());
        if (i % 2) renderers.back()->setMemoryPoolContext(context);
        core->appendRenderer(renderers.back());
        core->appendRendererDependency(zuLookoutCore::getClearDoneCheckpoint(), renderers.back().get());
        core->appendRendererDependency(renderers.back().get(), zuLookoutCore::getScenesDoneCheckpoint());
    }
    zuSmartPointer<zuZClearRenderer> zclear = zuCreate<zuZClearRenderer>();
    core->appendRenderer(zclear);
    core->appendRendererDependency(zuLookoutCore::getScenesDoneCheckpoint(), zclear.get());

    std::vector<zuSmartPointer<zuQuietManager>> managers;
    for (int i = 0; i < 20; ++i) {
        managers.push_back(zuCreate<zuQuietManager>());
        core->registerManager(managers.back());
        core->schedule(managers.back());
        if (i) core->appendSchedulingDependency(managers.back().get(), managers[0].get());
    }
    zuSmartPointer<zuTriggerManager> triggers = zuCreate<zuTriggerManager>();
    core->registerManager(triggers);
    core->schedule(triggers);

    ASSERT_TRUE(core->initializeDrawing());
    core->begin();
    // The first frames settle what is made once: the orders, the scheduler's pass list, the
    // driver's own buffers.
    for (int i = 0; i < 20; ++i) {
        core->handleEvents();
        core->drawFrame();
    }

    const char* poolNames[] = {"Default", "FrameRenderers", "Temporary", "MetaData", "Statistics"};
    auto poolCounts = [&poolNames] {
        std::vector<int64_t> counts;
        for (const char* name : poolNames) counts.push_back(zuGetMemoryPool(name)->getTotalCount());
        return counts;
    };
    auto runFrames = [&core](int frames) {
        heapAllocations = 0;
        driverAllocations = 0;
        counting = true;
        for (int i = 0; i < frames; ++i) {
            core->handleEvents();
            core->drawFrame();
        }
        counting = false;
    };
#if defined(ZU_TEST_WATCH_HEAP)
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree) != 0; // once
    ASSERT_TRUE(hooked);
#endif

    std::vector<int64_t> before = poolCounts();
    const int framesBefore = core->getFrames();
    runFrames(1000);
    EXPECT_EQ(poolCounts(), before) << "pools " << poolNames[0] << ", " << poolNames[1] << ", ...";
#if defined(ZU_TEST_WATCH_HEAP)
    EXPECT_EQ(heapAllocations, 0) << "heap allocations during 1000 frames (besides " << driverAllocations
                                  << " inside the OpenGL driver)";
#else
    std::printf("(heap allocations are watched in sanitizer builds only)\n");
#endif
    EXPECT_EQ(core->getFrames() - framesBefore, 1000);
    EXPECT_EQ(renderers[0]->getCalls(), 2 * 1020);
    EXPECT_EQ(managers[19]->getUpdates(), 1020);

    // With a flush renderer too.
    zuSmartPointer<zuFlushRenderer> flush = zuCreate<zuFlushRenderer>();
    core->appendRenderer(flush);
    core->appendRendererDependency(zclear.get(), flush.get());
    for (int i = 0; i < 20; ++i) {
        core->handleEvents();
        core->drawFrame();
    }
    before = poolCounts();
    runFrames(1000);
    EXPECT_EQ(poolCounts(), before);
#if defined(ZU_TEST_WATCH_HEAP)
    EXPECT_EQ(heapAllocations, 0);
#endif

    core->end();
    core->terminateDrawing();
}

} // namespace
