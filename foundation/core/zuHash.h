#pragma once
// Hashing of outside text (scene files, settings files, command lines) for hash tables. The hash
// is keyed with a key made at random for each process, so that nobody who writes a file can
// choose texts that all land in one place of a table and make every lookup slow.
#include "foundation/core/zuExport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// SipHash-2-4 of `size` bytes under a 128-bit key.
ZU_CORE_API uint64_t zuKeyedHash(const uint64_t key[2], const void* data, size_t size);

// The keyed hash of a text under this process's key.
ZU_CORE_API uint64_t zuTextHash(std::string_view text);

// For the standard hash tables, keyed by text.
struct zuTextHasher {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return static_cast<size_t>(zuTextHash(s)); }
    size_t operator()(const std::string& s) const { return static_cast<size_t>(zuTextHash(s)); }
    size_t operator()(const char* s) const { return static_cast<size_t>(zuTextHash(s)); }
};
