#include "tools/zuexport/zuModelReader.h"

#include "foundation/core/zuReport.h"

#include <assimp/DefaultLogger.hpp>
#include <assimp/LogStream.hpp>
#include <assimp/ProgressHandler.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Assimp's own estimate of how far it is, passed to the bar.
class ProgressHandler : public Assimp::ProgressHandler {
public:
    explicit ProgressHandler(zuExportProgress& progress) : _progress(progress) {}
    bool Update(float percentage) override {
        if (percentage >= 0) _progress.update(percentage);
        return true;
    }

private:
    zuExportProgress& _progress;
};

// Assimp's log, shown with --verbose.
class LogStream : public Assimp::LogStream {
public:
    explicit LogStream(zuExportProgress& progress) : _progress(progress) {}
    void write(const char* message) override {
        std::string line = message ? message : "";
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        _progress.verbose("assimp: " + line);
    }

private:
    zuExportProgress& _progress;
};

bool finite(const aiVector3D& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const aiColor4D& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// Sets every entry that is not finite to zero; answers how many were.
template <class T> unsigned zeroNonFinite(T* values, unsigned count) {
    unsigned bad = 0;
    if (!values) return 0;
    for (unsigned i = 0; i < count; ++i)
        if (!finite(values[i])) {
            values[i] = T();
            ++bad;
        }
    return bad;
}

const char* meshName(const aiMesh* mesh, unsigned index, std::string& storage) {
    if (mesh->mName.length) return mesh->mName.C_Str();
    char number[16];
    std::snprintf(number, sizeof number, "#%u", index);
    storage = number;
    return storage.c_str();
}

void repairMesh(aiMesh* mesh, unsigned index) {
    std::string storage;
    const char* name = meshName(mesh, index, storage);
    const unsigned n = mesh->mVertices ? mesh->mNumVertices : 0;

    // Faces the builders can take: every corner a vertex of the mesh at a finite position.
    unsigned kept = 0, empty = 0, outside = 0, notFinite = 0;
    unsigned types = 0;
    for (unsigned f = 0; f < mesh->mNumFaces && mesh->mFaces; ++f) {
        aiFace& face = mesh->mFaces[f];
        bool good = face.mNumIndices > 0 && face.mIndices;
        if (!good) ++empty;
        for (unsigned k = 0; good && k < face.mNumIndices; ++k) {
            unsigned v = face.mIndices[k];
            if (v >= n) {
                ++outside;
                good = false;
            } else if (!finite(mesh->mVertices[v])) {
                ++notFinite;
                good = false;
            }
        }
        if (!good) continue;
        if (kept != f) {
            // Move the corners; the dropped face's corners stay in the array, which frees them.
            std::swap(mesh->mFaces[kept].mIndices, face.mIndices);
            std::swap(mesh->mFaces[kept].mNumIndices, face.mNumIndices);
        }
        const unsigned c = mesh->mFaces[kept].mNumIndices;
        types |= c == 1   ? aiPrimitiveType_POINT
                 : c == 2 ? aiPrimitiveType_LINE
                 : c == 3 ? aiPrimitiveType_TRIANGLE
                          : aiPrimitiveType_POLYGON;
        ++kept;
    }
    if (!mesh->mFaces) kept = 0;
    mesh->mNumFaces = kept;
    // A mesh left without faces keeps the kinds it had: assimp's steps refuse a mesh of no kind,
    // and the exporter reports and skips it.
    if (types) mesh->mPrimitiveTypes = types;
    if (empty) zuReportWarning("mesh \"%s\": %u faces without corners are left out.", name, empty);
    if (outside)
        zuReportWarning("mesh \"%s\": %u faces with a corner outside its %u vertices are left out.", name,
                        outside, n);
    if (notFinite)
        zuReportWarning("mesh \"%s\": %u faces with a position that is not a finite number are left out.",
                        name, notFinite);
    // No face reads them any more; zero keeps every value of the mesh a number.
    zeroNonFinite(mesh->mVertices, n);

    unsigned bad = zeroNonFinite(mesh->mNormals, n);
    bad += zeroNonFinite(mesh->mTangents, n) + zeroNonFinite(mesh->mBitangents, n);
    for (unsigned s = 0; s < AI_MAX_NUMBER_OF_TEXTURECOORDS; ++s)
        bad += zeroNonFinite(mesh->mTextureCoords[s], n);
    for (unsigned s = 0; s < AI_MAX_NUMBER_OF_COLOR_SETS; ++s) bad += zeroNonFinite(mesh->mColors[s], n);
    if (bad)
        zuReportWarning("mesh \"%s\": %u normals, colours or texture coordinates that are not finite numbers "
                        "are set to zero.",
                        name, bad);
}

} // namespace

zuModelReader::zuModelReader(zuExportProgress& progress) : _progress(progress) {
    // The importer owns its progress handler.
    _importer.SetProgressHandler(new ProgressHandler(progress));
    // FBX pivots and offsets folded into the node's own transform wherever that keeps the motion,
    // instead of a chain of helper nodes per node.
    _importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
    if (progress.isVerbose()) {
        Assimp::DefaultLogger::create(nullptr, Assimp::Logger::NORMAL, 0);
        Assimp::DefaultLogger::get()->attachStream(
            new LogStream(progress), Assimp::Logger::Info | Assimp::Logger::Warn | Assimp::Logger::Err);
        _logger = true;
    }
}

zuModelReader::~zuModelReader() {
    if (_logger) Assimp::DefaultLogger::kill();
}

void zuModelReader::repair(aiScene* scene) {
    if (!scene) return;
    for (unsigned m = 0; m < scene->mNumMeshes && scene->mMeshes; ++m)
        if (scene->mMeshes[m]) repairMesh(scene->mMeshes[m], m);
}

const aiScene* zuModelReader::read(const std::string& path, std::string& reason) {
    // Read as the file has it; the repair must come before any step that reads faces by index.
    const aiScene* scene = _importer.ReadFile(path, 0);
    if (!scene) {
        reason = _importer.GetErrorString();
        if (reason.empty()) reason = "assimp gave no reason";
        return nullptr;
    }
    // The importer owns the scene and lets post-processing change it in place; so does the repair.
    repair(const_cast<aiScene*>(scene));
    // Images are stored top row first and drawn that way, so texture coordinates count v from the
    // top, as glTF and DirectX do; assimp hands them over counted from the bottom.
    scene = _importer.ApplyPostProcessing(aiProcess_Triangulate | aiProcess_SortByPType | aiProcess_FlipUVs);
    if (!scene) {
        reason = _importer.GetErrorString();
        if (reason.empty()) reason = "assimp's post-processing failed";
    }
    return scene;
}
