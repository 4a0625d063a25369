#pragma once
// Hashing of outside text (scene files, settings files, command lines) for hash tables. The hash
// is a polynomial over the prime field of 2^61 - 1 evaluated at a point chosen at random for each
// process (a universal hash): for any set of texts fixed in advance, such as a file, two of them
// meet in the table no more often than chance has it, so nobody who writes a file can choose texts
// that all land in one place of a table and make every lookup slow.
#include "foundation/core/zuExport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The hash of a text under this process's key.
ZU_CORE_API uint64_t zuTextHash(std::string_view text);

// For the standard hash tables, keyed by text.
struct zuTextHasher {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return static_cast<size_t>(zuTextHash(s)); }
    size_t operator()(const std::string& s) const { return static_cast<size_t>(zuTextHash(s)); }
    size_t operator()(const char* s) const { return static_cast<size_t>(zuTextHash(s)); }
};
