/*
 * Opens regular files as stdio streams and manages the temporaries that stand beside a file until
 * they replace it. Opening checks the path, opens it without blocking, then checks the descriptor
 * itself before a stream is made from it. Creation and cleanup of temporaries share one name form
 * (target, infix, process number, dash, count), so a change to it in one must be made in the
 * other.
 */
#include "foundation/core/zuFileSystem.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::FILE* zuOpenRegularFile(const char* name, const char*& why) {
    return zuOpenRegularFile(name, "rb", why);
}

std::FILE* zuOpenRegularFile(const char* name, const char* how, const char*& why) {
    why = nullptr;
    if (!name || !how || !*how) {
        why = std::strerror(EINVAL);
        return nullptr;
    }
    const bool plus = std::strchr(how, '+') != nullptr;
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    bool creates = true;
    switch (how[0]) {
    case 'r':
        flags |= plus ? O_RDWR : O_RDONLY;
        creates = false;
        break;
    case 'w':
        flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        break;
    case 'a':
        flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        break;
    default:
        why = std::strerror(EINVAL);
        return nullptr;
    }
    struct stat st;
    if (::stat(name, &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            why = "not a regular file";
            return nullptr;
        }
    } else if (!creates || errno != ENOENT) {
        // A missing path ends here only in the r modes; w and a go on and let open() create it.
        why = std::strerror(errno);
        return nullptr;
    }
    // Non-blocking, so that a FIFO put in the file's place after the check cannot hold us up.
    int fd = ::open(name, flags, 0666);
    if (fd < 0) {
        why = std::strerror(errno);
        return nullptr;
    }
    // The descriptor is bound to the file actually opened, so this answer holds even when the path
    // changed after stat().
    bool known = ::fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        why = known ? "not a regular file" : std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    // Non-blocking mode served only the open; the stream gets ordinary blocking reads and writes.
    int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, how);
    if (!f) {
        why = std::strerror(errno);
        ::close(fd);
    }
    return f;
}

int zuCreateReplacementFile(const std::string& target, const char* infix, std::string& tmpName,
                            bool readable) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Target a.xml, infix .zutmp-, process 412 and counter 3 give a.xml.zutmp-412-3.
        tmpName = target + infix + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        int fd = ::open(tmpName.c_str(), (readable ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            struct stat old;
            // The mode passed to open() is cut by the umask, so the old permission bits are set
            // explicitly.
            if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 0777);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

void zuRemoveStaleTemporaries(const std::string& target, const char* infix) {
    size_t slash = target.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + infix;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    const pid_t self = ::getpid();
    while (const struct dirent* entry = ::readdir(d)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) continue;
        // The rest is "<process>-<count>", both decimal.
        const char* p = name + prefix.size();
        // At most ten digits are taken, so the sum cannot overflow; the INT32_MAX test below keeps
        // the cast to pid_t in range.
        long long pid = 0;
        const char* digits = p;
        while (*p >= '0' && *p <= '9' && p - digits < 10) pid = pid * 10 + (*p++ - '0');
        if (p == digits || *p != '-' || !p[1]) continue;
        const char* count = ++p;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p || p == count || pid <= 0 || pid == self || pid > INT32_MAX) continue;
        // Signal 0 delivers nothing and only asks whether the process exists.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue; // alive, or not ours to know
        std::string path = folder + "/" + name;
        struct stat st;
        // lstat() looks at the entry itself, so a symbolic link with a matching name is left in
        // place.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(d);
}
