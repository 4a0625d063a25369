// The module geometry builder on the 1-million-triangle grid of bench_geometry (708 x 708 points
// with normals and one texture-coordinate set, each corner sharing its position, normal and
// coordinate with the neighbouring triangles), from the exporter's calls to a written scene file:
//   - against meshoptimizer doing the same job in the same process: the unindexed corners from the
//     same tables, meshopt_generateVertexRemap, meshopt_remapVertexBuffer, meshopt_remapIndexBuffer,
//     and the two arrays written with fwrite;
//   - against a whole run of gltfpack (Debian gltfpack, installed by make bench) on the same mesh
//     as a GLB file that the benchmark writes first: the wall time of the process;
//   - the peak memory of the process while ours runs (resident high-water mark, tables included).
// Then the time per triangle at 10k, 100k, 1M and 4M triangles, which must not grow with the size.
//
// The exporter fills the modules as an exporter holding arrays does: one call per list. Two forms:
// every module with its own index list, and (as an exporter whose data has one index per corner
// does) the normals and coordinates sharing the positions' index list.
//
// Files go to the temporary folder (TMPDIR); a folder in memory (TMPDIR=/dev/shm) keeps the disk's
// write-back out of the figures, for both sides alike.
#include "foundation/core/zuReport.h"
#include "scenesmith/geometry/zuImpGeometryBuilder2.h"
#include "scenesmith/geometry/zuImpGeometryNormals.h"
#include "scenesmith/geometry/zuImpGeometryPositions.h"
#include "scenesmith/geometry/zuImpGeometryTextureCoordinates.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "scenesmith/scenesmithLibrary.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kRounds = 3;

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The process's resident high-water mark in MB, and its reset (Linux: clear_refs value 5).
double peakMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}
void resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// The tool's tables: one position, normal and coordinate per grid point, three points per triangle.
struct Tables {
    int side;
    std::vector<zuVec3f> positions, normals;
    std::vector<zuVec2f> uvs;
    std::vector<int> corners;
    explicit Tables(int s) : side(s) {
        for (int z = 0; z < side; ++z)
            for (int x = 0; x < side; ++x) {
                float h = 0.3f * std::sin(0.05f * float(x)) * std::cos(0.07f * float(z));
                positions.push_back(zuVec3f(float(x), h, float(z)));
                zuVec3f n(-0.015f * std::cos(0.05f * float(x)), 1, 0.021f * std::sin(0.07f * float(z)));
                n.normalize();
                normals.push_back(n);
                uvs.push_back(zuVec2f(float(x) / float(side - 1), float(z) / float(side - 1)));
            }
        for (int z = 0; z + 1 < side; ++z)
            for (int x = 0; x + 1 < side; ++x) {
                int a = z * side + x, b = a + 1, c = a + side + 1, d = a + side;
                corners.insert(corners.end(), {a, c, b, a, d, c});
            }
    }
    int points() const { return static_cast<int>(positions.size()); }
    int triangles() const { return static_cast<int>(corners.size() / 3); }
};

// Ours: the exporter's calls, validation, the written file, and releasing what the export made.
void buildOurs(const Tables& t, const std::string& file, bool sharedIndices) {
    zuSmartPointer<zuImpSceneGraphBuilder> scene = zuCreate<zuImpSceneGraphBuilder>();
    scene->setName("Grid");
    zuSmartPointer<zuImpGeometryBuilder2> mesh = zuCreate<zuImpGeometryBuilder2>(zuGetMemoryPool("Node"));
    mesh->setName("Grid");
    mesh->setRoot(scene);
    mesh->setForceIndex(true);
    mesh->setEntityCount(t.triangles());
    zuMemoryPool* pool = zuGetMemoryPool("Geometry");
    const int n = t.points(), corners = static_cast<int>(t.corners.size());

    zuSmartPointer<zuImpGeometryPositions> positions = zuCreate<zuImpGeometryPositions>(pool);
    mesh->appendModule(positions);
    positions->setCount(n);
    positions->setPositions(0, t.positions.data(), n);
    positions->setIndices(0, t.corners.data(), corners);

    zuSmartPointer<zuImpGeometryNormals> normals = zuCreate<zuImpGeometryNormals>(pool);
    zuSmartPointer<zuImpGeometryTextureCoordinates> uvs = zuCreate<zuImpGeometryTextureCoordinates>(pool);
    if (sharedIndices) {
        // Sharing before appending: the module keeps the list, sized for every corner already.
        normals->shareIndices(positions);
        uvs->shareIndices(positions);
    }
    mesh->appendModule(normals);
    normals->setCount(n);
    normals->setNormals(0, t.normals.data(), n);
    mesh->appendModule(uvs);
    uvs->setUVSetIndex(0);
    uvs->setCount(n);
    uvs->setTextureCoordinates(0, t.uvs.data(), n);
    if (!sharedIndices) {
        normals->setIndices(0, t.corners.data(), corners);
        uvs->setIndices(0, t.corners.data(), corners);
    }

    scene->appendChild(mesh);
    mesh->validate();
    scene->validate();
    if (!scene->writeToDisk(file.c_str()))
        std::fprintf(stderr, "bench_geometry2: writing %s failed\n", file.c_str());
}

// The peer: the corners as the tool holds them, made unique and indexed, the arrays written.
struct Corner {
    zuVec3f position, normal;
    zuVec2f uv;
};
size_t buildPeer(const Tables& t, const std::string& file) {
    size_t corners = t.corners.size();
    std::vector<Corner> stream(corners);
    for (size_t c = 0; c < corners; ++c) {
        size_t i = size_t(t.corners[c]);
        stream[c] = Corner{t.positions[i], t.normals[i], t.uvs[i]};
    }
    std::vector<unsigned> remap(corners);
    size_t unique =
        meshopt_generateVertexRemap(remap.data(), nullptr, corners, stream.data(), corners, sizeof(Corner));
    std::vector<Corner> vertices(unique);
    meshopt_remapVertexBuffer(vertices.data(), stream.data(), corners, sizeof(Corner), remap.data());
    std::vector<unsigned> indices(corners);
    meshopt_remapIndexBuffer(indices.data(), nullptr, corners, remap.data());
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(vertices.data(), sizeof(Corner), unique, f);
    std::fwrite(indices.data(), sizeof(unsigned), corners, f);
    std::fclose(f);
    return unique;
}

// The grid as a binary glTF 2 file: one indexed mesh with positions, normals and coordinates.
bool writeGlb(const Tables& t, const std::string& file) {
    const size_t n = t.positions.size(), corners = t.corners.size();
    const size_t pBytes = n * 12, nBytes = n * 12, uBytes = n * 8, iBytes = corners * 4;
    zuVec3f lo = t.positions[0], hi = lo;
    for (const zuVec3f& p : t.positions) lo = zuVec3f::minimum(lo, p), hi = zuVec3f::maximum(hi, p);
    char json[4096];
    std::snprintf(
        json, sizeof(json),
        "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0,"
        "\"name\":\"Grid\"}],\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0,\"NORMAL\":1,"
        "\"TEXCOORD_0\":2},\"indices\":3}]}],\"buffers\":[{\"byteLength\":%zu}],\"bufferViews\":["
        "{\"buffer\":0,\"byteOffset\":0,\"byteLength\":%zu,\"target\":34962},"
        "{\"buffer\":0,\"byteOffset\":%zu,\"byteLength\":%zu,\"target\":34962},"
        "{\"buffer\":0,\"byteOffset\":%zu,\"byteLength\":%zu,\"target\":34962},"
        "{\"buffer\":0,\"byteOffset\":%zu,\"byteLength\":%zu,\"target\":34963}],\"accessors\":["
        "{\"bufferView\":0,\"componentType\":5126,\"count\":%zu,\"type\":\"VEC3\",\"min\":[%g,%g,%g],"
        "\"max\":[%g,%g,%g]},"
        "{\"bufferView\":1,\"componentType\":5126,\"count\":%zu,\"type\":\"VEC3\"},"
        "{\"bufferView\":2,\"componentType\":5126,\"count\":%zu,\"type\":\"VEC2\"},"
        "{\"bufferView\":3,\"componentType\":5125,\"count\":%zu,\"type\":\"SCALAR\"}]}",
        pBytes + nBytes + uBytes + iBytes, pBytes, pBytes, nBytes, pBytes + nBytes, uBytes,
        pBytes + nBytes + uBytes, iBytes, n, double(lo.x), double(lo.y), double(lo.z), double(hi.x),
        double(hi.y), double(hi.z), n, n, corners);
    std::string text(json);
    while (text.size() % 4) text += ' ';
    const uint32_t binBytes = static_cast<uint32_t>(pBytes + nBytes + uBytes + iBytes);
    const uint32_t total = 12 + 8 + static_cast<uint32_t>(text.size()) + 8 + binBytes;
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    const uint32_t header[] = {0x46546C67u, 2, total};
    const uint32_t jsonChunk[] = {static_cast<uint32_t>(text.size()), 0x4E4F534Au};
    const uint32_t binChunk[] = {binBytes, 0x004E4942u};
    std::fwrite(header, 4, 3, f);
    std::fwrite(jsonChunk, 4, 2, f);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fwrite(binChunk, 4, 2, f);
    std::fwrite(t.positions.data(), 1, pBytes, f);
    std::fwrite(t.normals.data(), 1, nBytes, f);
    std::fwrite(t.uvs.data(), 1, uBytes, f);
    std::fwrite(t.corners.data(), 1, iBytes, f);
    return std::fclose(f) == 0;
}

// One whole gltfpack run: wall seconds (negative when it could not run) and its peak memory in MB.
double runGltfpack(const std::string& in, const std::string& out, double& peak) {
    const char* argv[] = {"gltfpack", "-i", in.c_str(), "-o", out.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const double t0 = nowSeconds();
    const int failed =
        posix_spawnp(&pid, "gltfpack", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return -1;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    const double t1 = nowSeconds();
    peak = double(usage.ru_maxrss) / 1024.0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? t1 - t0 : -1;
}

} // namespace

int main() {
    // The grid is above 64K vertices on purpose: its warning is expected once per build, and only
    // counted here.
    int reports = 0, expected = 0;
    zuSetReportSink([&](zuReportLevel, const std::string& text) {
        ++reports;
        expected += text == "Vertex array in geometry Grid has more than 64K vertices";
    });
    zuSetReportEcho(false);
    scenesmith_arkRegister();
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("bench_geometry2_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);

    {
        Tables tables(708);
        std::printf("mesh: %d positions, %d triangles\n", tables.points(), tables.triangles());
        // Warm: the first build pays for pages the allocator keeps for the next ones.
        buildOurs(tables, dir + "/grid", false);
        std::vector<double> own, shared, peer, pack;
        double ownPeak = 0, sharedPeak = 0, packPeak = 0;
        size_t peerVertices = 0;
        const bool glb = writeGlb(tables, dir + "/grid.glb");
        for (int round = 0; round < kRounds; ++round) {
            double t0 = nowSeconds();
            peerVertices = buildPeer(tables, dir + "/peer.bin");
            peer.push_back(nowSeconds() - t0);

            resetPeak();
            t0 = nowSeconds();
            buildOurs(tables, dir + "/grid", false);
            own.push_back(nowSeconds() - t0);
            ownPeak = std::max(ownPeak, peakMB());

            resetPeak();
            t0 = nowSeconds();
            buildOurs(tables, dir + "/grid", true);
            shared.push_back(nowSeconds() - t0);
            sharedPeak = std::max(sharedPeak, peakMB());

            double peak = 0;
            const double seconds = glb ? runGltfpack(dir + "/grid.glb", dir + "/packed.glb", peak) : -1;
            if (seconds >= 0) {
                pack.push_back(seconds);
                packPeak = std::max(packPeak, peak);
            }
        }
        const double ours = median(own), oursShared = median(shared), mesh = median(peer);
        const std::uintmax_t written = std::filesystem::file_size(dir + "/grid.zub");
        std::printf("ours, own index lists: %.3f s, peak %.0f MB (the whole process, tables included)\n",
                    ours, ownPeak);
        std::printf("ours, one shared index list: %.3f s, peak %.0f MB\n", oursShared, sharedPeak);
        std::printf("written: %ju bytes; meshoptimizer: %.3f s, %zu vertices\n", written, mesh, peerVertices);
        std::printf("ratio export (own index lists / meshoptimizer and fwrite): %.2f\n", ours / mesh);
        std::printf("ratio export (shared index list / meshoptimizer and fwrite): %.2f\n", oursShared / mesh);
        if (!pack.empty()) {
            const double gltf = median(pack);
            std::printf("gltfpack on the grid as GLB: %.3f s, peak %.0f MB\n", gltf, packPeak);
            std::printf("ratio export (own index lists / a gltfpack run): %.2f\n", ours / gltf);
            std::printf("ratio export (shared index list / a gltfpack run): %.2f\n", oursShared / gltf);
        } else {
            std::printf("gltfpack: not found or failed (make bench installs it); no ratio\n");
        }
        std::printf("peak (own index lists): %.0f MB, goal under 150 MB\n", ownPeak);
    }

    std::printf(
        "\nscaling (own index lists; the median of as many runs as make about 3 million triangles, 3 at "
        "least)\n");
    std::printf("%12s %6s %12s %14s %16s %8s\n", "triangles", "runs", "ours s", "ours ns/tri",
                "meshopt ns/tri", "ratio");
    for (int side : {72, 225, 708, 1415}) {
        Tables tables(side);
        std::vector<double> own, peer;
        const int rounds = std::max(kRounds, 3000000 / tables.triangles()) | 1;
        for (int round = 0; round < rounds; ++round) {
            double t0 = nowSeconds();
            buildPeer(tables, dir + "/peer.bin");
            peer.push_back(nowSeconds() - t0);
            t0 = nowSeconds();
            buildOurs(tables, dir + "/grid", false);
            own.push_back(nowSeconds() - t0);
        }
        const double ours = median(own), mesh = median(peer), tri = tables.triangles();
        std::printf("%12d %6d %12.4f %14.1f %16.1f %8.2f\n", tables.triangles(), rounds, ours,
                    ours / tri * 1e9, mesh / tri * 1e9, ours / mesh);
    }

    std::filesystem::remove_all(dir);
    std::printf("reports: %d, of which %d the expected 64K-vertex warning\n", reports, expected);
    zuSetReportSink(nullptr);
    return 0;
}
