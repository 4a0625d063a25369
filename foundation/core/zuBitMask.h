#pragma once
#include "foundation/core/zuDataList.h"
#include "foundation/core/zuObjectList.h"

#include <cstdint>

// A growable set of bits, stored as a data list of 32-bit words (bit i is bit i % 32 of word i / 32)
// beside its size in bits. Bits past the size read as clear and are kept clear in storage, so two
// masks of the same size and bits compare alike. Setting a bit past the size grows the mask; the
// data list's own count is the number of words.
#define ZU_FIELDS_zuBitMask(F) F(unsigned, _bitCount, 0u, )

class ZU_CORE_API zuBitMask : public zuDataList {
    ZU_DECLARE_CLASS(zuBitMask, zuDataList)
public:
    uint32_t getBitCount() const { return _bitCount; }
    // New bits are clear; bits past the new size are dropped.
    void resize(uint32_t bitCount);

    // Sets (or, with on false, clears) a bit, growing the mask to hold it.
    void set(uint32_t bit, bool on = true);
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

    // Brings the words back in line with the size after the fields were set from outside.
    void postRead() override;
    void postFileRead() override;

protected:
    zuBitMask() : zuDataList(sizeof(uint32_t)) {}

private:
    static uint32_t wordsFor(uint32_t bits) { return (bits + 31) >> 5; }
    uint32_t* words() { return static_cast<uint32_t*>(_data.data); }
    const uint32_t* words() const { return static_cast<const uint32_t*>(_data.data); }
    void clearTail();
    void normalize();
};

ZU_DECLARE_OBJECT_LIST(ZU_CORE_API, zuBitMaskList, zuBitMask)
