// zuexport: reads a model file through assimp and drives the scene builders with it exactly as a
// content tool's exporter plug-in does, then writes the scene with its object files and images.
//
//   zuexport [options] INPUT OUTPUT.zub        (zuexport --help lists the options)
//
// Exit status: 0 written; 1 the input could not be read; 2 a bad option or usage; 3 the output
// could not be written.
#include "foundation/core/zuRegistry.h"
#include "foundation/core/zuReport.h"
#include "foundation/core/zuTimer.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "scenesmith/scenesmithLibrary.h"
#include "tools/zuexport/zuExportOptions.h"
#include "tools/zuexport/zuExportProgress.h"
#include "tools/zuexport/zuExportSummary.h"
#include "tools/zuexport/zuModelReader.h"
#include "tools/zuexport/zuSceneExporter.h"

#include <assimp/scene.h>
#include <assimp/version.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kVersion = "1.0.0";

enum ExitCode { kWritten = 0, kUnreadable = 1, kUsage = 2, kUnwritable = 3 };

// Images kept as files beside the scene: the file plan writes the images of textures loaded from
// PNG and TGA files there (never over the file an image came from); the scene names each one by an
// entry of its own file ("beside") or lists it in the image list that scenes loaded together share
// ("shared").
void planImages(zuImpSceneGraphBuilder* root, zuExportOptions::Images images) {
    if (images == zuExportOptions::Images::Embed) return;
    root->getFileStructure()->setExtractPng(true);
    root->getFileStructure()->setExtractTga(true);
    zuRegistry* registry = zuGetRegistry();
    registry->setValue(registry->findSection("CORE", true), "resolveImageByInfo",
                       images == zuExportOptions::Images::Shared);
}

// The dump's file: the scene's name with ".xml" in place of ".zub".
std::string dumpFileName(const std::string& output) {
    return output.substr(0, output.size() - std::strlen(zuImpFileStructure::kSceneExtension)) + ".xml";
}

int run(const zuExportOptions& options) {
    const int64_t started = zuTimer::getClockTicks();
    zuExportProgress progress(stderr, isatty(fileno(stderr)) == 1, options.verbosity);

    // A folder that is not there fails now rather than after the model is read.
    std::filesystem::path folder = std::filesystem::path(options.output).parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        zuReportError("%s cannot be written: the folder %s does not exist.", options.output.c_str(),
                      folder.c_str());
        return kUnwritable;
    }

    scenesmith_arkRegister();
    zuModelReader reader(progress);
    progress.begin("reading", options.input);
    std::string reason;
    const aiScene* scene = reader.read(options.input, reason);
    if (!scene) {
        progress.end();
        zuReportError("%s cannot be read: %s", options.input.c_str(), reason.c_str());
        return kUnreadable;
    }

    zuSmartPointer<zuImpSceneGraphBuilder> root = zuCreate<zuImpSceneGraphBuilder>();
    progress.begin("building", options.input);
    zuSceneExporter exporter(*scene, options, progress, options.input, options.output);
    exporter.build(root);
    planImages(root, options.images);
    // The builders hold copies of everything they build from.
    reader.release();
    scene = nullptr;

    progress.begin("validating", options.output);
    root->validate();

    progress.begin("writing", options.output);
    bool written = root->writeToDisk(options.output.c_str());
    progress.end();
    if (!written) {
        zuReportError("%s could not be written.", root->getFileStructure()->getMasterFileName());
        return kUnwritable;
    }
    std::vector<std::string> otherFiles;
    if (options.dumpXml) {
        const std::string dump = dumpFileName(root->getFileStructure()->getMasterFileName());
        otherFiles.push_back(dump);
        progress.begin("dumping", dump);
        const bool dumped = root->writeXMLFile(dump.c_str());
        progress.end();
        if (!dumped) {
            zuReportError("%s could not be written.", dump.c_str());
            return kUnwritable;
        }
    }

    zuExportSummary summary = zuSummarizeExport(root, exporter.getCounts(),
                                                options.images != zuExportOptions::Images::Embed, otherFiles);
    summary.seconds = static_cast<double>(zuTimer::getClockTicks() - started) / zuTimer::kTicksPerSecond;
    if (!progress.isQuiet()) {
        std::printf("%s\n", zuFormatSummary(root->getFileStructure()->getMasterFileName(), summary).c_str());
        std::fflush(stdout);
    }
    if (progress.isVerbose()) {
        std::string stages = "time:";
        char part[64];
        for (const auto& s : progress.getStages()) {
            std::snprintf(part, sizeof part, " %s %.3f s,", s.name.c_str(), s.seconds);
            stages += part;
        }
        stages.pop_back();
        progress.verbose(stages);
    }
    return kWritten;
}

} // namespace

int main(int argc, char** argv) {
    zuExportOptions options;
    std::string error;
    if (!zuParseExportOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "zuexport: %s\n(zuexport --help lists the options)\n",
                     zuExportProgress::printable(error).c_str());
        return kUsage;
    }
    if (options.help) {
        std::fputs(zuExportUsage(), stdout);
        return kWritten;
    }
    if (options.version) {
        std::printf("zuexport %s (assimp %u.%u.%u)\n", kVersion, aiGetVersionMajor(), aiGetVersionMinor(),
                    aiGetVersionPatch());
        return kWritten;
    }
    return run(options);
}
