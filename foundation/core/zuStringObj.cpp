/*
 * Keeps an editable text in _text and an interned copy in _buffer that may lag behind it. Reads go
 * through text() and changes through edit(); both first compare _buffer with _inStep, so a value
 * stored from outside replaces the text. Edits only set _edited, and flush(), which the write
 * hooks call, interns the result once.
 */
#include "foundation/core/zuStringObj.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

ZU_IMPLEMENT_CLASS(zuStringObj)

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isSeparator(char c) { return c == '/' || c == '\\'; }

// The index of the last separator, or npos.
size_t lastSeparator(const std::string& s) {
    for (size_t i = s.size(); i-- > 0;)
        if (isSeparator(s[i])) return i;
    return std::string::npos;
}
} // namespace

const std::string& zuStringObj::text() const {
    // Interned texts compare by pointer, so this check is cheap on every access. Edits not yet
    // flushed are dropped when the two differ.
    if (_buffer != _inStep) {
        // Someone stored a text into _buffer (reflection, a file read, a shallow copy): it wins.
        _text.assign(_buffer.text());
        _inStep = _buffer;
        _edited = false;
    }
    return _text;
}

std::string& zuStringObj::edit() {
    // Taking over an outside value has to come first: done later, it would overwrite the change
    // the caller is about to make.
    text();
    _edited = true;
    return _text;
}

void zuStringObj::flush() {
    text();
    if (!_edited) return;
    _buffer = zuStringRef(std::string_view(_text));
    _inStep = _buffer;
    _edited = false;
}

void zuStringObj::printf(const char* format, ...) {
    std::string& t = edit();
    va_list args, copy;
    va_start(args, format);
    // Formatting uses up an argument list, so the copy serves the first pass and args stays fresh
    // for a second. A result of 255 characters fits small with its terminator; one of 256 needs
    // the second pass.
    va_copy(copy, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) {
        t.clear();
    } else if (static_cast<size_t>(n) < sizeof small) {
        t.assign(small, static_cast<size_t>(n));
    } else {
        t.resize(static_cast<size_t>(n));
        std::vsnprintf(t.data(), t.size() + 1, format, args);
    }
    va_end(args);
}

void zuStringObj::insertBefore(const char* text, size_t position) {
    if (!text) return;
    std::string& t = edit();
    t.insert(position < t.size() ? position : t.size(), text);
}

void zuStringObj::trimSpace() {
    std::string& t = edit();
    size_t b = 0, e = t.size();
    while (b < e && isBlank(t[b])) ++b;
    while (e > b && isBlank(t[e - 1])) --e;
    t = t.substr(b, e - b);
}

std::vector<std::string> zuStringObj::tokenize() const {
    std::vector<std::string> words;
    const std::string& t = text();
    size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && isBlank(t[i])) ++i;
        size_t b = i;
        while (i < t.size() && !isBlank(t[i])) ++i;
        // Trailing blanks lead to a last round with i == b, which adds no word.
        if (i > b) words.emplace_back(t, b, i - b);
    }
    return words;
}

void zuStringObj::appendExtension(const char* ext) {
    if (!ext || !*ext) return;
    std::string e;
    if (ext[0] != '.') e.push_back('.');
    e.append(ext);
    const std::string& t = text();
    if (t.size() >= e.size() && t.compare(t.size() - e.size(), e.size(), e) == 0) return;
    edit().append(e);
}

void zuStringObj::removeDirectory() {
    size_t s = lastSeparator(text());
    if (s != std::string::npos) edit().erase(0, s + 1);
}

void zuStringObj::removeExtension() {
    const std::string& t = text();
    size_t s = lastSeparator(t);
    size_t fileStart = s == std::string::npos ? 0 : s + 1;
    size_t dot = t.rfind('.');
    // A dot in the directory part does not count: in "a.b/scene" dot is 1 and fileStart is 4, so
    // nothing is cut.
    if (dot == std::string::npos || dot <= fileStart) return;
    edit().erase(dot);
}

void zuStringObj::keepDirectory() {
    size_t s = lastSeparator(text());
    std::string& t = edit();
    if (s == std::string::npos) {
        t.clear();
        return;
    }
    // Separators that end the directory part go too, except the one that is the root.
    size_t end = s;
    while (end > 0 && isSeparator(t[end - 1])) --end;
    // For "/scene.zub" end is 0 and one character stays, the root; for "a//b" end drops from 2 to
    // 1, leaving "a".
    t.erase(end == 0 ? 1 : end);
}

void zuStringObj::userResetFields() {
    zuObject::userResetFields();
    _text.clear();
    _inStep = _buffer;
    _edited = false;
}

void zuStringObj::userCopyShallow(const zuObject* from) {
    zuObject::userCopyShallow(from);
    // The source's _buffer may lag behind its text: take the text itself.
    _text = static_cast<const zuStringObj*>(from)->text();
    _inStep = _buffer;
    // Marked as edited so that the next flush() brings _buffer up to the copied text.
    _edited = true;
}

bool zuStringObj::userIsAlikeShallow(const zuObject* other) const {
    return zuObject::userIsAlikeShallow(other) && text() == static_cast<const zuStringObj*>(other)->text();
}

void zuStringObj::preWrite() {
    zuObject::preWrite();
    flush();
}

void zuStringObj::preFileWrite() {
    zuObject::preFileWrite();
    flush();
}
