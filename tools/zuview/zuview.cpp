// zuview: the scene viewer. Loads the scene files named on its command line, lets the plug-ins of
// its plug-in repository manage and draw them, and runs frames until its window is closed, or, in
// benchmark mode, for a fixed number of frames after which it prints the frame statistics.
//
//   zuview [options] [[-n count] scene.zub ...]        (zuview --help lists the options)
//
// Besides the settings of the viewer defaults it takes options of its own, for use without a
// screen (ZU_DISPLAY=offscreen) as much as with one:
//   --screenshot FILE.png    writes the frame after the benchmark frames (or after the frames
//                            --screenshot-frame gives) as a PNG and ends with status 0
//   --screenshot-frame N     the screenshot is the frame after N frames
//   --stats-csv FILE         writes one line per frame: frame, time, traverse, draw, events (in
//                            milliseconds) and the triangles drawn
//
// Exit status: 0 after a run, 1 when scene files were named but none gave a scene, when no window
// could be opened, or when a screenshot or statistics file cannot be written; 2 after a bad option.
#include "foundation/core/zuCore.h"
#include "foundation/core/zuReport.h"
#include "foundation/core/zuStatistic.h"
#include "foundation/core/zuTimer.h"
#include "foundation/core/zuZUBFile.h"
#include "foundation/gfx/zuExternalImageEntry.h"
#include "foundation/gfx/zuImage.h"
#include "foundation/sg/zuSceneInfo.h"
#include "foundation/sg/zuSg.h"
#include "panelkit/panelkitLibrary.h"
#include "toolchest/toolchestLibrary.h"
#include "tools/zuview/plugins/scene/zuSceneStatistics.h"
#include "viewdeck/core/zuLookoutCore.h"
#include "viewdeck/options/zuCommandLine.h"
#include "viewdeck/viewdeckLibrary.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace Tovi::Lookout;

// Reads the frame back as it is drawn, after every other renderer, when asked to.
#define ZU_FIELDS_zuScreenshotRenderer(F) F(zuSmartPointer<zuImage>, _image, nullptr, .noWrite())

class zuScreenshotRenderer : public Tovi::Gui::zuRenderer {
    ZU_DECLARE_CLASS(zuScreenshotRenderer, Tovi::Gui::zuRenderer)
public:
    // The next drawn frame is read into a new image.
    void arm() { _armed = true; }
    zuImage* getImage() const { return _image; }
    void initializeDrawing() override {}
    void terminateDrawing() override {}
    void traverse() override {}
    void draw() override {
        if (!_armed || !getVisualContext()) return;
        _armed = false;
        _image = zuCreate<zuImage>(zuGetMemoryPool("ImageObject"));
        if (!getVisualContext()->readPixels(_image)) _image = nullptr;
    }

private:
    bool _armed = false;
};
ZU_IMPLEMENT_CLASS(zuScreenshotRenderer)

namespace {

// The viewer's own options (not settings of the defaults).
struct HostOptions {
    const char* screenshot = nullptr;
    int screenshotFrame = -1;
    const char* statsCsv = nullptr;
};

constexpr const char* kScreenshotOption = "--screenshot";
constexpr const char* kScreenshotFrameOption = "--screenshot-frame";
constexpr const char* kStatsCsvOption = "--stats-csv";

void printHostUsage() {
    std::printf("Viewer options :\n");
    zuCommandLine::printOption(kScreenshotOption,
                               "writes the frame after the benchmark frames as a PNG file and exits", "none");
    zuCommandLine::printOption(
        kScreenshotFrameOption,
        "takes the screenshot after this number of frames instead (-1 means after the benchmark)", -1);
    zuCommandLine::printOption(
        kStatsCsvOption,
        "writes one line per frame: frame, time, traverse, draw, events (ms), triangles drawn", "none");
    std::fflush(stdout);
}

bool isSettingOption(const char* arg) {
    const zuViewerSettingInfo* table = zuGetViewerSettingTable();
    for (int i = 0; i < zuGetViewerSettingCount(); ++i)
        if (std::strcmp(arg, table[i].option) == 0) return true;
    return false;
}

// Takes the viewer's own options out of the option part of argv (before the first file, "-n" or
// "--"), leaving everything else for zuCommandLine in its order. "--help" lists them after the
// settings and ends the program.
HostOptions takeHostOptions(int& argc, char** argv) {
    HostOptions host;
    int out = 1, i = 1;
    for (; i < argc; ++i) {
        const char* arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (std::strcmp(arg, "--") == 0 || std::strcmp(arg, "-n") == 0 || arg[0] != '-') break;
        if (std::strcmp(arg, "--help") == 0) {
            zuCommandLine::printUsage(argv[0]);
            printHostUsage();
            std::exit(0);
        }
        if (hasValue && std::strcmp(arg, kScreenshotOption) == 0) {
            host.screenshot = argv[++i];
        } else if (hasValue && std::strcmp(arg, kScreenshotFrameOption) == 0) {
            host.screenshotFrame = std::atoi(argv[++i]);
        } else if (hasValue && std::strcmp(arg, kStatsCsvOption) == 0) {
            host.statsCsv = argv[++i];
        } else {
            argv[out++] = argv[i];
            if (hasValue && isSettingOption(arg)) argv[out++] = argv[++i];
        }
    }
    for (; i < argc; ++i) argv[out++] = argv[i];
    argv[out] = nullptr;
    argc = out;
    return host;
}

void registerLibraries() {
    zuCore_arkRegister();
    zuArkRegisterForZUBFiles();
    zuSg_arkRegister();
    Tovi::toolchest_arkRegister();
    Tovi::panelkit_arkRegister();
    Tovi::viewdeck_arkRegister(); // loads the plug-in libraries
}

// Appends every information object of the file to the core, once per instance asked for; each
// instance is a reading of its own. A file that cannot be read is reported once, with the reader's
// reason; the answer is the number of scenes the file gave.
int loadScene(zuLookoutCore* core, const char* fileName, int instances) {
    int scenes = 0;
    for (int i = 0; i < instances; ++i) {
        zuSmartPointer<zuZUBFile> file = zuCreate<zuZUBFile>();
        std::string reason;
        zuReportSink previous = zuSetReportSink([&reason](zuReportLevel level, const std::string& text) {
            if (level == zuReportLevel::Error && reason.empty()) reason = text;
        });
        bool read = file && file->read(fileName);
        zuSetReportSink(previous);
        if (!read) {
            zuReportError("scene file \"%s\" not loaded: %s", fileName,
                          reason.empty() ? "it cannot be read" : reason.c_str());
            return scenes;
        }
        // Images kept beside the scene come in from their files (what is missing is reported as
        // the image loader reports it; the scene is shown without those images).
        for (const std::string& name : zuResolveExternalImages(file).refused)
            zuReportWarning("scene file \"%s\" names the image \"%s\", which is not a plain file name: "
                            "it is not loaded",
                            fileName, name.c_str());
        int before = scenes;
        for (uint32_t k = 0; k < file->getObjectCount(); ++k)
            if (zuInfo* info = zuCast<zuInfo>(file->getObject(k))) {
                if (zuCast<zuSceneInfo>(info)) ++scenes;
                core->appendInfo(info);
            }
        if (scenes == before) {
            zuReportWarning("scene file \"%s\" holds no scene", fileName);
            return scenes;
        }
    }
    return scenes;
}

// Keeps frames at least 1 / maxFrameRate seconds apart (no limit for a rate of 0 or less). The
// period is held to an hour: a tinier rate would be a period no clock can count.
class FrameLimiter {
public:
    explicit FrameLimiter(float maxFrameRate)
        : _period(periodOf(maxFrameRate)), _next(std::chrono::steady_clock::now()) {}
    static std::chrono::steady_clock::duration periodOf(float rate) {
        if (!(rate > 0)) return std::chrono::steady_clock::duration::zero();
        const double seconds = std::min(1.0 / double(rate), 3600.0);
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(seconds));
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

// One frame of the core, and its line in the statistics file when there is one.
class FrameRunner {
public:
    FrameRunner(zuLookoutCore* core, FILE* csv) : _core(core), _csv(csv) {
        if (_csv) std::fputs("frame,time,traverse,draw,events,triangles\n", _csv);
    }
    void run() {
        int64_t events = zuLookoutCore::getStatistic(ZU_LOOKOUT_STATISTIC_HANDLE_EVENTS_TIME);
        _core->handleEvents();
        events = zuLookoutCore::getStatistic(ZU_LOOKOUT_STATISTIC_HANDLE_EVENTS_TIME) - events;
        _core->drawFrame();
        if (!_csv) return;
        int64_t triangles = 0;
        zuGetStatisticContext()->getValue(kSceneStatisticGroup, ZU_SCENE_STATISTIC_TRIANGLES, triangles);
        std::fprintf(_csv, "%d,%.3f,%.3f,%.3f,%.3f,%lld\n", _core->getFrames(), ms(_core->getCurrentTime()),
                     ms(_core->getTraversalTime()), ms(_core->getOutputTime()), ms(events),
                     static_cast<long long>(triangles));
    }

private:
    static double ms(int64_t ticks) { return double(ticks) * 1000.0 / double(zuTimer::kTicksPerSecond); }
    zuLookoutCore* _core;
    FILE* _csv;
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
bool runBenchmark(zuLookoutCore* core, FrameRunner& frames, const zuCommandLine& options,
                  const zuWindow* window) {
    FrameLimiter limiter(options.maxFrameRate);
    for (int i = 0; i < options.benchmarkSkipFrames && window->isOpen(); ++i) {
        frames.run();
        limiter.wait();
    }
    std::string discard;
    zuGetStatisticContext()->format(discard, statisticStyle(options)); // the measured frames start here
    if (options.columnStatistics) printColumnHeader();
    const int firstFrame = core->getFrames();
    const int64_t start = zuTimer::getClockTicks();
    int ran = 0;
    for (; ran < options.benchmarkFrames && window->isOpen(); ++ran) {
        frames.run();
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

void runInteractive(FrameRunner& frames, const zuCommandLine& options, const zuWindow* window) {
    FrameLimiter limiter(options.maxFrameRate);
    if (options.columnStatistics) printColumnHeader();
    int64_t lastRow = zuTimer::getClockTicks();
    while (window->isOpen()) {
        frames.run();
        if (options.columnStatistics && zuTimer::getClockTicks() - lastRow >= zuTimer::kTicksPerSecond) {
            zuGetStatisticContext()->print(stdout, zuStatisticStyle::Columns);
            std::fflush(stdout);
            lastRow = zuTimer::getClockTicks();
        }
        limiter.wait();
    }
}

// The frames before the screenshot (the benchmark's, or the number asked for), then the shot.
bool runScreenshot(zuLookoutCore* core, FrameRunner& frames, const zuCommandLine& options,
                   const HostOptions& host, zuScreenshotRenderer* shot) {
    const zuWindow* window = core->getWindow();
    if (host.screenshotFrame >= 0) {
        FrameLimiter limiter(options.maxFrameRate);
        for (int i = 0; i < host.screenshotFrame && window->isOpen(); ++i) {
            frames.run();
            limiter.wait();
        }
    } else {
        runBenchmark(core, frames, options, window);
    }
    shot->arm();
    frames.run();
    if (!shot->getImage()) {
        zuReportError("no frame could be read for the screenshot \"%s\"", host.screenshot);
        return false;
    }
    if (!shot->getImage()->savePng(host.screenshot)) return false; // the image reports why
    std::printf("Screenshot: %s (%dx%d)\n", host.screenshot, shot->getImage()->getWidth(),
                shot->getImage()->getHeight());
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    zuCore_arkRegister();
    HostOptions host = takeHostOptions(argc, argv);
    zuCommandLine options(argc, argv); // --help and bad options end the program here
    registerLibraries();
    zuScreenshotRenderer::arkRegister();

    zuSmartPointer<zuLookoutCore> core = zuCreate<zuLookoutCore>();
    core->registerAllPlugins();
    int scenes = 0;
    for (uint32_t i = 0; i < options.fileNames->getCount(); ++i)
        scenes += loadScene(core, options.fileNames->get(i).text(), options.fileInstanceCounts->get(i));
    int status = 0;
    if (options.fileNames->getCount() > 0 && scenes == 0) {
        zuReportError("no scene could be loaded");
        status = 1;
    }

    FILE* csv = nullptr;
    if (status == 0 && host.statsCsv) {
        csv = std::fopen(host.statsCsv, "w");
        if (!csv) {
            zuReportError("cannot write the statistics file \"%s\": %s", host.statsCsv, std::strerror(errno));
            status = 1;
        }
    }
    zuSmartPointer<zuScreenshotRenderer> shot = zuCreate<zuScreenshotRenderer>();
    core->appendRenderer(shot);
    core->appendRendererDependency(zuLookoutCore::getOverlaysDoneCheckpoint(), shot.get());

    if (status == 0 && !core->initializeDrawing()) status = 1;
    if (status == 0) {
        FrameRunner frames(core, csv);
        core->begin();
        if (host.screenshot) {
            if (!runScreenshot(core, frames, options, host, shot)) status = 1;
        } else {
            // A window without input (offscreen) could never be closed: it shows the benchmark's
            // frames.
            const bool benchmark = options.benchmark || !core->getWindow()->hasDeviceInput();
            if (!options.benchmark && benchmark)
                zuReportNotice("the window takes no input: running %lld frames as the benchmark does",
                               static_cast<long long>(options.benchmarkSkipFrames) + options.benchmarkFrames);
            if (benchmark)
                runBenchmark(core, frames, options, core->getWindow());
            else
                runInteractive(frames, options, core->getWindow());
        }
        core->end();
        core->terminateDrawing();
    }
    if (csv && std::fclose(csv) != 0) {
        zuReportError("cannot write the statistics file \"%s\": %s", host.statsCsv, std::strerror(errno));
        status = 1;
    }
    core->removeRenderer(shot);
    core->unregisterAllPlugins();
    core->removeAllInfos();
    return status;
}
