#pragma once
#include "foundation/core/zuDataList.h"
#include "foundation/core/zuObjectList.h"

#include <cstdint>

// A growable set of bits, stored as a data list of 32-bit words (bit i is bit i % 32 of word i / 32)
// beside its size in bits. Bits past the size read as clear and are kept clear in storage, so two
// masks of the same size and bits compare alike. Setting a bit past the size grows the mask; the
// data list's own count is the number of words. A mask holds at most kMaxBits bits.
#define ZU_FIELDS_zuBitMask(F) F(unsigned, _bitCount, 0u, )

class ZU_CORE_API zuBitMask : public zuDataList {
    ZU_DECLARE_CLASS(zuBitMask, zuDataList)
public:
    static constexpr uint32_t kMaxBits = 1u << 31;

    uint32_t getBitCount() const { return _bitCount; }
    // New bits are clear; bits past the new size are dropped. A size above kMaxBits is refused
    // (reported, false) and the mask stays as it was.
    bool resize(uint32_t bitCount);

    // Sets (or, with on false, clears) a bit, growing the mask to hold it; a bit at or past kMaxBits
    // is refused (reported, false).
    bool set(uint32_t bit, bool on = true);
    void clear(uint32_t bit);
    bool test(uint32_t bit) const {
        return bit < _bitCount && (bit >> 5) < getCount() && (words()[bit >> 5] >> (bit & 31)) & 1u;
    }
    void setAll();
    void clearAll();
    // The number of set bits.
    uint32_t countSet() const;

    // Keeps the bits that are also set in other (bits past other's size count as clear); the size
    // stays. A null mask clears every bit.
    void andWith(const zuBitMask* other);
    // Adds the bits set in other, growing to other's size when it is larger.
    void orWith(const zuBitMask* other);

    uint32_t getWordCount() const { return getCount(); }
    uint32_t getWord(uint32_t i) const { return i < getCount() ? words()[i] : 0u; }

    // Brings the size and the words back in line after the fields were set from outside (read from
    // a file): the words are what was read, so a size that needs more words than were read is
    // reported and cut down to the bits the words hold; words past the size are dropped.
    void postRead() override;
    void postFileRead() override;

protected:
    zuBitMask() : zuDataList(sizeof(uint32_t)) {}

private:
    static uint32_t wordsFor(uint32_t bits) { return static_cast<uint32_t>((uint64_t(bits) + 31) >> 5); }
    uint32_t* words() { return static_cast<uint32_t*>(_data.data); }
    const uint32_t* words() const { return static_cast<const uint32_t*>(_data.data); }
    void clearTail();
    void normalize();
};

ZU_DECLARE_OBJECT_LIST(ZU_CORE_API, zuBitMaskList, zuBitMask)
