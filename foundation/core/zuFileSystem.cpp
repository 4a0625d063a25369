#include "foundation/core/zuFileSystem.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::FILE* zuOpenRegularFile(const char* name, const char*& why) { return zuOpenRegularFile(name, "rb", why); }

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
        why = std::strerror(errno);
        return nullptr;
    }
    // Non-blocking, so that a FIFO put in the file's place after the check cannot hold us up.
    int fd = ::open(name, flags, 0666);
    if (fd < 0) {
        why = std::strerror(errno);
        return nullptr;
    }
    bool known = ::fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        why = known ? "not a regular file" : std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, how);
    if (!f) {
        why = std::strerror(errno);
        ::close(fd);
    }
    return f;
}

int zuCreateReplacementFile(const std::string& target, const char* infix, std::string& tmpName) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmpName = target + infix + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        int fd = ::open(tmpName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            struct stat old;
            if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 0777);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}
