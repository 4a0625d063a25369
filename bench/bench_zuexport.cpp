// The exporter against the converters people already use: a 1-million-triangle OBJ (a 708 x 708
// grid with a normal and a texture coordinate per corner, written here) converted by zuexport to a
// scene file, by `assimp export` to GLB and by `osgconv` to OSGB. Each run is a process of its own;
// wall time and peak memory (the child's maximum resident set) are measured per run. Prints the
// ratios and where the time goes (assimp's import, our building and validation, writing).
#include "zuBenchRatioReporter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Positions, normals and texture coordinates are each written once per grid point, 708 x 708 = 501
// 264 of each.
constexpr int kGrid = 708; // vertices per side: 707 x 707 quads, 999 698 triangles

// Left at its defaults when the process could not be started or waited for, so ok has to be
// checked before the numbers are used.
struct Child {
    bool ok = false;
    double seconds = 0;
    double peakMB = 0;
    std::string out; // standard output and error together
};

// Runs the program with the arguments, its output captured in a file.
Child runChild(const std::vector<std::string>& argv, const fs::path& log) {
    Child c;
    std::vector<char*> args;
    // execvp takes pointers to writable characters, so args points into these copies; the vector
    // must not change once the pointers are taken.
    std::vector<std::string> copy = argv;
    for (std::string& a : copy) args.push_back(a.data());
    // execvp finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    // Read before the fork, so starting the process is part of the measured time, for each tool
    // alike.
    auto start = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    // The child sends its output to the log, with standard error joined to it, and then becomes
    // the tool. If execvp returns, the program could not be run, and _exit ends the child without
    // running the destructors of statics, among them the one that deletes the scratch folder.
    if (pid == 0) {
        std::FILE* f = std::freopen(log.c_str(), "w", stdout);
        if (f) ::dup2(::fileno(stdout), 2);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    // wait4 returns the usage of this one child. The total for all children would keep the largest
    // peak of any earlier tool.
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return c;
    // The clock is read before the log, so collecting the output costs the tool nothing.
    c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    c.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    // A program that was not found ends with 127 and one killed by a signal has no exit status;
    // both count as failed.
    c.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::ifstream in(log);
    c.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return c;
}

// The scratch folder, the grid model in it, and the programs.
struct Setup {
    fs::path folder, model, zuexport;
    Setup() {
        folder = fs::temp_directory_path() / ("bench_zuexport-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        model = folder / "grid.obj";
        writeGrid(model);
        char self[4096];
        // readlink does not terminate the string, so one byte of the buffer is kept back for the
        // zero written below.
        ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (n > 0) self[n] = '\0';
        // Expects zuexport beside this executable. If the link could not be read the path is just
        // "zuexport", which execvp looks up on the PATH.
        zuexport = fs::path(n > 0 ? self : ".").parent_path() / "zuexport";
    }
    ~Setup() {
        // With an error code remove_all reports failures without throwing, which a destructor must
        // not do.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // A gently waved sheet, so that normals differ from vertex to vertex as in a real mesh.
    static void writeGrid(const fs::path& path) {
        std::FILE* f = std::fopen(path.c_str(), "w");
        if (!f) return;
        std::fprintf(f, "# %d x %d grid\no Grid\n", kGrid, kGrid);
        for (int y = 0; y < kGrid; ++y)
            for (int x = 0; x < kGrid; ++x) {
                float h = 0.5f * std::sin(0.05f * x) * std::cos(0.05f * y);
                std::fprintf(f, "v %d %.5f %d\n", x, h, y);
            }
        for (int y = 0; y < kGrid; ++y)
            for (int x = 0; x < kGrid; ++x) {
                // The slopes of the height above: the derivative of 0.5 sin(0.05x) cos(0.05y)
                // brings out 0.5 * 0.05 = 0.025.
                float dx = 0.025f * std::cos(0.05f * x) * std::cos(0.05f * y);
                float dy = -0.025f * std::sin(0.05f * x) * std::sin(0.05f * y);
                // The normal of a height field is (-dx, 1, -dy) made unit length. At x = 0, y = 0
                // the slopes are 0.025 and 0, which gives (-0.02499, 0.99969, 0).
                float l = std::sqrt(dx * dx + 1 + dy * dy);
                std::fprintf(f, "vn %.5f %.5f %.5f\n", -dx / l, 1 / l, -dy / l);
            }
        // All three lists are written in the same row order, so one index serves for position,
        // texture coordinate and normal. Dividing by kGrid - 1 makes the last column and row
        // exactly 1.
        for (int y = 0; y < kGrid; ++y)
            for (int x = 0; x < kGrid; ++x)
                std::fprintf(f, "vt %.5f %.5f\n", x / float(kGrid - 1), y / float(kGrid - 1));
        for (int y = 0; y + 1 < kGrid; ++y)
            for (int x = 0; x + 1 < kGrid; ++x) {
                // OBJ counts from 1. The first quad has a = 1, b = 2, c = 709 and d = 710 and
                // gives the triangles 1 709 2 and 2 709 710, both wound so that they face up like
                // the normals.
                int a = y * kGrid + x + 1, b = a + 1, c = a + kGrid, d = c + 1;
                std::fprintf(f, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, c, c, c, b, b, b);
                std::fprintf(f, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", b, b, b, c, c, c, d, d, d);
            }
        std::fclose(f);
    }
};

// Made on the first call, which main does before the benchmarks run, and destroyed at exit, which
// deletes the folder with every tool's output.
Setup& setup() {
    static Setup s;
    return s;
}

// One value per successful run, under the tool's name. The repetitions add to the same entry, and
// printPeaks takes the median.
std::map<std::string, std::vector<double>> g_peaks;
std::map<std::string, std::string> g_lastOutput;

void runTool(benchmark::State& state, const char* name, const std::vector<std::string>& argv) {
    for (auto _ : state) {
        Child c = runChild(argv, setup().folder / (std::string(name) + ".log"));
        if (!c.ok) {
            // Only the first 400 characters of the output go into the message, as a tool may print
            // a lot before it fails.
            state.SkipWithError((std::string(name) + " failed: " + c.out.substr(0, 400)).c_str());
            return;
        }
        // The benchmark uses the child's own time, so reading the log and the bookkeeping here are
        // not counted.
        state.SetIterationTime(c.seconds);
        state.counters["peak_MB"] = c.peakMB;
        g_peaks[name].push_back(c.peakMB);
        g_lastOutput[name] = c.out;
    }
}

// --verbose makes the tool print the stage times that printStages looks for.
void BM_Zuexport(benchmark::State& state) {
    runTool(state, "zuexport",
            {setup().zuexport.string(), "--verbose", setup().model.string(),
             (setup().folder / "grid.zub").string()});
}
void BM_AssimpExportGlb(benchmark::State& state) {
    runTool(state, "assimp",
            {"assimp", "export", setup().model.string(), (setup().folder / "grid.glb").string()});
}
void BM_OsgconvOsgb(benchmark::State& state) {
    runTool(state, "osgconv", {"osgconv", setup().model.string(), (setup().folder / "grid.osgb").string()});
}

// The iteration count, the repetitions and the manual time all become part of the name a run is
// reported under, so a change here needs the same change in timeOf.
BENCHMARK(BM_Zuexport)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssimpExportGlb)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OsgconvOsgb)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the upper of the
// two middle values, and no values give 0, which printPeaks takes as not measured.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Builds the full name under which the reporter stores a time: "Zuexport" becomes
// BM_Zuexport/iterations:1/repeats:3/manual_time.
std::string timeOf(const std::string& name) {
    return std::string("BM_") + name + "/iterations:1/repeats:3/manual_time";
}

void printRatio(const zuBenchRatioReporter& r, const char* label, const std::string& ours,
                const std::string& peer, const char* goal) {
    // The stored times are milliseconds, the registered unit, and the ratio is ours over the
    // peer's: 800 ms against 1000 ms prints 0.80x, so below 1 is faster.
    auto a = r.times.find(timeOf(ours)), b = r.times.find(timeOf(peer));
    if (a == r.times.end() || b == r.times.end() || b->second <= 0) {
        std::printf("ratio %s: not measured (a run failed or the peer is missing; make bench installs it)\n",
                    label);
        return;
    }
    std::printf("ratio %s: %.2fx the time (%.0f ms against %.0f ms)%s\n", label, a->second / b->second,
                a->second, b->second, goal);
}

void printPeaks(const char* label, const char* ours, const char* peer, const char* goal) {
    // Looking up a tool that never succeeded adds an empty entry, whose median is 0, and the line
    // is left out.
    double a = median(g_peaks[ours]), b = median(g_peaks[peer]);
    if (a <= 0 || b <= 0) return;
    std::printf("ratio %s: %.2fx the peak memory (%.0f MB against %.0f MB)%s\n", label, a / b, a, b, goal);
}

// The stages zuexport reports with --verbose, and the import and export times assimp prints.
void printStages() {
    std::smatch m;
    // A reference and not a copy, because the matches point into the string. It stays valid when
    // the lookup of the other tool adds an entry to the map. If the tool has not run the text is
    // empty and nothing matches.
    const std::string& ours = g_lastOutput["zuexport"];
    if (std::regex_search(
            ours, m,
            std::regex("time: reading ([0-9.]+) s, building ([0-9.]+) s, validating ([0-9.]+) s, "
                       "writing ([0-9.]+) s")))
        std::printf("zuexport, last run: assimp's import %s s, our building %s s, validation (the builders' "
                    "meshes) %s s, writing %s s\n",
                    m[1].str().c_str(), m[2].str().c_str(), m[3].str().c_str(), m[4].str().c_str());
    const std::string& peer = g_lastOutput["assimp"];
    std::smatch i, e;
    if (std::regex_search(peer, i, std::regex("import took approx. ([0-9.]+) seconds")) &&
        std::regex_search(peer, e, std::regex("export took approx. ([0-9.]+) seconds")))
        std::printf("assimp export, last run: import %s s, GLB export %s s\n", i[1].str().c_str(),
                    e[1].str().c_str());
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Writes the model now, so the first benchmark does not have to.
    setup();
    zuBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter, "zuexport/assimp export GLB (1M-triangle OBJ)", "Zuexport", "AssimpExportGlb",
               " (goal: at most 0.8x)");
    printRatio(reporter, "zuexport/osgconv OSGB (1M-triangle OBJ)", "Zuexport", "OsgconvOsgb", "");
    printPeaks("zuexport/assimp export GLB", "zuexport", "assimp", " (goal: at most 1x)");
    printPeaks("zuexport/osgconv OSGB", "zuexport", "osgconv", "");
    printStages();
    benchmark::Shutdown();
    return 0;
}
