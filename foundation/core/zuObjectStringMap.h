#pragma once
#include "foundation/core/zuDataList.h"
#include "foundation/core/zuObjectList.h"

#include <unordered_map>

// Objects by name. Each key (a pooled string, never null) appears once and holds one reference to
// its object; entries keep the order they were added in, which is the order of get(i).
#define ZU_FIELDS_zuObjectStringMap(F)                                                                       \
    F(zuSmartPointer<zuStringRefList>, _keys, nullptr, .owned())                                             \
    F(zuSmartPointer<zuObjectList>, _values, nullptr, .owned())

class ZU_CORE_API zuObjectStringMap : public zuObject {
    ZU_DECLARE_CLASS(zuObjectStringMap, zuObject)
public:
    // Adds or replaces the object of `name`; answers the entry's index (-1 for a null name).
    int add(zuStringRef name, zuObject* o);
    int add(const char* name, zuObject* o) { return add(zuStringRef(name), o); }
    // The object of `name`, or null.
    zuObject* find(const char* name) const;
    zuObject* find(zuStringRef name) const;
    int findIndex(zuStringRef name) const;
    bool contains(const char* name) const { return name && findIndex(zuStringRef::find(name)) >= 0; }

    uint32_t getCount() const { return _keys->getCount(); }
    zuStringRef getKey(uint32_t i) const { return i < getCount() ? _keys->get(i) : zuStringRef(); }
    zuObject* get(uint32_t i) const { return _values->get(i); }

    bool remove(const char* name);
    void remove(uint32_t index);
    void clear();

    void postRead() override;
    void userResetFields() override;
    void userCopyShallow(const zuObject* from) override;

private:
    void rebuildIndex() const;
    mutable std::unordered_map<const char*, uint32_t> _index;
    mutable bool _indexValid = false;
};
