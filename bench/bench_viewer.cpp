// The viewer against osgviewer (OpenSceneGraph) on a 1-million-triangle grid (708 x 708 points with
// normals and one texture-coordinate set): ours exported through the scene builders to a .zub file
// and drawn by zuview offscreen; the peer the same grid written as OBJ, converted to OSGB with
// osgconv, and drawn by osgviewer in an Xvfb window. Both draw 800 x 600 pixels on the same
// software renderer (Mesa's llvmpipe), without waiting for the display.
//
// Each program runs as a process of its own, timed from start to exit: once drawing 1 frame (the
// time to the first drawn frame, loading and tear-down included) and once drawing 101 frames; the
// difference over 100 is the frame time. Medians of three runs. Ratios below 1 are ours faster.
//
// Without a display the benchmark runs itself again under xvfb-run, for osgviewer's window.
#include "foundation/core/zuReport.h"
#include "scenesmith/appearance/zuImpMultiTextureShaderBuilder.h"
#include "scenesmith/geometry/zuImpGeometryBuilder.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "scenesmith/scenesmithLibrary.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSide = 708;
constexpr int kRounds = 3;
constexpr int kFrames = 100;

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Grid {
    std::vector<zuVec3f> positions, normals, uvs;
    std::vector<int> corners;
    Grid() {
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x) {
                float h = 3.0f * std::sin(0.05f * float(x)) * std::cos(0.07f * float(z));
                positions.push_back(zuVec3f(float(x), h, float(z)));
                zuVec3f n(-0.15f * std::cos(0.05f * float(x)), 1, 0.21f * std::sin(0.07f * float(z)));
                n.normalize();
                normals.push_back(n);
                uvs.push_back(zuVec3f(float(x) / (kSide - 1), float(z) / (kSide - 1), 0));
            }
        for (int z = 0; z + 1 < kSide; ++z)
            for (int x = 0; x + 1 < kSide; ++x) {
                int a = z * kSide + x, b = a + 1, c = a + kSide + 1, d = a + kSide;
                corners.insert(corners.end(), {a, c, b, a, d, c});
            }
    }
};

bool exportZub(const Grid& g, const std::string& file) {
    zuSmartPointer<zuImpSceneGraphBuilder> scene = zuCreate<zuImpSceneGraphBuilder>();
    scene->setName("Grid");
    zuSmartPointer<zuImpGeometryBuilder> mesh = zuCreate<zuImpGeometryBuilder>(zuGetMemoryPool("Node"));
    mesh->setName("Grid");
    mesh->setRoot(scene);
    int n = static_cast<int>(g.positions.size());
    mesh->setVerticesCount(n);
    mesh->setNormalCount(n);
    mesh->setUVSetCount(1);
    mesh->setTextureCoordCount(0, n);
    for (int i = 0; i < n; ++i) {
        mesh->setVertex(i, g.positions[size_t(i)]);
        mesh->setNormal(i, g.normals[size_t(i)]);
        mesh->setTextureCoord(0, i, g.uvs[size_t(i)]);
    }
    mesh->setShaderCount(1);
    // A textured shader: one layer on UV set 0.
    zuSmartPointer<zuImpMultiTextureShaderBuilder> shader =
        zuCreate<zuImpMultiTextureShaderBuilder>(zuGetMemoryPool("Shader"));
    zuSmartPointer<zuImpDiffuseShaderChannel> layer =
        zuCreate<zuImpDiffuseShaderChannel>(zuGetMemoryPool("Shader"));
    layer->setUVSetIndex(0);
    shader->appendChannel(layer);
    mesh->setShader(0, shader);
    mesh->setForceIndexGeometry(true);
    zuMemoryPool* pool = zuGetMemoryPool("Geometry");
    for (size_t c = 0; c < g.corners.size(); c += 3) {
        zuSmartPointer<zuImpTriangle> t = zuCreate<zuImpTriangle>(pool);
        t->setPointIndices(g.corners[c], g.corners[c + 1], g.corners[c + 2]);
        t->setNormalIndices(g.corners[c], g.corners[c + 1], g.corners[c + 2]);
        t->appendTextureCoords(0, g.corners[c], g.corners[c + 1], g.corners[c + 2]);
        mesh->addTriangle(t);
    }
    scene->appendChild(mesh);
    mesh->validate();
    scene->validate();
    return scene->writeToDisk(file.c_str());
}

bool exportObj(const Grid& g, const std::string& file) {
    std::FILE* f = std::fopen(file.c_str(), "w");
    if (!f) return false;
    for (const zuVec3f& p : g.positions) std::fprintf(f, "v %g %g %g\n", p.x, p.y, p.z);
    for (const zuVec3f& n : g.normals) std::fprintf(f, "vn %g %g %g\n", n.x, n.y, n.z);
    for (const zuVec3f& t : g.uvs) std::fprintf(f, "vt %g %g\n", t.x, t.y);
    for (size_t c = 0; c < g.corners.size(); c += 3) {
        int a = g.corners[c] + 1, b = g.corners[c + 1] + 1, d = g.corners[c + 2] + 1;
        std::fprintf(f, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b, d, d, d);
    }
    return std::fclose(f) == 0;
}

std::string shellQuoted(const std::string& s) { return "'" + s + "'"; }

// Seconds a shell command takes; negative when it fails.
double timed(const std::string& command) {
    double start = nowSeconds();
    int status = std::system(command.c_str());
    double seconds = nowSeconds() - start;
    if (status != 0) {
        std::fprintf(stderr, "bench_viewer: failed (%d): %s\n", status, command.c_str());
        return -1;
    }
    return seconds;
}

struct Timing {
    double firstFrame = -1, frame = -1;
};

// The run of one frame and of 1 + kFrames frames, kRounds times each.
template <class Command> Timing measure(const char* who, Command command) {
    std::vector<double> one, many;
    for (int r = 0; r < kRounds; ++r) {
        double a = timed(command(1)), b = timed(command(1 + kFrames));
        if (a < 0 || b < 0) return Timing();
        one.push_back(a);
        many.push_back(b);
        std::printf("  %s round %d: 1 frame %.3f s, %d frames %.3f s\n", who, r + 1, a, 1 + kFrames, b);
    }
    Timing t;
    t.firstFrame = median(one);
    t.frame = (median(many) - t.firstFrame) / kFrames;
    return t;
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        // osgviewer needs a window: the whole benchmark again under a virtual X server.
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::string command = "xvfb-run -a -s '-screen 0 1024x768x24' " + shellQuoted(self);
        for (int i = 1; i < argc; ++i) command += " " + shellQuoted(argv[i]);
        int status = std::system(command.c_str());
        if (status != 0) std::fprintf(stderr, "bench_viewer: xvfb-run is needed (make bench installs it)\n");
        return status == 0 ? 0 : 1;
    }
    for (const char* tool : {"osgviewer", "osgconv"})
        if (std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) != 0) {
            std::fprintf(stderr, "bench_viewer: %s is needed (make bench installs openscenegraph)\n", tool);
            return 1;
        }
    scenesmith_arkRegister();
    zuImpGeometryBuilder::arkRegister();

    std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zu-bench-viewer-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string zub = (dir / "grid.zub").string(), obj = (dir / "grid.obj").string(),
                      osgb = (dir / "grid.osgb").string();
    {
        Grid grid;
        std::printf("grid: %zu points, %zu triangles\n", grid.positions.size(), grid.corners.size() / 3);
        if (!exportZub(grid, zub) || !exportObj(grid, obj)) {
            std::fprintf(stderr, "bench_viewer: the grid could not be written to %s\n", dir.c_str());
            return 1;
        }
    }
    if (timed("osgconv " + shellQuoted(obj) + " " + shellQuoted(osgb) + " >/dev/null 2>&1") < 0) return 1;

    const std::string zuview = shellQuoted((bin / "zuview").string());
    // Without the GUI panel: osgviewer shows no statistics of its own until asked.
    Timing ours = measure("zuview", [&](int frames) {
        return "ZU_DISPLAY=offscreen " + zuview +
               " --report-video-format off --show-ui off --width 800 --height 600 --swap-interval 0"
               " --benchmark on"
               " --benchmark-skip-frames 0 --benchmark-frames " +
               std::to_string(frames) + " " + shellQuoted(zub) + " >/dev/null";
    });
    Timing peer = measure("osgviewer", [&](int frames) {
        return "OSG_RUN_FRAME_COUNT=" + std::to_string(frames) +
               " OSG_SYNC_TO_VBLANK=OFF osgviewer --window 0 0 800 600 " + shellQuoted(osgb) + " >/dev/null 2>&1";
    });
    std::filesystem::remove_all(dir);
    if (ours.firstFrame < 0 || peer.firstFrame < 0) return 1;

    std::printf("\n%-12s %16s %16s\n", "", "first frame (s)", "frame (ms)");
    std::printf("%-12s %16.3f %16.2f\n", "zuview", ours.firstFrame, ours.frame * 1e3);
    std::printf("%-12s %16.3f %16.2f\n", "osgviewer", peer.firstFrame, peer.frame * 1e3);
    std::printf("ratio zuview / osgviewer: first frame %.2fx (goal 1.0x), frame time %.2fx (goal 1.0x)\n",
                ours.firstFrame / peer.firstFrame, ours.frame / peer.frame);
    return 0;
}
