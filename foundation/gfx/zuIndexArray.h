#pragma once
// Indices into a vertex array, 16 or 32 bits wide. The width is a storage choice, never a limit on
// the values: storing an index that does not fit 16 bits widens the array to 32 bits first, so a
// mesh of more than 65 536 vertices never wraps. The data lives in plain memory and is uploaded to a
// GL element buffer when drawn, again only after it changed (see the data version of
// zuVertexArray2).
#include "foundation/core/zuDataList.h"
#include "foundation/gfx/zuGfxApi.h"
#include "foundation/gfx/zuGpuResource.h"

class zuVisualContext;

ZU_DECLARE_VALUE_LIST(ZU_GFX_API, zuUnsignedShortList, unsigned short)

// _indices: a zuUnsignedShortList (16-bit indices) or a zuUnsignedIntList (32-bit), null while
// the array is empty.
#define ZU_FIELDS_zuIndexArray(F) F(zuSmartPointer<zuDataList>, _indices, nullptr, )

class ZU_GFX_API zuIndexArray : public zuObject {
    ZU_DECLARE_CLASS(zuIndexArray, zuObject)
public:
    // `count` zero indices of `bytesPerIndex` bytes (2 or 4; anything else is 4).
    void allocate(uint32_t count, int bytesPerIndex = 2);
    // The indices given, 16 bits wide when every one fits, else 32.
    void setIndices(const uint32_t* indices, uint32_t count);
    // The indices given, `bytesPerIndex` bytes wide (2 or 4; anything else is 4); 16-bit storage
    // asked for indices that do not all fit is 32 bits wide.
    void setIndices(const uint32_t* indices, uint32_t count, int bytesPerIndex);
    void clear();

    uint32_t getCount() const;
    // 2 or 4 (2 for an empty array).
    int getIndexSize() const { return is32() ? 4 : 2; }
    uint32_t get(uint32_t i) const;
    // Stores index `value` at i (widening to 32 bits when it does not fit); false when i is out of
    // range.
    bool set(uint32_t i, uint32_t value);
    const void* getRawData() const { return getCount() ? _indices->getRawData() : nullptr; }

    // The largest index among entries first..first+count-1 (clamped to the array); false when the
    // range holds none.
    bool getMaxIndex(uint32_t& max, uint32_t first = 0, uint32_t count = UINT32_MAX) const;

    uint64_t getDataVersion() const { return _dataVersion; }
    void dataChanged() { ++_dataVersion; }

    // Drawing: uploads the indices to the element buffer in the current context when it does not
    // hold this data version and binds it; false when no context is current or the array is empty.
    bool bindBuffer(zuVisualContext* context) const;

    // A file may give the indices only as a 16-bit or a 32-bit list.
    bool checkRead(const char** reason) const override;
    void userCopyShallow(const zuObject* from) override;

private:
    // The list when it is of that width (null otherwise: a list of another class holds nothing).
    const zuUnsignedShortList* narrow() const;
    const zuUnsignedIntList* wide() const;
    bool is32() const { return wide() != nullptr; }
    void widen();

    uint64_t _dataVersion = 1;
    mutable zuGpuResource _buffer;
    // The largest index of the whole array, for the data version it was found in.
    mutable uint64_t _maxVersion = 0;
    mutable uint32_t _max = 0;
};
