/*
 * Manages one contiguous block of untyped entries, each _elementSize bytes long, with a count in
 * use and a capacity. Growing through setCount or insertRaw yields zeroed entries, while shrinking
 * through setCount first releases what the dropped entries hold. The element's meta field decides
 * whether there is anything to release. Reallocation can move the block, so raw entry pointers do
 * not outlast a capacity change.
 */
#include "foundation/core/zuDataList.h"

#include <cstdlib>

ZU_IMPLEMENT_CLASS(zuDataList)
ZU_IMPLEMENT_VALUE_LIST(zuIntList, int)
ZU_IMPLEMENT_VALUE_LIST(zuUnsignedIntList, unsigned)
ZU_IMPLEMENT_VALUE_LIST(zuLongList, int64_t)
ZU_IMPLEMENT_VALUE_LIST(zuFloatList, float)
ZU_IMPLEMENT_VALUE_LIST(zuDoubleList, double)
ZU_IMPLEMENT_VALUE_LIST(zuBoolList, bool)
ZU_IMPLEMENT_VALUE_LIST(zuStringRefList, zuStringRef)
ZU_IMPLEMENT_VALUE_LIST(zuPointerList, void*)

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
size_t zuDataList::dataOffset() { return offsetof(zuDataList, _data); }
#pragma GCC diagnostic pop

// Frees the block alone. Entries that hold references are let go by userDeallocateFields, which
// has to run before this.
zuDataList::~zuDataList() {
    if (_data.data) std::free(_data.data);
}

const zuMetaField* zuDataList::getElementField() const {
    static zuStringRef key("_data");
    const zuMetaField* f = getMeta()->getMetaField(key);
    return f && f->getKind() == zuFieldKind::DataArray ? f->getElementField() : nullptr;
}

// Never shrinks, and aborts when memory runs out, so callers use the storage without checking. The
// added room is uninitialised.
void zuDataList::reserve(uint32_t capacity) {
    if (capacity <= _data.capacity) return;
    void* p = std::realloc(_data.data, size_t(capacity) * _elementSize);
    if (!p) std::abort();
    _data.data = p;
    _data.capacity = capacity;
}

void zuDataList::setCapacity(uint32_t capacity) {
    // A capacity below the count is ignored rather than dropping entries, so 0 gets through only
    // for an empty list. That case is freed explicitly because realloc with size 0 varies between
    // platforms.
    if (capacity < _data.count || capacity == _data.capacity) return;
    if (capacity == 0) {
        std::free(_data.data);
        _data.data = nullptr;
        _data.capacity = 0;
        return;
    }
    void* p = std::realloc(_data.data, size_t(capacity) * _elementSize);
    if (!p) std::abort();
    _data.data = p;
    _data.capacity = capacity;
}

void zuDataList::releaseRange(uint32_t from, uint32_t to) {
    if (from >= to) return; // nothing to release: spares the element lookup when an empty list goes
    const zuMetaField* e = getElementField();
    if (!e || (e->getKind() != zuFieldKind::ObjectRef && e->getKind() != zuFieldKind::FixedArray &&
               e->getKind() != zuFieldKind::Compound))
        return;
    for (uint32_t i = from; i < to; ++i) e->valueRelease(rawAt(i));
}

void zuDataList::setCount(uint32_t count) {
    if (count == _data.count) return; // also keeps an empty list's null storage out of memset
    if (count < _data.count) {
        // Released entries are nulled before their objects go, for code that looks at this list.
        releaseRange(count, _data.count);
        _data.count = count;
        return;
    }
    // Doubling keeps repeated small growth cheap: from capacity 8, a count of 9 reserves 16, while
    // a count of 40 reserves exactly 40.
    if (count > _data.capacity) reserve(count > 2 * _data.capacity ? count : 2 * _data.capacity);
    // Slots past the count can still hold bytes of removed entries, so they are zeroed even when
    // no reallocation took place.
    std::memset(rawAt(_data.count), 0, size_t(count - _data.count) * _elementSize);
    _data.count = count;
}

void zuDataList::setCountForOverwrite(uint32_t count) {
    // When the list is not growing, the field stays null and the call falls through to setCount,
    // which releases dropped entries.
    const zuMetaField* e = count > _data.count ? getElementField() : nullptr;
    // Only plain numbers may start as whatever the memory held; anything that points somewhere
    // starts null.
    const bool numbers = e && e->getKind() != zuFieldKind::String && e->getKind() != zuFieldKind::ObjectRef &&
                         e->getKind() != zuFieldKind::RawPointer && e->getKind() != zuFieldKind::FixedArray &&
                         e->getKind() != zuFieldKind::DataArray && e->getKind() != zuFieldKind::Compound;
    if (!numbers) {
        setCount(count);
        return;
    }
    reserve(count);
    _data.count = count;
}

void zuDataList::clean() {
    if (_data.capacity == _data.count) return;
    if (_data.count == 0) {
        std::free(_data.data);
        _data.data = nullptr;
        _data.capacity = 0;
        return;
    }
    void* p = std::realloc(_data.data, size_t(_data.count) * _elementSize);
    // A failed shrink leaves the old block valid, so the list simply keeps its spare capacity.
    if (p) {
        _data.data = p;
        _data.capacity = _data.count;
    }
}

void* zuDataList::insertRaw(uint32_t i) {
    // An index past the end appends.
    if (i > _data.count) i = _data.count;
    if (_data.count == _data.capacity) reserve(_data.capacity ? 2 * _data.capacity : 4);
    char* base = static_cast<char*>(_data.data);
    // Inserting at 2 in a list of 5 moves entries 2 to 4 up to 3 to 5; the ranges overlap, which
    // memmove allows.
    std::memmove(base + (size_t(i) + 1) * _elementSize, base + size_t(i) * _elementSize,
                 size_t(_data.count - i) * _elementSize);
    std::memset(base + size_t(i) * _elementSize, 0, _elementSize);
    ++_data.count;
    return base + size_t(i) * _elementSize;
}

// Closes the gap without releasing the entry, so the caller must already have dealt with any
// reference it held.
void zuDataList::eraseRaw(uint32_t i) {
    if (i >= _data.count) return;
    char* base = static_cast<char*>(_data.data);
    std::memmove(base + size_t(i) * _elementSize, base + (size_t(i) + 1) * _elementSize,
                 size_t(_data.count - i - 1) * _elementSize);
    --_data.count;
}

void zuDataList::userDeallocateFields() {
    releaseRange(0, _data.count);
    // With the count at 0, a second call releases nothing; the block itself stays for the
    // destructor.
    _data.count = 0;
}
