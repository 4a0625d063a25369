#include "scenesmith/scene/zuImpFileStructure.h"

#include "foundation/core/zuFileTransaction.h"
#include "foundation/core/zuReport.h"
#include "foundation/core/zuResource.h"
#include "foundation/core/zuStringObj.h"
#include "foundation/core/zuZUBFile.h"
#include "foundation/sg/zuSceneInfo.h"
#include "foundation/sg/zuSg.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"

#include <cstring>
#include <string>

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
} // namespace

// ---- subfiles ---------------------------------------------------------------------------------

void zuImpSubfileStructure::setFileName(const char* fullName) {
    if (!fullName) return;
    _fileName = zuStringRef(withExtension(edited(fullName, &zuStringObj::removeDirectory).c_str(), ".zub"));
    _filePath = zuStringRef(edited(fullName, &zuStringObj::keepDirectory));
}

void zuImpSubfileStructure::setFileName(const char* path, const char* name) {
    if (!name) return;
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
    for (zuInfo* info : *_infos) f->updateExternalizedImage(target, info);
    for (zuInfo* info : *_infos) target->appendObject(info);
    if (!written || _fileName.isEmpty()) return true;
    // The path is the exporter's output folder; the name must stay inside it.
    if (!zuImpFileStructure::isSafeRelativeName(_fileName.c_str())) {
        zuReportWarning("The subfile %s/%s is not written: its name is not a plain file name.",
                        _filePath.text(), _fileName.text());
        return false;
    }
    const std::string name = createFullFileName(_filePath.c_str(), _fileName.c_str()).c_str();
    zuFileTransaction* files = f->getTransaction();
    return (files ? file->write(name.c_str(), *files) : file->write(name.c_str())) >= 1;
}

// ---- the plan -----------------------------------------------------------------------------------

void zuImpFileStructure::setMasterFileName(const char* name) {
    _masterFileName = name ? zuStringRef(withExtension(name, kSceneExtension)) : zuStringRef();
}

void zuImpFileStructure::addExternalEntry(zuImpTreeBuilder* tree, const char* fileName) {
    if (!tree || !fileName) return;
    zuSmartPointer<zuImpStringId> id = zuCreate<zuImpStringId>(getMemoryPool());
    id->setString(fileName);
    _externalSubtrees->insert(tree, id);
}

bool zuImpFileStructure::isSafeRelativeName(const char* name) {
    // A plain file name: no folder part (the master names its dependencies by plain names, so a
    // name with a folder could not be found again), no drive, not "." or "..".
    if (!name || !*name) return false;
    std::string s(name);
    if (s.find_first_of("/\\:") != std::string::npos) return false;
    return s != "." && s != "..";
}

int zuImpFileStructure::checkInformation() {
    if (_masterFileName.isNull()) return 1;
    if (!_forceFullZUB && _objectPath.isEmpty())
        _objectPath = zuStringRef(edited(_masterFileName.c_str(), &zuStringObj::keepDirectory));
    return 0;
}

void zuImpFileStructure::updateExternalizedImage(zuDirectory*, zuObject*) {
    if (_forceFullZUB || (!_extractPng && !_extractTga)) return;
    // Images are embedded until texture support can tell which ones it loaded from files.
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
            ok = false;
            continue;
        }
        zuSmartPointer<zuSceneInfo> info = zuCreate<zuSceneInfo>(zuGetMemoryPool("Node"));
        info->setSceneGraph(tree->getNode());
        info->setName(kSceneGraphName);
        zuSmartPointer<zuZUBFile> file = zuCreate<zuZUBFile>(zuGetMemoryPool("Temporary"));
        file->setDirectoryName(fileName.c_str());
        master->addExternalDependency(file);
        updateExternalizedImage(file, tree->getNode());
        file->appendObject(info);
        const std::string name =
            zuImpSubfileStructure::createFullFileName(_objectPath.c_str(), fileName.c_str()).c_str();
        if (_writeObject && (_transaction ? file->write(name.c_str(), *_transaction) : file->write(name.c_str())) < 1)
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
    _transaction = &files;
    bool ok = updateObjectfiles(master);
    ok = updateExternalDependencies(master) && ok;
    updateMasterfile(builder, master);
    if (ok && _writeMaster) {
        if (builder->getDelayedOptimize())
            ok = builder->optimize(master, _masterFileName.c_str());
        else
            ok = master->write(_masterFileName.c_str(), files) >= 1;
    }
    _transaction = nullptr;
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
