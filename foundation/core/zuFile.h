#pragma once
#include "foundation/core/zuReflect.h"

#include <cstdint>
#include <cstdio>
#include <string>

// A file opened by name, for text written and read with printf-style formats (the XML dump) and
// for reading a whole file at once. The mode says how open() opens it. Formats are always
// constants of the caller's; a scanned %s must carry a width.
#define ZU_FIELDS_zuFile(F)                                                                                  \
    F(zuStringRef, _fileName, nullptr, )                                                                     \
    F(int, _mode, 0, )

class ZU_CORE_API zuFile : public zuObject {
    ZU_DECLARE_CLASS(zuFile, zuObject)
public:
    enum Mode { kReadText = 0, kWriteText = 1, kAppendText = 2, kReadBinary = 3, kWriteBinary = 4 };

    void setFileName(const char* name) { _fileName = zuStringRef(name); }
    const char* getFileName() const { return _fileName.c_str(); }
    void setMode(int mode) { _mode = mode; }
    int getMode() const { return _mode; }

    // Opens the file named by the file name in the file's mode (closing any file open before);
    // false, reported, when it cannot be opened or the mode is unknown.
    bool open();
    // Opens `name` the way fopen's mode text says ("r", "rb", "w", "wb", "a", "ab", with an
    // optional "+"); the file name is set to `name`. Only regular files are opened: a folder, a
    // FIFO or a device is refused (reported), never waited on.
    bool open(const char* name, const char* how);
    void close();
    bool isOpen() const { return _file != nullptr; }
    bool isAtEnd() const { return !_file || std::feof(_file); }

    // printf into the file; answers the characters written, negative on failure.
    int print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // scanf from the file; answers the number of items assigned (EOF at the end). A caller that
    // needs the whole format to match compares with the number it expects.
    int scan(const char* format, ...) __attribute__((format(scanf, 2, 3)));

    // The read or write position, to come back to with rewind(position) (a read that fails goes
    // back to where its element began). -1 when no file is open.
    int64_t savePosition() const;
    bool rewind(int64_t position);
    bool rewind() { return rewind(0); }

    // The size of the open file in bytes (-1 when none is open).
    int64_t getFileSize() const;
    // Reads the whole file, from its start, into `content`; the position is left at the end.
    bool readContent(std::string& content);

    void userRelease() override;

private:
    std::FILE* _file = nullptr;
};
