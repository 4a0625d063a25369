#pragma once
#include "foundation/core/zuInfo.h"
#include "foundation/core/zuMetaEnum.h"
#include "foundation/core/zuTimer.h"
#include "foundation/display/zuWindow.h"
#include "foundation/gfx/zuVisualContext.h"
#include "panelkit/render/zuClearRenderer.h"
#include "panelkit/render/zuEventDispatcher.h"
#include "panelkit/render/zuRenderer.h"
#include "viewdeck/core/zuInfoManager.h"
#include "viewdeck/core/zuLookoutPlugin.h"
#include "viewdeck/core/zuLookoutScheduler.h"
#include "viewdeck/messaging/zuMessenger.h"
#include "viewdeck/messaging/zuWindowResizeEventReceiver.h"

#include <cstdint>

namespace Tovi {
namespace Lookout {

class zuViewerDefaults;

// The statistics of the viewer (statistic group 4). The core keeps the first ten; the per-pass
// times after them are for hosts that time their own passes.
enum ZU_LOOKOUT_STATISTIC : int {
    ZU_LOOKOUT_STATISTIC_MANAGER_COUNT = 0,
    ZU_LOOKOUT_STATISTIC_SCHEDULED_MANAGER_COUNT = 1,
    ZU_LOOKOUT_STATISTIC_RENDERER_COUNT = 2,
    ZU_LOOKOUT_STATISTIC_INFO_COUNT = 3,
    ZU_LOOKOUT_STATISTIC_PLUGINS_COUNT = 4,
    ZU_LOOKOUT_STATISTIC_MESSAGE_COUNT = 5,
    ZU_LOOKOUT_STATISTIC_MESSAGE_POSTED_COUNT = 6,
    ZU_LOOKOUT_STATISTIC_TRAVERSE_TIME = 7,
    ZU_LOOKOUT_STATISTIC_DRAW_TIME = 8,
    ZU_LOOKOUT_STATISTIC_HANDLE_EVENTS_TIME = 9,
    ZU_LOOKOUT_STATISTIC_TRAVERSE0_TIME = 10,
    ZU_LOOKOUT_STATISTIC_DRAW0_TIME = 11,
    ZU_LOOKOUT_STATISTIC_UPDATE0_TIME = 12,
    ZU_LOOKOUT_STATISTIC_TRAVERSE1_TIME = 13,
    ZU_LOOKOUT_STATISTIC_DRAW1_TIME = 14,
    ZU_LOOKOUT_STATISTIC_UPDATE1_TIME = 15,
    ZU_LOOKOUT_STATISTIC_TRAVERSE2_TIME = 16,
    ZU_LOOKOUT_STATISTIC_DRAW2_TIME = 17,
    ZU_LOOKOUT_STATISTIC_UPDATE2_TIME = 18,
    ZU_LOOKOUT_STATISTIC_TRAVERSE3_TIME = 19,
    ZU_LOOKOUT_STATISTIC_DRAW3_TIME = 20,
    ZU_LOOKOUT_STATISTIC_UPDATE3_TIME = 21,
    ZU_LOOKOUT_STATISTIC_TRAVERSE4_TIME = 22,
    ZU_LOOKOUT_STATISTIC_DRAW4_TIME = 23,
    ZU_LOOKOUT_STATISTIC_UPDATE4_TIME = 24,
    ZU_LOOKOUT_STATISTIC_MAX_COUNT = 25,
};
ZU_META_ENUM(ZU_VIEWDECK_API, ZU_LOOKOUT_STATISTIC)

// The statistics group the viewer's statistics are published as.
inline constexpr int kLookoutStatisticGroup = 4;
// How many statistics the core itself counts.
inline constexpr int kLookoutCoreStatisticCount = 10;

// The world time runs at the current time times this factor, fixed point with 18 fraction bits.
inline constexpr int kWorldTimeFactorShift = 18;
inline constexpr int kWorldTimeFactorOne = 1 << kWorldTimeFactorShift;

// clang-format off
#define ZU_FIELDS_zuLookoutCore(F)                                                                      \
    F(zuSmartPointer<zuInfoManagerOrderedList>, _managerList, nullptr, .owned())                        \
    F(zuSmartPointer<zuLookoutScheduler>, _scheduler, nullptr, .owned())                                \
    F(zuSmartPointer<zuInfoList>, _infoList, nullptr, .owned())                                         \
    F(zuSmartPointer<zuWindow>, _window, nullptr, .noWrite())                                           \
    F(zuSmartPointer<zuVisualContext>, _visualContext, nullptr, .noWrite())                             \
    F(zuSmartPointer<Gui::zuRendererOrderedList>, _rendererList, nullptr, .owned())                     \
    F(zuSmartPointer<Gui::zuEventDispatcher>, _dispatcher, nullptr, .owned())                           \
    F(zuSmartPointer<zuWindowResizeEventReceiver>, _windowResizeReceiver, nullptr, .owned())            \
    F(zuSmartPointer<zuMessenger>, _messenger, nullptr, .owned())                                       \
    F(zuSmartPointer<Gui::zuClearRenderer>, _clearRenderer, nullptr, .owned())                          \
    F(zuSmartPointer<zuTimer>, _timer, nullptr, .owned())                                               \
    F(int, _frames, 0, )                                                                                \
    F(int64_t, _currentTime, 0, )                                                                       \
    F(int64_t, _frameTime, 0, )                                                                         \
    F(int, _currentToWorldTimeFactor, kWorldTimeFactorOne, )                                            \
    F(int64_t, _worldTime, 0, )                                                                         \
    F(int64_t, _traversalTime, 0, )                                                                     \
    F(int64_t, _outputTime, 0, )                                                                        \
    F(zuSmartPointer<zuLookoutPluginList>, _plugins, nullptr, .owned())
// clang-format on

// The centre of a viewer: its window and visual context, the renderers and their order, the event
// dispatcher, the messenger, the timer, the information managers with their scheduler, and the
// plug-ins. A host creates one core, lets plug-ins and managers register, opens the window with
// initializeDrawing, then calls begin, repeats handleEvents and drawFrame, and calls end.
//
// Renderers are ordered around three check points, "Clear done", "Scenes done" and "Overlays done"
// (pooled strings; getClearDoneCheckpoint and its kin give them): the clear renderer comes first, a
// scene renderer goes after "Clear done" and before "Scenes done", overlays between "Scenes done"
// and "Overlays done".
//
// Times are in the core timer's ticks. The frame path allocates nothing.
class ZU_VIEWDECK_API zuLookoutCore : public zuObject {
    ZU_DECLARE_CLASS(zuLookoutCore, zuObject)
public:
    // ---- window and drawing
    // A window opened with the current defaults and its visual context, or empty when the context
    // or the window cannot be set up. No display at all is fatal: reported, and the process ends
    // with status 1. A null pool means the default pool.
    static zuSmartPointer<zuWindow> createWindow(zuMemoryPool* pool = nullptr);
    static zuRenderDestinationFormat createRenderDestinationFormat(zuViewerDefaults* defaults);

    // Opens the window (unless one was set), binds it to the event dispatcher and hands the visual
    // context to every renderer. False, with a report, when no window could be opened; the core then
    // stays without a visual context.
    bool initializeDrawing();
    void terminateDrawing();

    void begin();
    void end();
    // The input half of a frame: times, world time, window events, the scheduled managers.
    void handleEvents();
    // The output half: every renderer's traverse, then (when the visual context starts the frame)
    // every renderer's draw.
    void drawFrame();

    void setWindow(zuWindow* window) { _window = window; }
    zuWindow* getWindow() const { return _window; }
    zuVisualContext* getVisualContext() const { return _visualContext; }
    Gui::zuRendererOrderedList* getRendererList() const { return _rendererList; }
    Gui::zuEventDispatcher* getDispatcher() const { return _dispatcher; }
    zuWindowResizeEventReceiver* getWindowResizeReceiver() const { return _windowResizeReceiver; }
    zuMessenger* getMessenger() const { return _messenger; }
    Gui::zuClearRenderer* getClearRenderer() const { return _clearRenderer; }
    zuTimer* getTimer() const { return _timer; }

    // ---- time
    int getFrames() const { return _frames; }
    int64_t getCurrentTime() const { return _currentTime; }
    int64_t getFrameTime() const { return _frameTime; }
    int64_t getWorldTime() const { return _worldTime; }
    int64_t getTraversalTime() const { return _traversalTime; }
    int64_t getOutputTime() const { return _outputTime; }
    void setWorldTime(int64_t t) { _worldTime = t; }
    // Factors outside -8192 .. 8191 (and NaN) are ignored; others are kept to 18 fraction bits,
    // truncated toward zero. A negative factor runs the world time backwards.
    void setCurrentToWorldTimeFactor(float x);
    float getCurrentToWorldTimeFactor() const;

    // ---- managers and scheduling
    // Registering a manager twice keeps one registration.
    void registerManager(zuInfoManager* m);
    void unRegisterManager(zuInfoManager* m);
    // The first registered manager of that name, or null.
    zuInfoManager* getManagerByName(const char* name) const;
    // The first registered manager of exactly that class (derived classes do not count), or null.
    zuInfoManager* getManagerByType(zuMetaObject* type) const;
    void appendManagerDependency(const void* before, const void* after);
    void removeManagerDependency(const void* before, const void* after);
    const zuInfoManagerOrderedList* getManagerList() const { return _managerList; }

    void schedule(zuInfoManager* m);
    void unschedule(zuInfoManager* m);
    void setScheduler(zuLookoutScheduler* s) { _scheduler = s; }
    zuLookoutScheduler* getScheduler() const { return _scheduler; }
    void appendSchedulingDependency(const void* before, const void* after);
    void removeSchedulingDependency(const void* before, const void* after);

    // ---- renderers (dependencies name renderers or check points)
    void appendRenderer(Gui::zuRenderer* r);
    void removeRenderer(Gui::zuRenderer* r);
    void appendRendererDependency(const void* before, const void* after);
    void removeRendererDependency(const void* before, const void* after);
    static const char* getClearDoneCheckpoint();
    static const char* getScenesDoneCheckpoint();
    static const char* getOverlaysDoneCheckpoint();

    // ---- information objects
    // Offers info to the registered managers in order until one takes it, and keeps it either way.
    void appendInfo(zuInfo* info);
    void removeAllInfos();
    int getInfoCount() const { return static_cast<int>(_infoList->getCount()); }
    // The caller keeps i within 0 .. getInfoCount() - 1.
    zuInfo* getInfo(int i) const { return _infoList->get(static_cast<uint32_t>(i)); }
    zuInfoList* getInfoList() const { return _infoList; }

    // ---- plug-ins
    void registerPlugin(zuLookoutPlugin* p);
    // Only a plug-in that is registered is told and removed.
    void unregisterPlugin(zuLookoutPlugin* p);
    // One new instance of every concrete plug-in class, in class order (a second call makes a
    // second instance of each).
    void registerAllPlugins();
    void unregisterAllPlugins();
    const zuLookoutPluginList* getPlugins() const { return _plugins; }

    // ---- statistics, shared by every core of the process
    static int64_t getStatistic(ZU_LOOKOUT_STATISTIC id);
    static void addToStatistic(ZU_LOOKOUT_STATISTIC id, int64_t delta);
    static void setStatistic(ZU_LOOKOUT_STATISTIC id, int64_t value);

    void userResetFields() override;
    void userRelease() override;

private:
    void runRenderers(uint32_t n, void (Gui::zuRenderer::*pass)());
};

} // namespace Lookout
} // namespace Tovi
