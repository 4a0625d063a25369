#pragma once
#include "foundation/core/zuReflect.h"

#include <cstring>
#include <type_traits>

// A growable array of plain elements, reflected as one "_data" field whose element descriptor each
// concrete list class gives (ZU_DECLARE_VALUE_LIST). Elements are moved bytewise; new entries are
// zero. zuTDataList<T> adds typed access.
#define ZU_FIELDS_zuDataList(F)

class ZU_CORE_API zuDataList : public zuObject {
    ZU_DECLARE_CLASS(zuDataList, zuObject)
public:
    uint32_t getCount() const { return _data.count; }
    uint32_t getCapacity() const { return _data.capacity; }
    bool isEmpty() const { return _data.count == 0; }
    size_t getElementSize() const { return _elementSize; }
    void* getRawData() { return _data.data; }
    const void* getRawData() const { return _data.data; }

    void reserve(uint32_t capacity);
    // Sets the storage to exactly `capacity` entries; ignored below the count.
    void setCapacity(uint32_t capacity);
    // Grows with zeroed entries or shrinks (releasing what the dropped entries hold).
    void setCount(uint32_t count);
    // The same, but new entries keep whatever the memory held: for a caller that writes every new
    // entry before anything reads the list (a block of pixels made in one pass). Lists of
    // anything but plain numbers (texts, references, pointers, arrays, compounds) still zero them.
    void setCountForOverwrite(uint32_t count);
    void removeAll() { setCount(0); }
    // Gives back unused capacity.
    void clean() override;

    // The descriptor of one element, from the class's "_data" field (null for the bare base).
    const zuMetaField* getElementField() const;

    void userDeallocateFields() override;

    static size_t dataOffset();

protected:
    zuDataList(size_t elementSize = 1) : _elementSize(elementSize) {}
    ~zuDataList() override;
    void* rawAt(uint32_t i) { return static_cast<char*>(_data.data) + size_t(i) * _elementSize; }
    const void* rawAt(uint32_t i) const { return static_cast<const char*>(_data.data) + size_t(i) * _elementSize; }
    // Opens a zeroed gap at i (i <= count) and answers its address.
    void* insertRaw(uint32_t i);
    // Closes the gap at i without releasing what the entry held.
    void eraseRaw(uint32_t i);
    void releaseRange(uint32_t from, uint32_t to);

    zuDataListStorage _data;
    size_t _elementSize;
};

// Binary search over `count` sorted entries: compareAt(i) answers < 0, 0 or > 0 as entry i is
// before, equal to or after the key. The index of an equal entry, or -(insertion point + 1).
template <class CompareAt> int zuBinarySearch(uint32_t count, CompareAt compareAt) {
    int lo = 0, hi = static_cast<int>(count) - 1;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        int c = compareAt(static_cast<uint32_t>(mid));
        if (c < 0)
            lo = mid + 1;
        else if (c > 0)
            hi = mid - 1;
        else
            return mid;
    }
    return -(lo + 1);
}

template <class T> class zuTDataList : public zuDataList {
public:
    const T& get(uint32_t i) const { return data()[i]; }
    T& get(uint32_t i) { return data()[i]; }
    const T& operator[](uint32_t i) const { return data()[i]; }
    T& operator[](uint32_t i) { return data()[i]; }
    T* data() { return static_cast<T*>(_data.data); }
    const T* data() const { return static_cast<const T*>(_data.data); }
    const T* begin() const { return data(); }
    const T* end() const { return data() + _data.count; }

    void set(uint32_t i, const T& v) { data()[i] = v; }
    // Grows without zeroing the new entries, for plain values that the caller fills at once (the
    // pixels a decoder writes); shrinking is setCount's.
    void setCountUninitialized(uint32_t count) {
        static_assert(std::is_trivially_copyable_v<T>, "only plain values may stay unwritten");
        if (count <= _data.count) return setCount(count);
        if (count > _data.capacity) reserve(count);
        _data.count = count;
    }
    void append(const T& v) {
        T copy = v; // v may live in this list
        *static_cast<T*>(insertRaw(_data.count)) = copy;
    }
    void insert(uint32_t i, const T& v) {
        T copy = v;
        *static_cast<T*>(insertRaw(i)) = copy;
    }
    void remove(uint32_t i) { eraseRaw(i); }
    int find(const T& v) const {
        for (uint32_t i = 0; i < _data.count; ++i)
            if (std::memcmp(&data()[i], &v, sizeof(T)) == 0) return static_cast<int>(i);
        return -1;
    }
    bool contains(const T& v) const { return find(v) >= 0; }
    void swap(uint32_t a, uint32_t b) {
        T t = data()[a];
        data()[a] = data()[b];
        data()[b] = t;
    }

    // Binary search with cmp(a, b) < 0, 0, > 0: the index of an equal element, or -(insertion
    // point + 1) when there is none.
    template <class Cmp> int sortedFind(const T& key, Cmp cmp) const {
        return zuBinarySearch(_data.count, [&](uint32_t i) { return cmp(data()[i], key); });
    }
    // Inserts in order unless an equal element is there; answers the element's index either way.
    template <class Cmp> int sortedInsertUnique(const T& v, Cmp cmp) {
        int i = sortedFind(v, cmp);
        if (i >= 0) return i;
        insert(static_cast<uint32_t>(-i - 1), v);
        return -i - 1;
    }

protected:
    zuTDataList() : zuDataList(sizeof(T)) {}
};

// Records copied bytewise, with no element operators (the descriptor may be a compound).
template <class T> using zuTDataNoOperatorList = zuTDataList<T>;

// The "_data" field of a list class whose elements are T.
template <class T> void zuDeclareListData(zuMetaObject* m) {
    zuMetaField* f = zuMetaField::create(zuFieldKind::DataArray, "_data", zuDataList::dataOffset(),
                                         sizeof(zuDataListStorage));
    f->setElement(zuMakeElementField<T>("element"), 0);
    zuAppendField(m, f, zuFieldOptions());
}

#define ZU_DECLARE_VALUE_LIST(API, NAME, T)                                                             \
    class API NAME : public zuTDataList<T> {                                                           \
        ZU_DECLARE_CLASS_(NAME, zuDataList, ZU_NO_FIELDS)                                              \
    };
#define ZU_IMPLEMENT_VALUE_LIST(NAME, T) ZU_IMPLEMENT_CLASS_AS_(NAME, #NAME, &zuDeclareListData<T>, ZU_NO_FIELDS)

ZU_DECLARE_VALUE_LIST(ZU_CORE_API, zuIntList, int)
ZU_DECLARE_VALUE_LIST(ZU_CORE_API, zuUnsignedIntList, unsigned)
ZU_DECLARE_VALUE_LIST(ZU_CORE_API, zuLongList, int64_t)
ZU_DECLARE_VALUE_LIST(ZU_CORE_API, zuFloatList, float)
ZU_DECLARE_VALUE_LIST(ZU_CORE_API, zuDoubleList, double)
ZU_DECLARE_VALUE_LIST(ZU_CORE_API, zuBoolList, bool)
ZU_DECLARE_VALUE_LIST(ZU_CORE_API, zuStringRefList, zuStringRef)
// Plain addresses, never followed or counted.
ZU_DECLARE_VALUE_LIST(ZU_CORE_API, zuPointerList, void*)
