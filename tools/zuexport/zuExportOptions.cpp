/*
 * Turns the exporter's command line into a zuExportOptions, or into one error message, and holds
 * the usage text. The parser walks the arguments once, storing options as it meets them and
 * collecting everything else as file names. Checks that need the whole line, such as options that
 * exclude each other or the number of files, wait until the walk is over. Nothing here touches the
 * disk, so whether the files exist is left to the caller.
 */
#include "tools/zuexport/zuExportOptions.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Accepts only text that strtod reads to its end. The view is copied first because strtod needs a
// terminating null. On failure out keeps its value.
bool parseScale(std::string_view text, double& out) {
    std::string s(text);
    char* end = nullptr;
    double v = s.empty() ? 0 : std::strtod(s.c_str(), &end);
    // *end rejects trailing text such as "2x", isfinite rejects "inf" and an overflowing "1e999",
    // and the last test rejects zero and negatives.
    if (s.empty() || !end || *end || !std::isfinite(v) || !(v > 0)) return false;
    out = v;
    return true;
}

// The part of a path after its last separator.
std::string_view baseName(std::string_view path) {
    // A path ending in a slash gives an empty name. The result points into the caller's characters
    // and is valid only as long as they are.
    size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

// Keep this in step with the parser below: defaults and accepted values are written out in both.
const char* zuExportUsage() {
    return "usage: zuexport [options] INPUT OUTPUT.zub\n"
           "Reads a model file (OBJ, glTF 2, FBX, Collada, 3DS, PLY, STL, X and every other format\n"
           "assimp reads) and writes it as a scene file, with its object files and images.\n"
           "\n"
           "  --scale F            multiply every length by F (a positive number; default 1)\n"
           "  --up x|y|z           the model's up axis, written into the scene (default: the axis the\n"
           "                       file names, else y)\n"
           "  --images MODE        where texture images go: embed (inside the scene file, the\n"
           "                       default), beside (PNG and TGA pictures as files next to the scene,\n"
           "                       each named by the scene file that uses it) or shared (the same\n"
           "                       files, listed in the image list that scenes loaded together share);\n"
           "                       other images stay inside the scene file\n"
           "  --object-files       write each top-level node to an object file of its own beside the\n"
           "                       scene (OUTPUT-NODE.zub)\n"
           "  --mesh-builder=1|2   build meshes through the geometry builder (1) or the module\n"
           "                       builder (2, the default)\n"
           "  --dump-xml           also write the builders' XML dump next to the scene (OUTPUT.xml)\n"
           "  --quiet              print warnings and errors only\n"
           "  --verbose            also print assimp's log, every node as it is built and the time\n"
           "                       each stage took\n"
           "  --help               print this text and exit\n"
           "  --version            print the version and exit\n"
           "\n"
           "Progress goes to standard error (a bar on a terminal, plain lines otherwise); the summary\n"
           "line goes to standard output: the model's nodes, meshes and materials exported, the\n"
           "triangles, vertices and textures written, the seconds taken and the bytes written.\n"
           "\n"
           "Exit status: 0 written; 1 the input could not be read; 2 a bad option or usage; 3 the\n"
           "output could not be written (an earlier output is left as it was).\n";
}

// On false, error says why and o may be partly filled, so it should not be used. On true, error is
// left untouched.
bool zuParseExportOptions(int argc, const char* const* argv, zuExportOptions& o, std::string& error) {
    o = zuExportOptions();
    std::vector<std::string> files;
    bool quiet = false, verbose = false, optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        // A null argument becomes an empty file name, which is refused after the loop.
        std::string_view arg = argv[i] ? argv[i] : "";
        // A lone "-" counts as a file name, and after "--" so does a name that starts with a dash.
        if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
            files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        std::string_view name = arg, inlineValue;
        bool hasInline = false;
        // Splits at the first equals sign only, so a value may contain further ones.
        if (size_t eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
            hasInline = true;
        }
        // The value of an option that takes one: after "=" or the next argument.
        auto value = [&](std::string_view& out) {
            // An empty value after the equals sign counts as given, so "--up=" is refused by the
            // check on the value.
            if (hasInline) {
                out = inlineValue;
                return true;
            }
            if (i + 1 >= argc || !argv[i + 1]) {
                error = "option " + std::string(name) + " needs a value";
                return false;
            }
            // Moves the loop's own index, so the value is not parsed again as an argument. It is
            // taken even if it looks like an option: in "--up --quiet" the axis is "--quiet",
            // which is then refused.
            out = argv[++i];
            return true;
        };
        auto flag = [&](bool& out) {
            if (hasInline) {
                error = "option " + std::string(name) + " takes no value";
                return false;
            }
            out = true;
            return true;
        };
        std::string_view v;
        if (name == "--help" || name == "-h") {
            if (!flag(o.help)) return false;
        } else if (name == "--version") {
            if (!flag(o.version)) return false;
        } else if (name == "--quiet" || name == "-q") {
            if (!flag(quiet)) return false;
        } else if (name == "--verbose" || name == "-v") {
            if (!flag(verbose)) return false;
        } else if (name == "--object-files") {
            if (!flag(o.objectFiles)) return false;
        } else if (name == "--dump-xml") {
            if (!flag(o.dumpXml)) return false;
        } else if (name == "--scale") {
            if (!value(v)) return false;
            if (!parseScale(v, o.scale)) {
                error = "--scale needs a positive number, not \"" + std::string(v) + "\"";
                return false;
            }
        } else if (name == "--up") {
            if (!value(v)) return false;
            if (v != "x" && v != "y" && v != "z") {
                error = "--up needs x, y or z, not \"" + std::string(v) + "\"";
                return false;
            }
            o.up = v[0];
        } else if (name == "--images") {
            if (!value(v)) return false;
            if (v == "embed")
                o.images = zuExportOptions::Images::Embed;
            else if (v == "beside")
                o.images = zuExportOptions::Images::Beside;
            else if (v == "shared")
                o.images = zuExportOptions::Images::Shared;
            else {
                error = "--images needs embed, beside or shared, not \"" + std::string(v) + "\"";
                return false;
            }
        } else if (name == "--mesh-builder") {
            if (!value(v)) return false;
            if (v != "1" && v != "2") {
                error = "--mesh-builder needs 1 or 2, not \"" + std::string(v) + "\"";
                return false;
            }
            o.meshBuilder = v[0] - '0';
        } else {
            error = "unknown option " + std::string(name);
            return false;
        }
    }
    // Tested after the loop, so the order of the two does not matter, and before help, so the pair
    // is an error there too.
    if (quiet && verbose) {
        error = "--quiet and --verbose exclude each other";
        return false;
    }
    o.verbosity = quiet     ? zuExportOptions::Verbosity::Quiet
                  : verbose ? zuExportOptions::Verbosity::Verbose
                            : zuExportOptions::Verbosity::Normal;
    // Help and version need no files, so they return before the count; input and output stay
    // empty.
    if (o.help || o.version) return true;
    if (files.size() != 2) {
        error = files.size() < 2 ? "an input model and an output scene file are needed"
                                 : "only one input model and one output scene file are taken";
        return false;
    }
    o.input = files[0];
    o.output = files[1];
    if (o.input.empty() || o.output.empty()) {
        error = "a file name is empty";
        return false;
    }
    // The scene file keeps its extension; a name without one gets it.
    std::string_view base = baseName(o.output);
    // base points into o.output, so it must not be used once the extension has been appended.
    // Looking only at the last part keeps a dot in a folder name from passing for an extension.
    size_t dot = base.find_last_of('.');
    if (base.empty() || base == "." || base == "..") {
        error = "the output \"" + o.output + "\" names no file";
        return false;
    }
    // "wave" becomes "wave.zub". A leading dot starts a hidden name and not an extension, so
    // ".scene" becomes ".scene.zub". "wave.gltf" is refused, and so is "wave.ZUB", as case counts.
    if (dot == std::string_view::npos || dot == 0)
        o.output += ".zub";
    else if (base.substr(dot) != ".zub") {
        error = "the output \"" + o.output + "\" must be a .zub scene file";
        return false;
    }
    return true;
}
