#include "foundation/core/zuMemoryPool.h"

#include "foundation/core/zuReport.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZU_POOL_PASSTHROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZU_POOL_PASSTHROUGH 1
#endif
#endif

namespace {

// Under the address sanitizer every block goes to malloc so that use after free and overruns of
// pooled objects are caught; the counts stay the same.
#if defined(ZU_POOL_PASSTHROUGH)
constexpr bool kPassThrough = true;
#else
constexpr bool kPassThrough = false;
#endif

// Objects need 8-byte alignment at most; an 8-byte step keeps small objects tight.
constexpr size_t kGranule = 8;
constexpr size_t kClasses = zuMemoryPool::kMaxSmall / kGranule;
constexpr size_t kChunk = 256 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

class SizeClassAllocator {
public:
    void* allocate(size_t size) {
        size_t c = (size + kGranule - 1) / kGranule - (size != 0);
        FreeBlock*& head = _free[c];
        if (__builtin_expect(!head, 0)) refill(c);
        FreeBlock* b = head;
        head = b->next;
        return b;
    }
    void deallocate(void* p, size_t size) {
        size_t c = (size + kGranule - 1) / kGranule - (size != 0);
        FreeBlock* b = static_cast<FreeBlock*>(p);
        b->next = _free[c];
        _free[c] = b;
    }

private:
    // Out of line, so that the pop above stays a few instructions.
    __attribute__((noinline)) void refill(size_t c) {
        size_t blockSize = (c + 1) * kGranule;
        size_t n = kChunk / blockSize;
        char* chunk = static_cast<char*>(std::malloc(n * blockSize));
        if (!chunk) std::abort();
        _chunks.emplace_back(chunk);
        FreeBlock* head = nullptr;
        for (size_t i = n; i-- > 0;) {
            FreeBlock* b = reinterpret_cast<FreeBlock*>(chunk + i * blockSize);
            b->next = head;
            head = b;
        }
        _free[c] = head;
    }
    struct ChunkFree {
        void operator()(char* p) const { std::free(p); }
    };
    FreeBlock* _free[kClasses] = {};
    std::vector<std::unique_ptr<char, ChunkFree>> _chunks;
};

SizeClassAllocator& allocator() {
    static SizeClassAllocator a;
    return a;
}

struct PoolTable {
    std::unordered_map<std::string, std::unique_ptr<zuMemoryPool>> pools;
    std::vector<std::unique_ptr<std::string>> names;
};

PoolTable& table() {
    static PoolTable t;
    return t;
}

struct RawHeader {
    size_t size;
    size_t pad;
};

} // namespace

zuMemoryPool* zuMemoryPool::s_byIndex[zuMemoryPool::kMaxPools] = {};

void* zuMemoryPool::allocate(size_t size) {
    // Two separate increments on purpose: merged into one 16-byte add, they would read back the
    // 8-byte store of the last deallocate's decrement, which the processor cannot forward, and that
    // stall cost more than the whole free-list pop.
    ++_live;
    __asm__ volatile("" ::: "memory");
    ++_total;
    if (kPassThrough || size > kMaxSmall) {
        void* p = std::malloc(size ? size : 1);
        if (!p) std::abort();
        return p;
    }
    return allocator().allocate(size);
}

void zuMemoryPool::deallocate(void* p, size_t size) {
    if (!p) return;
    --_live;
    if (kPassThrough || size > kMaxSmall) {
        std::free(p);
        return;
    }
    allocator().deallocate(p, size);
}

void* zuMemoryPool::allocateRaw(size_t size) {
    RawHeader* h = static_cast<RawHeader*>(allocate(size + sizeof(RawHeader)));
    h->size = size;
    return h + 1;
}

void zuMemoryPool::freeRaw(void* p) {
    if (!p) return;
    RawHeader* h = static_cast<RawHeader*>(p) - 1;
    deallocate(h, h->size + sizeof(RawHeader));
}

zuMemoryPool* zuGetMemoryPool(const char* name) {
    if (!name || !*name) return zuGetDefaultMemoryPool();
    PoolTable& t = table();
    auto it = t.pools.find(name);
    if (it != t.pools.end()) return it->second.get();
    uint32_t index = static_cast<uint32_t>(t.pools.size()) + 1;
    if (index >= zuMemoryPool::kMaxPools) {
        zuReportError("Too many memory pools: \"%s\" is served by the default pool.", name);
        return zuGetDefaultMemoryPool();
    }
    auto key = std::make_unique<std::string>(name);
    auto pool = std::make_unique<zuMemoryPool>(key->c_str(), index);
    zuMemoryPool* result = pool.get();
    zuMemoryPool::s_byIndex[index] = result;
    t.pools.emplace(*key, std::move(pool));
    t.names.push_back(std::move(key));
    return result;
}

zuMemoryPool* zuGetDefaultMemoryPool() {
    static zuMemoryPool* p = zuGetMemoryPool("Default");
    return p;
}
