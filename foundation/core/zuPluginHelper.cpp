/*
 * Finds shared libraries on disk, opens them with the POSIX dlopen calls and keeps one library
 * object per file. appendRepository and loadLibrary both make their argument absolute with
 * resolvePath and go through openLibrary, which looks in a process-wide list before it opens
 * anything. Only appendRepository goes on to register classes. The list has no lock of its own, so
 * calls that load libraries must not overlap.
 */
#include "foundation/core/zuPluginHelper.h"

#include "foundation/core/zuReport.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#error "zuPluginHelper: the Windows loader is not written yet"
#endif

#include <dlfcn.h>
#include <unistd.h>
#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

namespace {

namespace fs = std::filesystem;

// The entry point every library of this system exports: it hands out a library object carrying one
// reference for the caller.
using CreateLibraryObjectFn = void (*)(zuObject** out);

struct LoadedLibrary {
    std::string path; // canonical
    // From dlopen; an entry's handle is never closed, so code and data of the library stay mapped.
    void* handle;
    // Null for a file that opened but gave no library object.
    zuSmartPointer<zuLibrary> library;
};

// Every library loaded in this process; never destroyed, like the libraries themselves.
std::vector<LoadedLibrary>& loadedLibraries() {
    // Allocated and never freed, so no static destructor releases the library objects at exit.
    static auto* v = new std::vector<LoadedLibrary>();
    return *v;
}

std::string withForwardSlashes(const char* path) {
    // A null path becomes the empty string, which the callers handle as "nothing given".
    std::string p(path ? path : "");
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

// Opens a library file and takes its library object; a file opened before gives the object it gave
// then. Null when the file is not a loadable library of this system (reported).
zuLibrary* openLibrary(const std::string& file) {
    std::error_code ec;
    fs::path canonical = fs::canonical(file, ec);
    // Two links to one file share a key, so the file is opened once. When the path cannot be made
    // canonical, the plain name goes to dlopen, which then supplies the reason for the failure.
    std::string key = ec ? file : canonical.string();
    for (const LoadedLibrary& l : loadedLibraries())
        if (l.path == key) return l.library;

    dlerror();
    // RTLD_NOW binds all functions here, so a missing symbol fails this call instead of a later
    // one in the middle of plug-in code.
    void* handle = dlopen(key.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        zuReportWarning("plug-in library \"%s\" not loaded: %s", file.c_str(), why ? why : "unknown error");
        return nullptr;
    }
    // dlsym on this handle finds the library's own entry point (or one of its dependencies'), never
    // another plug-in's.
    dlerror();
    auto create = reinterpret_cast<CreateLibraryObjectFn>(dlsym(handle, "createLibraryObject"));
    if (!create || dlerror()) {
        zuReportWarning("plug-in library \"%s\" not loaded: it has no createLibraryObject", file.c_str());
        // Closing is possible only before the entry point has run; from create onwards the file
        // stays open.
        dlclose(handle);
        return nullptr;
    }
    zuObject* out = nullptr;
    create(&out);
    // The smart pointer must take its own reference before the handed-out one is dropped, or the
    // count could reach zero in between.
    zuSmartPointer<zuLibrary> library = zuCast<zuLibrary>(out);
    if (out) out->decrementRefCount(); // the reference createLibraryObject handed out
    if (!library) {
        // Its classes may already be in use (the entry point ran), so the library stays loaded.
        zuReportWarning("plug-in library \"%s\" not loaded: createLibraryObject gave no library object",
                        file.c_str());
        // The null entry makes a later request for this file return null at once, without running
        // the entry point again.
        loadedLibraries().push_back({key, handle, nullptr});
        return nullptr;
    }
    loadedLibraries().push_back({key, handle, library});
    return library;
}

} // namespace

zuPluginHelper* zuPluginHelper::getInstance() {
    static zuPluginHelper* helper = new zuPluginHelper();
    return helper;
}

const char* zuPluginHelper::getLibraryExtension() {
#if defined(__APPLE__)
    return ".dylib";
#else
    return ".so";
#endif
}

std::string zuPluginHelper::getLibraryDirectory(const void* address) {
    Dl_info info{};
    // dladdr gives 0 when the address lies in no loaded file.
    if (!address || !dladdr(address, &info) || !info.dli_fname || !*info.dli_fname) return std::string();
    std::error_code ec;
    fs::path file = fs::canonical(info.dli_fname, ec);
    if (ec) file = fs::path(info.dli_fname);
    return file.parent_path().generic_string();
}

std::string zuPluginHelper::getExecutableDirectory() {
    // Worked out on the first call and kept. It stays empty if the platform gives no path, and
    // resolvePath then uses "/" as the base.
    static const std::string dir = [] {
        std::string exe;
#if defined(__APPLE__)
        char buf[PATH_MAX];
        uint32_t size = sizeof buf;
        // A nonzero result means the buffer is too small, which leaves exe empty.
        if (_NSGetExecutablePath(buf, &size) == 0) exe = buf;
#else
        std::error_code ec;
        fs::path p = fs::read_symlink("/proc/self/exe", ec);
        if (!ec) exe = p.string();
#endif
        if (exe.empty()) return std::string();
        fs::path parent = fs::path(exe).parent_path();
        std::error_code ec2;
        fs::path canonical = fs::canonical(parent, ec2);
        return (ec2 ? parent : canonical).generic_string();
    }();
    return dir;
}

std::string zuPluginHelper::resolvePath(const char* path) {
    std::string p = withForwardSlashes(path);
    if (p.empty()) return getExecutableDirectory();
    std::string dir = getExecutableDirectory();
    // With the executable in /opt/app/bin, "..\plugins\" becomes /opt/app/bin/../plugins/, then
    // /opt/app/plugins/, and loses its last slash below. The ".." is removed by text alone,
    // without looking at links on disk.
    fs::path full = p[0] == '/' ? fs::path(p) : fs::path(dir.empty() ? "/" : dir) / p;
    std::string r = full.lexically_normal().generic_string();
    // The size test keeps the root "/" whole.
    if (r.size() > 1 && r.back() == '/') r.pop_back();
    return r;
}

zuSmartPointer<zuLibrary> zuPluginHelper::loadLibrary(const char* nameOrPath) {
    std::string p = withForwardSlashes(nameOrPath);
    if (p.empty()) {
        zuReportWarning("plug-in library not loaded: no name given");
        return nullptr;
    }
    // A dot or a slash makes it a path: on Linux "toolchest" becomes libtoolchest.so, while
    // "toolchest.so" is taken as it stands.
    bool bareName = p.find('/') == std::string::npos && p.find('.') == std::string::npos;
    std::string file = resolvePath(bareName ? ("lib" + p + getLibraryExtension()).c_str() : p.c_str());
    return openLibrary(file);
}

int zuPluginHelper::appendRepository(const char* name, const char* path, int location) {
    Repository repo{name ? name : "", resolvePath(path), location, {}};
    std::error_code ec;
    bool isDir = fs::is_directory(repo.path, ec);
    if (!isDir) {
        if (location != kBesideExecutable)
            zuReportWarning("plug-in repository \"%s\": directory \"%s\" not found", repo.name.c_str(),
                            repo.path.c_str());
        // Recorded even without a directory, so its name, path and location can still be looked
        // up.
        _repositories.push_back(std::move(repo));
        return 0;
    }
    std::vector<std::string> files;
    const std::string ext = getLibraryExtension();
    // An error ends the listing, but the files found up to then are still loaded.
    for (fs::directory_iterator it(repo.path, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        // Regular files only (a link to one counts); directories and devices named like libraries
        // are not opened.
        if (!it->is_regular_file(fileEc) || it->path().extension() != ext) continue;
        files.push_back(it->path().generic_string());
    }
    if (ec)
        zuReportWarning("plug-in repository \"%s\": cannot list \"%s\": %s", repo.name.c_str(),
                        repo.path.c_str(), ec.message().c_str());
    // Directory iteration has no defined order; sorting gives the same load order on each run.
    std::sort(files.begin(), files.end());
    int loaded = 0;
    for (const std::string& f : files) {
        zuLibrary* lib = openLibrary(f);
        if (!lib) continue;
        // A library first opened by loadLibrary has not had its classes registered by this helper
        // yet.
        lib->registerClasses(); // once more for a library loaded before: registration is idempotent
        repo.libraries.push_back(f);
        ++loaded;
    }
    _repositories.push_back(std::move(repo));
    return loaded;
}

int zuPluginHelper::findRepository(const char* name) const {
    // Names may repeat, since appendRepository does not check them; a null name matches nothing.
    for (size_t i = 0; i < _repositories.size(); ++i)
        if (name && _repositories[i].name == name) return static_cast<int>(i);
    return -1;
}

const char* zuPluginHelper::getRepositoryName(int i) const {
    // The text belongs to the repository record, so appending another repository may invalidate
    // the pointer.
    return i >= 0 && i < getRepositoryCount() ? _repositories[static_cast<size_t>(i)].name.c_str() : nullptr;
}

const char* zuPluginHelper::getRepositoryPath(int i) const {
    return i >= 0 && i < getRepositoryCount() ? _repositories[static_cast<size_t>(i)].path.c_str() : nullptr;
}

int zuPluginHelper::getRepositoryLocation(int i) const {
    // -1 is not a value of Location, so it can only mean a bad index, unless the caller appended
    // with -1.
    return i >= 0 && i < getRepositoryCount() ? _repositories[static_cast<size_t>(i)].location : -1;
}

const std::vector<std::string>* zuPluginHelper::getRepositoryLibraries(int i) const {
    return i >= 0 && i < getRepositoryCount() ? &_repositories[static_cast<size_t>(i)].libraries : nullptr;
}
