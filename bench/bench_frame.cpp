// The viewer's frame loop: what one frame (handleEvents then drawFrame) costs the core with 100
// renderers that draw nothing and 100 scheduled managers that do nothing (run it with
// ZU_DISPLAY=offscreen to leave the display out), drawing into a 16 x 16 surface so that the
// driver's clear and present stay small. The peer is the same work as a bare loop: the same virtual
// calls over plain arrays, with the same visual-context calls around the draws. Prints microseconds
// per frame, the loop's own overhead and the ours/peer ratio at the end.
#include "foundation/core/zuCore.h"
#include "foundation/gfx/zuVisualContext.h"
#include "panelkit/panelkitLibrary.h"
#include "panelkit/render/zuRenderer.h"
#include "toolchest/toolchestLibrary.h"
#include "viewdeck/core/zuLookoutCore.h"
#include "viewdeck/options/zuViewerDefaults.h"
#include "viewdeck/viewdeckLibrary.h"

#include "bench/zuBenchRatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Tovi::Lookout;

#define ZU_FIELDS_zuBenchRenderer(F)

class zuBenchRenderer : public Tovi::Gui::zuRenderer {
    ZU_DECLARE_CLASS(zuBenchRenderer, Tovi::Gui::zuRenderer)
public:
    void initializeDrawing() override {}
    void terminateDrawing() override {}
    void traverse() override { benchmark::ClobberMemory(); }
    void draw() override { benchmark::ClobberMemory(); }
};
ZU_IMPLEMENT_CLASS(zuBenchRenderer)

#define ZU_FIELDS_zuBenchManager(F)

class zuBenchManager : public zuInfoManager {
    ZU_DECLARE_CLASS(zuBenchManager, zuInfoManager)
public:
    void registerToLookout() override {}
    void unRegisterFromLookout() override {}
    void begin() override {}
    void end() override {}
    bool appendInfo(zuInfo*) override { return false; }
    void removeAllInfos() override {}
    void update() override { benchmark::ClobberMemory(); }
};
ZU_IMPLEMENT_CLASS(zuBenchManager)

namespace {

constexpr int kRenderers = 100;
constexpr int kManagers = 100;

struct Viewer {
    zuSmartPointer<zuLookoutCore> core;
    std::vector<zuSmartPointer<zuBenchRenderer>> renderers;
    std::vector<zuSmartPointer<zuBenchManager>> managers;

    Viewer() {
        zuCore_arkRegister();
        Tovi::toolchest_arkRegister();
        Tovi::panelkit_arkRegister();
        Tovi::viewdeck_arkRegister();
        core = zuCreate<zuLookoutCore>();
        for (int i = 0; i < kRenderers; ++i) {
            renderers.push_back(zuCreate<zuBenchRenderer>());
            core->appendRenderer(renderers.back());
            core->appendRendererDependency(zuLookoutCore::getClearDoneCheckpoint(), renderers.back().get());
            core->appendRendererDependency(renderers.back().get(), zuLookoutCore::getScenesDoneCheckpoint());
        }
        for (int i = 0; i < kManagers; ++i) {
            managers.push_back(zuCreate<zuBenchManager>());
            core->registerManager(managers.back());
            core->schedule(managers.back());
        }
        // A small drawable keeps the driver's clear and present from hiding the loop's own cost.
        zuViewerDefaults* defaults = zuViewerDefaults::getInstance();
        defaults->width = 16;
        defaults->height = 16;
        defaults->reportVideoFormat = false;
        if (!core->initializeDrawing()) std::exit(1);
        zuViewerDefaults::releaseInstance();
        core->begin();
    }
    ~Viewer() {
        core->end();
        core->terminateDrawing();
    }
};

double loopMicroseconds = 0; // of the last BM_Frame run

Viewer& viewer() {
    static Viewer v;
    return v;
}

// The whole frame, and (as counters) the parts that are the loop's own: handleEvents (events and
// the 100 scheduled updates) and the traverse and draw walks over the 101 renderers, which leave
// out the driver's begin and end of the frame.
void BM_Frame(benchmark::State& state) {
    zuLookoutCore* core = viewer().core;
    const int64_t events0 = zuLookoutCore::getStatistic(ZU_LOOKOUT_STATISTIC_HANDLE_EVENTS_TIME);
    const int64_t draw0 = zuLookoutCore::getStatistic(ZU_LOOKOUT_STATISTIC_DRAW_TIME);
    int64_t traversal = 0;
    for (auto _ : state) {
        core->handleEvents();
        core->drawFrame();
        traversal += core->getTraversalTime();
    }
    const double n = static_cast<double>(state.iterations());
    const double events =
        static_cast<double>(zuLookoutCore::getStatistic(ZU_LOOKOUT_STATISTIC_HANDLE_EVENTS_TIME) - events0) /
        n;
    const double draw =
        static_cast<double>(zuLookoutCore::getStatistic(ZU_LOOKOUT_STATISTIC_DRAW_TIME) - draw0) / n;
    state.counters["events_us"] = events;
    state.counters["traverse_us"] = static_cast<double>(traversal) / n;
    state.counters["draw_us"] = draw;
    state.counters["loop_us"] = events + static_cast<double>(traversal) / n + draw;
    loopMicroseconds = events + static_cast<double>(traversal) / n + draw;
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

// The same calls without the core: the renderers and managers walked over plain arrays.
void BM_BareLoop(benchmark::State& state) {
    Viewer& v = viewer();
    zuVisualContext* vc = v.core->getVisualContext();
    std::vector<Tovi::Gui::zuRenderer*> renderers;
    renderers.push_back(v.core->getClearRenderer());
    for (auto& r : v.renderers) renderers.push_back(r);
    std::vector<zuInfoManager*> managers;
    for (auto& m : v.managers) managers.push_back(m);
    for (auto _ : state) {
        for (zuInfoManager* m : managers) m->update();
        if (vc->getSkipFrame()) continue;
        for (Tovi::Gui::zuRenderer* r : renderers) r->traverse();
        if (!vc->beginScene()) continue;
        for (Tovi::Gui::zuRenderer* r : renderers) r->draw();
        vc->endScene();
    }
}
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMicrosecond);

using RatioReporter = zuBenchRatioReporter;

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto a = reporter.times.find("BM_Frame"), b = reporter.times.find("BM_BareLoop");
    if (a != reporter.times.end()) std::printf("frame: %.2f us per frame\n", a->second);
    std::printf("frame loop overhead (events, updates, traverse and draw walks): %.2f us per frame\n",
                loopMicroseconds);
    if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0) {
        std::printf("ratio frame/bare loop: %.2f\n", a->second / b->second);
    }
    return 0;
}
