#pragma once
#include "foundation/core/zuLibrary.h"

#include <string>
#include <vector>

// Plug-in repositories: named directories of shared libraries of this system. Appending a
// repository loads every regular shared-library file in its directory (by the platform's extension,
// in name order, not descending into subdirectories), each with local symbol binding; looks up
// createLibraryObject through that library's own handle, and runs the register function of the
// library object it hands out, so the plug-in's classes are registered when appendRepository
// returns. A library that cannot be loaded, lacks createLibraryObject or hands out no library object
// is reported with its file and the reason; the others still load. A file already loaded (by any
// repository or by loadLibrary) is not opened again: it keeps its library object. Loaded libraries
// stay loaded for the whole process: their classes and objects may be anywhere.
//
// Paths: backslashes are read as separators, and a relative path is resolved against the
// directory of the running executable, never the current directory.
class ZU_CORE_API zuPluginHelper {
public:
    enum Location {
        // A path from the settings. A directory that does not exist is reported.
        kConfigured = 0,
        // The product's own default place beside the executable; it may be absent without a report.
        kBesideExecutable = 1,
    };

    // The process-wide helper (never destroyed).
    static zuPluginHelper* getInstance();

    // Appends the repository and loads its libraries; answers how many of them are loaded.
    int appendRepository(const char* name, const char* path, int location = kConfigured);
    int getRepositoryCount() const { return static_cast<int>(_repositories.size()); }
    // The index of the first repository of that name, or -1.
    int findRepository(const char* name) const;
    const char* getRepositoryName(int i) const;
    // The directory as resolved (absolute, with '/' separators).
    const char* getRepositoryPath(int i) const;
    int getRepositoryLocation(int i) const;
    // The library files of the repository that are loaded, in load order.
    const std::vector<std::string>* getRepositoryLibraries(int i) const;

    // Loads one library and hands out its library object without registering its classes. The name
    // is a path (a relative one beside the executable), or a bare library name ("toolchest") for the
    // platform's file of that library beside the executable. Empty on failure (reported).
    static zuSmartPointer<zuLibrary> loadLibrary(const char* nameOrPath);

    // The directory of the running executable, with '/' separators and no trailing one.
    static std::string getExecutableDirectory();
    // The directory of the loaded library (or executable) whose code or data holds `address`, with
    // '/' separators and no trailing one; empty when no loaded file holds it. A library finds the
    // files installed beside it this way, wherever the host program lives.
    static std::string getLibraryDirectory(const void* address);
    // A path with backslashes read as separators, made absolute against the executable's directory.
    static std::string resolvePath(const char* path);
    // The file extension of shared libraries on this platform (".so", ".dylib", ".dll").
    static const char* getLibraryExtension();

    zuPluginHelper() = default;
    zuPluginHelper(const zuPluginHelper&) = delete;
    zuPluginHelper& operator=(const zuPluginHelper&) = delete;

private:
    struct Repository {
        std::string name;
        std::string path;
        int location;
        std::vector<std::string> libraries;
    };
    std::vector<Repository> _repositories;
};
