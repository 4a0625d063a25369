/*
 * Runs the viewer's frames and keeps the lists of managers, renderers, plug-ins and information
 * objects that take part in them. handleEvents settles the frame's times before events and
 * scheduled managers run; drawFrame then walks the ordered renderers twice through runRenderers,
 * once to traverse and once to draw. Drawing needs initializeDrawing first, since it supplies the
 * visual context that drawFrame tests. The removal calls for managers, renderers and plug-ins hold
 * the object until they finish. Registering the class publishes the process-wide counters as a
 * statistics group and adds the plug-in repository.
 */
#include "viewdeck/core/zuLookoutCore.h"

#include "foundation/core/zuPluginHelper.h"
#include "foundation/core/zuRegistry.h"
#include "foundation/core/zuReport.h"
#include "foundation/core/zuStatistic.h"
#include "viewdeck/options/zuViewerDefaults.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Tovi {
namespace Lookout {

ZU_DEFINE_META_ENUM(
    ZU_LOOKOUT_STATISTIC, "ZU_LOOKOUT_STATISTIC", ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_MANAGER_COUNT),
    ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_SCHEDULED_MANAGER_COUNT),
    ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_RENDERER_COUNT), ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_INFO_COUNT),
    ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_PLUGINS_COUNT), ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_MESSAGE_COUNT),
    ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_MESSAGE_POSTED_COUNT),
    ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_TRAVERSE_TIME), ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_DRAW_TIME),
    ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_HANDLE_EVENTS_TIME),
    ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_TRAVERSE0_TIME), ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_DRAW0_TIME),
    ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_UPDATE0_TIME), ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_TRAVERSE1_TIME),
    ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_DRAW1_TIME), ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_UPDATE1_TIME),
    ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_TRAVERSE2_TIME), ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_DRAW2_TIME),
    ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_UPDATE2_TIME), ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_TRAVERSE3_TIME),
    ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_DRAW3_TIME), ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_UPDATE3_TIME),
    ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_TRAVERSE4_TIME), ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_DRAW4_TIME),
    ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_UPDATE4_TIME), ZU_ENUM_ENTRY(ZU_LOOKOUT_STATISTIC_MAX_COUNT))

namespace {

// The counters the core keeps, shared by every core of the process, and the list that publishes
// them (while the class is registered).
int64_t statistics[kLookoutCoreStatisticCount] = {};
// Built on first use. A null list means the group is not published, which is what
// publishStatistics and unregisterCore test.
zuSmartPointer<zuStatisticDataList>& statisticList() {
    static zuSmartPointer<zuStatisticDataList> list;
    return list;
}

struct StatisticFlags {
    bool accumulates, isTime, resetOnSample;
};
// Rows follow the enum's first ten values: 0 to 4 are running totals that keep their value, 5 and
// 6 count messages per sample, and 7 to 9 add up times per sample. A reordered enum needs these
// rows reordered too.
constexpr StatisticFlags kStatisticFlags[kLookoutCoreStatisticCount] = {
    {false, false, false}, {false, false, false}, {false, false, false}, {false, false, false},
    {false, false, false}, {true, false, true},   {true, false, true},   {true, true, true},
    {true, true, true},    {true, true, true},
};

void appendPluginRepository() {
    // The class may be registered again after an unregistration: its repository is there already.
    if (zuPluginHelper::getInstance()->findRepository("Lookout") >= 0) return;
    zuRegistry* registry = zuGetRegistry();
    int section = registry->findSection("PLUGINS");
    // A missing section and a missing entry both leave path null, which selects the fallback
    // folder below.
    const char* path = section >= 0 ? registry->getRawValue(section, "Lookout") : nullptr;
    if (path)
        zuPluginHelper::getInstance()->appendRepository("Lookout", path, zuPluginHelper::kConfigured);
    else
        zuPluginHelper::getInstance()->appendRepository("Lookout", "plugins\\Lookout",
                                                        zuPluginHelper::kBesideExecutable);
}

void publishStatistics() {
    if (statisticList()) return;
    zuSmartPointer<zuStatisticDataList> list = zuStatisticDataList::create(kLookoutCoreStatisticCount);
    if (!list) return;
    for (int i = 0; i < kLookoutCoreStatisticCount; ++i) {
        const StatisticFlags& f = kStatisticFlags[i];
        // The list gets the address of each counter, not its value, so later additions need no
        // further publishing. The array is static and outlives the list.
        list->set(static_cast<uint32_t>(i), {i, &statistics[i], f.accumulates, f.isTime, f.resetOnSample});
    }
    // The group is declared with all 25 enum values, while the list supplies entries only for the
    // ten that the core counts.
    zuGetStatisticContext()->registerGroup(kLookoutStatisticGroup, ZU_LOOKOUT_STATISTIC_MAX_COUNT, list,
                                           "Lookout",
                                           zuMetaEnumFor(static_cast<ZU_LOOKOUT_STATISTIC*>(nullptr)));
    statisticList() = list;
}

void unregisterCore(zuMetaObject*) {
    // The context reads the counters through the list: it lets go of the group first.
    if (!statisticList()) return;
    zuGetStatisticContext()->unregisterGroup(kLookoutStatisticGroup);
    statisticList() = nullptr;
}

void registerCore(zuMetaObject* m) {
    // The enum may still be attached from an earlier registration, so it is looked up before it is
    // appended.
    if (!m->findMetaEnum("ZU_LOOKOUT_STATISTIC"))
        m->appendMetaEnum(zuMetaEnumFor(static_cast<ZU_LOOKOUT_STATISTIC*>(nullptr)));
    m->setUnregisterHook(&unregisterCore);
    appendPluginRepository();
    publishStatistics();
}

// The one pooled text of each check point.
zuStringRef clearDone() {
    static const zuStringRef s("Clear done");
    return s;
}
zuStringRef scenesDone() {
    static const zuStringRef s("Scenes done");
    return s;
}
zuStringRef overlaysDone() {
    static const zuStringRef s("Overlays done");
    return s;
}

// Holds the shared defaults for the length of a scope.
struct DefaultsHold {
    zuViewerDefaults* defaults = zuViewerDefaults::getInstance();
    ~DefaultsHold() { zuViewerDefaults::releaseInstance(); }
    DefaultsHold() = default;
    // A copy would release the shared defaults a second time for a single getInstance.
    DefaultsHold(const DefaultsHold&) = delete;
    DefaultsHold& operator=(const DefaultsHold&) = delete;
};

// The format must contain exactly one %s, because the number is turned into text first. That lets
// a negative bit count print as "default" through the same format. Sixteen characters hold any
// non-negative 32-bit int, which has at most ten digits.
void printBits(const char* format, int bits) {
    char text[16];
    if (bits < 0)
        std::snprintf(text, sizeof text, "default");
    else
        std::snprintf(text, sizeof text, "%d", bits);
    std::printf(format, text);
    std::fflush(stdout);
}

} // namespace

ZU_IMPLEMENT_CLASS(zuLookoutCore, &registerCore)

// ---- statistics -------------------------------------------------------------------------------------

int64_t zuLookoutCore::getStatistic(ZU_LOOKOUT_STATISTIC id) {
    // The per-pass ids from 10 up are valid enum values but have no slot in the array: reading one
    // gives 0, and the two setters below ignore it.
    return id >= 0 && id < kLookoutCoreStatisticCount ? statistics[id] : 0;
}

void zuLookoutCore::addToStatistic(ZU_LOOKOUT_STATISTIC id, int64_t delta) {
    if (id >= 0 && id < kLookoutCoreStatisticCount) statistics[id] += delta;
}

void zuLookoutCore::setStatistic(ZU_LOOKOUT_STATISTIC id, int64_t value) {
    if (id >= 0 && id < kLookoutCoreStatisticCount) statistics[id] = value;
}

// ---- creation ---------------------------------------------------------------------------------------

void zuLookoutCore::userResetFields() {
    // The base class goes first, as the lines below already use the lists and helper objects held
    // in the fields.
    zuObject::userResetFields();
    _rendererList->appendCheckpoint(clearDone());
    _rendererList->appendCheckpoint(scenesDone());
    _rendererList->appendCheckpoint(overlaysDone());
    // Dependencies are given as bare addresses, so a check point is named by the pointer of its
    // one pooled text. The two calls here chain the three check points in order.
    _rendererList->appendDependency(clearDone().c_str(), scenesDone().c_str());
    _rendererList->appendDependency(scenesDone().c_str(), overlaysDone().c_str());
    // The clear renderer is put straight into the list instead of through appendRenderer, so the
    // renderer statistic does not include it. It gets its visual context later, from the loop in
    // initializeDrawing.
    _rendererList->appendDependency(_clearRenderer.get(), clearDone().c_str());
    _rendererList->append(_clearRenderer, false);
    _currentToWorldTimeFactor = kWorldTimeFactorOne;
    _windowResizeReceiver->setLookoutCore(this);
    _dispatcher->appendReceiver(_windowResizeReceiver);
}

void zuLookoutCore::userRelease() {
    // Managers that outlive the core must not keep pointing at it.
    for (uint32_t i = 0; i < _managerList->getCount(); ++i)
        if (zuInfoManager* m = _managerList->get(i)) m->setLookout(nullptr);
    // The receiver holds a pointer back to this core as well, and it is cleared before the base
    // class releases the fields.
    if (_windowResizeReceiver) _windowResizeReceiver->setLookoutCore(nullptr);
    zuObject::userRelease();
}

const char* zuLookoutCore::getClearDoneCheckpoint() { return clearDone().c_str(); }
const char* zuLookoutCore::getScenesDoneCheckpoint() { return scenesDone().c_str(); }
const char* zuLookoutCore::getOverlaysDoneCheckpoint() { return overlaysDone().c_str(); }

// ---- window and drawing -----------------------------------------------------------------------------

zuRenderDestinationFormat zuLookoutCore::createRenderDestinationFormat(zuViewerDefaults* defaults) {
    zuViewerDefaults* held = nullptr;
    // held is set only when the instance was taken here, so a caller's own defaults are never
    // released at the end.
    if (!defaults) defaults = held = zuViewerDefaults::getInstance();
    zuRenderDestinationFormat f;
    f.doubleBuffer = defaults->doubleBuffer;
    f.width = defaults->width;
    f.height = defaults->height;
    f.colorBits = defaults->colorBits;
    f.alphaBits = defaults->alphaBits;
    f.depthBits = defaults->depthBits;
    f.stencilBits = defaults->stencilBits;
    f.pixelScale = 1.0f;
    f.sampleBuffers = -1;
    f.samples = -1;
    f.accumulationBits = -1;
    f.auxBuffers = 0;
    f.stereo = 0;
    if (defaults->reportVideoFormat) {
        std::printf("Requested format: ");
        std::fflush(stdout);
        printBits("color=%s, ", f.colorBits);
        printBits("alpha=%s, ", f.alphaBits);
        printBits("depth=%s, ", f.depthBits);
        printBits("stencil=%s\n", f.stencilBits);
    }
    if (held) zuViewerDefaults::releaseInstance();
    return f;
}

zuSmartPointer<zuWindow> zuLookoutCore::createWindow(zuMemoryPool* pool) {
    if (!pool) pool = zuGetDefaultMemoryPool();
    DefaultsHold hold;
    zuViewerDefaults* defaults = hold.defaults;

    // Failure has two outcomes from here on: no window object ends the process, while a later
    // failure returns an empty pointer, which initializeDrawing reports. On those returns the hold
    // gives the defaults back.
    zuSmartPointer<zuWindow> window = zuCreate<zuWindow>(pool);
    if (!window) {
        zuReportError("Failed to create display. Aborting");
        zuViewerDefaults::releaseInstance(); // exit does not unwind the hold
        std::fflush(stdout);
        std::exit(1);
    }
    // Windows without a full-screen mode answer false and stay as they are.
    if (defaults->fullScreen) window->setFullScreen(true, -1, -1, -1);

    zuSmartPointer<zuVisualContext> context = zuCreate<zuVisualContext>(pool);
    if (!context) return nullptr;
    zuVisualContextParameters parameters;
    parameters.fullScreen = defaults->fullScreen;
    parameters.debugContext = false;
    parameters.glMajorVersion = 2;
    parameters.glMinorVersion = 1;
    parameters.refreshRate = defaults->refreshRate;
    parameters.swapInterval = defaults->swapInterval;
    parameters.videoType = defaults->videoType;
    parameters.multiSampleType = defaults->multiSampleType;
    // Zero means success here, unlike window->open below, which returns true for success.
    if (context->initialize(parameters) != 0) return nullptr;

    const int destination = context->createRenderDestination(createRenderDestinationFormat(defaults));

    // The context is initialized and has its render destination before the window receives it, and
    // the window has it before it opens.
    window->setVisualContext(context);
    if (!window->open("", defaults->width, defaults->height)) return nullptr;

    if (defaults->reportVideoFormat) {
        std::printf("Actual format: color=%d, alpha=%d, depth=%d, stencil=%d\n",
                    context->getColorBits(destination), context->getAlphaBits(destination),
                    context->getDepthBits(destination), context->getStencilBits(destination));
        std::fflush(stdout);
    }
    std::fflush(stdout);
    context->setClearColor(defaults->clearColor);
    context->prepare(1);
    return window;
}

bool zuLookoutCore::initializeDrawing() {
    // A window passed to setWindow beforehand is kept, and its own visual context is used. Only an
    // empty field leads to a new window with the current defaults.
    if (!_window) _window = createWindow(nullptr);
    if (!_window) {
        zuReportError("The viewer window could not be opened");
        return false;
    }
    _visualContext = _window->getVisualContext();
    _dispatcher->setWindow(_window);
    // Renderers appended before this point were given the null context the core had then; this
    // pass brings them up to date. Later ones get the context in appendRenderer.
    for (uint32_t i = 0; i < _rendererList->getCount(); ++i)
        if (Gui::zuRenderer* r = _rendererList->get(i)) r->setVisualContext(_visualContext);
    return true;
}

void zuLookoutCore::terminateDrawing() {
    // Only the renderers let go of the context. The core keeps its window, so another
    // initializeDrawing reuses it and hands the context out again.
    for (uint32_t i = 0; i < _rendererList->getCount(); ++i)
        if (Gui::zuRenderer* r = _rendererList->get(i)) r->setVisualContext(nullptr);
}

// ---- frames -----------------------------------------------------------------------------------------

void zuLookoutCore::begin() {
    // World time is not reset, so it carries on from its last value or from what setWorldTime gave
    // it. With the current time at 0, the first handleEvents takes the timer's whole reading as
    // its frame time.
    _frameTime = 0;
    _currentTime = 0;
    for (uint32_t i = 0; i < _managerList->getCount(); ++i)
        if (zuInfoManager* m = _managerList->get(i)) m->begin();
    _timer->start();
}

void zuLookoutCore::end() {
    // The timer stops before the managers are told, so the time they spend in end is not measured
    // by it.
    _timer->stop();
    for (uint32_t i = 0; i < _managerList->getCount(); ++i)
        if (zuInfoManager* m = _managerList->get(i)) m->end();
}

void zuLookoutCore::handleEvents() {
    const int64_t t0 = zuStatisticContext::getCurrentTime();
    const int64_t now = _timer->getTime();
    // The frame time is the distance from the previous call's reading, so it must be computed
    // before that reading is replaced.
    _frameTime = now - _currentTime;
    _currentTime = now;
    // One 64-bit multiply keeping the low bits (wrapping rather than overflowing), then an
    // arithmetic shift, which rounds toward minus infinity.
    const uint64_t product =
        static_cast<uint64_t>(_frameTime) * static_cast<uint64_t>(int64_t(_currentToWorldTimeFactor));
    // A factor of 0.5 is stored as 131072. Three ticks give 393216, and shifting by 18 leaves 1;
    // at -0.5 the product is -393216 and the result is -2. Fractions of a tick are dropped each
    // frame, not carried over.
    const int64_t advance = static_cast<int64_t>(product) >> kWorldTimeFactorShift;
    _worldTime = static_cast<int64_t>(static_cast<uint64_t>(_worldTime) + static_cast<uint64_t>(advance));
    // Events come after the times and before the scheduler: receivers already see this frame's
    // times, and the scheduled managers update with its input handled.
    _dispatcher->handleEvents();
    // A host may take the scheduler away (setScheduler(nullptr)): then nothing is scheduled.
    if (_scheduler) _scheduler->update();
    addToStatistic(ZU_LOOKOUT_STATISTIC_HANDLE_EVENTS_TIME, zuStatisticContext::getCurrentTime() - t0);
}

void zuLookoutCore::drawFrame() {
    const int64_t s0 = zuStatisticContext::getCurrentTime();
    zuVisualContext* vc = _visualContext;
    // A skipped frame returns before anything is counted or timed, so the frame number and the
    // last traversal and output times stay as they were.
    if (!vc || vc->getSkipFrame()) return;
    ++_frames;
    const uint32_t n = _rendererList->getCount();
    const int64_t T0 = _timer->getTime();
    runRenderers(n, &Gui::zuRenderer::traverse);
    // When the context refuses the scene, the traversal has already run and the frame is already
    // counted, but nothing is drawn, endScene is not called and the times are not updated.
    if (!vc->beginScene()) return;
    const int64_t s1 = zuStatisticContext::getCurrentTime();
    // Two clocks run side by side: the s values feed the process-wide statistics, and the T
    // values, in the core timer's ticks, feed this core's own fields. In both, the traverse share
    // includes beginScene and the draw share leaves out endScene.
    const int64_t T1 = _timer->getTime();
    runRenderers(n, &Gui::zuRenderer::draw);
    const int64_t s2 = zuStatisticContext::getCurrentTime();
    const int64_t T2 = _timer->getTime();
    vc->endScene();
    addToStatistic(ZU_LOOKOUT_STATISTIC_TRAVERSE_TIME, s1 - s0);
    addToStatistic(ZU_LOOKOUT_STATISTIC_DRAW_TIME, s2 - s1);
    _traversalTime = T1 - T0;
    _outputTime = T2 - T1;
}

void zuLookoutCore::runRenderers(uint32_t n, void (Gui::zuRenderer::*pass)()) {
    // The frame is the n renderers listed when it began. A renderer may add or remove renderers
    // (itself included) while it runs: it is held until its call returns, and the walk goes on after
    // wherever it is in the list then, or at its old place when it left.
    Gui::zuRendererOrderedList* list = _rendererList;
    uint32_t i = 0;
    // Counting steps as well as the index limits the pass to n list entries, so renderers that
    // keep adding others cannot make it endless. The second test ends it early when the list has
    // shrunk.
    for (uint32_t step = 0; step < n && i < list->getCount(); ++step) {
        // The smart pointer matters for the pop below as well: a renderer that removed itself must
        // still exist when its memory pool context is popped.
        zuSmartPointer<Gui::zuRenderer> r = list->get(i);
        if (r) {
            r->pushMemoryPoolContext();
            (r.get()->*pass)();
            r->popMemoryPoolContext();
        }
        if (i < list->getCount() && list->get(i) == r) {
            ++i;
        } else {
            // Take A, B, C with B just run at index 1. If B removed itself, find fails, i stays 1
            // and C is next. If B removed A, B is now at 0, so i becomes 1, again C. If B put X in
            // front of A, B is at 2 and i becomes 3, still C.
            int moved = list->find(r);
            if (moved >= 0) i = static_cast<uint32_t>(moved) + 1;
        }
    }
}

// ---- time -------------------------------------------------------------------------------------------

void zuLookoutCore::setCurrentToWorldTimeFactor(float x) {
    // The fixed-point value must fit an int: 8191 * 2^18 does, 8192 * 2^18 does not (and -8192 * 2^18
    // is the smallest int).
    if (std::isnan(x) || x > 8191.0f || x < -8192.0f) return;
    // The cast drops what lies beyond 18 fraction bits: 1.5 becomes 393216 exactly, while 0.1
    // becomes 26214 from 26214.4. The getter therefore returns the stored value, which can differ
    // slightly from the one set.
    _currentToWorldTimeFactor = static_cast<int>(static_cast<double>(x) * kWorldTimeFactorOne);
}

float zuLookoutCore::getCurrentToWorldTimeFactor() const {
    return static_cast<float>(static_cast<double>(_currentToWorldTimeFactor) / kWorldTimeFactorOne);
}

// ---- managers ---------------------------------------------------------------------------------------

void zuLookoutCore::registerManager(zuInfoManager* m) {
    if (!m || _managerList->contains(m)) return;
    addToStatistic(ZU_LOOKOUT_STATISTIC_MANAGER_COUNT, 1);
    _managerList->append(m, false);
    // The manager is listed and knows its core before registerToLookout runs, so that call can
    // already use getLookout and schedule itself.
    m->setLookout(this);
    m->registerToLookout();
}

void zuLookoutCore::unRegisterManager(zuInfoManager* m) {
    if (!m || !_managerList->contains(m)) return;
    zuSmartPointer<zuInfoManager> hold = m;
    addToStatistic(ZU_LOOKOUT_STATISTIC_MANAGER_COUNT, -1);
    // This mirrors registration: the manager is told while it is still listed and still has its
    // core, and loses both afterwards. The hold keeps it alive if its own callback drops other
    // references.
    m->unRegisterFromLookout();
    m->setLookout(nullptr);
    _managerList->remove(m);
}

zuInfoManager* zuLookoutCore::getManagerByName(const char* name) const {
    if (!name) return nullptr;
    for (uint32_t i = 0; i < _managerList->getCount(); ++i) {
        zuInfoManager* m = _managerList->get(i);
        // Managers without a name are passed over, since strcmp needs two real strings.
        if (m && m->getName() && std::strcmp(m->getName(), name) == 0) return m;
    }
    return nullptr;
}

zuInfoManager* zuLookoutCore::getManagerByType(zuMetaObject* type) const {
    if (!type) return nullptr;
    for (uint32_t i = 0; i < _managerList->getCount(); ++i) {
        zuInfoManager* m = _managerList->get(i);
        if (m && m->getMeta() == type) return m;
    }
    return nullptr;
}

void zuLookoutCore::appendManagerDependency(const void* before, const void* after) {
    _managerList->appendDependency(before, after);
}

void zuLookoutCore::removeManagerDependency(const void* before, const void* after) {
    _managerList->removeDependency(before, after);
}

void zuLookoutCore::schedule(zuInfoManager* m) {
    // The isScheduled tests here and in unschedule keep the statistic in step with the scheduler:
    // repeating either call changes nothing. Without a scheduler both do nothing.
    if (!m || !_scheduler || _scheduler->isScheduled(m)) return;
    addToStatistic(ZU_LOOKOUT_STATISTIC_SCHEDULED_MANAGER_COUNT, 1);
    _scheduler->schedule(m);
}

void zuLookoutCore::unschedule(zuInfoManager* m) {
    if (!m || !_scheduler || !_scheduler->isScheduled(m)) return;
    addToStatistic(ZU_LOOKOUT_STATISTIC_SCHEDULED_MANAGER_COUNT, -1);
    _scheduler->unschedule(m);
}

void zuLookoutCore::appendSchedulingDependency(const void* before, const void* after) {
    if (_scheduler) _scheduler->appendDependency(before, after);
}

void zuLookoutCore::removeSchedulingDependency(const void* before, const void* after) {
    if (_scheduler) _scheduler->removeDependency(before, after);
}

// ---- renderers --------------------------------------------------------------------------------------

void zuLookoutCore::appendRenderer(Gui::zuRenderer* r) {
    if (!r) return;
    addToStatistic(ZU_LOOKOUT_STATISTIC_RENDERER_COUNT, 1);
    r->setVisualContext(_visualContext);
    _rendererList->append(r, false);
}

void zuLookoutCore::removeRenderer(Gui::zuRenderer* r) {
    if (!r) return;
    zuSmartPointer<Gui::zuRenderer> hold = r;
    // A nonzero result means the renderer was not taken out, so the count and its visual context
    // are left alone. After a removal the hold keeps it alive for setVisualContext.
    if (_rendererList->remove(r) != 0) return;
    addToStatistic(ZU_LOOKOUT_STATISTIC_RENDERER_COUNT, -1);
    r->setVisualContext(nullptr);
}

void zuLookoutCore::appendRendererDependency(const void* before, const void* after) {
    _rendererList->appendDependency(before, after);
}

void zuLookoutCore::removeRendererDependency(const void* before, const void* after) {
    _rendererList->removeDependency(before, after);
}

// ---- information ------------------------------------------------------------------------------------

void zuLookoutCore::appendInfo(zuInfo* info) {
    if (!info) return;
    zuSmartPointer<zuInfo> hold = info;
    addToStatistic(ZU_LOOKOUT_STATISTIC_INFO_COUNT, 1);
    for (uint32_t i = 0; i < _managerList->getCount(); ++i) {
        zuInfoManager* m = _managerList->get(i);
        // The offer comes before the object enters the core's own list, so during this call
        // getInfoCount does not yet include it, although the statistic does.
        if (m && m->appendInfo(info)) break;
    }
    _infoList->append(info);
}

void zuLookoutCore::removeAllInfos() {
    // The managers drop their objects first, while the core's list still has them.
    for (uint32_t i = 0; i < _managerList->getCount(); ++i)
        if (zuInfoManager* m = _managerList->get(i)) m->removeAllInfos();
    setStatistic(ZU_LOOKOUT_STATISTIC_INFO_COUNT, 0);
    _infoList->removeAll();
    _infoList->setCapacity(0);
}

// ---- plug-ins ---------------------------------------------------------------------------------------

void zuLookoutCore::registerPlugin(zuLookoutPlugin* p) {
    if (!p) return;
    addToStatistic(ZU_LOOKOUT_STATISTIC_PLUGINS_COUNT, 1);
    _plugins->append(p);
    // The plug-in is already in the list when it is told, so it can find itself through
    // getPlugins. Unregistering keeps the same rule by telling it before removing it.
    p->pluginRegistered(this);
}

void zuLookoutCore::unregisterPlugin(zuLookoutPlugin* p) {
    if (!p || !_plugins->contains(p)) return;
    zuSmartPointer<zuLookoutPlugin> hold = p;
    addToStatistic(ZU_LOOKOUT_STATISTIC_PLUGINS_COUNT, -1);
    p->pluginUnregistered(this);
    _plugins->removeObject(p);
}

void zuLookoutCore::unregisterAllPlugins() {
    for (uint32_t i = _plugins->getCount(); i-- > 0;) {
        // A callback may have removed several plug-ins. If one is left and i is 3, i is set to 1
        // and the loop's own decrement makes it 0, the last valid index.
        if (i >= _plugins->getCount()) {
            i = _plugins->getCount();
            continue;
        }
        zuSmartPointer<zuLookoutPlugin> p = _plugins->get(i);
        addToStatistic(ZU_LOOKOUT_STATISTIC_PLUGINS_COUNT, -1);
        if (p) p->pluginUnregistered(this);
        // The callback may also have shifted or removed this entry, so its position is looked up
        // again unless it is still at i. A negative result means it has already gone.
        int at = _plugins->get(i) == p ? static_cast<int>(i) : _plugins->find(p);
        if (at >= 0) _plugins->remove(static_cast<uint32_t>(at));
    }
}

void zuLookoutCore::registerAllPlugins() {
    zuLookoutPlugin::arkRegister();
    // Every class below zuLookoutPlugin, parents before their own derived classes, taken before any
    // plug-in runs (a plug-in may register further classes).
    std::vector<zuMetaObject*> types;
    std::vector<zuMetaObject*> pending{zuLookoutPlugin::getClassMeta()};
    while (!pending.empty()) {
        zuMetaObject* m = pending.back();
        pending.pop_back();
        if (m != zuLookoutPlugin::getClassMeta()) types.push_back(m);
        // Derived types are pushed last to first, so the stack yields them first to last. With A
        // and B below the base and A1 below A, the order is A, A1, B.
        for (int i = m->getDerivedTypeCount(); i-- > 0;) pending.push_back(m->getDerivedType(i));
    }
    for (zuMetaObject* type : types) {
        if (type->isAbstract()) continue;
        zuSmartPointer<zuObject> made = type->createInstance(getMemoryPool());
        auto* p = zuCast<zuLookoutPlugin>(made.get());
        // The cast gives null when no instance was made, and such a type is skipped without being
        // counted.
        if (!p) continue;
        addToStatistic(ZU_LOOKOUT_STATISTIC_PLUGINS_COUNT, 1);
        _plugins->append(p);
        p->pluginRegistered(this);
    }
}

} // namespace Lookout
} // namespace Tovi
