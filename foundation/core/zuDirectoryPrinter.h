#pragma once
#include "foundation/core/zuDirectory.h"

#include <string>

// Prints a directory (typically a scene file just read) as an indented tree: its dependencies,
// then each root and entry with its written fields, objects reached through counted references
// nested under the field that holds them. Every object gets a number (#n) where it first appears;
// a shared object is printed in full once and then only named ("see above"), and objects that
// belong to a dependency scene file are named, not printed. With graphOnly, only the scene graph
// is printed: nodes (objects of a class with a "_childList" field) and their children.
class ZU_CORE_API zuDirectoryPrinter {
public:
    struct Options {
        bool graphOnly = false;
        // Elements shown of a list of values before "...".
        uint32_t maxValues = 8;
    };

    zuDirectoryPrinter() = default;
    explicit zuDirectoryPrinter(const Options& options) : _options(options) {}

    std::string print(const zuDirectory* d) const;

private:
    Options _options;
};
