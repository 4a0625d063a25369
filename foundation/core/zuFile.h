#pragma once
#include "foundation/core/zuReflect.h"

#include <cstdint>
#include <cstdio>
#include <string>

// A file opened by name, for text written and read with printf-style formats (the XML dump) and
// for reading a whole file at once. The mode says how open() opens it. Formats are always
// constants of the caller's; a scanned %s or %[ must carry a width.
//
// A mode that writes a new file ("w", "wb", "w+", ...) writes into a temporary beside it, made
// with the permissions of the file it replaces; close() puts it in the file's place only when
// every print succeeded and the data reached the disk's cache, so a failed write leaves the
// earlier file as it was. Releasing a file that is still open closes it the same way; discard()
// drops what was written. The append modes write into the file itself.
//
// scan() reads what the format says, as scanf does, with these differences: a number that does
// not fit the type it is scanned into (an int of ten digits, a float beyond the float range) does
// not match; integers are decimal, or hexadecimal after "0x" ("%i" never reads octal); "%u" takes
// no sign. Conversions: d i u x, f e g a (float; with l double), c, s, [ ], n and %%, with the
// usual widths, '*' and the size letters hh h l ll z j t.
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
    // Closes the file. A new file written since open() replaces the earlier one only now, and only
    // when complete; answers false, reported, when it was not (the earlier file is then left).
    bool close();
    // Closes a file being written without putting it in place: the earlier file stays as it was.
    void discard();
    bool isOpen() const { return _file != nullptr; }
    bool isAtEnd() const { return !_file || std::feof(_file); }
    // Whether a print failed since the file was opened.
    bool hasWriteFailed() const { return _writeFailed; }

    // printf into the file; answers the characters written, negative on failure.
    int print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // scanf from the file (see above); answers the number of items assigned, EOF when the input
    // ends before the first conversion. A caller that needs the whole format to match compares
    // with the number it expects.
    int scan(const char* format, ...) __attribute__((format(scanf, 2, 3)));
    // The next byte of the file (EOF at the end).
    int readChar();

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
    bool openReplacement(const char* name, const char* how);

    std::FILE* _file = nullptr;
    // The temporary written in place of the file, while one is open.
    std::string _temporary;
    bool _writeFailed = false;
};
