#pragma once
// Images kept beside a scene file instead of inside it. A scene file names such an image in one
// of two ways, and holds the image itself without its pixels (see zuImage::setKeptInFile):
// - a zuExternalImageEntry among the shared entries of the file's directory, which holds the image
//   and names its file by the entry name, in the image directory (the scene file's own folder);
// - the image list of a zuImageInfo in the system directory the file carries, where the image's
//   own file name names the file beside the scene file.
// zuResolveExternalImages loads their pixels after a read.
#include "foundation/core/zuDirectory.h"
#include "foundation/core/zuInfo.h"
#include "foundation/gfx/zuImage.h"

#include <string>
#include <vector>

class zuZUBFile;

// _directoryName: the directory the file is found in (zuResource::getImageDirectoryName(), the
// folder of the scene file). _source: where the pixels come from (kBesideScene: the file named by
// the entry name in that directory). _format: how the file is read (kByContent: by its content,
// whatever its extension).
#define ZU_FIELDS_zuExternalImageEntry(F)                                                                    \
    F(zuStringRef, _directoryName, nullptr, )                                                                \
    F(int, _source, 0, )                                                                                     \
    F(int, _format, 0, )

class ZU_GFX_API zuExternalImageEntry : public zuObjectEntry {
    ZU_DECLARE_CLASS(zuExternalImageEntry, zuObjectEntry)
public:
    enum Source : int { kEmbedded = 0, kByImageFileName = 1, kBesideScene = 2 };
    enum Format : int { kByContent = 0 };

    const char* getDirectoryName() const { return _directoryName.c_str(); }
    void setDirectoryName(const char* name) { _directoryName = zuStringRef(name); }
    int getSource() const { return _source; }
    int getFormat() const { return _format; }
    void setModes(int source, int format) {
        _source = source;
        _format = format;
    }
    zuImage* getImage() const { return zuCast<zuImage>(getObject()); }
    void setImage(zuImage* image) { setObject(image); }
};

// The images of a scene that are kept in files beside it.
#define ZU_FIELDS_zuImageInfo(F) F(zuSmartPointer<zuImageList>, _images, nullptr, .owned("ImageObject"))

class ZU_GFX_API zuImageInfo : public zuInfo {
    ZU_DECLARE_CLASS(zuImageInfo, zuInfo)
public:
    zuImageList* getImageList() const { return _images; }
    // Appends the image unless it is listed already.
    void appendImage(zuImage* image) {
        if (image) _images->appendUnique(image);
    }
};

// Whether a name from a file may name a file in the scene's own folder: a plain file name, with
// no folder part, no drive and not "." or "..". Names that fail are never opened.
ZU_GFX_API bool zuIsPlainFileName(const char* name);

// What zuResolveExternalImages found.
struct zuExternalImageReport {
    int resolved = 0;                 // images whose pixels were loaded
    std::vector<std::string> missing; // paths of image files that are not there or do not load
    std::vector<std::string> refused; // names that are not plain file names (never opened)
};

// Loads the pixels of every image a scene file read by `file` keeps beside it, through its
// external image entries and the image info of its system directory, and likewise for the scene
// files it depends on (each once). Only images that are still empty are loaded; a file is looked
// for in the folder of the scene file that names it. What does not load is reported as the image
// loader reports it and listed in the answer.
ZU_GFX_API zuExternalImageReport zuResolveExternalImages(zuZUBFile* file);
