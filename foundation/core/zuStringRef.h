#pragma once
#include "foundation/core/zuExport.h"

#include <cstddef>
#include <cstring>
#include <string_view>

// The interned texts, for diagnostics: how many, the table's slots, the text bytes and the longest
// probe a lookup makes.
struct zuStringPoolStatistics {
    size_t texts = 0;
    size_t slots = 0;
    size_t bytes = 0;
    size_t longestProbe = 0;
};

// Interned text. Equal texts share one pointer, so comparing two references compares pointers, and
// a reference is as cheap to copy as a pointer. A null reference (no text) is distinct from an
// empty one. Interned texts live as long as the process.
class ZU_CORE_API zuStringRef {
public:
    zuStringRef() = default;
    zuStringRef(std::nullptr_t) {}
    zuStringRef(const char* text) : _text(text ? intern(text, std::strlen(text)) : nullptr) {}
    zuStringRef(std::string_view text) : _text(intern(text.data(), text.size())) {}

    const char* c_str() const { return _text; }
    // The text, or "" for a null reference: for printing and for callers that do not care.
    const char* text() const { return _text ? _text : ""; }
    bool isNull() const { return _text == nullptr; }
    bool isEmpty() const { return !_text || !*_text; }
    size_t length() const { return _text ? std::strlen(_text) : 0; }
    explicit operator bool() const { return _text != nullptr; }
    operator std::string_view() const { return _text ? std::string_view(_text) : std::string_view(); }

    friend bool operator==(zuStringRef a, zuStringRef b) { return a._text == b._text; }
    friend bool operator!=(zuStringRef a, zuStringRef b) { return a._text != b._text; }
    // Equality with plain text compares the characters (null equals only null).
    bool equals(const char* s) const { return s ? (_text && std::strcmp(_text, s) == 0) : !_text; }

    // Whether the text is already interned: never adds it.
    static zuStringRef find(std::string_view text);

    // For interning many texts at once (a file's string table): each text's hash, then the table
    // place it leads to fetched ahead, then the reference made with the hash, so that the lookups,
    // spread over memory, overlap instead of waiting one after the other.
    static uint32_t hashText(std::string_view text);
    static void prefetchPlace(uint32_t hash);
    zuStringRef(std::string_view text, uint32_t hash) : _text(intern(text.data(), text.size(), hash)) {}
    static zuStringPoolStatistics getPoolStatistics();

private:
    static const char* intern(const char* s, size_t n);
    static const char* intern(const char* s, size_t n, uint32_t hash);
    const char* _text = nullptr;
};

struct zuStringRefHash {
    size_t operator()(zuStringRef s) const { return std::hash<const void*>()(s.c_str()); }
};
