// libFuzzer target for the dump reader: any text must read either into builders that validate
// and dump again, or into nothing (false, the file back at its start, the scene as it was), never
// a crash, a leak, undefined behaviour or an allocation that the text's size does not bound.
// scripts/run-fuzz runs it from the golden dumps of scenesmith/tests/fixtures/dump.
#include "foundation/core/zuFile.h"
#include "foundation/core/zuReport.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "scenesmith/scenesmithLibrary.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
// The reader takes a file: each input is written into a folder of this process's own (a small
// one, which the dump writer's look for stale temporaries reads quickly).
const std::string& folder() {
    static const std::string f = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/zuDumpFuzz-XXXXXX";
        return std::string(::mkdtemp(name.data()) ? name : ".");
    }();
    return f;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string input = folder() + "/in", output = folder() + "/out";
    static const bool ready = [] {
        scenesmith_arkRegister();
        zuSetReportSink([](zuReportLevel, const std::string&) {});
        zuSetReportEcho(false);
        std::atexit([] {
            std::remove(input.c_str());
            std::remove(output.c_str());
            ::rmdir(folder().c_str());
        });
        return true;
    }();
    (void)ready;
    if (std::FILE* f = std::fopen(input.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    zuSmartPointer<zuImpSceneGraphBuilder> root = zuCreate<zuImpSceneGraphBuilder>();
    zuSmartPointer<zuFile> file = zuCreate<zuFile>();
    if (!file->open(input.c_str(), "r")) return 0;
    root->setFileXML(file);
    const bool read = root->readXMLFile(root, "fuzz");
    if (!read) {
        if (file->savePosition() != 0 || root->getChildCount() != 0)
            std::abort(); // not rewound, or half read
        return 0;
    }
    file->close();
    // What was read builds, and dumps again.
    root->validate();
    zuSmartPointer<zuFile> out = zuCreate<zuFile>();
    out->setFileName(output.c_str());
    out->setMode(zuFile::kWriteText);
    root->setFileXML(out);
    root->writeXMLFile(root);
    return 0;
}
