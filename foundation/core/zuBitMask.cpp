#include "foundation/core/zuBitMask.h"

#include <bit>

ZU_IMPLEMENT_CLASS(zuBitMask, &zuDeclareListData<uint32_t>)
ZU_IMPLEMENT_OBJECT_LIST(zuBitMaskList, zuBitMask)

void zuBitMask::clearTail() {
    uint32_t rest = _bitCount & 31;
    if (rest && getCount()) words()[getCount() - 1] &= (1u << rest) - 1u;
}

void zuBitMask::resize(uint32_t bitCount) {
    _bitCount = bitCount;
    setCount(wordsFor(bitCount));
    clearTail();
}

void zuBitMask::set(uint32_t bit, bool on) {
    if (!on) {
        clear(bit);
        return;
    }
    if (bit >= _bitCount || (bit >> 5) >= getCount()) resize(bit >= _bitCount ? bit + 1 : _bitCount);
    words()[bit >> 5] |= 1u << (bit & 31);
}

void zuBitMask::clear(uint32_t bit) {
    if (bit < _bitCount && (bit >> 5) < getCount()) words()[bit >> 5] &= ~(1u << (bit & 31));
}

void zuBitMask::setAll() {
    for (uint32_t i = 0; i < getCount(); ++i) words()[i] = ~0u;
    clearTail();
}

void zuBitMask::clearAll() {
    for (uint32_t i = 0; i < getCount(); ++i) words()[i] = 0u;
}

uint32_t zuBitMask::countSet() const {
    uint32_t n = 0;
    for (uint32_t i = 0; i < getCount(); ++i) n += static_cast<uint32_t>(std::popcount(words()[i]));
    return n;
}

void zuBitMask::andWith(const zuBitMask* other) {
    for (uint32_t i = 0; i < getCount(); ++i) words()[i] &= other ? other->getWord(i) : 0u;
}

void zuBitMask::orWith(const zuBitMask* other) {
    if (!other) return;
    if (other->_bitCount > _bitCount || getCount() < wordsFor(_bitCount))
        resize(other->_bitCount > _bitCount ? other->_bitCount : _bitCount);
    uint32_t n = wordsFor(other->_bitCount);
    for (uint32_t i = 0; i < n; ++i) words()[i] |= other->getWord(i);
    clearTail();
}

void zuBitMask::normalize() {
    setCount(wordsFor(_bitCount));
    clearTail();
}

void zuBitMask::postRead() {
    zuDataList::postRead();
    normalize();
}

void zuBitMask::postFileRead() {
    zuDataList::postFileRead();
    normalize();
}
