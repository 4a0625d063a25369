/*
 * Loads the pixels of images that a scene file names but keeps in separate files. The resolver
 * walks a file's entries, then its dependencies, going down into other scene files and reading the
 * image lists of system directories, and gathers the outcome in one report.
 */
#include "foundation/gfx/zuExternalImageEntry.h"

#include "foundation/core/zuResource.h"
#include "foundation/core/zuZUBFile.h"

#include <cstring>
#include <unordered_set>

ZU_IMPLEMENT_CLASS(zuExternalImageEntry)
ZU_IMPLEMENT_CLASS(zuImageInfo)

bool zuIsPlainFileName(const char* name) {
    if (!name || !*name) return false;
    if (std::strpbrk(name, "/\\:")) return false;
    // Only the exact names are refused here: "..png" is a plain file name.
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

namespace {

std::string folderOf(const std::string& file) {
    size_t slash = file.find_last_of('/');
    // "a/b.zub" gives "a", "b.zub" gives "." and "/b.zub" gives "/".
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

struct Resolver {
    zuExternalImageReport report;
    std::unordered_set<const zuImage*> images;
    std::unordered_set<const zuDirectory*> files;

    void load(zuImage* image, const char* name, const std::string& folder) {
        // The image is marked before anything is tried, so one that fails in the first folder
        // naming it is not tried again from another.
        if (!image || !images.insert(image).second || !image->isEmpty()) return;
        if (!zuIsPlainFileName(name)) {
            report.refused.emplace_back(name ? name : "");
            return;
        }
        const std::string path = folder + "/" + name;
        if (image->load(path.c_str()))
            ++report.resolved;
        else
            report.missing.push_back(path);
    }

    void file(zuZUBFile* f) {
        // Marking the file before its dependencies are followed ends the walk when files depend on
        // each other.
        if (!f || !f->hasObjectTable() || !files.insert(f).second) return;
        const std::string folder = folderOf(f->getFileName());
        for (uint32_t i = 0; i < f->getEntryCount(); ++i)
            if (auto* e = zuCast<zuExternalImageEntry>(f->getEntry(i));
                e && e->getSource() == zuExternalImageEntry::kBesideScene)
                load(e->getImage(), e->getName(), folder);
        for (uint32_t k = 0; k < f->getExternalDependencyCount(); ++k) {
            zuDirectory* d = f->getExternalDependency(k);
            if (auto* dependency = zuCast<zuZUBFile>(d)) {
                file(dependency);
                continue;
            }
            if (!d || !d->getNameRef().equals(zuResource::getSystemDirectoryName())) continue;
            for (uint32_t i = 0; i < d->getObjectCount(); ++i)
                if (auto* info = zuCast<zuImageInfo>(d->getObject(i)))
                    for (zuImage* image : *info->getImageList())
                        if (image) load(image, image->getFileName(), folder);
        }
    }
};

} // namespace

zuExternalImageReport zuResolveExternalImages(zuZUBFile* file) {
    Resolver r;
    r.file(file);
    return r.report;
}
