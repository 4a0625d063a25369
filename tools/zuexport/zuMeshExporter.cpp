/*
 * Turns the meshes of an imported model into tree builders for the scene, each converted on first
 * request and then handed out again to later nodes. builderFor() rejects what cannot be exported,
 * settles the name and the primitive size, and passes the mesh to one of two construction paths.
 * The geometry builder path merges equal positions and leaves the other vertex data per mesh
 * vertex; the module path merges vertices that agree in all the data it exports. Both find
 * duplicates with a hash table, scale positions only, fetch the shader from the material exporter
 * and validate the builder last.
 */
#include "tools/zuexport/zuMeshExporter.h"

#include "foundation/core/zuReport.h"
#include "scenesmith/geometry/zuImpGeometryBuilder.h"
#include "scenesmith/geometry/zuImpGeometryBuilder2.h"
#include "scenesmith/geometry/zuImpGeometryNormals.h"
#include "scenesmith/geometry/zuImpGeometryPositions.h"
#include "scenesmith/geometry/zuImpGeometryShaderModule.h"
#include "scenesmith/geometry/zuImpGeometryTextureCoordinates.h"
#include "scenesmith/geometry/zuImpGeometryVertexColors.h"

#include <assimp/scene.h>

#include <cstring>
#include <string>

namespace {

std::string meshName(const aiMesh& mesh, unsigned index, const char* nodeName) {
    // A name in the model wins. Otherwise the index tells unnamed meshes of one node apart: mesh 3
    // under "wheel" becomes "wheel-mesh3", and under a node without a name "mesh-mesh3".
    if (mesh.mName.length) return mesh.mName.C_Str();
    std::string n = nodeName && *nodeName ? nodeName : "mesh";
    return n + "-mesh" + std::to_string(index);
}

// Exact equality of vertex data, +0 and -0 alike (the builders compare values, not bits).
uint32_t bitsOf(float f) {
    // The test is true for -0 as well, which is then stored as +0. Values that compare equal must
    // hash alike, or the search would start at different slots and miss the match.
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
    // The size is a power of two, so that "& (size - 1)" can stand in for a modulo, and at least 2
    // * n, so that at least half the slots stay empty and each probe ends. For n = 100 it grows
    // from 16 to 256.
    uint32_t size = 16;
    while (size < 2 * n) size <<= 1;
    std::vector<uint32_t> table(size, UINT32_MAX);
    uint32_t distinct = 0;
    // The values are read as plain arrays of floats, so V must consist of nothing but floats.
    constexpr int kComponents = sizeof(V) / sizeof(float);
    auto same = [&](uint32_t a, uint32_t b) {
        const float* x = reinterpret_cast<const float*>(&values[a]);
        const float* y = reinterpret_cast<const float*>(&values[b]);
        // The comparison is by value, so a NaN differs even from itself and a value that holds one
        // is not merged with another.
        for (int k = 0; k < kComponents; ++k)
            if (x[k] != y[k]) return false;
        return true;
    };
    for (uint32_t i = 0; i < n; ++i) {
        const float* x = reinterpret_cast<const float*>(&values[i]);
        uint64_t h = 0x9e3779b97f4a7c15ull;
        for (int k = 0; k < kComponents; ++k) h = (h ^ bitsOf(x[k])) * 0xff51afd7ed558ccdull;
        // Multiplication carries changes upwards only, while the slot is taken from the low bits;
        // this folds the high bits back down.
        h ^= h >> 29;
        uint32_t slot = static_cast<uint32_t>(h) & (size - 1);
        while (table[slot] != UINT32_MAX && !same(table[slot], i)) slot = (slot + 1) & (size - 1);
        if (table[slot] == UINT32_MAX) {
            table[slot] = i;
            ++distinct;
        }
        // The slot now holds i itself or an earlier equal index, so first[i] <= i, and first[i] ==
        // i marks the first of its kind. Values A, B, A, C give 0, 1, 0, 3 with 3 distinct. Both
        // builder paths rely on this order to renumber in a single pass.
        first[i] = table[slot];
    }
    return distinct;
}

// One stream of vertex data: `components` floats per vertex, `stride` floats apart.
struct Stream {
    const float* data;
    int components;
    // The stride may exceed the components, to pass over floats that are not compared. With 2
    // components and a stride of 3, vertex 4 reads floats 12 and 13 and skips 14.
    int stride;
};

// For each of `n` vertices, the index of the first vertex equal to it in every stream, and how
// many distinct vertices there are: the same table as firstEqual, over whole vertices.
uint32_t firstEqualVertex(uint32_t n, const std::vector<Stream>& streams, std::vector<uint32_t>& first) {
    first.resize(n);
    uint32_t size = 16;
    while (size < 2 * n) size <<= 1;
    std::vector<uint32_t> table(size, UINT32_MAX);
    auto same = [&](uint32_t a, uint32_t b) {
        for (const Stream& s : streams)
            for (int k = 0; k < s.components; ++k)
                if (s.data[size_t(a) * size_t(s.stride) + size_t(k)] !=
                    s.data[size_t(b) * size_t(s.stride) + size_t(k)])
                    return false;
        return true;
    };
    uint32_t distinct = 0;
    for (uint32_t i = 0; i < n; ++i) {
        uint64_t h = 0x9e3779b97f4a7c15ull;
        for (const Stream& s : streams)
            for (int k = 0; k < s.components; ++k)
                h = (h ^ bitsOf(s.data[size_t(i) * size_t(s.stride) + size_t(k)])) * 0xff51afd7ed558ccdull;
        h ^= h >> 29;
        uint32_t slot = static_cast<uint32_t>(h) & (size - 1);
        while (table[slot] != UINT32_MAX && !same(table[slot], i)) slot = (slot + 1) & (size - 1);
        // The probe stops at an empty slot or at an equal vertex. An equal hash alone is not
        // enough, since different vertices can land on the same slot.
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
    // Gaps are counted too: a mesh with sets 0 and 2 gives 3. Set numbers are kept that way, and
    // callers have to test each set for null.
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
    // A model without a mesh array gives an empty _builders, so this bounds test also keeps the
    // null array from being read. Unlike the faults found further down, this one is reported at
    // each call.
    if (index >= _builders.size() || !_scene.mMeshes[index]) {
        zuReportWarning("node \"%s\" shows mesh %u, which the model does not hold; it is left out.", nodeName,
                        index);
        return nullptr;
    }
    // The mark is set before any work, so a mesh that was left out answers null from here on
    // without a second warning. The builder also keeps the name it got from the first node that
    // asked for it.
    if (_tried[index]) return _builders[index];
    _tried[index] = 1;
    const aiMesh& mesh = *_scene.mMeshes[index];
    const std::string name = meshName(mesh, index, nodeName);
    // A mesh of bare vertices is a point cloud.
    const bool cloud = mesh.mNumFaces == 0 && mesh.mNumVertices > 0 && mesh.mVertices &&
                       (mesh.mPrimitiveTypes & aiPrimitiveType_POINT);
    // Both builder paths take the address of vertex 0 or read positions without looking at the
    // count, so an empty mesh has to stop here.
    if ((mesh.mNumFaces == 0 && !cloud) || mesh.mNumVertices == 0) {
        zuReportWarning("mesh \"%s\" has no faces; it is left out.", name.c_str());
        return nullptr;
    }
    if (mesh.mNumBones > 0)
        zuReportNotice("mesh \"%s\" is skinned; it is exported in its bind pose, without its skin.",
                       name.c_str());
    if (mesh.mNumAnimMeshes > 0)
        zuReportNotice("mesh \"%s\" has morph targets; it is exported in its base shape, without them.",
                       name.c_str());

    // After triangulation a mesh holds one kind of primitive.
    const int size = cloud                                               ? 1
                     : (mesh.mPrimitiveTypes & aiPrimitiveType_TRIANGLE) ? 3
                     : (mesh.mPrimitiveTypes & aiPrimitiveType_LINE)     ? 2
                                                                         : 1;
    // The geometry builder is fed triangles only, so lines and points take the module path even
    // when option 1 is chosen.
    zuSmartPointer<zuImpTreeBuilder> builder = _options.meshBuilder == 1 && size == 3
                                                   ? buildWithGeometryBuilder(mesh, name.c_str(), root)
                                                   : buildWithModuleBuilder(mesh, name.c_str(), size, root);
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
    // The returned count is not needed, because the numbering below counts the points again.
    firstEqual(mesh.mVertices, mesh.mNumVertices, first);
    std::vector<int> point(static_cast<size_t>(n));
    int points = 0;
    // A first occurrence takes the next free number, and a repeat copies the number of its first,
    // which is already set because it comes earlier. With first = 0, 1, 0, 3 the points become 0,
    // 1, 0, 2 and points ends at 3.
    for (int i = 0; i < n; ++i)
        point[size_t(i)] = first[size_t(i)] == uint32_t(i) ? points++ : point[first[size_t(i)]];
    b->setVerticesCount(points);
    for (int i = 0; i < n; ++i) {
        // Repeats are skipped, so each point is set once, from the vertex where it first occurs.
        if (first[size_t(i)] != uint32_t(i)) continue;
        const aiVector3D& p = mesh.mVertices[i];
        b->setVertex(point[size_t(i)], zuVec3f(p.x, p.y, p.z) * scale);
    }
    if (mesh.mNormals) {
        b->setNormalCount(n);
        // Normals are directions, so the scale applied to positions is left out.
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
        // An unused set below the highest one keeps its number but gets no coordinates.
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
        // Exactly three indices are read below, so faces of another size are dropped.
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

    // Without a shader the mesh is still built, and the shader and transparency settings are not
    // touched.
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

// Builds from separate modules for positions, normals, colours, coordinates and shader. Vertices
// are first merged across the streams, so one list of corner indices serves the per-vertex tables.
// The caller must make sure that there is at least one vertex and that entitySize is 1, 2 or 3.
zuSmartPointer<zuImpTreeBuilder> zuMeshExporter::buildWithModuleBuilder(const aiMesh& mesh, const char* name,
                                                                        int entitySize,
                                                                        zuImpSceneGraphBuilder* root) {
    zuMemoryPool* pool = zuGetMemoryPool("Geometry");
    const uint32_t n = mesh.mNumVertices;
    const unsigned sets = uvSetCount(mesh);

    // Vertices alike in every stream become one: the modules then share one index per corner.
    std::vector<Stream> streams = {{&mesh.mVertices[0].x, 3, 3}};
    // The streams compared must match the tables written below. If one were left out here,
    // vertices that differ only in it would merge and lose their own value.
    if (mesh.mNormals) streams.push_back({&mesh.mNormals[0].x, 3, 3});
    if (mesh.mColors[0]) streams.push_back({&mesh.mColors[0][0].r, 4, 4});
    // Two of the three floats are compared, as the coordinates are stored as zuVec2f; a third
    // component does not keep vertices apart.
    for (unsigned s = 0; s < sets; ++s)
        if (mesh.mTextureCoords[s]) streams.push_back({&mesh.mTextureCoords[s][0].x, 2, 3});
    std::vector<uint32_t> first;
    const uint32_t distinct = firstEqualVertex(n, streams, first);
    std::vector<int> vertex(n);
    std::vector<uint32_t> kept; // the mesh vertex of each distinct vertex
    kept.reserve(distinct);
    // This renumbers the distinct vertices without gaps. With first = 0, 1, 0, 3, vertex becomes
    // 0, 1, 0, 2 and kept becomes 0, 1, 3: vertex leads from a mesh vertex to its new number, kept
    // leads back.
    for (uint32_t i = 0; i < n; ++i) {
        if (first[i] == i) {
            vertex[i] = static_cast<int>(kept.size());
            kept.push_back(i);
        } else {
            vertex[i] = vertex[first[i]];
        }
    }
    first = {};

    // The corners: every face of the entity size (a vertex each for a point cloud).
    std::vector<int> corners;
    // A cloud keeps one corner per mesh vertex, so points that coincide share table data but still
    // count as entities of their own.
    if (mesh.mNumFaces == 0) {
        corners.resize(n);
        for (uint32_t i = 0; i < n; ++i) corners[i] = vertex[i];
    } else {
        corners.reserve(size_t(mesh.mNumFaces) * size_t(entitySize));
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            // Skipping odd faces keeps the corner count a multiple of the entity size, which the
            // division below relies on: 4 triangles give 12 corners, and 12 / 3 = 4 entities.
            if (face.mNumIndices != static_cast<unsigned>(entitySize)) continue;
            for (unsigned c = 0; c < face.mNumIndices; ++c) corners.push_back(vertex[face.mIndices[c]]);
        }
    }
    vertex = {};
    const int entities = static_cast<int>(corners.size() / size_t(entitySize));
    const int count = static_cast<int>(kept.size());
    const float scale = static_cast<float>(_options.scale);

    zuSmartPointer<zuImpGeometryBuilder2> b = zuCreate<zuImpGeometryBuilder2>(pool);
    b->setName(name);
    b->setRoot(root);
    // Corners that agree share a vertex: smaller arrays, and drawn from the vertex cache.
    b->setForceIndex(true);
    b->setEntitySize(entitySize);
    b->setEntityCount(entities);

    zuSmartPointer<zuImpGeometryPositions> positions = zuCreate<zuImpGeometryPositions>(pool);
    b->appendModule(positions);
    // This is the one place where the corner list is handed over; normals, colours and coordinates
    // refer to it through shareIndices().
    positions->setIndices(0, corners.data(), static_cast<int>(corners.size()));
    corners = {};
    {
        std::vector<zuVec3f> data(kept.size());
        // The tables are filled in the order of kept, here and in the modules below. That shared
        // order is what makes one index valid in each of them; a table in another order would
        // attach its values to the wrong vertices.
        for (size_t i = 0; i < kept.size(); ++i) {
            const aiVector3D& p = mesh.mVertices[kept[i]];
            data[i] = zuVec3f(p.x, p.y, p.z) * scale;
        }
        positions->setCount(count);
        positions->setPositions(0, data.data(), count);
    }
    if (mesh.mNormals) {
        zuSmartPointer<zuImpGeometryNormals> normals = zuCreate<zuImpGeometryNormals>(pool);
        normals->shareIndices(positions);
        b->appendModule(normals);
        std::vector<zuVec3f> data(kept.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            const aiVector3D& v = mesh.mNormals[kept[i]];
            data[i] = zuVec3f(v.x, v.y, v.z);
        }
        normals->setCount(count);
        normals->setNormals(0, data.data(), count);
    }
    // Colour set 0 is the only one exported, here as in the comparison of vertices above.
    if (mesh.mColors[0]) {
        zuSmartPointer<zuImpGeometryVertexColors> colors = zuCreate<zuImpGeometryVertexColors>(pool);
        colors->shareIndices(positions);
        b->appendModule(colors);
        std::vector<zuVec4f> data(kept.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            const aiColor4D& c = mesh.mColors[0][kept[i]];
            data[i] = zuVec4f(c.r, c.g, c.b, c.a);
        }
        colors->setCount(count);
        colors->setVertexColors(0, data.data(), count);
    }
    for (unsigned s = 0; s < sets; ++s) {
        if (!mesh.mTextureCoords[s]) continue;
        zuSmartPointer<zuImpGeometryTextureCoordinates> uv = zuCreate<zuImpGeometryTextureCoordinates>(pool);
        // The module carries the set number of the mesh, so sets 0 and 2 stay 0 and 2 although
        // only two modules are appended.
        uv->setUVSetIndex(static_cast<int>(s));
        uv->shareIndices(positions);
        b->appendModule(uv);
        std::vector<zuVec2f> data(kept.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            const aiVector3D& t = mesh.mTextureCoords[s][kept[i]];
            data[i] = zuVec2f(t.x, t.y);
        }
        uv->setCount(count);
        uv->setTextureCoordinates(0, data.data(), count);
    }
    // With no shader for the material the module is left out, and the builder is validated without
    // one.
    if (zuImpShaderBuilder* shader = _materials.shaderFor(mesh.mMaterialIndex, root)) {
        // One shader for every entity: its index list is all zeros.
        zuSmartPointer<zuImpGeometryShaderModule> shaders = zuCreate<zuImpGeometryShaderModule>(pool);
        shaders->setWidth(entitySize);
        b->appendModule(shaders);
        shaders->setShaderCount(1);
        shaders->setShader(0, shader);
    }
    // Validation comes after the modules have been appended and filled, as it works on what the
    // builder holds at that point.
    b->validate();
    return b;
}
