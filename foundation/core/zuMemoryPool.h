#pragma once
#include "foundation/core/zuExport.h"

#include <cstddef>
#include <cstdint>

// Named memory pools over one size-class allocator. Small blocks (up to kMaxSmall bytes) come from
// free lists carved out of large chunks, so the millions of small objects of a scene build cost a
// pointer pop each. Every pool counts its live allocations, which is how leaks of a kind of object
// show up in tests. Pools live for the whole process; they are never destroyed.
class ZU_CORE_API zuMemoryPool {
public:
    static constexpr size_t kMaxSmall = 512;

    const char* getName() const { return _name; }

    // Sized allocation: the caller gives the same size back to deallocate.
    void* allocate(size_t size);
    void deallocate(void* p, size_t size);

    // Unsized allocation for buffers whose owner does not keep their size.
    void* allocateRaw(size_t size);
    void freeRaw(void* p);

    int64_t getLiveCount() const { return _live; }
    int64_t getTotalCount() const { return _total; }

    // Pools are numbered from 1 in the order they are made, so that an object can name its pool in
    // 32 bits; 0 names no pool.
    static constexpr uint32_t kMaxPools = 1024;
    uint32_t getIndex() const { return _index; }
    static zuMemoryPool* fromIndex(uint32_t index) { return index < kMaxPools ? s_byIndex[index] : nullptr; }

    zuMemoryPool(const char* name, uint32_t index) : _name(name), _index(index) {}
    zuMemoryPool(const zuMemoryPool&) = delete;
    zuMemoryPool& operator=(const zuMemoryPool&) = delete;

private:
    friend ZU_CORE_API zuMemoryPool* zuGetMemoryPool(const char* name);
    static zuMemoryPool* s_byIndex[kMaxPools];
    const char* _name;
    uint32_t _index;
    int64_t _live = 0;
    int64_t _total = 0;
};

// Raw bytes handed out by a pool, addressed bytewise.
using zuMemory = unsigned char;

// The pool of that name, made on first request. A null or empty name gives the default pool.
ZU_CORE_API zuMemoryPool* zuGetMemoryPool(const char* name);
ZU_CORE_API zuMemoryPool* zuGetDefaultMemoryPool();
