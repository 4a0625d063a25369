#include "tools/zuexport/zuMeshExporter.h"

#include "foundation/core/zuReport.h"
#include "scenesmith/geometry/zuImpGeometryBuilder.h"

#include <assimp/scene.h>

#include <cstring>
#include <string>

namespace {

std::string meshName(const aiMesh& mesh, unsigned index, const char* nodeName) {
    if (mesh.mName.length) return mesh.mName.C_Str();
    std::string n = nodeName && *nodeName ? nodeName : "mesh";
    return n + "-mesh" + std::to_string(index);
}

// Exact equality of vertex data, +0 and -0 alike (the builders compare values, not bits).
uint32_t bitsOf(float f) {
    if (f == 0) f = 0;
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// For each of `n` values, the index of the first value equal to it, and how many distinct values
// there are. Files that store a vertex per corner (OBJ does) give corners that agree the same
// index, which is what lets the builders share them. One open-addressed table, sized once.
template <class V> uint32_t firstEqual(const V* values, uint32_t n, std::vector<uint32_t>& first) {
    first.resize(n);
    uint32_t size = 16;
    while (size < 2 * n) size <<= 1;
    std::vector<uint32_t> table(size, UINT32_MAX);
    uint32_t distinct = 0;
    constexpr int kComponents = sizeof(V) / sizeof(float);
    auto same = [&](uint32_t a, uint32_t b) {
        const float* x = reinterpret_cast<const float*>(&values[a]);
        const float* y = reinterpret_cast<const float*>(&values[b]);
        for (int k = 0; k < kComponents; ++k)
            if (x[k] != y[k]) return false;
        return true;
    };
    for (uint32_t i = 0; i < n; ++i) {
        const float* x = reinterpret_cast<const float*>(&values[i]);
        uint64_t h = 0x9e3779b97f4a7c15ull;
        for (int k = 0; k < kComponents; ++k) h = (h ^ bitsOf(x[k])) * 0xff51afd7ed558ccdull;
        h ^= h >> 29;
        uint32_t slot = static_cast<uint32_t>(h) & (size - 1);
        while (table[slot] != UINT32_MAX && !same(table[slot], i)) slot = (slot + 1) & (size - 1);
        if (table[slot] == UINT32_MAX) {
            table[slot] = i;
            ++distinct;
        }
        first[i] = table[slot];
    }
    return distinct;
}

// The texture-coordinate sets a mesh carries: the highest set used, plus one.
unsigned uvSetCount(const aiMesh& mesh) {
    unsigned count = 0;
    for (unsigned s = 0; s < AI_MAX_NUMBER_OF_TEXTURECOORDS; ++s)
        if (mesh.mTextureCoords[s]) count = s + 1;
    return count;
}

} // namespace

zuMeshExporter::zuMeshExporter(const aiScene& scene, const zuExportOptions& options,
                               zuMaterialExporter& materials)
    : _scene(scene), _options(options), _materials(materials),
      _builders(scene.mMeshes ? scene.mNumMeshes : 0), _tried(_builders.size(), 0) {}

zuImpTreeBuilder* zuMeshExporter::builderFor(unsigned index, zuImpSceneGraphBuilder* root,
                                             const char* nodeName) {
    if (index >= _builders.size() || !_scene.mMeshes[index]) {
        zuReportWarning("node \"%s\" shows mesh %u, which the model does not hold; it is left out.", nodeName,
                        index);
        return nullptr;
    }
    if (_tried[index]) return _builders[index];
    _tried[index] = 1;
    const aiMesh& mesh = *_scene.mMeshes[index];
    const std::string name = meshName(mesh, index, nodeName);
    if (mesh.mNumFaces == 0 || mesh.mNumVertices == 0) {
        zuReportWarning("mesh \"%s\" has no faces; it is left out.", name.c_str());
        return nullptr;
    }
    if (mesh.mNumBones > 0)
        zuReportNotice("mesh \"%s\" is skinned; it is exported in its bind pose, without its skin.",
                       name.c_str());
    if (mesh.mNumAnimMeshes > 0)
        zuReportNotice("mesh \"%s\" has morph targets; it is exported in its base shape, without them.",
                       name.c_str());

    if (_options.meshBuilder == 2 && !_reportedRoad) {
        zuReportNotice("This build has no module builder yet; meshes go through the geometry builder.");
        _reportedRoad = true;
    }
    if (!(mesh.mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) {
        zuReportWarning(
            "mesh \"%s\" is made of points or lines, which the geometry builder cannot build; it is "
            "left out.",
            name.c_str());
        return nullptr;
    }
    zuSmartPointer<zuImpTreeBuilder> builder = buildWithGeometryBuilder(mesh, name.c_str(), root);
    if (!builder) return nullptr;
    _builders[index] = builder;
    ++_built;
    return builder;
}

zuSmartPointer<zuImpTreeBuilder>
zuMeshExporter::buildWithGeometryBuilder(const aiMesh& mesh, const char* name, zuImpSceneGraphBuilder* root) {
    zuMemoryPool* pool = zuGetMemoryPool("Geometry");
    zuSmartPointer<zuImpGeometryBuilder> b = zuCreate<zuImpGeometryBuilder>(pool);
    b->setName(name);
    b->setRoot(root);
    const int n = static_cast<int>(mesh.mNumVertices);
    const float scale = static_cast<float>(_options.scale);

    // One position per distinct point; the other tables keep a value per vertex of the mesh and
    // the builder compares them by value.
    std::vector<uint32_t> first;
    firstEqual(mesh.mVertices, mesh.mNumVertices, first);
    std::vector<int> point(static_cast<size_t>(n));
    int points = 0;
    for (int i = 0; i < n; ++i)
        point[size_t(i)] = first[size_t(i)] == uint32_t(i) ? points++ : point[first[size_t(i)]];
    b->setVerticesCount(points);
    for (int i = 0; i < n; ++i) {
        if (first[size_t(i)] != uint32_t(i)) continue;
        const aiVector3D& p = mesh.mVertices[i];
        b->setVertex(point[size_t(i)], zuVec3f(p.x, p.y, p.z) * scale);
    }
    if (mesh.mNormals) {
        b->setNormalCount(n);
        for (int i = 0; i < n; ++i)
            b->setNormal(i, zuVec3f(mesh.mNormals[i].x, mesh.mNormals[i].y, mesh.mNormals[i].z));
    }
    if (mesh.mColors[0]) {
        b->setVertexColorCount(n);
        for (int i = 0; i < n; ++i) {
            const aiColor4D& c = mesh.mColors[0][i];
            b->setVertexColor(i, zuVec4f(c.r, c.g, c.b, c.a));
        }
    }
    const unsigned sets = uvSetCount(mesh);
    b->setUVSetCount(static_cast<int>(sets));
    for (unsigned s = 0; s < sets; ++s) {
        if (!mesh.mTextureCoords[s]) continue;
        b->setTextureCoordCount(static_cast<int>(s), n);
        for (int i = 0; i < n; ++i) {
            const aiVector3D& uv = mesh.mTextureCoords[s][i];
            b->setTextureCoord(static_cast<int>(s), i,
                               zuVec3f(uv.x, uv.y, mesh.mNumUVComponents[s] > 2 ? uv.z : 0));
        }
    }

    // Normals, colours and coordinates are indexed by the mesh's vertex, positions by the point.
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices != 3) continue;
        const int a = static_cast<int>(face.mIndices[0]), c1 = static_cast<int>(face.mIndices[1]),
                  c2 = static_cast<int>(face.mIndices[2]);
        zuSmartPointer<zuImpTriangle> t = zuCreate<zuImpTriangle>(pool);
        t->setPointIndices(point[size_t(a)], point[size_t(c1)], point[size_t(c2)]);
        t->setNormalIndices(a, c1, c2);
        t->setColorIndices(a, c1, c2);
        for (unsigned s = 0; s < sets; ++s) t->appendTextureCoords(static_cast<int>(s), a, c1, c2);
        b->addTriangle(t);
    }

    if (zuImpShaderBuilder* shader = _materials.shaderFor(mesh.mMaterialIndex, root)) {
        b->setShaderCount(1);
        b->setShader(0, shader);
        b->setTransparent(0, _materials.isTransparent(mesh.mMaterialIndex));
    }
    // Corners that agree share a vertex: smaller arrays, and drawn from the vertex cache.
    b->setForceIndexGeometry(true);
    b->validate();
    return b;
}
