/*
 * Gathers the closing figures of an export and formats them as one line. Node, mesh and material
 * counts are taken over from the exporter, while triangles and vertices are counted by walking the
 * finished scene graph. The byte total comes from the sizes of files on disk, chosen by the same
 * file plan that directed the writing, so the summary has to be made after the files are written.
 * The elapsed time is not measured here and stays 0 until the caller sets it.
 */
#include "tools/zuexport/zuExportSummary.h"

#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/attrs/zuTextureAttr.h"
#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuIterateGraph.h"
#include "foundation/sg/zuSceneInfo.h"

#include <filesystem>
#include <system_error>
#include <unordered_set>

namespace {

uint64_t sizeOf(const std::string& path) {
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(path, ec);
    // A file that is missing or cannot be examined adds 0 instead of throwing, so the total can be
    // built from names that may not exist.
    return ec ? 0 : static_cast<uint64_t>(size);
}

// The files the plan wrote beside the master: object files and separate subfiles.
uint64_t planBytes(zuImpFileStructure* plan) {
    uint64_t bytes = sizeOf(plan->getMasterFileName());
    // With this setting the master file is the whole result, and imageBytes() returns 0 for the
    // same reason.
    if (plan->getForceFullZUB()) return bytes;
    if (plan->getExtractObject() && plan->getWriteObject()) {
        impTreePool* trees = plan->getExternalSubtrees();
        for (int i = 0; i < trees->getCount(); ++i) {
            auto* id = zuCast<zuImpStringId>(trees->getIdentifier(i));
            if (!id || !id->getString()) continue;
            std::string name = std::string(id->getString()) + zuImpFileStructure::kSceneExtension;
            bytes +=
                sizeOf(zuImpSubfileStructure::createFullFileName(plan->getObjectPath(), name.c_str()).text());
        }
    }
    // A subfile counts when it is external, was due to be written and has a name; the others have
    // no file of their own to measure.
    for (zuImpSubfileStructure* sub : *plan->getModules())
        if (sub && sub->getExternalFile() && sub->getWriteFile() && sub->getFileName())
            bytes += sizeOf(
                zuImpSubfileStructure::createFullFileName(sub->getFilePath(), sub->getFileName()).text());
    return bytes;
}

// Triangles drawn and vertices stored by the graph's geometry, each geometry and array once however
// many paths reach it.
void countGeometry(zuNode* graph, zuExportSummary& s) {
    if (!graph) return;
    std::unordered_set<const zuVertexArray2*> arrays;
    zuForEachNode(
        graph,
        [&](zuNode* node) {
            auto* geometry = zuCast<zuGeometry>(node);
            for (int i = 0; geometry && i < geometry->getAttrCount(); ++i) {
                auto* g = zuCast<zuGeometryAttr2>(geometry->getAttr(i));
                if (!g) continue;
                // The test for a positive count comes before the cast, since a negative count
                // would turn into a huge unsigned number.
                if (zuPrimitiveIsTriangles(g->getPrimitiveType()) && g->getPrimitiveCount() > 0)
                    s.triangles += static_cast<uint64_t>(g->getPrimitiveCount());
                // insert() answers true the first time an array is seen. Two attributes that draw
                // 100 triangles each from one array of 150 vertices add 200 triangles but 150
                // vertices.
                if (g->getVertexArray() && arrays.insert(g->getVertexArray()).second)
                    s.vertices += g->getVertexArray()->getVertexCount();
            }
        },
        true);
}

// The image files the plan wrote beside the master: the images of the scene's textures loaded from
// PNG or TGA files, under their file's name, unless that is the file they were loaded from.
uint64_t imageBytes(zuImpSceneGraphBuilder* root, bool imagesBeside) {
    zuImpFileStructure* plan = root->getFileStructure();
    zuSceneInfo* info = root->getSceneInfo();
    if (!info || !imagesBeside || plan->getForceFullZUB()) return 0;
    const std::filesystem::path folder = std::filesystem::path(plan->getMasterFileName()).parent_path();
    std::unordered_set<std::string> counted;
    uint64_t bytes = 0;
    for (zuObject* o : *info->getTextureList()) {
        auto* texture = zuCast<zuTextureAttr>(o);
        zuImage* image = texture ? texture->getImage() : nullptr;
        if (!image || !image->getFileName()) continue;
        const std::filesystem::path source = image->getFileName();
        std::string ext = source.extension().string();
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which bytes above 0x7f can be as plain char.
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext != ".png" && ext != ".tga") continue;
        const std::filesystem::path target = folder / source.filename();
        std::error_code ec;
        // Names are compared by target, so a/wood.png and b/wood.png, which both end up as
        // wood.png beside the master, are counted once. If equivalent() fails it answers false,
        // and sizeOf() then settles whether there is a file to count.
        if (std::filesystem::equivalent(target, source, ec) || !counted.insert(target.string()).second)
            continue;
        bytes += sizeOf(target.string());
    }
    return bytes;
}

} // namespace

zuExportSummary zuSummarizeExport(zuImpSceneGraphBuilder* root, const zuExportCounts& counts,
                                  bool imagesBeside, const std::vector<std::string>& otherFiles) {
    zuExportSummary s;
    s.nodes = counts.nodes;
    s.meshes = counts.meshes;
    s.materials = counts.materials;
    // Without scene info the texture, triangle and vertex counts stay 0, but the file sizes are
    // still added.
    if (zuSceneInfo* info = root->getSceneInfo()) {
        s.textures = info->getTextureList()->getCount();
        countGeometry(info->getSceneGraph(), s);
    }
    s.bytes = planBytes(root->getFileStructure()) + imageBytes(root, imagesBeside);
    for (const std::string& f : otherFiles) s.bytes += sizeOf(f);
    return s;
}

std::string zuFormatSummary(const char* fileName, const zuExportSummary& s) {
    char line[512];
    std::snprintf(line, sizeof line,
                  "%u nodes, %u meshes, %llu triangles, %llu vertices, %u materials, %u textures, %.2f s, "
                  "%llu bytes",
                  s.nodes, s.meshes, static_cast<unsigned long long>(s.triangles),
                  static_cast<unsigned long long>(s.vertices), s.materials, s.textures, s.seconds,
                  static_cast<unsigned long long>(s.bytes));
    // The file name is joined outside the fixed buffer, so a long path cannot cut off the figures.
    return std::string("wrote ") + (fileName ? fileName : "") + ": " + line;
}
