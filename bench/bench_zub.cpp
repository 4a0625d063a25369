// Scene files against the physical limit: writing and reading a mesh of one million vertices
// (positions, normals, texture coordinates in three lists of one object) compared with plain
// fwrite/fread of the same bytes, and reading a file of 100 000 small objects. Then scenes of many
// small objects as an exporter makes them: groups, each with a transform and user properties,
// written against read back (10 000 groups), and 100 000 of them from the builder calls to the
// written file, with the time and the peak memory that takes. Prints the ratios.
#include "foundation/core/zuCore.h"
#include "foundation/core/zuDataList.h"
#include "foundation/core/zuNamedObject.h"
#include "foundation/core/zuObjectList.h"
#include "foundation/core/zuReport.h"
#include "foundation/core/zuZUBFile.h"
#include "foundation/math/zuVec.h"
#include "scenesmith/scene/zuImpGroupBuilder.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "scenesmith/scenesmithLibrary.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

// Registers the classes, runs the large export, then lets the benchmarks fill a reporter with one
// time per function, from which main prints ratios and per-object costs. The mesh benchmarks share
// a single lazily built mesh and move the same number of bytes, so their times compare directly.
// The group benchmarks go through the scene builders: describe, validate, then write the scene
// info. Each reading benchmark first writes the file it reads, so it also works when a filter
// selects it alone. The large export has to run before the rest, because the peak memory it
// reports belongs to the whole process and never falls.
ZU_DECLARE_VALUE_LIST(, zuBenchVec3fList, zuVec3f)
ZU_DECLARE_VALUE_LIST(, zuBenchVec2fList, zuVec2f)
ZU_IMPLEMENT_VALUE_LIST(zuBenchVec3fList, zuVec3f)
ZU_IMPLEMENT_VALUE_LIST(zuBenchVec2fList, zuVec2f)

#define ZU_FIELDS_zuBenchMesh(F)                                                                             \
    F(zuSmartPointer<zuBenchVec3fList>, _positions, nullptr, .owned())                                       \
    F(zuSmartPointer<zuBenchVec3fList>, _normals, nullptr, .owned())                                         \
    F(zuSmartPointer<zuBenchVec2fList>, _uvs, nullptr, .owned())

class zuBenchMesh : public zuNamedObject {
    ZU_DECLARE_CLASS(zuBenchMesh, zuNamedObject)
public:
    // The fields default to nullptr, yet mesh() sizes the lists straight after zuCreate without
    // making them, so the owned lists have to exist as soon as the object does.
    zuBenchVec3fList* positions() const { return _positions; }
    zuBenchVec3fList* normals() const { return _normals; }
    zuBenchVec2fList* uvs() const { return _uvs; }
};
ZU_IMPLEMENT_CLASS(zuBenchMesh)

// A small object as scene graphs have many of: a name, a few numbers, a back reference.
#define ZU_FIELDS_zuBenchSmall(F)                                                                            \
    F(int, _index, 0, )                                                                                      \
    F(float, _weight, 1.0f, )                                                                                \
    F(zuVec3f, _position, (zuVec3f(0, 0, 0)), )                                                              \
    F(zuBenchSmall*, _previous, nullptr, )

class zuBenchSmall : public zuNamedObject {
    ZU_DECLARE_CLASS(zuBenchSmall, zuNamedObject)
public:
    // Chains each object to the one before it, so reading has to resolve a reference per object.
    // For i = 3 the weight is 1.5 and the position (3, 1, 2); the first object gets a null
    // previous.
    void set(int i, zuBenchSmall* previous) {
        _index = i;
        _weight = float(i) * 0.5f;
        _position = zuVec3f(float(i), 1, 2);
        _previous = previous;
    }
};
ZU_IMPLEMENT_CLASS(zuBenchSmall)

namespace {

constexpr uint32_t kVertices = 1'000'000;
constexpr uint32_t kSmallObjects = 100'000;

// The initializer of the static runs once per process, so every caller can ask for registration
// without checking. exportLargeScene gets here first, and later calls find the work done.
void registerClasses() {
    static bool done = [] {
        zuCore_arkRegister();
        zuArkRegisterForZUBFiles();
        zuBenchVec3fList::arkRegister();
        zuBenchVec2fList::arkRegister();
        zuBenchMesh::arkRegister();
        zuBenchSmall::arkRegister();
        scenesmith_arkRegister();
        return true;
    }();
    (void)done;
}

// The process id keeps two runs at the same time apart, while the same name gives the same path
// within one run; main relies on that to delete the files. Process 42 and "mesh.zub" give
// zubbench-42-mesh.zub in the temporary folder.
std::string benchFile(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string("zubbench-") + std::to_string(::getpid()) + "-" + name))
        .string();
}

// Built on the first call and held by the static smart pointer until the program exits, so callers
// may keep the plain pointer without owning it.
zuBenchMesh* mesh() {
    static zuSmartPointer<zuBenchMesh> m = [] {
        registerClasses();
        zuSmartPointer<zuBenchMesh> x = zuCreate<zuBenchMesh>();
        x->setName("mesh");
        // The lists get their full size before the loop, because set() writes to existing elements
        // by index.
        x->positions()->setCount(kVertices);
        x->normals()->setCount(kVertices);
        x->uvs()->setCount(kVertices);
        for (uint32_t i = 0; i < kVertices; ++i) {
            // Whole numbers below one million and their halves are exact in a float, so every
            // vertex has a position of its own.
            x->positions()->set(i, zuVec3f(float(i), float(i) * 0.5f, -float(i)));
            x->normals()->set(i, zuVec3f(0, 1, 0));
            // Lays the vertices out in rows of 1024. The integer division comes before the
            // conversion: vertex 2049 is column 1 of row 2 and gets (1/1024, 2/1024). The last row
            // is 976, so the second coordinate stays below 1.
            x->uvs()->set(i, zuVec2f(float(i % 1024) / 1024, float(i / 1024) / 1024));
        }
        return x;
    }();
    return m;
}

// Three floats each for position and normal and two for the texture coordinate make 32 bytes a
// vertex, 32 000 000 in all. The 64-bit type matters once this is multiplied by the iteration
// count.
constexpr int64_t kMeshBytes = int64_t(kVertices) * (12 + 12 + 8);

// The mesh is fetched and the object appended before the loop, so only write() is timed. Each pass
// replaces the same file.
void BM_ZubWriteMesh(benchmark::State& state) {
    std::string file = benchFile("mesh.zub");
    zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
    out->appendObject(mesh());
    for (auto _ : state)
        if (out->write(file.c_str()) < 1) state.SkipWithError("write failed");
    state.SetBytesProcessed(state.iterations() * kMeshBytes);
}
// With only aggregates reported, the reporter receives the mean, median and so on of the five
// repetitions and keeps the median.
BENCHMARK(BM_ZubWriteMesh)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

bool writeRaw(const std::string& file) {
    zuBenchMesh* m = mesh();
    std::FILE* f = std::fopen(file.c_str(), "wb");
    // The chain stops at the first short write. The sizes 12 and 8 rely on the lists storing their
    // vectors contiguously and without padding.
    bool ok = f && std::fwrite(m->positions()->data(), 12, kVertices, f) == kVertices &&
              std::fwrite(m->normals()->data(), 12, kVertices, f) == kVertices &&
              std::fwrite(m->uvs()->data(), 8, kVertices, f) == kVertices;
    // The file is closed before ok is looked at, so a failed write does not leave it open. The
    // result of fclose counts too, since buffered bytes may reach the file only then. If fopen
    // failed, f is null and nothing is closed.
    return f && std::fclose(f) == 0 && ok;
}

// Opening and closing the file are inside the timed loop, as they are for write() on the scene
// file.
void BM_RawWriteMesh(benchmark::State& state) {
    std::string file = benchFile("mesh.raw");
    for (auto _ : state)
        if (!writeRaw(file)) state.SkipWithError("write failed");
    state.SetBytesProcessed(state.iterations() * kMeshBytes);
}
BENCHMARK(BM_RawWriteMesh)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ZubReadMesh(benchmark::State& state) {
    std::string file = benchFile("mesh.zub");
    {
        // The writer lives in a block of its own and is released before the timing starts.
        zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
        out->appendObject(mesh());
        out->write(file.c_str());
    }
    for (auto _ : state) {
        zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
        // One object was appended, so one must come back; the three lists belong to the mesh and
        // do not add to this count.
        if (!in->read(file.c_str()) || in->getObjectCount() != 1) state.SkipWithError("read failed");
        // Keeps the compiler from treating the result of the read as unused.
        benchmark::DoNotOptimize(in->getObject(0));
    }
    state.SetBytesProcessed(state.iterations() * kMeshBytes);
}
BENCHMARK(BM_ZubReadMesh)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Allocates and frees its buffers in every pass, since reading a scene file also has to make room
// for what it reads. Reading into buffers kept between passes would make the raw side look faster
// than the comparison allows.
void BM_RawReadMesh(benchmark::State& state) {
    std::string file = benchFile("mesh.raw");
    if (!writeRaw(file)) state.SkipWithError("write failed");
    for (auto _ : state) {
        std::FILE* f = std::fopen(file.c_str(), "rb");
        void* p = std::malloc(size_t(kVertices) * 12);
        void* n = std::malloc(size_t(kVertices) * 12);
        void* t = std::malloc(size_t(kVertices) * 8);
        // A file that did not open gives false before any fread. All three buffers are freed below
        // whatever the result, and free accepts null.
        bool ok = f && std::fread(p, 12, kVertices, f) == kVertices &&
                  std::fread(n, 12, kVertices, f) == kVertices && std::fread(t, 8, kVertices, f) == kVertices;
        if (f) std::fclose(f);
        if (!ok) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(p);
        std::free(p);
        std::free(n);
        std::free(t);
    }
    state.SetBytesProcessed(state.iterations() * kMeshBytes);
}
BENCHMARK(BM_RawReadMesh)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ZubReadSmallObjects(benchmark::State& state) {
    registerClasses();
    std::string file = benchFile("small.zub");
    {
        zuSmartPointer<zuObjectList> all = zuCreate<zuObjectList>();
        all->reserve(kSmallObjects);
        // Only a plain pointer to the last object made; the list has to keep the objects alive, as
        // the next object's reference and the final write still use them.
        zuBenchSmall* previous = nullptr;
        for (uint32_t i = 0; i < kSmallObjects; ++i) {
            zuBenchSmall* o = zuCreate<zuBenchSmall>();
            o->setName(("object " + std::to_string(i)).c_str());
            o->set(int(i), previous);
            all->append(o);
            previous = o;
        }
        zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
        out->appendObject(all);
        out->write(file.c_str());
    }
    for (auto _ : state) {
        zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
        // The table holds the list as well as its members, so 100 001 entries are expected. The
        // back references must lead to entries already there and add none.
        if (!in->read(file.c_str()) || in->getObjectTable().size() != kSmallObjects + 1)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(in->getObject(0));
        state.PauseTiming(); // releasing the objects is not reading them
        in = nullptr;
        state.ResumeTiming();
    }
    // As an inverted rate the counter is time divided by objects, not objects per second. A pass
    // of 20 ms over 100 000 objects shows as 200 ns.
    state.counters["ns/object"] =
        benchmark::Counter(double(kSmallObjects) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ZubReadSmallObjects)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// ---- scenes of many small objects ----------------------------------------------------------------

constexpr int kSceneGroups = 10'000;
constexpr int kLargeSceneGroups = 100'000;

// An exporter's scene: `groups` group builders under the root, each with a transform and two user
// properties, validated unless asked not to be.
zuSmartPointer<zuImpSceneGraphBuilder> buildGroupScene(int groups, bool validate = true) {
    zuSmartPointer<zuImpSceneGraphBuilder> scene = zuCreate<zuImpSceneGraphBuilder>();
    for (int i = 0; i < groups; ++i) {
        // The builders are taken from the memory pool named "Node" instead of the default.
        zuSmartPointer<zuImpGroupBuilder> g = zuCreate<zuImpGroupBuilder>(zuGetMemoryPool("Node"));
        g->setName(("group " + std::to_string(i)).c_str());
        g->setRoot(scene);
        zuMatrix44f m;
        m.makeIdentity();
        // Gives neighbouring groups different transforms: group 250 is moved to (250, 50, 0).
        m.setTranslation(zuVec3f(float(i), float(i % 100), 0));
        // A single key at time 0 makes the transform constant.
        g->getTransformBuilder()->addKeyFrame(0.0f, m);
        // This string differs from group to group while the next is the same for all, so the file
        // has both unique and repeated text.
        g->appendUserProperty(("id = " + std::to_string(i)).c_str());
        g->appendUserProperty("kind = building");
        scene->appendChild(g);
    }
    // Has to happen before sceneDirectory asks for the scene info. exportLargeScene skips it here
    // and validates by itself, to measure the memory of the two steps separately.
    if (validate) scene->validate();
    return scene;
}

// The master directory of a validated scene, as writeToDisk makes it (without the object files).
zuSmartPointer<zuZUBFile> sceneDirectory(zuImpSceneGraphBuilder* scene) {
    zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
    out->appendObject(scene->getSceneInfo());
    return out;
}

// The scene is built and validated once, outside the timing. A new zuZUBFile is made in every
// pass, so filling its table counts as part of writing.
static void BM_ZubWriteGroups(benchmark::State& state) {
    registerClasses();
    zuSmartPointer<zuImpSceneGraphBuilder> scene = buildGroupScene(kSceneGroups);
    std::string file = benchFile("groups.zub");
    for (auto _ : state) {
        zuSmartPointer<zuZUBFile> out = sceneDirectory(scene);
        // One object, the scene info, was appended, and write() returns how many it wrote; any
        // other number is a failure.
        if (out->write(file.c_str()) != 1) state.SkipWithError("write failed");
        state.PauseTiming(); // letting go of the table is not writing
        out = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ZubWriteGroups)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_ZubReadGroups(benchmark::State& state) {
    registerClasses();
    std::string file = benchFile("groups.zub");
    {
        zuSmartPointer<zuImpSceneGraphBuilder> scene = buildGroupScene(kSceneGroups);
        // Writes the file here although BM_ZubWriteGroups uses the same name, so that the
        // benchmark does not depend on the other having run.
        if (sceneDirectory(scene)->write(file.c_str()) != 1) state.SkipWithError("write failed");
    }
    for (auto _ : state) {
        zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
        if (!in->read(file.c_str())) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(in->getObject(0));
        // Releasing the objects stays outside the timing here as well, so the time compared with
        // BM_ZubWriteGroups is reading alone.
        state.PauseTiming();
        in = nullptr;
        state.ResumeTiming();
    }
    // The file must still exist at this point; main deletes it only after all benchmarks have
    // finished.
    state.counters["bytes"] = double(std::filesystem::file_size(file));
}
BENCHMARK(BM_ZubReadGroups)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The highest resident size the process has reached so far. Linux gives it in kilobytes, so 102
// 400 becomes 100 MB. It never goes down, so the difference of two calls shows how far the step
// between them raised the peak, not what it allocated.
double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// 100 000 groups from the first builder call to the written file, once, before anything else
// has used memory: the peak is the export's own.
void exportLargeScene() {
    registerClasses();
    // Taken after registration, so the classes count as memory used before the export and their
    // registration is not in the time.
    const double before = peakMegabytes();
    const auto t0 = std::chrono::steady_clock::now();
    std::string file = benchFile("large.zub");
    bool written;
    double described, validated;
    {
        // Left unvalidated, so the peak read next covers only the builders.
        zuSmartPointer<zuImpSceneGraphBuilder> scene = buildGroupScene(kLargeSceneGroups, false);
        described = peakMegabytes();
        scene->validate();
        validated = peakMegabytes();
        // The scene is released at the end of this block, before the clock is read, so taking down
        // the builders is part of the reported time. The peak is unaffected by it.
        written = scene->writeToDisk(file.c_str());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double peak = peakMegabytes();
    // The four parts add up to the peak: readings of 40, 140, 200 and 230 MB print as 40 before,
    // 100 for the builders, 60 for the scene graph and 30 for writing. The file size is asked for
    // only after a successful write, because file_size throws when the file is missing.
    std::printf(
        "export of %d groups with transforms and user properties: %s, %.2f s (goal under 1.5 s), "
        "peak memory %.0f MB (goal under 250 MB; %.0f MB before, %.0f MB for the builders, %.0f MB more "
        "for the scene graph, %.0f MB more for writing), %.1f MB written\n",
        kLargeSceneGroups, written ? "written" : "NOT WRITTEN", seconds, peak, before, described - before,
        validated - described, peak - validated,
        written ? double(std::filesystem::file_size(file)) / 1e6 : 0.0);
    // Deleted here because the list in main does not name this file.
    std::remove(file.c_str());
}

// Keeps the median time of every benchmark, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // The library may call this several times. The key is the bare function name, without suffixes
    // such as the repeat count, so main can look a time up by the name of the function.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            std::string name = r.run_name.function_name;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                // The adjusted time is in the unit the benchmark was registered with. Every
                // benchmark here uses milliseconds, and one registered with another unit would be
                // stored wrongly scaled.
                times[name] = r.GetAdjustedRealTime() / 1e3; // milliseconds to seconds
                // Remembers that a median is stored, so a later single run of the same name cannot
                // replace it.
                medians.insert(name);
            } else if (r.run_type == Run::RT_Iteration && !medians.count(name)) {
                times[name] = r.GetAdjustedRealTime() / 1e3;
            }
        }
        // The base class prints the usual table; without this call the results would be collected
        // but not shown.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::set<std::string> medians;
};

void printThroughputRatio(const RatioReporter& rep, const char* label, const char* ours, const char* peer) {
    auto a = rep.times.find(ours), b = rep.times.find(peer);
    // A benchmark left out by a filter has no entry, and then no ratio is printed.
    if (a == rep.times.end() || b == rep.times.end() || a->second <= 0) return;
    std::printf("ratio %s: %.2f of raw throughput (%.0f MB/s against %.0f MB/s; goal: at least 0.7)\n", label,
                b->second / a->second, double(kMeshBytes) / a->second / 1e6,
                double(kMeshBytes) / b->second / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    zuSetReportEcho(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Must stay ahead of the benchmarks: the shared mesh alone takes 32 MB and would otherwise be
    // part of the peak.
    exportLargeScene();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printThroughputRatio(reporter, "zub/raw write (1M vertices)", "BM_ZubWriteMesh", "BM_RawWriteMesh");
    printThroughputRatio(reporter, "zub/raw read (1M vertices)", "BM_ZubReadMesh", "BM_RawReadMesh");
    // The stored time is in seconds for a whole pass: 0.015 s over 100 000 objects prints as 150
    // ns.
    auto small = reporter.times.find("BM_ZubReadSmallObjects");
    if (small != reporter.times.end())
        std::printf("read of %u small objects: %.0f ns per object (goal: under 200)\n", kSmallObjects,
                    small->second * 1e9 / kSmallObjects);
    // Unlike the throughput ratios this one divides times, so smaller is better: writing in 15 ms
    // against reading in 10 ms gives 1.5, just at the goal.
    auto write = reporter.times.find("BM_ZubWriteGroups"), read = reporter.times.find("BM_ZubReadGroups");
    if (write != reporter.times.end() && read != reporter.times.end() && read->second > 0)
        std::printf(
            "ratio write/read of %d groups with transforms and user properties: %.2f (%.1f ms against "
            "%.1f ms; goal: at most 1.5)\n",
            kSceneGroups, write->second / read->second, write->second * 1e3, read->second * 1e3);
    // A file that a filtered run never wrote is simply not there; remove reports that by its
    // result, which is ignored.
    for (const char* f : {"mesh.zub", "mesh.raw", "small.zub", "groups.zub"})
        std::remove(benchFile(f).c_str());
    return 0;
}
