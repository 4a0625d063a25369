#pragma once
// Reads a model file through assimp and makes its data safe to walk: a model file is outside
// input, so what assimp hands over is checked before anything reads it by index.
#include "tools/zuexport/zuExportProgress.h"

#include <assimp/Importer.hpp>

#include <string>

struct aiScene;

class zuModelReader {
public:
    explicit zuModelReader(zuExportProgress& progress);
    ~zuModelReader();
    zuModelReader(const zuModelReader&) = delete;
    zuModelReader& operator=(const zuModelReader&) = delete;

    // Reads the file, repairs it (below) and triangulates its polygons, keeping points and lines
    // as they are and giving each mesh one kind of primitive; texture coordinates count v from the
    // top of the image. Null on failure, with assimp's
    // reason in `reason`. The scene lives as long as the reader.
    //
    // Repairs, each reported once per mesh with the mesh's name: faces with no corner, with a
    // corner outside the mesh's vertices or at a position that is not finite are left out;
    // normals, tangents, colours and texture coordinates that are not finite become zero.
    const aiScene* read(const std::string& path, std::string& reason);

    // Frees the scene once the builders hold what they need of it.
    void release() { _importer.FreeScene(); }

    // The repair alone, on a scene read without post-processing; exposed for tests.
    static void repair(aiScene* scene);

private:
    zuExportProgress& _progress;
    Assimp::Importer _importer;
    bool _logger = false;
};
