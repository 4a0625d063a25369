/*
 * Writes a built scene to disk as a master scene file plus, where asked, object files, subfiles
 * and image files. writeToDisk drives the work: object files come first, then subfiles, then the
 * scene itself in the master, and on the way updateExternalizedImage moves images out to files of
 * their own. These steps share one file transaction and one Export record, both living only as
 * long as that call. A failed object file or subfile keeps the master from being written and the
 * transaction from being committed. A master name must be set beforehand.
 */
#include "scenesmith/scene/zuImpFileStructure.h"

#include "foundation/core/zuFileTransaction.h"
#include "foundation/core/zuRegistry.h"
#include "foundation/core/zuReport.h"
#include "foundation/core/zuResource.h"
#include "foundation/core/zuStringObj.h"
#include "foundation/core/zuZUBFile.h"
#include "foundation/gfx/zuExternalImageEntry.h"
#include "foundation/sg/zuSceneInfo.h"
#include "foundation/sg/zuSg.h"
#include "scenesmith/appearance/zuImpTextureMapBuilder.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

ZU_IMPLEMENT_CLASS(zuImpSubfileStructure)
ZU_IMPLEMENT_OBJECT_LIST(zuImpSubfileStructureList, zuImpSubfileStructure)
// Registering the plan registers what it writes with: the scene-file classes of the object model
// and of the scene graph.
ZU_IMPLEMENT_CLASS(zuImpFileStructure, [](zuMetaObject*) {
    zuArkRegisterForZUBFiles();
    zuSg_arkRegister();
})

namespace {
std::string edited(const char* text, void (zuStringObj::*edit)()) {
    zuSmartPointer<zuStringObj> s = zuCreate<zuStringObj>(zuGetMemoryPool("Temporary"));
    s->set(text);
    ((*s).*edit)();
    return s->str();
}

std::string withExtension(const char* name, const char* ext) {
    zuSmartPointer<zuStringObj> s = zuCreate<zuStringObj>(zuGetMemoryPool("Temporary"));
    s->set(name);
    s->appendExtension(ext);
    return s->str();
}
// The suffix must be given in lower case, since only the letters of s are folded. For "A.PNG" and
// ".png" the lengths are 5 and 4, so the comparison starts at index 1.
bool endsWithNoCase(const char* s, const char* suffix) {
    const size_t n = std::strlen(s), m = std::strlen(suffix);
    if (n < m) return false;
    for (size_t i = 0; i < m; ++i) {
        char a = s[n - m + i], b = suffix[i];
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

bool samePixels(const zuImage* a, const zuImage* b) {
    return a->getFormat() == b->getFormat() && a->getWidth() == b->getWidth() &&
           a->getHeight() == b->getHeight() && a->isPaletteAlike(b) &&
           std::memcmp(a->getPixels(), b->getPixels(), a->getDataSize()) == 0;
}

// Whether two names are one file on disk (an image written over the file it was loaded from).
bool sameFile(const std::string& a, const char* b) {
    std::error_code e;
    // A target that cannot be compared, such as one not there yet, counts as another file, so
    // externalizeImage goes on to write it.
    return std::filesystem::equivalent(a, b, e) && !e;
}
} // namespace

// What one writeToDisk has done about images: the files written, the images marked as kept in a
// file (unmarked when the write ends), and which file names the texture builder can load.
struct zuImpFileStructure::Export {
    std::unordered_map<std::string, bool> loadable;
    std::unordered_map<std::string, zuImage*> written;
    std::vector<zuSmartPointer<zuImage>> kept;
    ~Export() {
        // The list holds just the images that externalizeImage marked itself, so a mark set before
        // this write survives. The smart pointers keep each image alive until it is unmarked.
        for (zuImage* image : kept) image->setKeptInFile(nullptr);
    }
};

// ---- subfiles ---------------------------------------------------------------------------------

void zuImpSubfileStructure::setFileName(const char* fullName) {
    if (!fullName) return;
    _fileName = zuStringRef(withExtension(edited(fullName, &zuStringObj::removeDirectory).c_str(), ".zub"));
    _filePath = zuStringRef(edited(fullName, &zuStringObj::keepDirectory));
}

void zuImpSubfileStructure::setFileName(const char* path, const char* name) {
    if (!name) return;
    // The old extension is cut off before .zub is added: "in/hall.max" ends up as "hall.zub". The
    // folder comes from path alone, and a folder in name is dropped.
    std::string bare =
        edited(edited(name, &zuStringObj::removeDirectory).c_str(), &zuStringObj::removeExtension);
    _fileName = zuStringRef(withExtension(bare.c_str(), ".zub"));
    _filePath = zuStringRef(path);
}

zuStringRef zuImpSubfileStructure::createFullFileName(const char* path, const char* name) {
    std::string full = path ? path : "";
    if (!full.empty()) full += zuImpFileStructure::kSeparator;
    full += name ? name : "";
    return zuStringRef(full);
}

bool zuImpSubfileStructure::updateFile(zuImpFileStructure* f, zuDirectory* master, bool forceFull) {
    // A forced full export overrides _externalFile: the infos then go into the master itself, and
    // no subfile is made or named as a dependency.
    bool separate = !forceFull && _externalFile;
    bool written = separate && _writeFile;
    zuSmartPointer<zuDirectory> target = master;
    zuSmartPointer<zuZUBFile> file;
    if (separate) {
        file = zuCreate<zuZUBFile>(zuGetMemoryPool("Temporary"));
        file->setDirectoryName(_fileName);
        master->addExternalDependency(file);
        target = file.get();
    }
    const bool writesFile = written && !_fileName.isEmpty();
    const std::string folder = separate ? std::string(_filePath.text()) : f->getMasterFolder();
    for (zuInfo* info : *_infos)
        f->updateExternalizedImage(target, info, folder, separate ? writesFile : f->getWriteMaster());
    for (zuInfo* info : *_infos) target->appendObject(info);
    // Not writing counts as success: with _writeFile off the master still names a separate
    // subfile, but the file on disk is left as it is.
    if (!writesFile) return true;
    // The path is the exporter's output folder; the name must stay inside it.
    if (!zuImpFileStructure::isSafeRelativeName(_fileName.c_str())) {
        zuReportWarning("The subfile %s/%s is not written: its name is not a plain file name.",
                        _filePath.text(), _fileName.text());
        return false;
    }
    const std::string name = createFullFileName(_filePath.c_str(), _fileName.c_str()).c_str();
    zuFileTransaction* files = f->getTransaction();
    // A result below 1 counts as failure. Within writeToDisk the file joins the transaction and
    // replaces the earlier one only at commit; without a transaction it is written directly.
    return (files ? file->write(name.c_str(), *files) : file->write(name.c_str())) >= 1;
}

// ---- the plan -----------------------------------------------------------------------------------

void zuImpFileStructure::setMasterFileName(const char* name) {
    _masterFileName = name ? zuStringRef(withExtension(name, kSceneExtension)) : zuStringRef();
}

void zuImpFileStructure::addExternalEntry(zuImpTreeBuilder* tree, const char* fileName) {
    if (!tree || !fileName) return;
    // The name is stored as given. Its extension and the plain-name test come later, in
    // updateObjectfiles, so an unusable name is reported only when the scene is written.
    zuSmartPointer<zuImpStringId> id = zuCreate<zuImpStringId>(getMemoryPool());
    id->setString(fileName);
    _externalSubtrees->insert(tree, id);
}

bool zuImpFileStructure::isSafeRelativeName(const char* name) {
    // A plain file name: no folder part (the master names its dependencies by plain names, so a
    // name with a folder could not be found again), no drive, not "." or "..".
    if (!name || !*name) return false;
    // Both kinds of slash and the colon are refused on every platform, so "rooms/hall.zub" fails.
    // Dots matter only when they are the whole name: ".." is refused, "..hall.zub" passes.
    std::string s(name);
    if (s.find_first_of("/\\:") != std::string::npos) return false;
    return s != "." && s != "..";
}

// Answers 1 when there is no master name and 0 otherwise. Unless a full export is forced, it also
// fills an empty object path with the master's folder, so it must run before updateObjectfiles
// uses that path.
int zuImpFileStructure::checkInformation() {
    if (_masterFileName.isNull()) return 1;
    if (!_forceFullZUB && _objectPath.isEmpty())
        _objectPath = zuStringRef(edited(_masterFileName.c_str(), &zuStringObj::keepDirectory));
    return 0;
}

std::string zuImpFileStructure::getMasterFolder() const {
    return edited(_masterFileName.text(), &zuStringObj::keepDirectory);
}

void zuImpFileStructure::updateExternalizedImage(zuDirectory* directory, zuObject* object) {
    updateExternalizedImage(directory, object, getMasterFolder(), _writeMaster);
}

void zuImpFileStructure::updateExternalizedImage(zuDirectory* directory, zuObject* object,
                                                 const std::string& folder, bool written) {
    if (_forceFullZUB || (!_extractPng && !_extractTga)) return;
    // Without the image record that writeToDisk sets up for its own duration, no image is moved
    // out.
    if (!directory || !object || !_export) return;
    zuRegistry* registry = zuGetRegistry();
    bool byInfo = true;
    registry->getValue(registry->findSection("CORE", true), "resolveImageByInfo", byInfo, true);

    zuSmartPointer<zuDirectory> closure = zuCreate<zuDirectory>(zuGetMemoryPool("Temporary"));
    closure->addObject(object);
    for (uint32_t i = 0; i < closure->getEntryCount(); ++i) {
        auto* entry = zuCast<zuObjectEntry>(closure->getEntry(i));
        zuImage* image = entry ? zuCast<zuImage>(entry->getObject()) : nullptr;
        if (!image || !image->getFileName() || !*image->getFileName()) continue;
        const char* name = image->getFileName();
        if (!(_extractPng && endsWithNoCase(name, kPngExtension)) &&
            !(_extractTga && endsWithNoCase(name, kTgaExtension)))
            continue;
        // The answer of canLoad is remembered per file name for the whole export, so a texture
        // shared by several files is tested once. An image whose file the texture builder cannot
        // load stays in the scene file.
        auto known = _export->loadable.find(name);
        if (known == _export->loadable.end())
            known = _export->loadable.emplace(name, zuImpTextureMapBuilder::canLoad(name)).first;
        if (known->second) externalizeImage(directory, image, folder, written, byInfo);
    }
}

// Unless an early return keeps the image in the scene file, it is marked as kept in a file and
// listed for the reader whether or not written is set. With written false, only the image file
// itself is left alone.
void zuImpFileStructure::externalizeImage(zuDirectory* directory, zuImage* image, const std::string& folder,
                                          bool written, bool byInfo) {
    const std::string plain = edited(image->getFileName(), &zuStringObj::removeDirectory);
    if (!zuIsPlainFileName(plain.c_str())) {
        zuReportWarning("The image %s stays in the scene file: its name is not a plain file name.",
                        image->getFileName());
        return;
    }
    if (image->isEmpty()) return; // no pixels to write: nothing is gained
    // Listed in the image info, the file lies beside the master, which carries the info.
    const std::string& place = byInfo ? getMasterFolder() : folder;
    const std::string target =
        zuImpSubfileStructure::createFullFileName(place.c_str(), plain.c_str()).c_str();
    auto taken = _export->written.find(target);
    // Folders are dropped from image names, so "a/wood.png" and "b/wood.png" can share one target.
    // Once the first is recorded as written, the second may refer to the same file only if its
    // pixels are equal; otherwise it stays embedded, since the reader would get the wrong picture.
    if (taken != _export->written.end() && taken->second != image && !samePixels(taken->second, image)) {
        zuReportWarning(
            "The image %s stays in the scene file: another image of this export is written as %s.",
            image->getFileName(), target.c_str());
        return;
    }
    if (written && taken == _export->written.end()) {
        _export->written.emplace(target, image);
        // The file the image was loaded from is never written over (it may be a larger original
        // of a texture scaled to powers of two): a reader finds it there.
        if (!sameFile(target, image->getFileName())) {
            std::FILE* file = _transaction->add(target);
            if (!file) {
                zuReportError("%s: cannot write the image: %s", target.c_str(), std::strerror(errno));
                return;
            }
            // A write can fail without setting errno; EIO then stands in, so that the transaction
            // is not handed 0 as the error of a failed file.
            if (!image->write(file, plain.c_str())) _transaction->fail(errno ? errno : EIO);
        }
    }
    if (!image->getKeptInFile()) {
        image->setKeptInFile(plain.c_str());
        _export->kept.emplace_back(image);
    }
    // By info, the image is listed in the shared system directory, which
    // updateExternalDependencies makes a dependency of the master. Otherwise the directory at hand
    // gets an entry of its own.
    if (byInfo) {
        zuDirectory* system = zuResource::getSceneFileResource()->getSystemDirectory();
        if (auto* info = zuCast<zuImageInfo>(system->findOrCreateInfo("zuImageInfo")))
            info->appendImage(image);
        return;
    }
    // The same image can be reached from several infos of one file; the entry made the first time
    // is then enough.
    for (uint32_t i = 0; i < directory->getEntryCount(); ++i)
        if (auto* e = zuCast<zuExternalImageEntry>(directory->getEntry(i)); e && e->getImage() == image)
            return;
    zuSmartPointer<zuExternalImageEntry> entry = zuCreate<zuExternalImageEntry>(zuGetMemoryPool("User30"));
    entry->setDirectoryName(zuResource::getImageDirectoryName());
    entry->setModes(zuExternalImageEntry::kBesideScene, zuExternalImageEntry::kByContent);
    entry->setImage(image);
    entry->setName(plain.c_str());
    directory->insertEntry(entry);
}

bool zuImpFileStructure::updateObjectfiles(zuDirectory* master) {
    if (!_extractObject || _forceFullZUB) return true;
    bool ok = true;
    // The pool keeps its names in ascending order.
    for (int i = 0; i < _externalSubtrees->getCount(); ++i) {
        zuImpTreeBuilder* tree = _externalSubtrees->get(i);
        auto* id = static_cast<zuImpStringId*>(_externalSubtrees->getIdentifier(i));
        if (!tree || !id) continue;
        std::string fileName = withExtension(id->getString(), kSceneExtension);
        if (!isSafeRelativeName(fileName.c_str())) {
            zuReportWarning("The object file %s is not written: its name is not a plain file name.",
                            fileName.c_str());
            // One bad name does not stop the loop: the remaining object files are still handled,
            // and the false result keeps writeToDisk from writing the master.
            ok = false;
            continue;
        }
        zuSmartPointer<zuSceneInfo> info = zuCreate<zuSceneInfo>(zuGetMemoryPool("Node"));
        info->setSceneGraph(tree->getNode());
        info->setName(kSceneGraphName);
        zuSmartPointer<zuZUBFile> file = zuCreate<zuZUBFile>(zuGetMemoryPool("Temporary"));
        file->setDirectoryName(fileName.c_str());
        // The dependency is entered even when _writeObject is off, so the master still names an
        // object file that this export does not write.
        master->addExternalDependency(file);
        updateExternalizedImage(file, tree->getNode(), _objectPath.text(), _writeObject);
        file->appendObject(info);
        const std::string name =
            zuImpSubfileStructure::createFullFileName(_objectPath.c_str(), fileName.c_str()).c_str();
        if (_writeObject &&
            (_transaction ? file->write(name.c_str(), *_transaction) : file->write(name.c_str())) < 1)
            ok = false;
    }
    return ok;
}

bool zuImpFileStructure::updateExternalDependencies(zuDirectory* master) {
    if (zuDirectory* system = zuResource::getSceneFileResource()->getSystemDirectory())
        master->addExternalDependency(system);
    bool ok = true;
    for (uint32_t i = 0; i < _modules->getCount(); ++i) {
        zuSmartPointer<zuImpSubfileStructure> sub = _modules->get(i);
        if (sub && !sub->updateFile(this, master, _forceFullZUB)) ok = false;
    }
    return ok;
}

void zuImpFileStructure::updateMasterfile(zuImpSceneGraphBuilder* builder, zuDirectory* file) {
    zuSceneInfo* info = builder->getSceneInfo();
    info->setName(kSceneGraphName);
    updateExternalizedImage(file, info->getSceneGraph());
    file->appendObject(info);
}

bool zuImpFileStructure::writeToDisk(zuImpSceneGraphBuilder* builder) {
    if (!builder || checkInformation() == 1) {
        zuReportWarning("The file won't be saved: the file information is not coherent.");
        return false;
    }
    zuSmartPointer<zuZUBFile> master = zuCreate<zuZUBFile>(zuGetMemoryPool("Temporary"));
    // The master and the files it names must agree (a reader drops what the master expects and
    // does not find): they are replaced together or not at all.
    zuFileTransaction files;
    Export images; // declared after the files: the images are unmarked before the files go
    // The steps below reach the transaction and the image record through these members. Both point
    // at locals of this call, so they must be cleared again before it returns.
    _transaction = &files;
    _export = &images;
    bool ok = updateObjectfiles(master);
    // The call stands before && so that subfiles are handled even after an object file failed, and
    // one run reports the problems of both.
    ok = updateExternalDependencies(master) && ok;
    updateMasterfile(builder, master);
    if (ok && _writeMaster) {
        if (builder->getDelayedOptimize())
            ok = builder->optimize(master, _masterFileName.c_str());
        else
            ok = master->write(_masterFileName.c_str(), files) >= 1;
    }
    _transaction = nullptr;
    _export = nullptr;
    // commit runs only if the steps before it succeeded. When it fails itself, ok turns false and
    // the block below still aborts and warns.
    if (ok && !files.commit()) {
        zuReportError("%s: cannot write the scene files: %s", files.getFailedTarget().c_str(),
                      std::strerror(files.getError()));
        ok = false;
    }
    if (!ok) {
        files.abort();
        zuReportWarning("The files of %s are not replaced: the earlier ones are left as they were.",
                        _masterFileName.text());
    }
    zuResource::getSceneFileResource()->releaseCachedInfos();
    return ok;
}
