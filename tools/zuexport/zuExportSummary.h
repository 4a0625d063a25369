#pragma once
// The one line zuexport ends with: what the model gave, what was written, how long it took.
#include "tools/zuexport/zuSceneExporter.h"

#include <cstdint>
#include <string>
#include <vector>

struct zuExportSummary {
    unsigned nodes = 0;     // model nodes exported
    unsigned meshes = 0;    // model meshes exported
    unsigned materials = 0; // model materials exported
    uint64_t triangles = 0; // triangles written
    uint64_t vertices = 0;  // vertices written
    unsigned textures = 0;  // texture images written
    double seconds = 0;
    uint64_t bytes = 0; // the master file, its object files and subfiles, and image files
};

// Counts what a validated and written scene holds; `counts` gives the model's side,
// `imagesBeside` whether the plan wrote images beside the scene, `otherFiles` files written besides
// the plan's (the dump).
zuExportSummary zuSummarizeExport(zuImpSceneGraphBuilder* root, const zuExportCounts& counts,
                                  bool imagesBeside, const std::vector<std::string>& otherFiles = {});

// "wrote FILE: 12 nodes, 3 meshes, 1 200 triangles, ..., 0.42 s, 123456 bytes"
std::string zuFormatSummary(const char* fileName, const zuExportSummary& summary);
