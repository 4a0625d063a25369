// A 1-million-triangle mesh (a 708 x 708 grid with normals and one texture-coordinate set, each
// corner sharing its position, normal and coordinate with the neighbouring triangles) from the
// exporter's builder calls to a written scene file, against meshoptimizer doing the same job in the
// same process: the unindexed corners from the same tables, meshopt_generateVertexRemap,
// meshopt_remapVertexBuffer, meshopt_remapIndexBuffer, and the two arrays written with fwrite.
// Wall time and peak memory (the process's resident high-water mark, reset before each side).
//
// Then drawing that mesh offscreen: frames per second of the draw walk against a plain GL loop
// drawing the same arrays from the same buffers (the limit).
#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/core/zuReport.h"
#include "foundation/gfx/zuEglSurface.h"
#include "foundation/gfx/zuVisualContext.h"
#include "foundation/sg/zuDrawWalk.h"
#include "foundation/sg/zuIterateGraph.h"
#include "scenesmith/appearance/zuImpMultiTextureShaderBuilder.h"
#include "scenesmith/geometry/zuImpGeometryBuilder.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "scenesmith/scenesmithLibrary.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <meshoptimizer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSide = 708;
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

// The tool's tables: one position, normal and coordinate per grid point.
struct Tables {
    std::vector<zuVec3f> positions, normals;
    std::vector<zuVec3f> uvs;
    std::vector<int> corners; // three grid points per triangle
    Tables() {
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x) {
                float h = 0.3f * std::sin(0.05f * float(x)) * std::cos(0.07f * float(z));
                positions.push_back(zuVec3f(float(x), h, float(z)));
                zuVec3f n(-0.015f * std::cos(0.05f * float(x)), 1, 0.021f * std::sin(0.07f * float(z)));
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

// Ours: the builder calls an exporter makes, validation, the written file.
zuSmartPointer<zuImpSceneGraphBuilder> buildOurs(const Tables& t, const std::string& file) {
    zuSmartPointer<zuImpSceneGraphBuilder> scene = zuCreate<zuImpSceneGraphBuilder>();
    scene->setName("Grid");
    zuSmartPointer<zuImpGeometryBuilder> mesh = zuCreate<zuImpGeometryBuilder>(zuGetMemoryPool("Node"));
    mesh->setName("Grid");
    mesh->setRoot(scene);
    int n = static_cast<int>(t.positions.size());
    mesh->setVerticesCount(n);
    mesh->setNormalCount(n);
    mesh->setUVSetCount(1);
    mesh->setTextureCoordCount(0, n);
    for (int i = 0; i < n; ++i) {
        mesh->setVertex(i, t.positions[size_t(i)]);
        mesh->setNormal(i, t.normals[size_t(i)]);
        mesh->setTextureCoord(0, i, t.uvs[size_t(i)]);
    }
    mesh->setShaderCount(1);
    // A textured shader: one layer on UV set 0, as an exporter's textured mesh has.
    zuSmartPointer<zuImpMultiTextureShaderBuilder> shader =
        zuCreate<zuImpMultiTextureShaderBuilder>(zuGetMemoryPool("Shader"));
    zuSmartPointer<zuImpDiffuseShaderChannel> layer =
        zuCreate<zuImpDiffuseShaderChannel>(zuGetMemoryPool("Shader"));
    layer->setUVSetIndex(0);
    shader->appendChannel(layer);
    mesh->setShader(0, shader);
    mesh->setForceIndexGeometry(true);
    zuMemoryPool* pool = zuGetMemoryPool("Geometry");
    for (size_t c = 0; c < t.corners.size(); c += 3) {
        zuSmartPointer<zuImpTriangle> tri = zuCreate<zuImpTriangle>(pool);
        tri->setPointIndices(t.corners[c], t.corners[c + 1], t.corners[c + 2]);
        tri->setNormalIndices(t.corners[c], t.corners[c + 1], t.corners[c + 2]);
        tri->appendTextureCoords(0, t.corners[c], t.corners[c + 1], t.corners[c + 2]);
        mesh->addTriangle(tri);
    }
    scene->appendChild(mesh);
    mesh->validate();
    scene->validate();
    if (!scene->writeToDisk(file.c_str()))
        std::fprintf(stderr, "bench_geometry: writing %s failed\n", file.c_str());
    return scene;
}

// The peer: the corners as the tool holds them, made unique and indexed, the arrays written.
struct Corner {
    zuVec3f position, normal;
    float u, v;
};
size_t buildPeer(const Tables& t, const std::string& file) {
    size_t corners = t.corners.size();
    std::vector<Corner> stream(corners);
    for (size_t c = 0; c < corners; ++c) {
        size_t i = size_t(t.corners[c]);
        stream[c] = Corner{t.positions[i], t.normals[i], t.uvs[i].x, t.uvs[i].y};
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

zuGeometryAttr2* findMesh(zuNode* root) {
    zuGeometryAttr2* found = nullptr;
    zuForEachNode(root, [&found](zuNode* n) {
        if (auto* g = zuCast<zuGeometry>(n)) found = zuCast<zuGeometryAttr2>(g->getAttr(0));
    });
    return found;
}

void drawBenchmark(zuImpSceneGraphBuilder* scene) {
    if (!zuEglSurface::isAvailable()) {
        std::printf("drawing: no offscreen OpenGL device here, skipped\n");
        return;
    }
    zuSmartPointer<zuVisualContext> context = zuCreate<zuVisualContext>();
    context->initialize(zuVisualContextParameters());
    if (!context->openOffscreen(256, 256) || !context->beginScene()) return;
    zuNode* root = scene->getSceneInfo()->getSceneGraph();
    zuGeometryAttr2* mesh = findMesh(root);
    zuMatrix44f view, projection;
    view.makeTranslation(zuVec3f(-kSide / 2.0f, -200, -kSide / 2.0f));
    zuMatrix44f tilt;
    tilt.makeRotationRadians(1.2f, zuVec3f(1, 0, 0));
    view.postMultiply(tilt);
    projection.makePerspectiveProjection(1.2f, 1.0f, 1.0f, 3000.0f);
    zuDrawWalk walk;
    walk.setCamera(view, projection);
    const int frames = 20;
    auto frame = [&context](auto&& draw) {
        context->clear(zuVisualContext::COLOR_BUFFER | zuVisualContext::DEPTH_BUFFER);
        draw();
        glFinish();
    };
    // Warm: the walk uploads the arrays once; the plain loop then uses the same buffers.
    for (int i = 0; i < 2; ++i) frame([&] { walk.draw(root, context); });
    const GLuint vbo = mesh->getVertexArray()->getGpuBuffer().getName();
    const zuVertexArray2* va = mesh->getVertexArray();
    const uint32_t count = va->getVertexCount();
    const GLsizei indexCount = GLsizei(mesh->getIndexArray()->getCount());
    GLint ibo = 0;
    walk.draw(root, context); // leaves nothing bound; find the element buffer through a draw
    mesh->getIndexArray()->bindBuffer(context);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    zuMatrix44f modelView = view;
    auto plain = [&] {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection.data());
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(modelView.data());
        glEnable(GL_DEPTH_TEST);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(ibo));
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glClientActiveTexture(GL_TEXTURE0);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glNormalPointer(GL_FLOAT, 0, reinterpret_cast<const void*>(size_t(count) * 12));
        glTexCoordPointer(2, GL_FLOAT, 0, reinterpret_cast<const void*>(size_t(count) * 24));
        glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDisable(GL_DEPTH_TEST);
    };
    std::vector<double> oursTimes, peerTimes;
    uint64_t uploads = context->getUploadCount();
    for (int round = 0; round < kRounds; ++round) {
        double t0 = nowSeconds();
        for (int i = 0; i < frames; ++i) frame([&] { walk.draw(root, context); });
        double t1 = nowSeconds();
        for (int i = 0; i < frames; ++i) frame(plain);
        double t2 = nowSeconds();
        oursTimes.push_back((t1 - t0) / frames);
        peerTimes.push_back((t2 - t1) / frames);
    }
    double ours = median(oursTimes), peer = median(peerTimes);
    std::printf("drawing %u vertices, %d triangles at 256 x 256: walk %.1f frames/s, plain GL loop %.1f "
                "frames/s; %llu uploads in the timed frames\n",
                count, indexCount / 3, 1 / ours, 1 / peer,
                static_cast<unsigned long long>(context->getUploadCount() - uploads));
    std::printf("ratio drawing (walk time / plain GL time per frame): %.2f\n", ours / peer);
    context->endScene();
}

} // namespace

int main() {
    // The mesh is above 64K vertices on purpose: its warning is expected once per export, and only
    // counted here.
    int reports = 0, expected = 0;
    zuSetReportSink([&](zuReportLevel, const std::string& text) {
        ++reports;
        expected += text == "Vertex array in geometry Grid has more than 64K vertices";
    });
    zuSetReportEcho(false);
    scenesmith_arkRegister();
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("bench_geometry_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);
    Tables tables;
    std::printf("mesh: %zu positions, %zu triangles\n", tables.positions.size(), tables.corners.size() / 3);

    std::vector<double> oursTimes, peerTimes;
    double oursPeak = 0, peerPeak = 0;
    size_t peerVertices = 0;
    zuSmartPointer<zuImpSceneGraphBuilder> kept;
    for (int round = 0; round < kRounds; ++round) {
        resetPeak();
        double base = peakMB();
        double t0 = nowSeconds();
        peerVertices = buildPeer(tables, dir + "/peer.bin");
        double t1 = nowSeconds();
        peerPeak = std::max(peerPeak, peakMB() - base);
        peerTimes.push_back(t1 - t0);

        resetPeak();
        base = peakMB();
        double t2 = nowSeconds();
        zuSmartPointer<zuImpSceneGraphBuilder> scene = buildOurs(tables, dir + "/grid");
        scene = nullptr; // releasing what the export made is part of its cost
        double t3 = nowSeconds();
        oursPeak = std::max(oursPeak, peakMB());
        (void)base;
        oursTimes.push_back(t3 - t2);
    }
    double ours = median(oursTimes), peer = median(peerTimes);
    std::printf("ours: %.3f s, peak %.0f MB (the whole process); meshoptimizer: %.3f s, %zu vertices, "
                "%.0f MB above the process\n",
                ours, oursPeak, peer, peerVertices, peerPeak);
    std::printf("ratio export (builder calls to a written .zub / meshoptimizer and fwrite): %.2f\n",
                ours / peer);

    kept = buildOurs(tables, dir + "/grid");
    drawBenchmark(kept);
    kept = nullptr;
    std::filesystem::remove_all(dir);
    std::printf("reports: %d, of which %d the expected 64K-vertex warning\n", reports, expected);
    zuSetReportSink(nullptr);
    return 0;
}
