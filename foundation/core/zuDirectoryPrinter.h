#pragma once
#include "foundation/core/zuDirectory.h"

#include <cstdio>
#include <string>

// Prints a directory (typically a scene file just read) as an indented tree: its dependencies,
// then each root and entry with its written fields, objects reached through counted references
// nested under the field that holds them. Every object gets a number (#n) where it first appears;
// a shared object is printed in full once and then only named ("see above"), and objects that
// belong to a dependency scene file are named, not printed. A long text is printed once, where it
// first appears, with a number; later uses name that number. So the output grows with the file,
// however much the file shares. With graphOnly, only the scene graph is printed: nodes (objects of
// a class with a "_childList" field) and their children.
class ZU_CORE_API zuDirectoryPrinter {
public:
    struct Options {
        bool graphOnly = false;
        // Elements shown of a list of values before "...".
        uint32_t maxValues = 8;
        // Texts longer than this are printed in full only once.
        size_t maxRepeatedText = 80;
    };

    zuDirectoryPrinter() = default;
    explicit zuDirectoryPrinter(const Options& options) : _options(options) {}

    std::string print(const zuDirectory* d) const;
    // Streams the text to `out` as it is made; false when writing failed.
    bool print(const zuDirectory* d, std::FILE* out) const;

private:
    Options _options;
};
