/*
 * Keeps a float-keyed binary heap in two parallel arrays, raw value bytes and keys, whose entries
 * move together. A push appends at the end and sifts up; a pop swaps the root with the last entry,
 * drops that entry and sifts the new root down. After reading, both arrays are cut to one length,
 * since sifting indexes them with the same position.
 */
#include "toolchest/containers/zuFloatBinaryHeap.h"

#include <algorithm>
#include <cstring>

namespace Tovi::Utils {

ZU_DEFINE_META_ENUM(ZU_FLOAT_BINARY_HEAP_TYPE, "ZU_FLOAT_BINARY_HEAP_TYPE",
                    ZU_ENUM_ENTRY(ZU_FLOAT_BINARY_HEAP_MAX), ZU_ENUM_ENTRY(ZU_FLOAT_BINARY_HEAP_MIN))

namespace {
void markAbstract(zuMetaObject* m) { m->setAbstract(); }
void declareObjectHeap(zuMetaObject* m) {
    zuDeclareObjectListData<zuObject, true>(m);
    m->setAbstract();
}
} // namespace

ZU_IMPLEMENT_CLASS(zuFloatBinaryHeap, &markAbstract)
ZU_IMPLEMENT_CLASS_AS_(zuFloatIntBinaryHeap, "zuFloatIntBinaryHeap", &zuDeclareListData<int>, ZU_NO_FIELDS)
ZU_IMPLEMENT_CLASS_AS_(zuFloatUnsignedIntBinaryHeap, "zuFloatUnsignedIntBinaryHeap",
                       &zuDeclareListData<unsigned>, ZU_NO_FIELDS)
ZU_IMPLEMENT_CLASS_AS_(zuFloatObjectBinaryHeap, "zuFloatObjectBinaryHeap", &declareObjectHeap, ZU_NO_FIELDS)

void zuFloatBinaryHeap::removeAll() {
    setCount(0);
    if (_keyList) _keyList->setCount(0);
}

void zuFloatBinaryHeap::setCapacity(int n) {
    if (n < 0 || static_cast<uint32_t>(n) < _data.count) return;
    // Qualified because this class's own setCapacity hides the base one; an unqualified call would
    // recurse.
    zuDataList::setCapacity(static_cast<uint32_t>(n));
    if (_keyList && static_cast<uint32_t>(n) >= _keyList->getCount())
        _keyList->setCapacity(static_cast<uint32_t>(n));
}

// Values are swapped as bytes, so references travel with them and no count changes.
void zuFloatBinaryHeap::swapEntries(uint32_t a, uint32_t b) {
    unsigned char tmp[kMaxValueSize];
    char* base = static_cast<char*>(_data.data);
    std::memcpy(tmp, base + a * _elementSize, _elementSize);
    std::memcpy(base + a * _elementSize, base + b * _elementSize, _elementSize);
    std::memcpy(base + b * _elementSize, tmp, _elementSize);
    _keyList->swap(a, b);
}

void zuFloatBinaryHeap::pushRaw(const void* value, float key) {
    std::memcpy(insertRaw(_data.count), value, _elementSize);
    _keyList->append(key);
    uint32_t i = _data.count - 1;
    const float* keys = _keyList->data();
    // The walk goes on to the root even without a swap. Pushing 8 onto a max heap 9, 5, 7 puts it
    // at index 3; it swaps with 5 at index 1 and stays below 9, giving 9, 8, 7, 5.
    while (i > 0) {
        uint32_t p = (i - 1) / 2;
        if (outOfOrder(keys[p], keys[i])) swapEntries(p, i);
        i = p;
    }
}

void zuFloatBinaryHeap::popRaw(void* value, float* keyOut) {
    const float* keys = _keyList->data();
    if (keyOut) *keyOut = keys[0];
    std::memcpy(value, _data.data, _elementSize);
    uint32_t last = _data.count - 1;
    swapEntries(0, last);
    // The value has moved out: the last entry is dropped without releasing it.
    eraseRaw(last);
    _keyList->remove(last);
    uint32_t count = _data.count;
    // The loop below reads child 1 before testing that it exists, so it needs two entries.
    if (count < 2) return;
    keys = _keyList->data();
    uint32_t i = 0;
    do {
        uint32_t c = 2 * i + 1;
        // Picks the child that belongs nearer the root, the left one on a tie, so one swap orders
        // all three. Popping 9, 8, 7, 5 leaves 5, 8, 7, and 8 rises to give 8, 5, 7.
        if (2 * i + 2 < count && outOfOrder(keys[2 * i + 1], keys[2 * i + 2])) c = 2 * i + 2;
        if (outOfOrder(keys[i], keys[c])) swapEntries(i, c);
        i = c;
    } while (2 * i + 1 < count);
}

void zuFloatBinaryHeap::matchKeyCount() {
    if (!_keyList) _keyList = zuCreate<zuFloatList>(getMemoryPool());
    // A parent sits at a lower index than its children, so cutting the tail keeps the heap order.
    uint32_t n = std::min(_data.count, _keyList->getCount());
    setCount(n);
    _keyList->setCount(n);
}

void zuFloatBinaryHeap::postRead() {
    zuDataList::postRead();
    matchKeyCount();
}

void zuFloatBinaryHeap::postFileRead() {
    zuDataList::postFileRead();
    matchKeyCount();
}

} // namespace Tovi::Utils
