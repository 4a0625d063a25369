#pragma once
#include "foundation/core/zuDataList.h"

// Lists of objects. A zuObjectList holds one reference per entry (entries may be null); removing
// or overwriting an entry releases it. A zuNonRefCountedObjectList holds plain pointers. The typed
// forms zuTObjectList<T> and zuTNonRefCountedObjectList<T> add typed access; ZU_DECLARE_OBJECT_LIST
// makes a reflected list class for one element class.
#define ZU_FIELDS_zuObjectList(F)

class ZU_CORE_API zuObjectList : public zuDataList {
    ZU_DECLARE_CLASS(zuObjectList, zuDataList)
public:
    zuObject* get(uint32_t i) const { return i < _data.count ? objects()[i] : nullptr; }
    zuObject* operator[](uint32_t i) const { return get(i); }
    zuObject* const* begin() const { return objects(); }
    zuObject* const* end() const { return objects() + _data.count; }

    void append(zuObject* o);
    void insert(uint32_t i, zuObject* o);
    void set(uint32_t i, zuObject* o);
    void remove(uint32_t i);
    // Removes the first entry that is o; false when o is not there.
    bool removeObject(zuObject* o);
    int find(const zuObject* o) const;
    bool contains(const zuObject* o) const { return find(o) >= 0; }
    // Appends unless o is there already; answers o's index.
    int appendUnique(zuObject* o);
    // The first entry of exactly or derived from class m (exact: of exactly that class).
    int findByMeta(const zuMetaObject* m, bool exact = false, uint32_t start = 0) const;
    // The first entry whose field f has the text form `value`.
    int findByFieldValue(const zuMetaField* f, const char* value) const;
    // The first named object with that exact name.
    int findByName(const char* name) const;

    // Binary search and sorted insert with cmp(a, b) < 0, 0, > 0 over the entries; find answers a
    // negative number when absent, sortedAddUnique the index of the new or equal entry.
    template <class Cmp> int sortedFind(const zuObject* key, Cmp cmp) const {
        return zuBinarySearch(_data.count, [&](uint32_t i) { return cmp(objects()[i], key); });
    }
    template <class Cmp> int sortedAddUnique(zuObject* o, Cmp cmp) {
        int i = sortedFind(o, cmp);
        if (i >= 0) return i;
        insert(static_cast<uint32_t>(-i - 1), o);
        return -i - 1;
    }

    // Copies the entries of another list (taking references as this list counts them).
    void copyFrom(const zuObjectList* other);

protected:
    zuObjectList() : zuDataList(sizeof(zuObject*)) {}
    zuObject** objects() { return static_cast<zuObject**>(_data.data); }
    zuObject* const* objects() const { return static_cast<zuObject* const*>(_data.data); }
    virtual bool countsReferences() const { return true; }
    void take(zuObject* o) {
        if (o && countsReferences()) o->incrementRefCount();
    }
    void drop(zuObject* o) {
        if (o && countsReferences()) o->decrementRefCount();
    }
};

#define ZU_FIELDS_zuNonRefCountedObjectList(F)

class ZU_CORE_API zuNonRefCountedObjectList : public zuObjectList {
    ZU_DECLARE_CLASS(zuNonRefCountedObjectList, zuObjectList)
protected:
    bool countsReferences() const override { return false; }
};

template <class T, class Base = zuObjectList> class zuTObjectList : public Base {
public:
    T* get(uint32_t i) const { return static_cast<T*>(Base::get(i)); }
    T* operator[](uint32_t i) const { return get(i); }
    T* const* begin() const { return reinterpret_cast<T* const*>(Base::begin()); }
    T* const* end() const { return reinterpret_cast<T* const*>(Base::end()); }
};
template <class T> using zuTNonRefCountedObjectList = zuTObjectList<T, zuNonRefCountedObjectList>;

template <class T, bool Counted> void zuDeclareObjectListData(zuMetaObject* m) {
    zuMetaField* f = zuMetaField::create(zuFieldKind::DataArray, "_data", zuDataList::dataOffset(),
                                         sizeof(zuDataListStorage));
    zuMetaField* e = zuMetaField::create(zuFieldKind::ObjectRef, "element", 0, sizeof(zuObject*));
    e->setReferencedClass(T::getClassMeta());
    e->setFlag(zuMetaField::kNotCounted, !Counted);
    f->setElement(e, 0);
    zuAppendField(m, f, zuFieldOptions());
}

#define ZU_DECLARE_OBJECT_LIST(API, NAME, T)                                                            \
    class API NAME : public zuTObjectList<T> {                                                         \
        ZU_DECLARE_CLASS_(NAME, zuObjectList, ZU_NO_FIELDS)                                            \
    };
#define ZU_IMPLEMENT_OBJECT_LIST(NAME, T)                                                               \
    ZU_IMPLEMENT_CLASS_AS_(NAME, #NAME, (&zuDeclareObjectListData<T, true>), ZU_NO_FIELDS)
#define ZU_DECLARE_NON_REF_COUNTED_OBJECT_LIST(API, NAME, T)                                            \
    class API NAME : public zuTObjectList<T, zuNonRefCountedObjectList> {                              \
        ZU_DECLARE_CLASS_(NAME, zuNonRefCountedObjectList, ZU_NO_FIELDS)                               \
    };
#define ZU_IMPLEMENT_NON_REF_COUNTED_OBJECT_LIST(NAME, T)                                               \
    ZU_IMPLEMENT_CLASS_AS_(NAME, #NAME, (&zuDeclareObjectListData<T, false>), ZU_NO_FIELDS)

// One int list per entry, shared by reference.
ZU_DECLARE_OBJECT_LIST(ZU_CORE_API, zuIntListList, zuIntList)
// Field descriptors, for containers whose layout is chosen at run time.
ZU_DECLARE_OBJECT_LIST(ZU_CORE_API, zuMetaFieldList, zuMetaField)
// Classes, for settings that name a set of them.
ZU_DECLARE_OBJECT_LIST(ZU_CORE_API, zuMetaObjectList, zuMetaObject)
