// zubdump: prints a .zub scene file as an indented tree of its objects and their fields, or with
// --graph only its scene graph. Dependencies named by the file are read from beside it.
#include "foundation/core/zuCore.h"
#include "foundation/core/zuDirectoryPrinter.h"
#include "foundation/core/zuZUBFile.h"
#include "foundation/sg/zuSg.h"
#include "panelkit/panelkitLibrary.h"
#include "toolchest/toolchestLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The reader finds classes by name, so every library whose objects may be in a file registers its
// classes here. Add the register call of each library the tool links.
void registerClasses() {
    zuCore_arkRegister();
    zuArkRegisterForZUBFiles();
    zuSg_arkRegister();
    Tovi::toolchest_arkRegister();
    Tovi::panelkit_arkRegister();
}

int usage(std::FILE* to) {
    std::fputs("usage: zubdump [--graph] [--values N] [--no-dependencies] FILE.zub\n"
               "  --graph            print only the scene graph (nodes and their children)\n"
               "  --values N         show at most N values of each list (default 8)\n"
               "  --no-dependencies  do not read the scene files this one depends on\n",
               to);
    return to == stdout ? 0 : 2;
}

} // namespace

int main(int argc, char** argv) {
    zuDirectoryPrinter::Options options;
    bool loadDependencies = true;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--graph") == 0) {
            options.graphOnly = true;
        } else if (std::strcmp(a, "--values") == 0 && i + 1 < argc) {
            char* end = nullptr;
            long n = std::strtol(argv[++i], &end, 10);
            if (!end || *end || n < 0) return usage(stderr);
            options.maxValues = static_cast<uint32_t>(n);
        } else if (std::strcmp(a, "--no-dependencies") == 0) {
            loadDependencies = false;
        } else if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            return usage(stdout);
        } else if (a[0] == '-' || file) {
            return usage(stderr);
        } else {
            file = a;
        }
    }
    if (!file) return usage(stderr);

    registerClasses();
    zuSmartPointer<zuZUBFile> zub = zuCreate<zuZUBFile>();
    zub->setLoadDependencies(loadDependencies);
    if (!zub->read(file)) return 1;
    // Streamed: the text of a large file never has to fit in memory at once.
    if (!zuDirectoryPrinter(options).print(zub, stdout)) {
        std::fprintf(stderr, "zubdump: cannot write the output\n");
        return 1;
    }
    return 0;
}
