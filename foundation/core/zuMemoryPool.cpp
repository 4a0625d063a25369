/*
 * Provides the slow paths behind the inline pool allocator: carving new chunks when a free list
 * runs dry, passing big blocks to malloc, and finding or making pools by name. The free lists are
 * shared by all pools, so a pool is little more than a name, a number and two counters. Nothing
 * here takes a lock.
 */
#include "foundation/core/zuMemoryPool.h"

#include "foundation/core/zuReport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr size_t kChunk = 256 * 1024;

// The chunks small blocks are carved from; they live as long as the process.
std::vector<std::unique_ptr<char, void (*)(void*)>>& chunks() {
    static std::vector<std::unique_ptr<char, void (*)(void*)>> c;
    return c;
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

zuMemoryPool::FreeBlock* zuMemoryPool::s_free[zuMemoryPool::kClasses] = {};
zuMemoryPool* zuMemoryPool::s_byIndex[zuMemoryPool::kMaxPools] = {};

// Carves one chunk into blocks of class c, linking from the last to the first so that they are
// handed out in ascending address order. Class 2 has 24-byte blocks, and 262144 / 24 gives 10922
// of them. The list must be empty on entry, because its head is overwritten.
zuMemoryPool::FreeBlock* zuMemoryPool::refill(size_t c) {
    size_t blockSize = (c + 1) * kGranule;
    size_t n = kChunk / blockSize;
    char* chunk = static_cast<char*>(std::malloc(n * blockSize));
    if (!chunk) return nullptr;
    // Growing the vector can throw, and at that moment nothing owns the chunk yet.
    try {
        chunks().emplace_back(chunk, &std::free);
    } catch (const std::bad_alloc&) {
        std::free(chunk);
        return nullptr;
    }
    FreeBlock* head = nullptr;
    for (size_t i = n; i-- > 0;) {
        FreeBlock* b = reinterpret_cast<FreeBlock*>(chunk + i * blockSize);
        b->next = head;
        head = b;
    }
    s_free[c] = head;
    return head;
}

void* zuMemoryPool::allocateLarge(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (p) count();
    return p;
}

void zuMemoryPool::freeLarge(void* p) { std::free(p); }

void zuMemoryPool::outOfMemory(size_t size) {
    zuReportError("Out of memory: %zu bytes could not be allocated.", size);
    std::abort();
}

void* zuMemoryPool::allocateRaw(size_t size) {
    if (void* p = tryAllocateRaw(size)) return p;
    outOfMemory(size);
}

// Stores the size in front of the block so that freeRaw can give the same total back to
// deallocate.
void* zuMemoryPool::tryAllocateRaw(size_t size) {
    if (size > SIZE_MAX - sizeof(RawHeader)) return nullptr;
    RawHeader* h = static_cast<RawHeader*>(tryAllocate(size + sizeof(RawHeader)));
    if (!h) return nullptr;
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
    // The pool keeps a bare pointer to these characters, so the string lives on the heap, where
    // growth of names does not move it.
    auto key = std::make_unique<std::string>(name);
    auto pool = std::make_unique<zuMemoryPool>(key->c_str(), index);
    zuMemoryPool* result = pool.get();
    zuMemoryPool::s_byIndex[index] = result;
    t.pools.emplace(*key, std::move(pool));
    t.names.push_back(std::move(key));
    return result;
}

zuMemoryPool* zuGetDefaultMemoryPool() {
    // The name must not be empty: zuGetMemoryPool sends empty names back here.
    static zuMemoryPool* p = zuGetMemoryPool("Default");
    return p;
}
