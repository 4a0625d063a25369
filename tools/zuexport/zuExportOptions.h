#pragma once
// The command line of zuexport: what to read, where to write it, and how.
#include <string>

struct zuExportOptions {
    // Where the images of textures go: inside the scene file, as image files beside it referenced
    // by name, or referenced by name through the image list that scenes share.
    enum class Images { Embed, Beside, Shared };
    enum class Verbosity { Quiet, Normal, Verbose };

    std::string input;
    std::string output; // always ends in ".zub"
    double scale = 1;   // every length is multiplied by it
    char up = 0;        // 'x', 'y' or 'z'; 0 takes the file's own up axis (y when it names none)
    Images images = Images::Embed;
    bool objectFiles = false; // each top-level node to an object file of its own
    bool dumpXml = false;
    int meshBuilder = 2; // 1 the geometry builder, 2 the module builder
    Verbosity verbosity = Verbosity::Normal;
    bool help = false;
    bool version = false;
};

// Reads the arguments after the program name. Options may come before, between or after the two
// file names; a value follows its option as the next argument or after "=" ("--scale 2",
// "--scale=2"); "--" ends the options. Answers false with a one-line reason in `error` on a bad
// option, a bad value or a wrong number of file names. With --help or --version the file names may
// be missing.
bool zuParseExportOptions(int argc, const char* const* argv, zuExportOptions& options, std::string& error);

// The text of --help.
const char* zuExportUsage();
