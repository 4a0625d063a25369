/*
 * Holds the process-wide table of meta enums and the look-ups between names and values. The table
 * is keyed by the character pointer of a zuStringRef and not by the text, so creation and search
 * both turn the name into such a string first and then compare addresses.
 */
#include "foundation/core/zuMetaEnum.h"

#include "foundation/core/zuMetaObject.h"

#include <cstring>
#include <unordered_map>

namespace {
// Never destroyed: it is what keeps meta enums made by createMetaEnum alone reachable.
std::unordered_map<const char*, zuMetaEnum*>& enums() {
    static auto* m = new std::unordered_map<const char*, zuMetaEnum*>();
    return *m;
}
} // namespace

zuMetaEnum* zuMetaEnum::createMetaEnum(const char* name, std::initializer_list<Entry> entries) {
    zuStringRef key(name);
    auto it = enums().find(key.c_str());
    // For a known name the new entries are ignored, even if they differ.
    if (it != enums().end()) return it->second;
    zuMetaEnum* e = new zuMetaEnum();
    e->makePermanent();
    e->_name = key;
    e->_entries.assign(entries.begin(), entries.end());
    enums().emplace(key.c_str(), e);
    return e;
}

zuMetaEnum* zuMetaEnum::findMetaEnum(const char* name) {
    zuStringRef key = zuStringRef::find(name ? name : "");
    auto it = enums().find(key.c_str());
    return it == enums().end() ? nullptr : it->second;
}

void zuMetaEnum::append(const char* name, int value) { _entries.push_back({zuStringRef(name), value}); }

const char* zuMetaEnum::getName(int value) const {
    // With the entries A = 1 and B = 1, the value 1 gives "A".
    for (const Entry& e : _entries)
        if (e.value == value) return e.name.c_str();
    return nullptr;
}

bool zuMetaEnum::getValue(const char* name, int& value) const {
    if (!name) return false;
    for (const Entry& e : _entries)
        if (std::strcmp(e.name.text(), name) == 0) {
            value = e.value;
            return true;
        }
    return false;
}

zuMetaObject* zuMetaEnum::getMeta() const { return getClassMeta(); }

zuMetaObject* zuMetaEnum::getClassMeta() {
    // The factory answers null because the constructor is private and createMetaEnum is the way to
    // make one.
    static zuMetaObject* m = zuMetaObject::create(
        "zuMetaEnum", &zuObject::getClassMeta, sizeof(zuMetaEnum), [](void*) -> zuObject* { return nullptr; },
        nullptr, [](zuMetaObject* meta) { meta->setAbstract(); });
    return m;
}
