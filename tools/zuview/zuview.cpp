// zuview: the scene viewer. Loads the scene files named on its command line, lets the plug-ins of
// its plug-in repository manage and draw them, and runs frames until its window is closed, or, in
// benchmark mode, for a fixed number of frames after which it prints the frame statistics.
//
//   zuview [options] [[-n count] scene.zub ...]        (zuview --help lists the options)
#include "foundation/core/zuCore.h"
#include "foundation/core/zuReport.h"
#include "foundation/core/zuStatistic.h"
#include "foundation/core/zuTimer.h"
#include "foundation/core/zuZUBFile.h"
#include "foundation/sg/zuSg.h"
#include "panelkit/panelkitLibrary.h"
#include "toolchest/toolchestLibrary.h"
#include "viewdeck/core/zuLookoutCore.h"
#include "viewdeck/options/zuCommandLine.h"
#include "viewdeck/viewdeckLibrary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

using namespace Tovi::Lookout;

namespace {

void registerLibraries() {
    zuCore_arkRegister();
    zuArkRegisterForZUBFiles();
    zuSg_arkRegister();
    Tovi::toolchest_arkRegister();
    Tovi::panelkit_arkRegister();
    Tovi::viewdeck_arkRegister(); // loads the plug-in libraries
}

// Appends every information object of the file to the core, once per instance asked for; each
// instance is a reading of its own.
void loadScene(zuLookoutCore* core, const char* fileName, int instances) {
    for (int i = 0; i < instances; ++i) {
        zuSmartPointer<zuZUBFile> file = zuCreate<zuZUBFile>();
        if (!file || !file->read(fileName)) {
            zuReportWarning("scene file \"%s\" not loaded", fileName);
            return;
        }
        for (uint32_t k = 0; k < file->getObjectCount(); ++k)
            if (zuInfo* info = zuCast<zuInfo>(file->getObject(k))) core->appendInfo(info);
    }
}

// Keeps frames at least 1 / maxFrameRate seconds apart (no limit for a rate of 0 or less). The
// period is held to an hour: a tinier rate would be a period no clock can count.
class FrameLimiter {
public:
    explicit FrameLimiter(float maxFrameRate) : _period(periodOf(maxFrameRate)), _next(std::chrono::steady_clock::now()) {}
    static std::chrono::steady_clock::duration periodOf(float rate) {
        if (!(rate > 0)) return std::chrono::steady_clock::duration::zero();
        const double seconds = std::min(1.0 / double(rate), 3600.0);
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    }
    void wait() {
        if (_period == std::chrono::steady_clock::duration::zero()) return;
        _next += _period;
        auto now = std::chrono::steady_clock::now();
        if (_next > now)
            std::this_thread::sleep_until(_next);
        else
            _next = now; // late: do not try to catch up
    }

private:
    std::chrono::steady_clock::duration _period;
    std::chrono::steady_clock::time_point _next;
};

zuStatisticStyle statisticStyle(const zuCommandLine& options) {
    return options.columnStatistics ? zuStatisticStyle::Columns : zuStatisticStyle::Lines;
}

void printColumnHeader() {
    std::string header;
    zuGetStatisticContext()->formatColumnHeader(header);
    std::fputs(header.c_str(), stdout);
}

// The benchmark: skipped frames first, then the measured ones; prints what they took and the
// statistics gathered over them. Answers whether every frame ran (the window may be closed first).
bool runBenchmark(zuLookoutCore* core, const zuCommandLine& options, const zuWindow* window) {
    FrameLimiter limiter(options.maxFrameRate);
    for (int i = 0; i < options.benchmarkSkipFrames && window->isOpen(); ++i) {
        core->handleEvents();
        core->drawFrame();
        limiter.wait();
    }
    std::string discard;
    zuGetStatisticContext()->format(discard, statisticStyle(options)); // the measured frames start here
    if (options.columnStatistics) printColumnHeader();
    const int firstFrame = core->getFrames();
    const int64_t start = zuTimer::getClockTicks();
    int ran = 0;
    for (; ran < options.benchmarkFrames && window->isOpen(); ++ran) {
        core->handleEvents();
        core->drawFrame();
        if (options.columnStatistics) zuGetStatisticContext()->print(stdout, zuStatisticStyle::Columns);
        limiter.wait();
    }
    const double ms = static_cast<double>(zuTimer::getClockTicks() - start) / 1000.0;
    const int drawn = core->getFrames() - firstFrame;
    std::printf("Benchmark: %d frames (%d drawn) in %.3f ms: %.3f ms per frame, %.1f frames per second\n",
                ran, drawn, ms, ran ? ms / ran : 0.0, ms > 0 ? ran * 1000.0 / ms : 0.0);
    if (!options.columnStatistics) zuGetStatisticContext()->print(stdout, zuStatisticStyle::Lines);
    std::fflush(stdout);
    return ran == options.benchmarkFrames;
}

void runInteractive(zuLookoutCore* core, const zuCommandLine& options, const zuWindow* window) {
    FrameLimiter limiter(options.maxFrameRate);
    if (options.columnStatistics) printColumnHeader();
    int64_t lastRow = zuTimer::getClockTicks();
    while (window->isOpen()) {
        core->handleEvents();
        core->drawFrame();
        if (options.columnStatistics && zuTimer::getClockTicks() - lastRow >= zuTimer::kTicksPerSecond) {
            zuGetStatisticContext()->print(stdout, zuStatisticStyle::Columns);
            std::fflush(stdout);
            lastRow = zuTimer::getClockTicks();
        }
        limiter.wait();
    }
}

} // namespace

int main(int argc, char** argv) {
    zuCore_arkRegister();
    zuCommandLine options(argc, argv); // --help and bad options end the program here
    registerLibraries();

    zuSmartPointer<zuLookoutCore> core = zuCreate<zuLookoutCore>();
    core->registerAllPlugins();
    for (uint32_t i = 0; i < options.fileNames->getCount(); ++i)
        loadScene(core, options.fileNames->get(i).text(), options.fileInstanceCounts->get(i));

    if (!core->initializeDrawing()) return 1;

    core->begin();
    // A window without input (offscreen) could never be closed: it shows the benchmark's frames.
    const bool benchmark = options.benchmark || !core->getWindow()->hasDeviceInput();
    if (!options.benchmark && benchmark)
        zuReportNotice("the window takes no input: running %lld frames as the benchmark does",
                       static_cast<long long>(options.benchmarkSkipFrames) + options.benchmarkFrames);
    if (benchmark)
        runBenchmark(core, options, core->getWindow());
    else
        runInteractive(core, options, core->getWindow());
    core->end();

    core->terminateDrawing();
    core->unregisterAllPlugins();
    core->removeAllInfos();
    return 0;
}
