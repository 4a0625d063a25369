#pragma once
#include "foundation/core/zuDirectory.h"

#include <string>
#include <vector>

// A directory written to one scene file (".zub") and read back, for every reflected class,
// through the class's field table alone. The byte layout is described at the top of zuZUBFormat.h.
//
// Writing collects the directory's roots and entries and everything they reference through
// written, counted reference fields; each object is written once and shared on reading. Objects
// that belong to an external dependency which is itself a scene file are written as references
// into that file; a dependency that is a plain directory (such as the system directory) has no
// file of its own, so its objects travel inside this one and come back as a directory of the same
// name. A write goes to a temporary file beside the target that is renamed into place only when
// complete.
//
// Hooks: preWrite and preFileWrite run on each object as the writer first meets it, before its
// references are followed. On reading, postRead and postFileRead run once every object of the file
// has its fields, referenced objects before those that hold them. The read hooks see what the file
// gave, so a class whose hook relies on its fields agreeing with one another checks that they do.
//
// Reading checks every count, length, index and kind against the file and its own tables, reports
// what is wrong naming the file, and leaves no objects behind on failure. Classes and fields the
// program does not know are reported and skipped; fields the file lacks keep their defaults; a
// reference to an object of the wrong class, an enum value without a name and a counted reference
// that would close a cycle are reported and left at the default, and so is a list that does not
// count its objects where the field holds a counting list. A field created with its owner always
// keeps an object, and takes one from the file only when it is of exactly the class the owner made.
// Reading time and memory grow with the file's size, however its types nest.
#define ZU_FIELDS_zuZUBFile(F)

class ZU_CORE_API zuZUBFile : public zuDirectory {
    ZU_DECLARE_CLASS(zuZUBFile, zuDirectory)
public:
    static constexpr uint32_t kFormatVersion = 1;

    // Writes the directory to `fileName`. Answers 1 on success and 0 on failure (reported); an
    // earlier file of that name is left as it was on failure.
    int write(const char* fileName);
    // Writes the directory into a temporary of `files`, which replaces `fileName` with the other
    // files of the set when it commits. Answers 1 when the temporary is complete, 0 on failure
    // (reported; the transaction has then failed). The object table is this write's from then on,
    // so that a file written after this one in the set refers to it correctly.
    int write(const char* fileName, class zuFileTransaction& files);

    // Replaces this directory's content by the file's. External dependencies are resolved by name:
    // first among the dependencies added to this directory before reading, then (unless turned off)
    // by reading the file of that name beside this one. Each dependency file is read once per read,
    // however many files name it, and one read loads a bounded number of them. References into a
    // dependency that cannot be resolved are left empty, with a warning. Answers false, with
    // nothing read, when the file cannot be opened (only regular files are) or is broken; the
    // dependencies added before reading stay.
    bool read(const char* fileName);
    // The same from bytes in memory; `name` stands for the file in reports. Dependencies resolve
    // only against those added before reading.
    bool readFromMemory(const void* data, size_t size, const char* name);

    // Whether read() loads dependency files it finds beside the file (default: yes).
    void setLoadDependencies(bool on) { _loadDependencies = on; }
    // Whether write() forces the data to the disk before renaming it into place (default: no).
    void setSyncToDisk(bool on) { _syncToDisk = on; }

    // The file last written or read.
    const std::string& getFileName() const { return _fileName; }

    // The objects of the file as last written or read, in file order (null for objects of classes
    // that were not known). A directory that depends on this one refers to them by position.
    const std::vector<zuObjectPtr>& getObjectTable() const { return _table; }
    bool hasObjectTable() const { return _hasTable; }

    void userResetFields() override;

private:
    friend class zuZUBReader;
    bool readWith(class zuZUBInput& in, const char* name, int depth, struct zuZUBReadContext& context);
    // What a failed read leaves: no objects, entries or table, the dependencies handed in kept.
    void clearKeepingDependencies();

    std::vector<zuObjectPtr> _table;
    bool _hasTable = false;
    bool _loadDependencies = true;
    bool _syncToDisk = false;
    std::string _fileName;
};

// The object table of any dependency: a scene file's table when it has one, otherwise what writing
// the directory would collect, in the same order.
ZU_CORE_API std::vector<zuObject*> zuCollectObjectTable(const zuDirectory* d);

// Registers the scene-file classes: directories and their entries, scene files, text files, the
// scene-file resource and the named-object map.
ZU_CORE_API void zuArkRegisterForZUBFiles();
