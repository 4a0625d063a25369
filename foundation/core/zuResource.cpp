/*
 * Creates the process-wide resource and its system directory on first request and keeps both for
 * later calls; lookup by name goes through the same lazy path.
 */
#include "foundation/core/zuResource.h"

#include <cstring>

ZU_IMPLEMENT_CLASS(zuResource)

zuResource* zuResource::getSceneFileResource() {
    static zuSmartPointer<zuResource> resource;
    if (!resource) resource = zuCreate<zuResource>(zuGetMemoryPool("MetaData"));
    return resource;
}

zuDirectory* zuResource::getSystemDirectory() {
    if (!_systemDirectory) {
        _systemDirectory = zuCreate<zuDirectory>(getMemoryPool());
        _systemDirectory->setDirectoryName(getSystemDirectoryName());
    }
    return _systemDirectory;
}

zuDirectory* zuResource::getDirectory(const char* name) {
    if (name && std::strcmp(name, getSystemDirectoryName()) == 0) return getSystemDirectory();
    return nullptr;
}

void zuResource::releaseCachedInfos() {
    // A directory that was never requested is not created just to be emptied.
    if (_systemDirectory) _systemDirectory->releaseCachedInfos();
}
