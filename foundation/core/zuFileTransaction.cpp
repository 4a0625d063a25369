/*
 * Collects temporaries in a list and moves them onto their targets as a set. add() and addByName()
 * append an entry for each one made; commit() closes the streams still open, checks the targets,
 * then renames in list order, and abort() clears up what is left. The first error is kept in
 * _error, and once it is set no further rename is made.
 */
#include "foundation/core/zuFileTransaction.h"

#include "foundation/core/zuFileSystem.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

std::FILE* zuFileTransaction::add(const std::string& target) {
    Entry e;
    e.target = target;
    zuRemoveStaleTemporaries(target, kInfix);
    int fd = zuCreateReplacementFile(target, kInfix, e.temporary);
    if (fd < 0) {
        int error = errno ? errno : EIO;
        failOn(e, error);
        errno = error;
        return nullptr;
    }
    e.file = ::fdopen(fd, "wb");
    if (!e.file) {
        // Saved first, since close() and unlink() may change errno before the caller reads it.
        int error = errno ? errno : EIO;
        ::close(fd);
        ::unlink(e.temporary.c_str());
        failOn(e, error);
        errno = error;
        return nullptr;
    }
    std::setvbuf(e.file, nullptr, _IONBF, 0);
    _entries.push_back(e);
    return e.file;
}

std::string zuFileTransaction::addByName(const std::string& target) {
    std::FILE* f = add(target);
    if (!f) return std::string();
    Entry& e = _entries.back();
    if (std::fclose(e.file) != 0) failOn(e, errno);
    // A null stream tells commit() and abort() that there is nothing to close; the entry stays
    // listed, so its temporary is still renamed.
    e.file = nullptr;
    return e.temporary;
}

void zuFileTransaction::failOn(const Entry& e, int error) {
    if (_error) return;
    _error = error ? error : EIO;
    _failedTarget = e.target;
}

void zuFileTransaction::fail(int error) {
    if (_error) return;
    _error = error ? error : EIO;
    if (!_entries.empty()) _failedTarget = _entries.back().target;
}

bool zuFileTransaction::commit() {
    for (Entry& e : _entries) {
        if (!e.file) continue;
        // The streams from add() are unbuffered, so no fflush() is needed before fsync().
        if (!_error && _sync && ::fsync(::fileno(e.file)) != 0) failOn(e, errno);
        // Closing can report a write that failed late.
        if (std::fclose(e.file) != 0) failOn(e, errno);
        e.file = nullptr;
    }
    // A target that is there as something else than a file (a folder) cannot be replaced: found
    // before any file of the set is.
    for (Entry& e : _entries) {
        struct stat st;
        if (!_error && ::stat(e.target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) failOn(e, EISDIR);
    }
    if (_error) {
        abort();
        return false;
    }
    for (Entry& e : _entries) {
        if (std::rename(e.temporary.c_str(), e.target.c_str()) != 0) {
            failOn(e, errno);
            break;
        }
        // An empty name keeps the abort() below from unlinking a temporary that has already become
        // its target.
        e.temporary.clear();
    }
    abort(); // whatever is left
    return !_error;
}

void zuFileTransaction::abort() {
    for (Entry& e : _entries) {
        if (e.file) std::fclose(e.file);
        if (!e.temporary.empty()) ::unlink(e.temporary.c_str());
    }
    _entries.clear();
}
