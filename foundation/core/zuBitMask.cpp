/*
 * Works on the words that the data list base stores. The size in bits and the word count are
 * separate values, so set and clear check both before they index. Methods that may leave bits past
 * the size end with clearTail, and normalize brings the two values back in step after a read.
 */
#include "foundation/core/zuBitMask.h"

#include "foundation/core/zuReport.h"

#include <algorithm>
#include <bit>

ZU_IMPLEMENT_CLASS(zuBitMask, &zuDeclareListData<uint32_t>)
ZU_IMPLEMENT_OBJECT_LIST(zuBitMaskList, zuBitMask)

void zuBitMask::clearTail() {
    // With 70 bits, rest is 6 and the last of 3 words is masked with 0x3F. At a multiple of 32 the
    // mask would come out as 0 and wipe a full word, hence the test on rest.
    uint32_t rest = _bitCount & 31;
    if (rest && getCount()) words()[getCount() - 1] &= (1u << rest) - 1u;
}

bool zuBitMask::resize(uint32_t bitCount) {
    if (bitCount > kMaxBits) {
        zuReportError("a bit mask of %u bits is refused: a mask holds at most %u bits", bitCount, kMaxBits);
        return false;
    }
    _bitCount = bitCount;
    setCount(wordsFor(bitCount));
    // Shrinking from 70 to 40 bits keeps word 1 whole; bits 40 to 63 must be cleared here or a
    // later growth would bring them back.
    clearTail();
    return true;
}

bool zuBitMask::set(uint32_t bit, bool on) {
    if (!on) {
        clear(bit);
        return true;
    }
    if (bit >= kMaxBits) {
        zuReportError("bit %u of a bit mask is refused: a mask holds at most %u bits", bit, kMaxBits);
        return false;
    }
    // The second test catches a size without enough words behind it: resizing to the same size
    // adds the missing ones, zeroed.
    if (bit >= _bitCount || (bit >> 5) >= getCount())
        if (!resize(bit >= _bitCount ? bit + 1 : _bitCount)) return false;
    words()[bit >> 5] |= 1u << (bit & 31);
    return true;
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
        resize(std::max(other->_bitCount, _bitCount));
    // Only words both masks hold: a refused resize leaves this one smaller than the other.
    uint32_t n = std::min({wordsFor(other->_bitCount), other->getCount(), getCount()});
    for (uint32_t i = 0; i < n; ++i) words()[i] |= other->getWord(i);
    clearTail();
}

void zuBitMask::normalize() {
    // Computed in 64 bits, since 2^27 words times 32 would wrap to 0. Two words read with a size
    // of 100 give 64, and the size is cut to that.
    uint64_t held = uint64_t(getCount()) * 32;
    uint32_t limit = static_cast<uint32_t>(std::min<uint64_t>(held, kMaxBits));
    if (_bitCount > limit) {
        zuReportWarning("a bit mask of %u bits holds only %u words; it keeps %u bits", _bitCount, getCount(),
                        limit);
        _bitCount = limit;
    }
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
