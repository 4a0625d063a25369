#pragma once
#include "foundation/core/zuExport.h"

#include <cstddef>
#include <cstdint>

// Under the address sanitizer every block goes to malloc, so that use after free and overruns of
// pooled objects are caught; the counts stay the same.
#if defined(__SANITIZE_ADDRESS__)
#define ZU_POOL_PASSTHROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZU_POOL_PASSTHROUGH 1
#endif
#endif

// Named memory pools over one size-class allocator. Small blocks (up to kMaxSmall bytes) come from
// free lists carved out of large chunks, so the millions of small objects of a scene build cost a
// pointer pop each; the pop is inline. Every pool counts its live allocations, which is how leaks
// of a kind of object show up in tests. Pools live for the whole process; they are never
// destroyed. Single-threaded, like the object model.
class ZU_CORE_API zuMemoryPool {
public:
    static constexpr size_t kMaxSmall = 512;

    const char* getName() const { return _name; }

    // Sized allocation: the caller gives the same size back to deallocate. When memory runs out
    // the process ends; code that can carry on without the block (a reader of outside data) asks
    // tryAllocate, which answers null instead.
    void* allocate(size_t size) {
        if (void* p = tryAllocate(size)) return p;
        outOfMemory(size);
    }
    void* tryAllocate(size_t size) {
        if (kPassThrough || size > kMaxSmall) return allocateLarge(size);
        size_t c = sizeClass(size);
        FreeBlock* b = s_free[c];
        if (__builtin_expect(!b, 0)) {
            b = refill(c);
            if (!b) return nullptr;
        }
        s_free[c] = b->next;
        count();
        return b;
    }
    void deallocate(void* p, size_t size) {
        if (!p) return;
        --_live;
        if (kPassThrough || size > kMaxSmall) return freeLarge(p);
        FreeBlock* b = static_cast<FreeBlock*>(p);
        size_t c = sizeClass(size);
        b->next = s_free[c];
        s_free[c] = b;
    }

    // Unsized allocation for buffers whose owner does not keep their size.
    void* allocateRaw(size_t size);
    void* tryAllocateRaw(size_t size);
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
#if defined(ZU_POOL_PASSTHROUGH)
    static constexpr bool kPassThrough = true;
#else
    static constexpr bool kPassThrough = false;
#endif
    // Blocks come in 8-byte steps: objects need no more alignment, and it keeps small ones tight.
    static constexpr size_t kGranule = 8;
    static constexpr size_t kClasses = kMaxSmall / kGranule;
    struct FreeBlock {
        FreeBlock* next;
    };
    static size_t sizeClass(size_t size) { return (size + kGranule - 1) / kGranule - (size != 0); }

    void count() {
        // Two separate increments on purpose: merged into one 16-byte add, they would read back the
        // 8-byte store of the last deallocate's decrement, which the processor cannot forward, and
        // that stall cost more than the whole free-list pop.
        ++_live;
        __asm__ volatile("" ::: "memory");
        ++_total;
    }
    // Out of line, so that the pop above stays a few instructions. Null when memory runs out.
    static FreeBlock* refill(size_t sizeClass);
    void* allocateLarge(size_t size);
    static void freeLarge(void* p);
    [[noreturn]] static void outOfMemory(size_t size);

    static FreeBlock* s_free[kClasses];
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
