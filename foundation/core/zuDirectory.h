#pragma once
#include "foundation/core/zuInfo.h"
#include "foundation/core/zuNamedObject.h"
#include "foundation/core/zuObjectList.h"

// The objects of one scene file. A directory holds root objects (scene information, infos), named
// shared entries, and external dependencies: other directories whose objects this one may refer to
// without holding copies of them. zuZUBFile writes a directory to one file and reads it back.

// A shared entry of a directory, known by its entry name (the object's name).
#define ZU_FIELDS_zuDirectoryEntry(F)

class ZU_CORE_API zuDirectoryEntry : public zuNamedObject {
    ZU_DECLARE_CLASS(zuDirectoryEntry, zuNamedObject)
};

// An entry that holds one object.
#define ZU_FIELDS_zuObjectEntry(F) F(zuSmartPointer<zuObject>, _object, nullptr, )

class ZU_CORE_API zuObjectEntry : public zuDirectoryEntry {
    ZU_DECLARE_CLASS(zuObjectEntry, zuDirectoryEntry)
public:
    zuObject* getObject() const { return _object; }
    void setObject(zuObject* o) { _object = o; }
};

ZU_DECLARE_OBJECT_LIST(ZU_CORE_API, zuDirectoryEntryList, zuDirectoryEntry)

class zuDirectory;
ZU_DECLARE_OBJECT_LIST(ZU_CORE_API, zuDirectoryList, zuDirectory)

#define ZU_FIELDS_zuDirectory(F)                                                                             \
    F(zuSmartPointer<zuObjectList>, _objects, nullptr, .owned())                                             \
    F(zuSmartPointer<zuDirectoryEntryList>, _entries, nullptr, .owned())                                     \
    F(zuSmartPointer<zuDirectoryList>, _dependencies, nullptr, .owned())

class ZU_CORE_API zuDirectory : public zuNamedObject {
    ZU_DECLARE_CLASS(zuDirectory, zuNamedObject)
public:
    // The directory name; for a directory written to a file, the file name without its path.
    const char* getDirectoryName() const { return getName(); }
    void setDirectoryName(const char* name) { setName(name); }
    void setDirectoryName(zuStringRef name) { setName(name); }

    // Root objects, in the order appended.
    void appendObject(zuObject* o);
    bool removeObject(zuObject* o) { return _objects->removeObject(o); }
    uint32_t getObjectCount() const { return _objects->getCount(); }
    zuObject* getObject(uint32_t i) const { return _objects->get(i); }
    zuObjectList* getObjects() const { return _objects; }

    // Shared entries, in the order inserted.
    void insertEntry(zuDirectoryEntry* e);
    uint32_t getEntryCount() const { return _entries->getCount(); }
    zuDirectoryEntry* getEntry(uint32_t i) const { return _entries->get(i); }
    // The first entry with that entry name, or null.
    zuDirectoryEntry* findEntry(const char* name) const;
    // The object held by the first object entry of that name, or null.
    zuObject* findEntryObject(const char* name) const;

    // Collects o and every object a scene file holding o would contain (o's written, counted
    // references, followed to the end) as object entries, one per object not already held by an
    // object entry here. Answers the entry holding o (null for a null o). Works on graphs of any
    // depth.
    zuObjectEntry* addObject(zuObject* o);

    // External dependencies, in the order added; adding one twice keeps the first.
    void addExternalDependency(zuDirectory* d);
    uint32_t getExternalDependencyCount() const { return _dependencies->getCount(); }
    zuDirectory* getExternalDependency(uint32_t i) const { return _dependencies->get(i); }
    zuDirectory* findExternalDependency(const char* name) const;

    // Infos among the root objects, by the name of their class (derived classes count). The
    // create form makes one when there is none, of the registered class of that name (which must
    // derive from zuInfo), appends it and remembers it as cached until releaseCachedInfos.
    zuInfo* findInfo(const char* className) const;
    zuInfo* findOrCreateInfo(const char* className);
    void releaseCachedInfos();

    // Drops every root, entry and dependency.
    void removeAll();

private:
    std::vector<zuSmartPointer<zuInfo>> _cachedInfos;
};

// Calls fn(target, slot) for every non-null object reference held by the value at `value`, whose
// descriptor is `f`: plain references, list elements, fixed arrays and compound records. `slot`
// is the descriptor of the reference itself, so slot->isCounted() tells owning references from
// back references. Nesting follows the declarations, never the data.
template <class Fn> void zuForEachReference(const zuMetaField* f, const void* value, Fn&& fn) {
    switch (f->getKind()) {
    case zuFieldKind::ObjectRef: {
        zuObject* target = *static_cast<zuObject* const*>(value);
        if (target) fn(target, f);
        return;
    }
    case zuFieldKind::FixedArray: {
        const zuMetaField* e = f->getElementField();
        for (uint32_t i = 0; i < f->getArrayCount(); ++i)
            zuForEachReference(e, static_cast<const char*>(value) + i * e->getSize(), fn);
        return;
    }
    case zuFieldKind::DataArray: {
        const zuMetaField* e = f->getElementField();
        if (!e) return;
        zuFieldKind k = e->getKind();
        if (k != zuFieldKind::ObjectRef && k != zuFieldKind::FixedArray && k != zuFieldKind::Compound) return;
        const auto* s = static_cast<const zuDataListStorage*>(value);
        for (uint32_t i = 0; i < s->count; ++i)
            zuForEachReference(e, static_cast<const char*>(s->data) + size_t(i) * e->getSize(), fn);
        return;
    }
    case zuFieldKind::Compound:
        for (const zuMetaField* sub : f->getSubFields())
            zuForEachReference(sub, static_cast<const char*>(value) + sub->getOffset(), fn);
        return;
    default:
        return;
    }
}

// Whether an object is part of the object model itself (classes, fields, enums): such objects are
// referred to by name in files, never written as objects.
ZU_CORE_API bool zuIsMetaData(const zuObject* o);
