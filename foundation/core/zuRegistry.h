#pragma once
#include "foundation/core/zuHash.h"
#include "foundation/core/zuReflect.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class zuMetaEnum;
class zuStringObj;
class zuStringRefList;

// Settings: named sections of keys, every value a text. Sections and keys keep the order they were
// first seen in; names are case-sensitive. Sections are addressed by index (findSection); an index
// of -1 stands for "no section" and every reader treats it like a missing key.
//
// Text form (INI), read by load and loadFromString and written by save:
//   [Section]          a section header; the name is trimmed of blanks
//   key = value        key and value are trimmed of blanks; the value may be empty
//   ; comment          whole-line comments start with ';' or '#'. There are no trailing comments:
//   # comment          in "key = a ; b" the value is "a ; b" (array texts use ';').
// A value whose first and last characters are double quotes is read without that one pair of
// quotes and with nothing else changed, so "  padded  " keeps its blanks and backslashes are never
// escapes (Windows paths read as written). save quotes exactly the values that need it.
// List values are separated by commas; an item that starts with a double quote runs to the next
// quote and may hold commas. Each item is trimmed and loses one pair of surrounding quotes, and an
// empty value is an empty list. (An item cannot hold both a comma and a double quote.)
// A section header seen twice continues the first section. Bad lines are reported as warnings
// naming the source and line, and skipped: a malformed line, a key before any section, the keys of
// a malformed header. A key given twice in one source is reported and the later value is kept;
// loading another source over the registry overrides its values silently. After 20 reports about
// one source the rest of its problems are only counted, in one last report.
//
// Typed readers answer true only when the key is there and its text converts. Otherwise they answer
// false and store the default in `out`, without a report; hasKey and getRawValue tell a missing key
// from a present one that does not convert. Their trailing flag, storeDefault, also stores the
// default's text under a key that is missing (in an existing section), so that a later save writes
// every setting that was asked for.
// Numbers: decimal, or hexadecimal after "0x"; a leading zero does not mean octal. Floating-point
// values as C reads them, with nothing after the number ("1.0f" does not convert) and within the
// type's range. Booleans: true, yes, on, 1 and false, no, off, 0 in any case.
#define ZU_FIELDS_zuRegistry(F)

class ZU_CORE_API zuRegistry : public zuObject {
    ZU_DECLARE_CLASS(zuRegistry, zuObject)
public:
    // Adds the settings of a file, with sectionPrefix put before every section name. False only
    // when the file cannot be read (reported); bad lines are reported and the rest still loads.
    bool load(const char* fileName, const char* sectionPrefix = nullptr);
    // The same for a text; sourceName is what reports call it.
    bool loadFromString(const char* text, const char* sourceName = nullptr,
                        const char* sectionPrefix = nullptr);
    // Writes the whole registry in the text form. The file is written beside its target and renamed
    // into place, so a failed save (reported, false) leaves an earlier file intact.
    bool save(const char* fileName) const;
    std::string saveToString() const;
    void removeAll() {
        _sections.clear();
        _sectionByName.clear();
    }

    // The index of a section, or -1. With createIfMissing a new section is appended when there is
    // none; a name holding ']' or a line break cannot be written and gives -1.
    int findSection(const char* name) const;
    int findSection(const char* name, bool createIfMissing);
    int getSectionCount() const { return static_cast<int>(_sections.size()); }
    // Null for an index out of range. The text stays valid until the registry changes.
    const char* getSectionName(int section) const;

    int getKeyCount(int section) const;
    const char* getKey(int section, int index) const;
    bool hasKey(int section, const char* key) const { return getRawValue(section, key) != nullptr; }
    // The value's text, or null when the section or key is missing.
    const char* getRawValue(int section, const char* key) const;

    bool getValue(int section, const char* key, int& out, int def, bool storeDefault = false);
    bool getValue(int section, const char* key, unsigned& out, unsigned def, bool storeDefault = false);
    bool getValue(int section, const char* key, float& out, float def, bool storeDefault = false);
    bool getValue(int section, const char* key, double& out, double def, bool storeDefault = false);
    bool getValue(int section, const char* key, bool& out, bool def, bool storeDefault = false);
    // Text readers: a null default gives a null reference (zuStringRef) or the empty text.
    bool getValue(int section, const char* key, zuStringRef& out, const char* def, bool storeDefault = false);
    bool getValue(int section, const char* key, std::string& out, const char* def, bool storeDefault = false);
    // Fills the string object, creating one in `out` when it is empty.
    bool getValue(int section, const char* key, zuSmartPointer<zuStringObj>& out, const char* def,
                  bool storeDefault = false);
    // List readers: the list is emptied and filled with the items when the key is there, and left
    // as it was when it is not; its items then count as the default that storeDefault stores.
    bool getValue(int section, const char* key, zuStringRefList* out, bool storeDefault = false);
    bool getValue(int section, const char* key, std::vector<std::string>& out, bool storeDefault = false);
    // An enumerator name of the meta enum, or a number.
    bool getEnumValue(int section, const char* key, zuMetaEnum* metaEnum, int& out, int def,
                      bool storeDefault = false);
    // A number, or names of the meta enum (when one is given) and numbers joined by '|', or'ed
    // together ("A|B|0x10").
    bool getFlagsValue(int section, const char* key, zuMetaEnum* metaEnum, unsigned& out, unsigned def,
                       bool storeDefault = false);
    bool getFlagsValue(int section, const char* key, unsigned& out, unsigned def, bool storeDefault = false) {
        return getFlagsValue(section, key, nullptr, out, def, storeDefault);
    }

    // Writers replace the value of a key or append the key to its section. False for a missing
    // section, and for a key or text that the text form cannot hold (an empty key, a key with '=',
    // surrounding blanks or a leading '[', ';' or '#', a line break in either).
    bool setValue(int section, const char* key, const char* value);
    bool setValue(int section, const char* key, int value);
    bool setValue(int section, const char* key, unsigned value);
    bool setValue(int section, const char* key, float value);
    bool setValue(int section, const char* key, double value);
    bool setValue(int section, const char* key, bool value);
    // The enumerator's name, or the number when the meta enum has no name for it.
    bool setEnumValue(int section, const char* key, zuMetaEnum* metaEnum, int value);
    bool removeKey(int section, const char* key);

    void userCopyShallow(const zuObject* from) override;
    bool userIsAlikeShallow(const zuObject* other) const override;

private:
    struct Entry {
        std::string key;
        std::string value;
        uint32_t source; // which load defined it, to find keys given twice in one source
    };
    // Entries in order, with an index by key: settings files are outside input, and a file of many
    // keys must not cost a search per key.
    struct Section {
        std::string name;
        std::vector<Entry> entries;
        std::unordered_map<std::string, size_t, zuTextHasher> byKey;
        Entry* find(std::string_view key);
        void append(std::string key, std::string value, uint32_t source);
    };
    const Entry* findEntry(int section, const char* key) const;
    void storeMissing(int section, const char* key, const std::string& text, bool storeDefault);
    void parse(const char* text, size_t length, const char* sourceName, const char* prefix);

    std::vector<Section> _sections;
    std::unordered_map<std::string, int, zuTextHasher> _sectionByName;
    uint32_t _sourceCount = 0;
};

// The process-wide registry. It starts empty and, when first asked for, loads the file named by the
// environment variable ZU_SETTINGS if that is set. It lives as long as the process.
ZU_CORE_API zuRegistry* zuGetRegistry();
