/*
 * Keeps a directory's contents in separate lists: loose objects, named entries and the other
 * directories it depends on. Lookups scan these lists from the front, so the first match wins.
 * Adding an object also enters what it reaches through counted references, while infos are created
 * on demand by class name and remembered so that they can be dropped as a group.
 */
#include "foundation/core/zuDirectory.h"

#include "foundation/core/zuMetaEnum.h"

#include <unordered_set>

ZU_IMPLEMENT_CLASS(zuDirectoryEntry)
ZU_IMPLEMENT_CLASS(zuObjectEntry)
ZU_IMPLEMENT_OBJECT_LIST(zuDirectoryEntryList, zuDirectoryEntry)
ZU_IMPLEMENT_CLASS(zuDirectory)
ZU_IMPLEMENT_OBJECT_LIST(zuDirectoryList, zuDirectory)

bool zuIsMetaData(const zuObject* o) {
    return o && (o->isOfType(zuMetaObject::getClassMeta()) || o->isOfType(zuMetaField::getClassMeta()) ||
                 o->isOfType(zuMetaEnum::getClassMeta()));
}

void zuDirectory::appendObject(zuObject* o) {
    if (o) _objects->append(o);
}

void zuDirectory::insertEntry(zuDirectoryEntry* e) {
    if (e) _entries->append(e);
}

zuDirectoryEntry* zuDirectory::findEntry(const char* name) const {
    for (zuDirectoryEntry* e : *_entries)
        if (e && e->getNameRef().equals(name)) return e;
    return nullptr;
}

zuObject* zuDirectory::findEntryObject(const char* name) const {
    // Entries that hold no object are passed over, so one of the same name does not hide a later
    // object entry.
    for (zuDirectoryEntry* e : *_entries) {
        auto* oe = zuCast<zuObjectEntry>(e);
        if (oe && oe->getNameRef().equals(name)) return oe->getObject();
    }
    return nullptr;
}

zuObjectEntry* zuDirectory::addObject(zuObject* o) {
    if (!o) return nullptr;
    std::unordered_set<const zuObject*> held;
    zuObjectEntry* found = nullptr;
    // Objects that already have an entry get no second one; if o has several, the first is the
    // answer.
    for (zuDirectoryEntry* e : *_entries)
        if (auto* oe = zuCast<zuObjectEntry>(e); oe && oe->getObject()) {
            held.insert(oe->getObject());
            if (oe->getObject() == o && !found) found = oe;
        }
    std::vector<zuObject*> work{o};
    std::unordered_set<const zuObject*> seen{o};
    while (!work.empty()) {
        zuObject* cur = work.back();
        work.pop_back();
        // A held object is still walked, since it may have gained references to objects without an
        // entry.
        if (!held.count(cur)) {
            zuSmartPointer<zuObjectEntry> e = zuCreate<zuObjectEntry>(getMemoryPool());
            e->setObject(cur);
            insertEntry(e);
            if (cur == o) found = e;
        }
        for (const zuMetaField* f : cur->getMeta()->getMetaFields()) {
            if (!f->isWritten()) continue;
            zuForEachReference(f, f->getAddress(cur), [&](zuObject* t, const zuMetaField* slot) {
                // Marking a target when it is queued, not when it is taken, ends cycles and queues
                // shared objects once. The last one queued is taken first: if o refers to A then
                // B, the entries come as o, B, A.
                if (slot->isCounted() && !zuIsMetaData(t) && seen.insert(t).second) work.push_back(t);
            });
        }
    }
    return found;
}

void zuDirectory::addExternalDependency(zuDirectory* d) {
    if (d && d != this) _dependencies->appendUnique(d);
}

zuDirectory* zuDirectory::findExternalDependency(const char* name) const {
    for (zuDirectory* d : *_dependencies)
        if (d && d->getNameRef().equals(name)) return d;
    return nullptr;
}

zuInfo* zuDirectory::findInfo(const char* className) const {
    zuMetaObject* m = zuMetaObject::findType(className);
    if (!m) return nullptr;
    for (zuObject* o : *_objects)
        if (o && o->isOfType(m)) return zuCast<zuInfo>(o);
    return nullptr;
}

zuInfo* zuDirectory::findOrCreateInfo(const char* className) {
    if (zuInfo* i = findInfo(className)) return i;
    zuMetaObject* m = zuMetaObject::findType(className);
    if (!m || !m->isOfType(zuInfo::getClassMeta())) return nullptr;
    zuObjectPtr made = m->createInstance(getMemoryPool());
    auto* info = zuCast<zuInfo>(made.get());
    if (!info) return nullptr;
    appendObject(info);
    // Only infos made here are remembered, so releaseCachedInfos() leaves those appended by other
    // means.
    _cachedInfos.emplace_back(info);
    return info;
}

void zuDirectory::releaseCachedInfos() {
    for (auto& i : _cachedInfos) _objects->removeObject(i);
    _cachedInfos.clear();
}

void zuDirectory::removeAll() {
    _cachedInfos.clear();
    _objects->removeAll();
    _entries->removeAll();
    _dependencies->removeAll();
}
