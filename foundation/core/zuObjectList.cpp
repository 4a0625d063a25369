/*
 * Edits and searches a list of object pointers whose entries may be null. Changes pass through
 * take and drop, which touch the count only when countsReferences() answers true, so the same code
 * serves counted and uncounted lists. The searches scan from the front and answer -1 when nothing
 * matches.
 */
#include "foundation/core/zuObjectList.h"

#include "foundation/core/zuNamedObject.h"

ZU_IMPLEMENT_CLASS(zuObjectList, (&zuDeclareObjectListData<zuObject, true>))
ZU_IMPLEMENT_CLASS(zuNonRefCountedObjectList, (&zuDeclareObjectListData<zuObject, false>))
ZU_IMPLEMENT_OBJECT_LIST(zuIntListList, zuIntList)
ZU_IMPLEMENT_OBJECT_LIST(zuMetaFieldList, zuMetaField)
ZU_IMPLEMENT_OBJECT_LIST(zuMetaObjectList, zuMetaObject)

void zuObjectList::append(zuObject* o) {
    take(o);
    *static_cast<zuObject**>(insertRaw(_data.count)) = o;
}

void zuObjectList::insert(uint32_t i, zuObject* o) {
    take(o);
    *static_cast<zuObject**>(insertRaw(i)) = o;
}

void zuObjectList::set(uint32_t i, zuObject* o) {
    if (i >= _data.count) return;
    // Taking before dropping matters when o is already the entry and this list holds its only
    // reference: the count goes 1, 2, 1 instead of reaching 0 and destroying it.
    take(o);
    zuObject* old = objects()[i];
    objects()[i] = o;
    drop(old);
}

void zuObjectList::remove(uint32_t i) {
    if (i >= _data.count) return;
    zuObject* old = objects()[i];
    // The entry leaves the list before the drop, which may destroy the object and run its hooks.
    eraseRaw(i);
    drop(old);
}

bool zuObjectList::removeObject(zuObject* o) {
    int i = find(o);
    if (i < 0) return false;
    remove(static_cast<uint32_t>(i));
    return true;
}

int zuObjectList::find(const zuObject* o) const {
    for (uint32_t i = 0; i < _data.count; ++i)
        if (objects()[i] == o) return static_cast<int>(i);
    return -1;
}

int zuObjectList::appendUnique(zuObject* o) {
    int i = find(o);
    if (i >= 0) return i;
    append(o);
    return static_cast<int>(_data.count) - 1;
}

int zuObjectList::findByMeta(const zuMetaObject* m, bool exact, uint32_t start) const {
    for (uint32_t i = start; i < _data.count; ++i) {
        zuObject* o = objects()[i];
        if (o && (exact ? o->isOfExactType(m) : o->isOfType(m))) return static_cast<int>(i);
    }
    return -1;
}

int zuObjectList::findByFieldValue(const zuMetaField* f, const char* value) const {
    if (!f || !value) return -1;
    for (uint32_t i = 0; i < _data.count; ++i) {
        zuObject* o = objects()[i];
        // The class check comes first, since f can only be read from an object that has it.
        if (o && o->isOfType(f->getOwner()) && f->getAsString(o) == value) return static_cast<int>(i);
    }
    return -1;
}

int zuObjectList::findByName(const char* name) const {
    for (uint32_t i = 0; i < _data.count; ++i) {
        auto* n = zuCast<zuNamedObject>(objects()[i]);
        if (n && n->getNameRef().equals(name)) return static_cast<int>(i);
    }
    return -1;
}

void zuObjectList::copyFrom(const zuObjectList* other) {
    if (!other || other == this) return;
    removeAll();
    reserve(other->getCount());
    // Copying an uncounted list into a counted one therefore adds a reference per non-null entry.
    for (zuObject* o : *other) append(o);
}
