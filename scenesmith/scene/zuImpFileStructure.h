#pragma once
#include "foundation/core/zuInfo.h"
#include "scenesmith/scene/zuImpTreeBuilder.h"

#include <string>

class zuDirectory;
class zuFileTransaction;
class zuImage;
class zuImpFileStructure;

// One subfile of the plan: infos that go into a file of their own (or into the master).
#define ZU_FIELDS_zuImpSubfileStructure(F)                                                                   \
    F(zuStringRef, _fileName, nullptr, )                                                                     \
    F(zuStringRef, _filePath, nullptr, )                                                                     \
    F(zuSmartPointer<zuInfoList>, _infos, nullptr, .owned("Node"))                                           \
    F(bool, _externalFile, false, )                                                                          \
    F(bool, _writeFile, true, )

class ZU_SCENESMITH_API zuImpSubfileStructure : public zuObject {
    ZU_DECLARE_CLASS(zuImpSubfileStructure, zuObject)
public:
    // "anims/walk.zub": file name walk.zub, path anims.
    void setFileName(const char* fullName);
    // Path as given; the name loses its directory and extension and gains ".zub".
    void setFileName(const char* path, const char* name);
    const char* getFileName() const { return _fileName.c_str(); }
    const char* getFilePath() const { return _filePath.c_str(); }
    void appendInfo(zuInfo* info) {
        if (info) _infos->append(info);
    }
    zuInfoList* getInfos() const { return _infos; }
    void setExternalFile(bool on) { _externalFile = on; }
    bool getExternalFile() const { return _externalFile; }
    void setWriteFile(bool on) { _writeFile = on; }
    bool getWriteFile() const { return _writeFile; }

    // The path, "/" when the path is not empty, the name.
    static zuStringRef createFullFileName(const char* path, const char* name);
    // Puts the infos into their own file (an external dependency of the master) or into the
    // master; false when a file that was to be written could not be.
    bool updateFile(zuImpFileStructure* structure, zuDirectory* master, bool forceFull);
};

ZU_DECLARE_OBJECT_LIST(ZU_SCENESMITH_API, zuImpSubfileStructureList, zuImpSubfileStructure)

// The file plan of an export: the master scene file, object files holding extracted subtrees,
// subfiles of infos, and whether images are embedded or referenced.
//
// Images referenced instead of embedded (_extractPng, _extractTga) are the images of the written
// graphs and infos that were loaded from a PNG or TGA file the texture builder can load: each is
// written as a file of its own beside the scene file that holds it, under its file name without
// its directory, in the format its extension names, with the rest of the export's files; the scene
// files hold the image without its pixels. The "CORE" setting "resolveImageByInfo" (default on)
// says how a reader finds them: listed in the image info of the system directory that the master
// carries (the files then lie beside the master), or through an external image entry of the file
// that holds the image. A name that is no plain file name, and a name another image of the same
// export already took with other pixels, keep the image in the scene file, with a warning.
#define ZU_FIELDS_zuImpFileStructure(F)                                                                      \
    F(zuStringRef, _masterFileName, nullptr, )                                                               \
    F(zuStringRef, _objectPath, nullptr, )                                                                   \
    F(zuSmartPointer<zuImpSubfileStructureList>, _modules, nullptr, .owned())                                \
    F(zuSmartPointer<impTreePool>, _externalSubtrees, nullptr, .owned())                                     \
    F(bool, _writeMaster, true, )                                                                            \
    F(bool, _writeObject, true, )                                                                            \
    F(bool, _forceFullZUB, false, )                                                                          \
    F(bool, _extractObject, false, )                                                                         \
    F(bool, _writeImage, true, )                                                                             \
    F(bool, _extractPng, false, )                                                                            \
    F(bool, _extractTga, false, )

class ZU_SCENESMITH_API zuImpFileStructure : public zuObject {
    ZU_DECLARE_CLASS(zuImpFileStructure, zuObject)
public:
    static constexpr const char* kSceneExtension = ".zub";
    static constexpr const char* kPngExtension = ".png";
    static constexpr const char* kTgaExtension = ".tga";
    static constexpr const char* kSeparator = "/";
    static constexpr const char* kSceneGraphName = "Scene Graph";

    // Stores the name with ".zub" appended unless it already ends so.
    void setMasterFileName(const char* name);
    const char* getMasterFileName() const { return _masterFileName.c_str(); }
    void setObjectPath(const char* path) { _objectPath = zuStringRef(path); }
    const char* getObjectPath() const { return _objectPath.c_str(); }
    void setWriteMaster(bool on) { _writeMaster = on; }
    bool getWriteMaster() const { return _writeMaster; }
    void setWriteObject(bool on) { _writeObject = on; }
    bool getWriteObject() const { return _writeObject; }
    void setForceFullZUB(bool on) { _forceFullZUB = on; }
    bool getForceFullZUB() const { return _forceFullZUB; }
    void setExtractObject(bool on) { _extractObject = on; }
    bool getExtractObject() const { return _extractObject; }
    void setWriteImage(bool on) { _writeImage = on; }
    bool getWriteImage() const { return _writeImage; }
    void setExtractPng(bool on) { _extractPng = on; }
    void setExtractTga(bool on) { _extractTga = on; }

    // Registers a subtree to be written into an object file of that name (the first tree given
    // for a name wins).
    void addExternalEntry(zuImpTreeBuilder* tree, const char* fileName);
    void addExternalDependency(zuImpSubfileStructure* subfile) {
        if (subfile) _modules->append(subfile);
    }
    zuImpSubfileStructureList* getModules() const { return _modules; }
    impTreePool* getExternalSubtrees() const { return _externalSubtrees; }
    bool enableOptimization() const { return !(_extractObject && !_forceFullZUB); }

    // Writes the plan: object files, subfiles, then the master, as one set of files: each goes to a
    // temporary, and only when all of them are complete do they replace the files of an earlier
    // export, the master last. False, with the earlier files left as they were, when the plan is
    // incoherent or when any file that was to be written could not be.
    bool writeToDisk(zuImpSceneGraphBuilder* builder);
    // The files of the write under way (null outside writeToDisk): what the plan writes is added
    // to it.
    zuFileTransaction* getTransaction() const { return _transaction; }

    // A file name from the exporter that becomes a file beside the object path: a plain name, with
    // no folder part and no way out of the folder.
    static bool isSafeRelativeName(const char* name);

protected:
    int checkInformation();
    void updateMasterfile(zuImpSceneGraphBuilder* builder, zuDirectory* file);
    bool updateObjectfiles(zuDirectory* master);
    bool updateExternalDependencies(zuDirectory* master);
    // Images of `object` and what it references, referenced from `directory` instead of embedded
    // (see above); their files go beside the master.
    void updateExternalizedImage(zuDirectory* directory, zuObject* object);
    friend class zuImpSubfileStructure;

private:
    struct Export;
    // The same for a directory written into `folder`; `written` says whether that file is written
    // (the images of a file that is not are not written either).
    void updateExternalizedImage(zuDirectory* directory, zuObject* object, const std::string& folder,
                                 bool written);
    void externalizeImage(zuDirectory* directory, zuImage* image, const std::string& folder, bool written,
                          bool byInfo);
    std::string getMasterFolder() const;

    zuFileTransaction* _transaction = nullptr;
    // What the write under way has written and marked (null outside writeToDisk).
    Export* _export = nullptr;
};
