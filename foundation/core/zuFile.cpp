#include "foundation/core/zuFile.h"

#include "foundation/core/zuFileSystem.h"
#include "foundation/core/zuReport.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <sys/stat.h>

ZU_IMPLEMENT_CLASS(zuFile)

namespace {
const char* modeText(int mode) {
    switch (mode) {
    case zuFile::kReadText:
        return "r";
    case zuFile::kWriteText:
        return "w";
    case zuFile::kAppendText:
        return "a";
    case zuFile::kReadBinary:
        return "rb";
    case zuFile::kWriteBinary:
        return "wb";
    default:
        return nullptr;
    }
}

// Only the standard fopen modes pass; anything else could mean something else to the C library.
bool isFopenMode(const char* how) {
    static const char* const modes[] = {"r",   "rb", "w",   "wb",  "a",  "ab",  "r+", "rb+",
                                        "r+b", "w+", "wb+", "w+b", "a+", "ab+", "a+b"};
    if (!how) return false;
    for (const char* m : modes)
        if (std::strcmp(m, how) == 0) return true;
    return false;
}
} // namespace

bool zuFile::open() {
    const char* how = modeText(_mode);
    if (!how) {
        zuReportError("%s: unknown file mode %d", _fileName.text(), _mode);
        return false;
    }
    return open(_fileName.c_str(), how);
}

bool zuFile::open(const char* name, const char* how) {
    close();
    if (!name || !*name) {
        zuReportError("Cannot open a file without a name");
        return false;
    }
    if (!isFopenMode(how)) {
        zuReportError("%s: unknown file mode \"%s\"", name, how ? how : "");
        return false;
    }
    _fileName = zuStringRef(name);
    // Only regular files: a FIFO or a device named here would block or do something else.
    const char* why = nullptr;
    _file = zuOpenRegularFile(name, how, why);
    if (!_file) {
        zuReportError("%s: cannot open: %s", name, why);
        return false;
    }
    return true;
}

void zuFile::close() {
    if (_file) std::fclose(_file);
    _file = nullptr;
}

int zuFile::print(const char* format, ...) {
    if (!_file) return -1;
    va_list args;
    va_start(args, format);
    int n = std::vfprintf(_file, format, args);
    va_end(args);
    return n;
}

int zuFile::scan(const char* format, ...) {
    if (!_file) return EOF;
    va_list args;
    va_start(args, format);
    int n = std::vfscanf(_file, format, args);
    va_end(args);
    return n;
}

int64_t zuFile::savePosition() const { return _file ? static_cast<int64_t>(::ftello(_file)) : -1; }

bool zuFile::rewind(int64_t position) {
    if (!_file || position < 0) return false;
    return ::fseeko(_file, static_cast<off_t>(position), SEEK_SET) == 0;
}

int64_t zuFile::getFileSize() const {
    if (!_file) return -1;
    std::fflush(_file);
    struct stat st;
    if (::fstat(::fileno(_file), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool zuFile::readContent(std::string& content) {
    content.clear();
    int64_t size = getFileSize();
    if (size < 0 || !rewind(0)) return false;
    content.resize(static_cast<size_t>(size));
    size_t got = size ? std::fread(content.data(), 1, content.size(), _file) : 0;
    content.resize(got);
    if (std::ferror(_file)) {
        zuReportError("%s: cannot read: %s", _fileName.text(), std::strerror(errno));
        return false;
    }
    return true;
}

void zuFile::userRelease() {
    close();
    zuObject::userRelease();
}
