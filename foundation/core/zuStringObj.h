#pragma once
#include "foundation/core/zuReflect.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// An editable text. Edits work on a plain buffer, so building a text piece by piece costs no
// interning; the reflected field _buffer carries the text for files and for reflection. It follows
// the edits lazily: flush() (also run by preWrite and preFileWrite) brings it up to date, and a text
// stored into _buffer through reflection or a file read becomes the content on the next access.
// Code that reads _buffer through its meta field without writing a file calls flush() first.
//
// The text is never null: a new or reset object holds the empty text. The file-name edits treat
// both '/' and '\\' as directory separators.
#define ZU_FIELDS_zuStringObj(F) F(zuStringRef, _buffer, nullptr, )

class ZU_CORE_API zuStringObj : public zuObject {
    ZU_DECLARE_CLASS(zuStringObj, zuObject)
public:
    void set(const char* text) { edit().assign(text ? text : ""); }
    void set(std::string_view text) { edit().assign(text); }
    const char* get() const { return text().c_str(); }
    const char* c_str() const { return text().c_str(); }
    const std::string& str() const { return text(); }
    size_t getLength() const { return text().size(); }
    bool isEmpty() const { return text().empty(); }
    bool equals(const char* s) const { return text() == (s ? s : ""); }

    void append(const char* text) {
        if (text) edit().append(text);
    }
    void append(std::string_view text) { edit().append(text); }
    void append(char c) { edit().push_back(c); }
    // Replaces the content with the formatted text, of any length.
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Inserts text before the character at position (the end when position is past it).
    void insertBefore(const char* text, size_t position = 0);
    // Removes blanks (space, tab, carriage return, line feed) from both ends.
    void trimSpace();
    // The words of the text, split at runs of blanks.
    std::vector<std::string> tokenize() const;

    // File-name edits.
    // Appends ext (given with or without its dot) unless the name already ends with it.
    void appendExtension(const char* ext);
    // Keeps only the part after the last separator: "c:/out/scene.zub" -> "scene.zub".
    void removeDirectory();
    // Drops the last ".ext" of the file part; a file part that only starts with a dot (".profile")
    // has no extension: "c:/out/scene.zub" -> "c:/out/scene".
    void removeExtension();
    // Keeps only the directory part, without its trailing separator: "c:/out/scene.zub" -> "c:/out",
    // "/scene.zub" -> "/", and "scene.zub" (no directory) -> "".
    void keepDirectory();

    // The text as an interned string.
    zuStringRef toStringRef() const { return zuStringRef(std::string_view(text())); }

    // Brings _buffer up to date with the text.
    void flush();

    void userResetFields() override;
    void userCopyShallow(const zuObject* from) override;
    bool userIsAlikeShallow(const zuObject* other) const override;
    void preWrite() override;
    void preFileWrite() override;

private:
    // The text, after taking over a value stored into _buffer from outside.
    const std::string& text() const;
    std::string& edit();

    mutable std::string _text;
    // The _buffer value _text was last in step with, and whether _text changed since then.
    mutable zuStringRef _inStep;
    mutable bool _edited = false;
};
