// Event dispatch: one key event offered to 1000 receivers that do not consume it, through the
// dispatcher's callback and through the whole path (a window's queue, handleEvents, dispatch).
// The peer is the bare loop: the same virtual call over a plain array. Prints nanoseconds per
// receiver, the ours/peer ratio, and the heap allocations per event (operator new is counted; the
// dispatch path must make none).
#include "foundation/core/zuCore.h"
#include "foundation/display/zuWindow.h"
#include "foundation/gfx/zuGfx.h"
#include "panelkit/panelkitLibrary.h"
#include "panelkit/render/zuEventDispatcher.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace Tovi::Gui;

namespace {
long allocations = 0;
}

#define ZU_BENCH_EXPORT __attribute__((visibility("default")))
// The counting allocator hands out malloc's memory, so free is its matching release.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
ZU_BENCH_EXPORT void* operator new(size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
ZU_BENCH_EXPORT void operator delete(void* p) noexcept { std::free(p); }
ZU_BENCH_EXPORT void operator delete(void* p, size_t) noexcept { std::free(p); }

constexpr int kReceivers = 1000;

#define ZU_FIELDS_zuBenchReceiver(F)

class zuBenchReceiver : public zuEventReceiver {
    ZU_DECLARE_CLASS(zuBenchReceiver, zuEventReceiver)
public:
    long seen = 0;
    bool keyEvent(zuKey::KEY_VALUES, bool) override {
        ++seen;
        return false;
    }
};
ZU_IMPLEMENT_CLASS(zuBenchReceiver)

// The same receiver outside the object model.
struct PeerReceiver {
    virtual ~PeerReceiver() = default;
    virtual bool keyEvent(zuKey::KEY_VALUES, bool) {
        ++seen;
        return false;
    }
    long seen = 0;
};

zuSmartPointer<zuEventDispatcher> makeDispatcher() {
    zuCore_arkRegister();
    zuGfx_arkRegister();
    Tovi::panelkit_arkRegister();
    zuBenchReceiver::arkRegister();
    zuSmartPointer<zuEventDispatcher> d = zuCreate<zuEventDispatcher>();
    for (int i = 0; i < kReceivers; ++i) d->appendReceiver(zuCreate<zuBenchReceiver>());
    // A few dependencies, as a host has them; they cost only when the list changes.
    for (int i = 0; i + 1 < 10; ++i)
        d->appendReceiverDependency(d->getReceivers()->get(i + 1), d->getReceivers()->get(i));
    d->getReceivers()->get(0); // order computed once, before timing
    return d;
}

void finish(benchmark::State& state, long allocated) {
    double perEvent = double(allocated) / double(state.iterations());
    state.counters["allocations_per_event"] = perEvent;
    state.counters["ns_per_receiver"] = benchmark::Counter(
        double(state.iterations()) * kReceivers, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (allocated) state.SkipWithError("the dispatch path allocated");
}

void BM_DispatchKey(benchmark::State& state) {
    zuSmartPointer<zuEventDispatcher> d = makeDispatcher();
    long before = allocations;
    for (auto _ : state) d->keyDown(nullptr, zuKey::KEY_SPACE);
    finish(state, allocations - before);
}
BENCHMARK(BM_DispatchKey);

void BM_InjectedKeyThroughAWindow(benchmark::State& state) {
    zuSmartPointer<zuEventDispatcher> d = makeDispatcher();
    zuSmartPointer<zuWindow> window = zuCreate<zuWindow>();
    if (!window || !window->open("bench", 64, 64)) {
        state.SkipWithError("no window can be opened here");
        return;
    }
    d->setWindow(window);
    // Two rounds put both halves of the window's queue in place.
    for (int i = 0; i < 2; ++i) {
        window->injectEvent(zuInputEvent::key(zuKey::KEY_SPACE, true));
        d->handleEvents();
    }
    long before = allocations;
    for (auto _ : state) {
        window->injectEvent(zuInputEvent::key(zuKey::KEY_SPACE, true));
        d->handleEvents();
    }
    finish(state, allocations - before);
}
BENCHMARK(BM_InjectedKeyThroughAWindow);

void BM_PeerLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PeerReceiver>> receivers;
    for (int i = 0; i < kReceivers; ++i) receivers.push_back(std::make_unique<PeerReceiver>());
    for (auto _ : state) {
        for (auto& r : receivers)
            if (r->keyEvent(zuKey::KEY_SPACE, true)) break;
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_receiver"] = benchmark::Counter(
        double(state.iterations()) * kReceivers, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PeerLoop);

// Collects nanoseconds per receiver from the runs to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            auto it = r.counters.find("ns_per_receiver");
            if (it != r.counters.end() && !r.error_occurred)
                perReceiver[r.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> perReceiver;
};

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& p = reporter.perReceiver;
    double peer = p.count("BM_PeerLoop") ? p["BM_PeerLoop"] : 0;
    for (const char* name : {"BM_DispatchKey", "BM_InjectedKeyThroughAWindow"}) {
        if (!p.count(name)) continue;
        double ns = p[name] * 1e9;
        std::printf("%s: %.2f ns per receiver", name, ns);
        if (peer > 0) std::printf(", ours/peer %.2f", p[name] / peer);
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
