// zubdump: prints a .zub scene file as an indented tree of its objects and their fields, or with
// --graph only its scene graph. Dependencies named by the file are read from beside it. With
// --check it reads the scene as a viewer does, with the scene files it depends on and the images
// kept beside them, says what each file holds and what is missing, and exits with 0 only when
// everything resolved.
#include "foundation/core/zuCore.h"
#include "foundation/core/zuDirectoryPrinter.h"
#include "foundation/core/zuResource.h"
#include "foundation/core/zuZUBFile.h"
#include "foundation/gfx/zuExternalImageEntry.h"
#include "foundation/sg/zuSg.h"
#include "panelkit/panelkitLibrary.h"
#include "toolchest/toolchestLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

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
               "       zubdump --check FILE.zub\n"
               "  --graph            print only the scene graph (nodes and their children)\n"
               "  --values N         show at most N values of each list (default 8)\n"
               "  --no-dependencies  do not read the scene files this one depends on\n"
               "  --check            read the scene with its files and images and list what is missing;\n"
               "                     exit status 0 when everything resolved, 1 when not\n",
               to);
    return to == stdout ? 0 : 2;
}

// The round trip a viewer makes: the scene file, the files it depends on (each once), the images
// they keep beside them.
class Check {
public:
    // Answers the number of things missing.
    int run(zuZUBFile* scene) {
        describe(scene, "", 0);
        zuResolveExternalImages(scene); // what does not load is reported by the image loader
        std::printf("images: %zu kept beside the scene files, %d embedded\n", _kept.size(), embedded());
        for (const Kept& k : _kept) {
            if (!k.image->isEmpty()) {
                std::printf("  image %s: %dx%d\n", k.name.c_str(), k.image->getWidth(), k.image->getHeight());
            } else if (!zuIsPlainFileName(k.name.c_str())) {
                std::printf("  image %s: refused, not a plain file name\n", k.name.c_str());
                ++_missingImages;
            } else {
                const std::string path = k.folder + "/" + k.name;
                std::printf("  image %s: %s (%s)\n", k.name.c_str(),
                            std::filesystem::exists(path) ? "cannot be read" : "not found", path.c_str());
                ++_missingImages;
            }
        }
        const int missing = _missingFiles + _missingImages;
        if (!missing)
            std::printf("everything resolved\n");
        else
            std::printf("%d missing: %d scene files, %d images\n", missing, _missingFiles, _missingImages);
        return missing;
    }

private:
    struct Kept {
        zuImage* image;
        std::string name, folder;
    };

    static std::string folderOf(const std::string& file) {
        size_t slash = file.find_last_of('/');
        return slash == std::string::npos ? "." : (slash == 0 ? "/" : file.substr(0, slash));
    }

    void keep(zuImage* image, const char* name, const std::string& folder) {
        if (image && _keptImages.insert(image).second) _kept.push_back({image, name ? name : "", folder});
    }

    int embedded() const {
        int n = 0;
        for (const zuZUBFile* f : _files)
            for (const zuObjectPtr& o : f->getObjectTable())
                if (auto* image = zuCast<zuImage>(o.get()); image && !_keptImages.count(image)) ++n;
        return n;
    }

    // One line for the file, then its dependencies below it.
    void describe(zuZUBFile* f, const std::string& indent, int depth) {
        _files.push_back(f);
        std::map<std::string, int> roots;
        for (uint32_t i = 0; i < f->getObjectCount(); ++i)
            if (zuObject* o = f->getObject(i)) ++roots[o->getMeta()->getName().text()];
        std::string held;
        for (const auto& [cls, n] : roots) held += (held.empty() ? "" : ", ") + std::to_string(n) + " " + cls;
        // The scene itself by the name it was given, a dependency by the name the scene knows it by.
        const char* name = depth ? f->getDirectoryName() : f->getFileName().c_str();
        std::printf("%s%s: %zu objects; roots: %s; %u entries\n", indent.c_str(), name ? name : "",
                    f->getObjectTable().size(), held.empty() ? "none" : held.c_str(), f->getEntryCount());
        const std::string folder = folderOf(f->getFileName());
        for (uint32_t i = 0; i < f->getEntryCount(); ++i)
            if (auto* e = zuCast<zuExternalImageEntry>(f->getEntry(i)))
                keep(e->getImage(), e->getName(), folder);
        for (uint32_t k = 0; k < f->getExternalDependencyCount(); ++k) {
            zuDirectory* d = f->getExternalDependency(k);
            if (auto* file = zuCast<zuZUBFile>(d)) {
                if (!file->hasObjectTable()) {
                    std::printf("%s  scene file %s: missing (%s)\n", indent.c_str(), file->getDirectoryName(),
                                (folder + "/" + file->getDirectoryName()).c_str());
                    ++_missingFiles;
                } else if (_seen.insert(file).second && depth < 64) {
                    describe(file, indent + "  ", depth + 1);
                }
                continue;
            }
            if (!d) continue;
            int images = 0;
            for (uint32_t i = 0; i < d->getObjectCount(); ++i)
                if (auto* info = zuCast<zuImageInfo>(d->getObject(i)))
                    for (zuImage* image : *info->getImageList())
                        if (image) { // an image of a file that is missing is not there
                            keep(image, image->getFileName(), folder);
                            ++images;
                        }
            std::printf("%s  %s: %u objects, %d images listed\n", indent.c_str(), d->getDirectoryName(),
                        d->getObjectCount(), images);
        }
    }

    std::vector<Kept> _kept;
    std::unordered_set<const zuImage*> _keptImages;
    std::vector<zuZUBFile*> _files;
    std::set<const zuDirectory*> _seen;
    int _missingFiles = 0, _missingImages = 0;
};

} // namespace

int main(int argc, char** argv) {
    zuDirectoryPrinter::Options options;
    bool loadDependencies = true, check = false;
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
        } else if (std::strcmp(a, "--check") == 0) {
            check = true;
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
    zub->setLoadDependencies(loadDependencies || check);
    if (!zub->read(file)) return 1;
    if (check) return Check().run(zub) ? 1 : 0;
    // Streamed: the text of a large file never has to fit in memory at once.
    if (!zuDirectoryPrinter(options).print(zub, stdout)) {
        std::fprintf(stderr, "zubdump: cannot write the output\n");
        return 1;
    }
    return 0;
}
