#pragma once
#include "foundation/core/zuObject.h"
#include "foundation/core/zuStringRef.h"

#include <initializer_list>
#include <vector>

// Names for the values of an enumeration. Several names may share a value; the first name given for
// a value is the one it is written as. Meta enums are created once and live as long as the process.
class ZU_CORE_API zuMetaEnum : public zuObject {
public:
    struct Entry {
        zuStringRef name;
        int value;
    };

    // Creates and registers a meta enum by name; asking again for a known name returns the first one.
    static zuMetaEnum* createMetaEnum(const char* name, std::initializer_list<Entry> entries);
    static zuMetaEnum* findMetaEnum(const char* name);

    zuStringRef getName() const { return _name; }
    int getCount() const { return static_cast<int>(_entries.size()); }
    const Entry& getEntry(int i) const { return _entries[static_cast<size_t>(i)]; }
    void append(const char* name, int value);

    // The first name of value, or null when no name has it.
    const char* getName(int value) const;
    // True with the value of name; false (value untouched) for an unknown name.
    bool getValue(const char* name, int& value) const;

    zuMetaObject* getMeta() const override;
    static zuMetaObject* getClassMeta();

private:
    zuMetaEnum() = default;
    zuStringRef _name;
    std::vector<Entry> _entries;
};

// Enumerations that appear as reflected fields declare where their meta enum comes from with
// ZU_META_ENUM (next to the enumeration, in the same namespace) and define it once in a source file
// with ZU_DEFINE_META_ENUM. Field declarations find it through argument-dependent lookup.
#define ZU_META_ENUM(API, E) API zuMetaEnum* zuMetaEnumFor(E*);
#define ZU_DEFINE_META_ENUM(E, NAME, ...)                                                               \
    zuMetaEnum* zuMetaEnumFor(E*) {                                                                    \
        static zuMetaEnum* m = zuMetaEnum::createMetaEnum(NAME, {__VA_ARGS__});                        \
        return m;                                                                                      \
    }
// One entry of a meta enum whose names are the enumerators' own.
#define ZU_ENUM_ENTRY(V) zuMetaEnum::Entry{#V, static_cast<int>(V)}
