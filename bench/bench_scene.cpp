// The exporter spine at scale: the sorted object pool against std::map for 100 000 string
// identifiers (insert, then find each), and validating a scene of 100 000 group builders (time and
// peak memory).
#include "foundation/core/zuReport.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "scenesmith/scenesmithLibrary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kKeys = 100'000;

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Linux reports ru_maxrss in kilobytes, hence the division by 1024. It is the highest value the
// process has reached and does not fall when memory is freed, so the difference of two readings
// shows only how far the peak rose between them.
double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

} // namespace

// Runs two independent measurements: the builder tree is built, validated and released in a block
// of its own, then the pool and the map are filled and searched with the same keys. The goals are
// only printed; the exit code is 1 only when a lookup fails.
int main() {
    scenesmith_arkRegister();
    // The large tree first, so that its peak memory is its own.
    double before = peakMegabytes();
    {
        zuSmartPointer<zuImpSceneGraphBuilder> scene = zuCreate<zuImpSceneGraphBuilder>();
        // A tree three levels deep: 100 groups of 100 groups of 10 groups (101 100 builders).
        for (int a = 0; a < 100; ++a) {
            zuSmartPointer<zuImpGroupBuilder> ga = zuCreate<zuImpGroupBuilder>(zuGetMemoryPool("Node"));
            ga->setRoot(scene);
            scene->appendChild(ga);
            for (int b = 0; b < 100; ++b) {
                zuSmartPointer<zuImpGroupBuilder> gb = zuCreate<zuImpGroupBuilder>(zuGetMemoryPool("Node"));
                gb->setRoot(scene);
                ga->appendChild(gb);
                for (int c = 0; c < 10; ++c) {
                    zuSmartPointer<zuImpGroupBuilder> gc =
                        zuCreate<zuImpGroupBuilder>(zuGetMemoryPool("Node"));
                    gc->setName("leaf");
                    gb->appendChild(gc);
                }
            }
        }
        // Read between building and validating to split the growth of the peak: with readings of
        // 10, 90 and 150 MB, 80 belong to the description and 60 to the validation.
        double described = peakMegabytes();
        double v0 = now();
        scene->validate();
        double v1 = now();
        std::printf(
            "validating 101100 group builders: %.3f s (goal under 1 s); peak memory %.0f MB in all "
            "(goal under 200 MB): %.0f MB before, %.0f MB for the builders' description, %.0f MB more "
            "for the validation\n",
            v1 - v0, peakMegabytes(), before, described - before, peakMegabytes() - described);
    }
    std::vector<std::string> keys;
    std::mt19937 rng(7);
    // The fixed seed repeats the same keys in every run. The random part keeps them out of sorted
    // order, and the trailing index keeps them distinct even if a number is drawn twice, so each
    // key adds an entry of its own.
    for (int i = 0; i < kKeys; ++i) keys.push_back("node_" + std::to_string(rng()) + "_" + std::to_string(i));

    // Identifiers are made up front for both sides: the comparison is of the containers.
    std::vector<zuSmartPointer<zuImpStringId>> ids;
    for (const std::string& k : keys) {
        zuSmartPointer<zuImpStringId> id = zuCreate<zuImpStringId>();
        id->setString(k.c_str());
        ids.push_back(id);
    }
    // One object stands behind every entry on both sides, so creating payloads does not count
    // towards the insert times.
    zuSmartPointer<zuNamedObject> payload = zuCreate<zuNamedObject>();

    zuSmartPointer<zuImpSortedObjectPool> pool = zuCreate<zuImpSortedObjectPool>();
    double t0 = now();
    for (auto& id : ids) pool->insert(payload, id);
    double t1 = now();
    int found = 0;
    // The comparison binds tighter than +=, so each hit adds 1 and each miss 0.
    for (auto& id : ids) found += pool->get(id) != nullptr;
    double t2 = now();

    // The map holds plain pointers; payload is declared earlier and so outlives it.
    std::map<std::string, zuNamedObject*> peer;
    double t3 = now();
    for (const std::string& k : keys) peer.emplace(k, payload.get());
    double t4 = now();
    int peerFound = 0;
    for (const std::string& k : keys) peerFound += peer.find(k) != peer.end();
    double t5 = now();
    // Every key was inserted, so both counts must reach kKeys. The test also makes the results of
    // the find loops needed.
    if (found != kKeys || peerFound != kKeys) {
        std::fprintf(stderr, "lookups failed\n");
        return 1;
    }
    // Ratios are the pool's time over the map's: 30 ms against 20 ms prints 1.50, and below 1 the
    // pool is faster.
    std::printf("sorted pool, %d string identifiers: insert %.1f ms (std::map %.1f ms, ratio %.2f), "
                "find %.1f ms (std::map %.1f ms, ratio %.2f; goal within 2x)\n",
                kKeys, (t1 - t0) * 1e3, (t4 - t3) * 1e3, (t1 - t0) / (t4 - t3), (t2 - t1) * 1e3,
                (t5 - t4) * 1e3, (t2 - t1) / (t5 - t4));

    return 0;
}
