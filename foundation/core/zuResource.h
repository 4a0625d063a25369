#pragma once
#include "foundation/core/zuDirectory.h"

// The scene-file resource: the process-wide owner of the system directory. The system directory is
// a directory with no file of its own; a scene file that depends on it carries its content (for
// example the image info that names images kept outside the file) and gives it back on reading as a
// dependency of the same name.
#define ZU_FIELDS_zuResource(F) F(zuSmartPointer<zuDirectory>, _systemDirectory, nullptr, )

class ZU_CORE_API zuResource : public zuObject {
    ZU_DECLARE_CLASS(zuResource, zuObject)
public:
    // The resource of the process, made on first use.
    static zuResource* getSceneFileResource();

    static const char* getSystemDirectoryName() { return "zuSystemDirectory"; }
    // The directory name external image entries give for images kept beside the scene file.
    static const char* getImageDirectoryName() { return "zuImageDirectory"; }

    // The system directory, made (named getSystemDirectoryName()) on first use.
    zuDirectory* getSystemDirectory();
    // The directory of that name this resource knows (the system directory), or null.
    zuDirectory* getDirectory(const char* name);
    // Drops the infos the system directory made on request since the last release.
    void releaseCachedInfos();
};
